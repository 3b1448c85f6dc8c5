#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <span>

#include "framework/ui/script/LibraryDefinition.h"
#include "framework/ui/script/Rtti.h"
#include "framework/ui/script/ScriptEngine.h"

namespace zol {

// The record dialog as a component scripts create and show.
class TZOLRecordViewComponente : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QWidget* Parent MEMBER Parent)
public:
    explicit TZOLRecordViewComponente(QObject* owner = nullptr) : QObject(owner) {}
    QString Caption;
    QWidget* Parent = nullptr;
    QPointer<QObject> Fonte;  // the data source component; the library's DataSource property
    Q_INVOKABLE bool Execute();
};

// The framework's own script libraries: the connection, the table, the data source, the
// TB controls, the record dialog and the FTP component. Each makes its class's settings
// and operations known (the class's meta-object gives the plain ones; what the
// meta-object cannot carry, such as a control's data source, the library adds), offers
// "<class>_Create" (owner) and the constants scripts use with the class.
std::span<const DefinicaoBibliotecaScript> BibliotecasScriptFramework();
// The framework's classes that CriarComponente creates by name ("TTB", "TTBEdit" ...).
const QList<QPair<QString, FabricaComponente>>& ClassesScriptFramework();

}  // namespace zol
