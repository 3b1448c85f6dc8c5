#include "framework/data/table/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace zol {

TCursorEspera::TCursorEspera()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        FMostrado = true;
    }
}

TCursorEspera::~TCursorEspera()
{
    if (FMostrado)
        QGuiApplication::restoreOverrideCursor();
}

}  // namespace zol
