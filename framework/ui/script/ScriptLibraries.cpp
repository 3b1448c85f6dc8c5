/*
 * Supplies a script engine with its libraries and runs script functions with errors shown to the
 * user. A registry maps library names to factories, and a fixed list says which names an engine
 * gets and in what order. RegistraBibliotecasScript walks that list, adds what the registry can
 * make and returns the names it couldn't find. It also exposes the named children of dmEmpresa, so
 * that pointer must be set before an engine is prepared if scripts are to see them.
 */
#include "framework/ui/script/ScriptLibraries.h"

#include <vector>

#include "framework/library/Messages.h"
#include "framework/ui/script/FrameworkLibraries.h"
#include "framework/ui/script/FuncoesLibrary.h"
#include "framework/ui/script/GridLibrary.h"
#include "framework/ui/script/PlatformLibraries.h"
#include "framework/ui/script/RttiScript.h"

namespace zol {

// May stay null: engines prepared meanwhile simply get no "dmEmpresa_" objects.
QObject* dmEmpresa = nullptr;

platform::Registry<FabricaBibliotecaScript>& registroBibliotecasScript()
{
    // Built on the first call, so code that registers a library during static initialisation finds
    // the registry ready. `permanentes` is finished after `registro` and therefore destroyed
    // before it, so the registrations never outlive the registry they belong to; keep this order.
    static platform::Registry<FabricaBibliotecaScript> registro{
        {QStringLiteral("TatFuncoesLibrary"), [] { return std::make_unique<TatFuncoesLibrary>(); }},
        {QStringLiteral("TatQEPcxGridLibrary"),
         [] { return std::make_unique<TatQEPcxGridLibrary>(); }},
        {QStringLiteral("TatzolRTTIScriptLibrary"),
         [] { return std::make_unique<TatzolRTTIScriptLibrary>(); }},
    };
    // The framework's own libraries and the platform's with a counterpart here, for the
    // life of the process.
    static const std::vector<platform::Registry<FabricaBibliotecaScript>::Registration>
        permanentes = [] {
            std::vector<platform::Registry<FabricaBibliotecaScript>::Registration> r;
            for (auto lista : {BibliotecasScriptFramework(), BibliotecasScriptPlataforma()})
                for (const DefinicaoBibliotecaScript& b : lista)
                    r.push_back(registro.add(QString::fromLatin1(b.nome), [b] {
                        return std::make_unique<TatBibliotecaScript>(
                            QString::fromLatin1(b.nomeScript), b.iniciar);
                    }));
            return r;
        }();
    return registro;
}

const QStringList& BibliotecasScript()
{
    // The order here is the order in which libraries are added to an engine. A library that is
    // registered but not named here is not added by RegistraBibliotecasScript, and a name without
    // a factory is reported back and stops nothing.
    static const QStringList nomes{
        "TatQEPConnectionLibrary",
        "TatMenusLibrary",
        "TatClassesLibrary",
        "TatButtonsLibrary",
        "TatControlsLibrary",
        "TatComCtrlsLibrary",
        "TatFormsLibrary",
        "TatDialogsLibrary",
        "TatDBLibrary",
        "TatDBCommonLibrary",
        "TatGridsLibrary",
        "TatExtCtrlsLibrary",
        "TatStdCtrlsLibrary",
        "TatDBCtrlsLibrary",
        "TatDBClientLibrary",
        "TatProviderLibrary",
        "TatMaskLibrary",
        "TatSysUtilsLibrary",
        "TatWindowsLibrary",
        "TatShellAPILibrary",
        "TatChartLibrary",
        "TatSeriesLibrary",
        "TatTeEngineLibrary",
        "TatTeeProcsLibrary",
        "TatDBChartLibrary",
        "TatTDMULTIPLibrary",
        "TatWwdbgridLibrary",
        "TatWwdbigrdLibrary",
        "TatTBLibrary",
        "TatTBLookupComboLibrary",
        "TatDSLibrary",
        "TatTBGridLibrary",
        "TatFuncoesLibrary",
        "TatTBEditLibrary",
        "TatTBComboBoxLibrary",
        "TatDateUtilsLibrary",
        "TatTBCustomLibrary",
        "TatTBNavigatorLibrary",
        "TatTBSpinEditLibrary",
        "TatZOLRecordViewLibrary",
        "TatZOL_FtpLibrary",
        "TatTBDataLibrary",
        "TatZOLImportWizardLibrary",
        "TatZOLImportXLSLibrary",
        "TatZOLExport3DialogLibrary",
        "TatZOLExport3XLSLibrary",
        "TatTBCheckBoxLibrary",
        "TatppReportLibrary",
        "TatppEndUsrLibrary",
        "TatppDBPipeLibrary",
        "TatppTmplatLibrary",
        "TatdaIDELibrary",
        "TatppDBBDELibrary",
        "TatppCommLibrary",
        "TatppRelatvLibrary",
        "TatppDBLibrary",
        "TatTBImageLibrary",
        "TatQEPcxGridLibrary",
        "TatzolRTTIScriptLibrary",
    };
    return nomes;
}

QStringList RegistraBibliotecasScript(ScriptEngine& xscripter)
{
    QStringList ausentes;
    for (const QString& nome : BibliotecasScript()) {
        // The factory is called anew for each engine, so engines don't share library objects
        // through this function.
        if (const FabricaBibliotecaScript* fabrica = registroBibliotecasScript().find(nome))
            xscripter.AddLibrary((*fabrica)());
        else
            ausentes << nome;
    }
    // Direct children alone are added, not their own children. One named "Tabela" is known to
    // scripts as "dmEmpresa_Tabela"; those without a name are skipped, since they would all share
    // the bare prefix.
    if (dmEmpresa)
        for (QObject* componente : dmEmpresa->children())
            if (!componente->objectName().isEmpty())
                xscripter.AddObject(QStringLiteral("dmEmpresa_") + componente->objectName(),
                                    componente);
    return ausentes;
}

// Returns false once a ScriptError has been shown to the user, and `resultado` then keeps its
// former value. Pass null when the result isn't wanted. Exceptions of other types are not caught
// here and reach the caller.
bool ExecutaFuncaoScript(ScriptEngine& xscripter, const QString& funcao,
                         const QVariantList& argumentos, QVariant* resultado)
{
    try {
        const QVariant valor = xscripter.CallFunction(funcao, argumentos);
        if (resultado)
            *resultado = valor;
        return true;
    } catch (const ScriptError& e) {
        MostraErroScript(e);
        return false;
    }
}

void MostraErroScript(const ScriptError& erro)
{
    MsgErro(erro.line() > 0 ? QStringLiteral("%1 (linha %2)").arg(erro.message()).arg(erro.line())
                            : erro.message(),
            QStringLiteral("Erro no script"));
}

}  // namespace zol
