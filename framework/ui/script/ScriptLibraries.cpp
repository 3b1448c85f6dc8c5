#include "framework/ui/script/ScriptLibraries.h"

#include <QMap>

#include "framework/library/Messages.h"
#include "framework/ui/script/FrameworkLibraries.h"
#include "framework/ui/script/FuncoesLibrary.h"
#include "framework/ui/script/GridLibrary.h"
#include "framework/ui/script/PlatformLibraries.h"
#include "framework/ui/script/RttiScript.h"

namespace zol {

QObject* dmEmpresa = nullptr;

namespace {

QString chave(const QString& nome)
{
    return nome.trimmed().toUpper();
}

QMap<QString, FabricaBibliotecaScript>& registradas()
{
    static QMap<QString, FabricaBibliotecaScript> mapa{
        {chave(QStringLiteral("TatFuncoesLibrary")),
         [] { return std::make_unique<TatFuncoesLibrary>(); }},
        {chave(QStringLiteral("TatQEPcxGridLibrary")),
         [] { return std::make_unique<TatQEPcxGridLibrary>(); }},
        {chave(QStringLiteral("TatzolRTTIScriptLibrary")),
         [] { return std::make_unique<TatzolRTTIScriptLibrary>(); }},
    };
    static const bool framework = [] {
        for (auto lista : {BibliotecasScriptFramework(), BibliotecasScriptPlataforma()})
            for (const DefinicaoBibliotecaScript& b : lista)
                mapa.insert(chave(QString::fromLatin1(b.nome)), [b] {
                    return std::make_unique<TatBibliotecaScript>(QString::fromLatin1(b.nomeScript),
                                                                 b.iniciar);
                });
        return true;
    }();
    Q_UNUSED(framework);
    return mapa;
}

}  // namespace

const QStringList& BibliotecasScript()
{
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

void RegistraBibliotecaScript(const QString& nome, FabricaBibliotecaScript fabrica)
{
    registradas().insert(chave(nome), std::move(fabrica));
}

void RemoveBibliotecaScript(const QString& nome)
{
    registradas().remove(chave(nome));
}

bool BibliotecaScriptRegistrada(const QString& nome)
{
    return registradas().contains(chave(nome));
}

QStringList RegistraBibliotecasScript(ScriptEngine& xscripter)
{
    QStringList ausentes;
    for (const QString& nome : BibliotecasScript()) {
        const auto fabrica = registradas().constFind(chave(nome));
        if (fabrica == registradas().constEnd())
            ausentes << nome;
        else
            xscripter.AddLibrary((*fabrica)());
    }
    if (dmEmpresa)
        for (QObject* componente : dmEmpresa->children())
            if (!componente->objectName().isEmpty())
                xscripter.AddObject(QStringLiteral("dmEmpresa_") + componente->objectName(),
                                    componente);
    return ausentes;
}

bool ExecutaFuncaoScript(ScriptEngine& xscripter, const QString& funcao,
                         const QVariantList& argumentos, QVariant* resultado)
{
    try {
        const QVariant valor = xscripter.CallFunction(funcao, argumentos);
        if (resultado)
            *resultado = valor;
        return true;
    } catch (const ScriptError& e) {
        MsgErro(e.line() > 0 ? QStringLiteral("%1 (linha %2)").arg(e.message()).arg(e.line())
                             : e.message(),
                QStringLiteral("Erro no script"));
        return false;
    }
}

}  // namespace zol
