#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "framework/library/Globals.h"
#include "framework/ui/script/ScriptEngine.h"

namespace platform {
class IniFile;
}

namespace zol {

// The function library as scripts see it: every public routine and global of the library,
// its database routines and those that take widgets.
class TatFuncoesLibrary : public ScriptLibrary {
public:
    QString LibraryName() const override { return QStringLiteral("Funcoes"); }
    void Init(ScriptEngine& engine) override;
};

// The library's agenda entry, which scripts fill field by field: DadosAgenda.Assunto = ...
class TDadosAgendaScript : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Assunto MEMBER Assunto)
    Q_PROPERTY(bool Lembrete MEMBER Lembrete)
    Q_PROPERTY(int CodEmpresa MEMBER CodEmpresa)
    Q_PROPERTY(QString TabelaLink MEMBER TabelaLink)
    Q_PROPERTY(QString ChavePrimaria MEMBER ChavePrimaria)
    Q_PROPERTY(QString DescricaoTabelaLink MEMBER DescricaoTabelaLink)
    Q_PROPERTY(int concluido MEMBER concluido)
public:
    using QObject::QObject;

private:
    QString& Assunto = DadosAgenda.Assunto;
    bool& Lembrete = DadosAgenda.Lembrete;
    int& CodEmpresa = DadosAgenda.CodEmpresa;
    QString& TabelaLink = DadosAgenda.TabelaLink;
    QString& ChavePrimaria = DadosAgenda.ChavePrimaria;
    QString& DescricaoTabelaLink = DadosAgenda.DescricaoTabelaLink;
    int& concluido = DadosAgenda.concluido;
};

// A settings file as scripts see it: the library's global ZOL (the file the global holds
// when a method is called; a script reads the global as null while it holds none), or one
// a script opened with TIniFile_Create(FileName), which it may make the library's ZOL.
class TIniFileScript : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName)
public:
    using QObject::QObject;
    TIniFileScript(std::shared_ptr<platform::IniFile> arquivo, QObject* parent);
    // The script's own file; null for the view of the library's global.
    const std::shared_ptr<platform::IniFile>& Proprio() const { return m_proprio; }

    QString FileName() const;
    Q_INVOKABLE QString ReadString(const QString& Section, const QString& Ident,
                                   const QString& Default) const;
    Q_INVOKABLE int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    Q_INVOKABLE bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    Q_INVOKABLE void WriteString(const QString& Section, const QString& Ident,
                                 const QString& Value);
    Q_INVOKABLE void WriteInteger(const QString& Section, const QString& Ident, int Value);
    Q_INVOKABLE void WriteBool(const QString& Section, const QString& Ident, bool Value);
    Q_INVOKABLE QStringList ReadSection(const QString& Section) const;
    Q_INVOKABLE QStringList ReadSections() const;
    Q_INVOKABLE QStringList ReadSectionValues(const QString& Section) const;
    Q_INVOKABLE void EraseSection(const QString& Section);
    Q_INVOKABLE void DeleteKey(const QString& Section, const QString& Ident);
    Q_INVOKABLE bool SectionExists(const QString& Section) const;
    Q_INVOKABLE bool ValueExists(const QString& Section, const QString& Ident) const;

private:
    platform::IniFile& arquivo() const;
    std::shared_ptr<platform::IniFile> m_proprio;
};

// The object a script assigns to a global: null for nil; a value that is no object is
// refused naming the global.
QObject* ObjetoAtribuido(const QVariant& valor, const QString& global);

// The library's routines that reach settings, datasets, files, processes, e-mail, zip
// files and screens, and the library's system globals.
void DefineFuncoesSistema(ScriptEngine& engine);
// The library's routines that act on screens, controls, pictures and the mail editor.
void DefineFuncoesInterface(ScriptEngine& engine);
// The library's work objects: the wait window fmmsg and the settings file ZOL.
void DefineObjetosBiblioteca(ScriptEngine& engine);
// The library's records: the data dictionary XTabelasSistema, the grid's pictures
// XImagensGrid and XImagensMenuGrid, the layout look XLookAndFeelLayout.
void DefineRegistrosBiblioteca(ScriptEngine& engine);

}  // namespace zol
