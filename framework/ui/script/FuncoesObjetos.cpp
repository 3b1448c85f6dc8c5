// The function library's work objects as scripts see them: the wait window fmmsg, null until
// the first Mensagem, and the settings file ZOL, null while the library holds none. The wait
// window is the library's to make: a script closes it by assigning nil. A script may give
// ZOL a settings file it opened, or nil.

#include <QLabel>
#include <QProgressBar>

#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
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

// The settings file a script made ZOL, kept while ZOL holds it.
std::shared_ptr<platform::IniFile>& arquivoDoScript()
{
    static std::shared_ptr<platform::IniFile> arquivo;
    return arquivo;
}

}  // namespace

QObject* ObjetoAtribuido(const QVariant& valor, const QString& global)
{
    if (!valor.isValid())
        return nullptr;
    if (!valor.metaType().flags().testFlag(QMetaType::PointerToQObject))
        throw Exception(QStringLiteral("%1 espera um objeto").arg(global));
    return valor.value<QObject*>();
}

TIniFileScript::TIniFileScript(std::shared_ptr<platform::IniFile> arquivo, QObject* parent)
    : QObject(parent), m_proprio(std::move(arquivo))
{
}

platform::IniFile& TIniFileScript::arquivo() const
{
    return m_proprio ? *m_proprio : arquivoZOL();
}

QString TIniFileScript::FileName() const
{
    return arquivo().FileName();
}

QString TIniFileScript::ReadString(const QString& Section, const QString& Ident,
                                   const QString& Default) const
{
    return arquivo().ReadString(Section, Ident, Default);
}

int TIniFileScript::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    return arquivo().ReadInteger(Section, Ident, Default);
}

bool TIniFileScript::ReadBool(const QString& Section, const QString& Ident, bool Default) const
{
    return arquivo().ReadBool(Section, Ident, Default);
}

void TIniFileScript::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    arquivo().WriteString(Section, Ident, Value);
}

void TIniFileScript::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    arquivo().WriteInteger(Section, Ident, Value);
}

void TIniFileScript::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    arquivo().WriteBool(Section, Ident, Value);
}

QStringList TIniFileScript::ReadSection(const QString& Section) const
{
    return arquivo().ReadSection(Section);
}

QStringList TIniFileScript::ReadSections() const
{
    return arquivo().ReadSections();
}

QStringList TIniFileScript::ReadSectionValues(const QString& Section) const
{
    return arquivo().ReadSectionValues(Section);
}

void TIniFileScript::EraseSection(const QString& Section)
{
    arquivo().EraseSection(Section);
}

void TIniFileScript::DeleteKey(const QString& Section, const QString& Ident)
{
    arquivo().DeleteKey(Section, Ident);
}

bool TIniFileScript::SectionExists(const QString& Section) const
{
    return arquivo().SectionExists(Section);
}

bool TIniFileScript::ValueExists(const QString& Section, const QString& Ident) const
{
    return arquivo().ValueExists(Section, Ident);
}

void DefineObjetosBiblioteca(ScriptEngine& e)
{
    // nil closes the wait window, as FechaMensagem does; the window itself leaves it open.
    e.DefineVariable(
        "fmmsg", [] { return QVariant::fromValue(formularioEspera()); },
        [](const QVariant& valor) {
            QObject* janela = ObjetoAtribuido(valor, QStringLiteral("fmmsg"));
            if (!janela)
                FechaMensagem();
            else if (janela != formularioEspera())
                throw Exception(
                    QStringLiteral("fmmsg só recebe nil ou a janela de espera da biblioteca"));
        });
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
    e.DefineVariable(
        "ZOL", [arquivo] { return QVariant::fromValue<QObject*>(ZOL ? arquivo : nullptr); },
        [arquivo](const QVariant& valor) {
            QObject* objeto = ObjetoAtribuido(valor, QStringLiteral("ZOL"));
            if (objeto == arquivo)
                return;
            auto* outro = qobject_cast<TIniFileScript*>(objeto);
            if (objeto && (!outro || !outro->Proprio()))
                throw Exception(
                    QStringLiteral("ZOL só recebe nil ou um arquivo aberto por TIniFile_Create"));
            arquivoDoScript() = outro ? outro->Proprio() : nullptr;
            ZOL = arquivoDoScript().get();
        });
    // A settings file of the script's own; an unwritable or missing file fails when used,
    // as the library's does.
    e.DefineMethod("TIniFile_Create", "FileName: string", true, [](const QVariantList& a) {
        auto* novo =
            new TIniFileScript(std::make_shared<platform::IniFile>(a[0].toString()), nullptr);
        novo->setProperty("zolScriptOwned", true);
        return QVariant::fromValue<QObject*>(novo);
    });
}

}  // namespace zol
