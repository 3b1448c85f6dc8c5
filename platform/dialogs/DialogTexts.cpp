#include "platform/dialogs/DialogTexts.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>
#include <cstring>

namespace platform {
namespace {

constexpr const char* kContext = "platform::DialogTexts";

// Contexts under which Qt asks the translators for the labels of standard buttons: the
// generic platform theme and the GNOME one (which adds accelerators to a few).
constexpr const char* kButtonContexts[] = {"QPlatformTheme", "QGnomeTheme"};

struct ButtonLabel {
    const char* Qt;  // Qt's own source text of the label
    DialogText Id;
};

// Qt labels the buttons a little differently from the standard texts ("Abort" where the
// standard text is "&Abort"); each maps to the entry of the same button.
constexpr ButtonLabel kButtonLabels[] = {
    {"OK", DialogText::Ok},
    {"&OK", DialogText::Ok},
    {"Cancel", DialogText::Cancel},
    {"&Cancel", DialogText::Cancel},
    {"&Yes", DialogText::Yes},
    {"&No", DialogText::No},
    {"Help", DialogText::HelpButton},
    {"&Help", DialogText::HelpButton},
    {"Abort", DialogText::Abort},
    {"&Abort", DialogText::Abort},
    {"Retry", DialogText::Retry},
    {"&Retry", DialogText::Retry},
    {"Ignore", DialogText::Ignore},
    {"&Ignore", DialogText::Ignore},
    {"Yes to &All", DialogText::YesToAll},
    {"N&o to All", DialogText::NoToAll},
};

const DialogTextEntry& entry(DialogText id)
{
    return portugueseDialogTexts()[static_cast<std::size_t>(id)];
}

class PortugueseDialogTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (!context || !sourceText)
            return {};
        if (std::strcmp(context, kContext) == 0) {
            for (const DialogTextEntry& e : portugueseDialogTexts())
                if (std::strcmp(e.Standard, sourceText) == 0)
                    return e.Replacement;
            return {};
        }
        for (const char* buttonContext : kButtonContexts) {
            if (std::strcmp(context, buttonContext) != 0)
                continue;
            for (const ButtonLabel& label : kButtonLabels)
                if (std::strcmp(label.Qt, sourceText) == 0)
                    return entry(label.Id).Replacement;
        }
        return {};  // not ours: the next translator, or the source text
    }
};

QPointer<PortugueseDialogTranslator>& installed()
{
    static QPointer<PortugueseDialogTranslator> translator;
    return translator;
}

}  // namespace

const std::array<DialogTextEntry, 17>& portugueseDialogTexts()
{
    // "Sim pata &Todos" is how the program has always labelled that button.
    static const std::array<DialogTextEntry, 17> table{{
        {DialogText::Yes, "&Yes", QStringLiteral("&Sim")},
        {DialogText::Ok, "OK", QStringLiteral("Ok")},
        {DialogText::Cancel, "Cancel", QStringLiteral("Cancelar")},
        {DialogText::No, "&No", QStringLiteral("&Não")},
        {DialogText::Warning, "Warning", QStringLiteral("Aviso")},
        {DialogText::Error, "Error", QStringLiteral("Erro")},
        {DialogText::Information, "Information", QStringLiteral("Informação")},
        {DialogText::Confirm, "Confirm", QStringLiteral("Confirme")},
        {DialogText::HelpButton, "&Help", QStringLiteral("&Ajuda")},
        {DialogText::NoHelp, "No help available", QStringLiteral("Não há arquivo de ajuda")},
        {DialogText::Help, "Help", QStringLiteral("Ajuda")},
        {DialogText::Abort, "&Abort", QStringLiteral("&Abortar")},
        {DialogText::Retry, "&Retry", QStringLiteral("&Repetir")},
        {DialogText::Ignore, "&Ignore", QStringLiteral("&Ignorar")},
        {DialogText::All, "&All", QStringLiteral("&Todos")},
        {DialogText::NoToAll, "N&o to All", QStringLiteral("N&ão para Todos")},
        {DialogText::YesToAll, "Yes to &All", QStringLiteral("Sim pata &Todos")},
    }};
    return table;
}

void installPortugueseDialogTexts()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installed())
        return;
    // Owned by the application object, so it lives exactly as long as the texts are asked.
    auto* translator = new PortugueseDialogTranslator(app);
    QCoreApplication::installTranslator(translator);
    installed() = translator;
}

QString dialogText(DialogText id)
{
    return QCoreApplication::translate(kContext, entry(id).Standard);
}

}  // namespace platform
