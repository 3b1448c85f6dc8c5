#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/core/Hook.h"

class QWidget;

namespace zol {

// What a save chooser is asked, and where the user's choice of filter comes back.
struct SaveFileRequest {
    QString caption;
    QStringList filters;    // Qt's form, one per entry: "Planilha do Excel (*.xlsx)"
    int filterIndex = 1;    // 1-based: the one proposed, then the one chosen
    QString defaultSuffix;  // without the dot
    QString fileName;       // proposed
    QString folder;         // where the chooser starts
    bool overwritePrompt = true;
};

// The desktop's standard choosers. Screens ask through standardDialogs() so that tests can
// answer in the user's place.
class StandardDialogs {
public:
    virtual ~StandardDialogs() = default;
    // The chosen file's path, empty when the user cancelled. filter in Qt's form:
    // "Imagens (*.png *.bmp);;Todos os arquivos (*)".
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& filter);
    // The path to write, empty when the user cancelled; request.filterIndex tells the filter
    // the user chose.
    virtual QString saveFileName(QWidget* parent, SaveFileRequest& request);
    // Nothing when the user cancelled.
    virtual std::optional<QColor> color(QWidget* parent, const QColor& initial);
};

// The choosers in use (not owned): the desktop's unless a test installs its own.
platform::Hook<StandardDialogs*>& standardDialogsHook();
StandardDialogs& standardDialogs();

}  // namespace zol
