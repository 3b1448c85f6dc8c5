// The function library's work objects as scripts see them: the wait window fmmsg, null until
// the first Mensagem, and the settings file ZOL, null while the library holds none. Both are
// the library's to make and free: scripts read them and use them, and assign neither.

#include <QLabel>
#include <QProgressBar>

#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/ui/dialogs/TFMsg.h"
#include "framework/ui/dialogs/WidgetMessagePresenter.h"
#include "framework/ui/script/FuncoesLibrary.h"
#include "platform/ini/IniFile.h"

namespace zol {
namespace {

platform::IniFile& arquivoZOL()
{
    if (!ZOL)
        throw Exception(QStringLiteral("O arquivo de configurações ZOL não foi atribuído"));
    return *ZOL;
}

// The form of the library's wait window: the interface's wait window is a TFMsg; one of
// another presenter has no form to give.
QObject* formularioEspera()
{
    auto* janela = dynamic_cast<WidgetWaitWindow*>(fmmsg.get());
    return janela ? janela->form() : nullptr;
}

}  // namespace

QString TIniFileScript::FileName() const
{
    return arquivoZOL().FileName();
}

QString TIniFileScript::ReadString(const QString& Section, const QString& Ident,
                                   const QString& Default) const
{
    return arquivoZOL().ReadString(Section, Ident, Default);
}

int TIniFileScript::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    return arquivoZOL().ReadInteger(Section, Ident, Default);
}

bool TIniFileScript::ReadBool(const QString& Section, const QString& Ident, bool Default) const
{
    return arquivoZOL().ReadBool(Section, Ident, Default);
}

void TIniFileScript::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    arquivoZOL().WriteString(Section, Ident, Value);
}

void TIniFileScript::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    arquivoZOL().WriteInteger(Section, Ident, Value);
}

void TIniFileScript::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    arquivoZOL().WriteBool(Section, Ident, Value);
}

QStringList TIniFileScript::ReadSection(const QString& Section) const
{
    return arquivoZOL().ReadSection(Section);
}

QStringList TIniFileScript::ReadSections() const
{
    return arquivoZOL().ReadSections();
}

QStringList TIniFileScript::ReadSectionValues(const QString& Section) const
{
    return arquivoZOL().ReadSectionValues(Section);
}

void TIniFileScript::EraseSection(const QString& Section)
{
    arquivoZOL().EraseSection(Section);
}

void TIniFileScript::DeleteKey(const QString& Section, const QString& Ident)
{
    arquivoZOL().DeleteKey(Section, Ident);
}

bool TIniFileScript::SectionExists(const QString& Section) const
{
    return arquivoZOL().SectionExists(Section);
}

bool TIniFileScript::ValueExists(const QString& Section, const QString& Ident) const
{
    return arquivoZOL().ValueExists(Section, Ident);
}

void DefineObjetosBiblioteca(ScriptEngine& e)
{
    e.DefineVariable("fmmsg", [] { return QVariant::fromValue(formularioEspera()); });
    // The wait window's message, caption and gauge, as the form's own parts.
    const auto parte = [&e](const char* nome, QWidget* (*de)(TFMsg&)) {
        e.DefineObjectProperty(
            TFMsg::staticMetaObject, QString::fromLatin1(nome), QMetaType::fromType<QObject*>(),
            [de](QObject* self) {
                return QVariant::fromValue<QObject*>(de(*static_cast<TFMsg*>(self)));
            });
    };
    parte("msg", [](TFMsg& f) -> QWidget* { return f.msg; });
    parte("LMensagem", [](TFMsg& f) -> QWidget* { return f.LMensagem; });
    parte("Gauge1", [](TFMsg& f) -> QWidget* { return f.Gauge1; });
    auto* arquivo = new TIniFileScript(&e);
    e.DefineVariable("ZOL",
                     [arquivo] { return QVariant::fromValue<QObject*>(ZOL ? arquivo : nullptr); });
}

}  // namespace zol
