#pragma once

#include <QObject>

#include "framework/library/Globals.h"
#include "framework/ui/script/ScriptEngine.h"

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

// The library's routines that reach settings, datasets, files, processes, e-mail, zip
// files and screens, and the library's system globals.
void DefineFuncoesSistema(ScriptEngine& engine);
// The library's routines that act on screens, controls, pictures and the mail editor.
void DefineFuncoesInterface(ScriptEngine& engine);

}  // namespace zol
