/*
 * Makes components creatable from scripts by two routes: by class name through the component
 * registry, and through a script library that defines a constructor routine. One template serves
 * the four types, and each registration it obtains is moved into a single result. The library's
 * contents are built by a callback when an engine is given to it, not at registration.
 */
#include "framework/library/Messages.h"
#include "framework/ui/importexport/ImportExportScript.h"
#include "framework/ui/importexport/ZOLExport3Dialog.h"
#include "framework/ui/importexport/ZOLExport3XLS.h"
#include "framework/ui/importexport/ZOLImportWizard.h"
#include "framework/ui/importexport/ZOLImportXLS.h"
#include "framework/ui/script/Rtti.h"
#include "framework/ui/script/ScriptLibraries.h"

namespace zol {

void TZOLExport3Dialog::Execute()
{
    MsgInfo(QStringLiteral("implementar"), 396, 860);
}

namespace {

// Scripts create the component (CriarComponente, or the constructor routine the library
// adds) and call its Execute.
template <class T>
void registra(RegistrosImportacaoExportacao& registros, const QString& biblioteca,
              const QString& classe)
{
    // The registration is kept, not dropped, because the entry lasts no longer than the object
    // returned here.
    registros.classes.push_back(registroClassesComponente().add(classe, FabricaDe<T>()));
    registros.bibliotecas.push_back(registroBibliotecasScript().add(biblioteca, [biblioteca,
                                                                                 classe] {
        // The routine's name is the class name plus "_Create", so TZOLImportXLS is built by
        // TZOLImportXLS_Create.
        return std::make_unique<TatBibliotecaScript>(classe, [classe](ScriptEngine& engine) {
            engine.DefineMethod(
                classe + QStringLiteral("_Create"), QStringLiteral("AOwner: TComponent"), true,
                [](const QVariantList& a) {
                    // A script may pass no owner, which arrives here as a null pointer. Only then
                    // is the component marked as the script's.
                    QObject* dono = a[0].value<QObject*>();
                    auto* componente = new T(dono);
                    if (!dono)
                        componente->setProperty("zolScriptOwned", true);  // the script's to free
                    // Returned as a plain QObject pointer, so scripts receive one type whichever
                    // class was built.
                    return QVariant::fromValue<QObject*>(componente);
                });
        });
    }));
}

}  // namespace

RegistrosImportacaoExportacao RegistraImportacaoExportacaoScript()
{
    RegistrosImportacaoExportacao registros;
    // Library and class names are what scripts refer to, so changing either string breaks existing
    // scripts.
    registra<TZOLImportWizard>(registros, QStringLiteral("TatZOLImportWizardLibrary"),
                               QStringLiteral("TZOLImportWizard"));
    registra<TZOLImportXLS>(registros, QStringLiteral("TatZOLImportXLSLibrary"),
                            QStringLiteral("TZOLImportXLS"));
    registra<TZOLExport3Dialog>(registros, QStringLiteral("TatZOLExport3DialogLibrary"),
                                QStringLiteral("TZOLExport3Dialog"));
    registra<TZOLExport3XLS>(registros, QStringLiteral("TatZOLExport3XLSLibrary"),
                             QStringLiteral("TZOLExport3XLS"));
    return registros;
}

}  // namespace zol
