#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

// What a person would find broken at first sight in a shown window, one line each naming
// the window and the widgets: a visible widget reaching beyond its parent's rectangle
// (the contents of a scroll area excepted), two visible siblings overlapping, a widget
// squeezed below the size its text or frame needs, a grid column too narrow for its
// caption with no tool tip showing it whole, a tool bar hiding commands for want of room.
QStringList windowLayoutFaults(const QWidget& window);

// Saves a picture of the window in the build's screenshots folder as `name`.png, then fails
// the running test on every fault windowLayoutFaults finds in it, as shown and enlarged by
// half (a shown window; its size is given back).
void saveScreenshot(QWidget& window, const QString& name);

// The folder the screenshots go to, made when missing.
QString screenshotFolder();

}  // namespace testsupport
