#pragma once

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

namespace zol {

// The desktop's standard choosers. Screens ask through standardDialogs() so that tests can
// answer in the user's place.
class StandardDialogs {
public:
    virtual ~StandardDialogs() = default;
    // The chosen file's path, empty when the user cancelled. filter in Qt's form:
    // "Imagens (*.png *.bmp);;Todos os arquivos (*)".
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& filter);
    // Nothing when the user cancelled.
    virtual std::optional<QColor> color(QWidget* parent, const QColor& initial);
};

StandardDialogs& standardDialogs();
// Not owned; nullptr brings the real ones back. Returns the one replaced. Main thread only.
StandardDialogs* setStandardDialogs(StandardDialogs* replacement);

}  // namespace zol
