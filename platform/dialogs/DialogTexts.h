#pragma once

#include <QString>
#include <array>

namespace platform {

// The standard texts of message dialogs: their buttons and captions.
enum class DialogText {
    Yes,
    Ok,
    Cancel,
    No,
    Warning,
    Error,
    Information,
    Confirm,
    HelpButton,
    NoHelp,
    Help,
    Abort,
    Retry,
    Ignore,
    All,
    NoToAll,
    YesToAll,
};

struct DialogTextEntry {
    DialogText Id;
    const char* Standard;  // the text a program gets when nothing replaces it
    QString Replacement;
};

// The Portuguese texts, in the order they are replaced.
const std::array<DialogTextEntry, 17>& portugueseDialogTexts();

// Replaces, for the whole process, the standard texts above and the texts Qt gives the
// standard buttons of its dialogs (QMessageBox, QDialogButtonBox, under any platform theme
// that asks the translators), so every later dialog speaks Portuguese. Needs the
// application object; a second call does nothing. Works without a display.
void installPortugueseDialogTexts();

// The text the process uses now for a standard dialog text: the replacement once installed.
QString dialogText(DialogText id);

}  // namespace platform
