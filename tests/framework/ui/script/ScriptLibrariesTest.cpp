/*
 * Registers the script libraries on an engine and checks what a script then finds there: which
 * libraries, in which order, and which names are reported missing. RegistraBibliotecasScript does
 * the registering, and scripttest::executa then wraps a body in a function, runs it and hands back
 * its value. The registry and the C++ globals are shared beyond one engine, so a test that changes
 * them puts them back, by a scope's end or by hand.
 */
#include <gtest/gtest.h>

#include <QObject>

#include "framework/library/Globals.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "tests/framework/ui/script/ScriptTestUtil.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/framework/FrameworkGlobals.h"

using namespace zol;

TEST(ScriptLibraries, AddsTheRegisteredOnesInTheirOrderAndSaysWhichAreMissing)
{
    // The 59 entries are the 38 names the engine ends with plus the 21 reported missing further
    // down. An entry added to the list therefore has to show up in one of those two expectations
    // as well.
    ASSERT_EQ(BibliotecasScript().size(), 59);
    EXPECT_EQ(BibliotecasScript().front(), "TatQEPConnectionLibrary");
    EXPECT_EQ(BibliotecasScript().back(), "TatzolRTTIScriptLibrary");

    // A library registered by a unit above stands in its place of the list while its
    // registration lives; then the one it stood in front of comes back.
    ScriptEngine engine;
    QStringList ausentes;
    {
        // The returned handle is the registration: it has to be kept in a variable, and the
        // closing brace ends it. The key is the name used in the list, while the library calls
        // itself "DateUtilsTeste", so the two candidates for the one place can be told apart.
        const auto datas = registroBibliotecasScript().add("TatDateUtilsLibrary", [] {
            return std::make_unique<TatBibliotecaScript>(
                "DateUtilsTeste", [](ScriptEngine& e) { e.DefineConstant("cDiasTeste", 7); });
        });
        ausentes = RegistraBibliotecasScript(engine);
    }
    ScriptEngine depois;
    RegistraBibliotecasScript(depois);
    // The second engine was filled after the handle went, so it holds the usual library. The first
    // engine is not refilled and keeps the replacement.
    EXPECT_TRUE(depois.HasLibrary("DateUtils"));
    EXPECT_FALSE(depois.HasLibrary("DateUtilsTeste"));

    // The framework's own libraries and the platform's with a counterpart here are always
    // there, under their names, in the list's order.
    EXPECT_EQ(engine.LibraryNames(), (QStringList{"QEPConnection",
                                                  "Menus",
                                                  "Classes",
                                                  "Buttons",
                                                  "Controls",
                                                  "ComCtrls",
                                                  "Forms",
                                                  "Dialogs",
                                                  "DB",
                                                  "DBCommon",
                                                  "Grids",
                                                  "ExtCtrls",
                                                  "StdCtrls",
                                                  "DBCtrls",
                                                  "DBClient",
                                                  "Provider",
                                                  "Mask",
                                                  "SysUtils",
                                                  "Wwdbgrid",
                                                  "Wwdbigrd",
                                                  "TB",
                                                  "TBLookupCombo",
                                                  "DS",
                                                  "TBGrid",
                                                  "Funcoes",
                                                  "TBEdit",
                                                  "TBComboBox",
                                                  "DateUtilsTeste",
                                                  "TBCustom",
                                                  "TBNavigator",
                                                  "TBSpinEdit",
                                                  "ZOLRecordView",
                                                  "ZOL_Ftp",
                                                  "TBData",
                                                  "TBCheckBox",
                                                  "TBImage",
                                                  "QEPcxGrid",
                                                  "zol.RTTI.Script"}));
    // The rest have no counterpart: the platform's Windows units, the charts and the report
    // designer's (the import and export wrappers come with the interface's start-up).
    EXPECT_EQ(ausentes, (QStringList{"TatWindowsLibrary",
                                     "TatShellAPILibrary",
                                     "TatChartLibrary",
                                     "TatSeriesLibrary",
                                     "TatTeEngineLibrary",
                                     "TatTeeProcsLibrary",
                                     "TatDBChartLibrary",
                                     "TatTDMULTIPLibrary",
                                     "TatZOLImportWizardLibrary",
                                     "TatZOLImportXLSLibrary",
                                     "TatZOLExport3DialogLibrary",
                                     "TatZOLExport3XLSLibrary",
                                     "TatppReportLibrary",
                                     "TatppEndUsrLibrary",
                                     "TatppDBPipeLibrary",
                                     "TatppTmplatLibrary",
                                     "TatdaIDELibrary",
                                     "TatppDBBDELibrary",
                                     "TatppCommLibrary",
                                     "TatppRelatvLibrary",
                                     "TatppDBLibrary"}));
    // The constant still answers although the registration that brought its library ended long
    // before: what an engine took in stays with it.
    EXPECT_EQ(scripttest::executa(engine, "return cDiasTeste;").toInt(), 7);

    // Adding them again leaves each library once.
    RegistraBibliotecasScript(depois);
    // Still 38 after the second pass: "DateUtils" stands where the first engine has
    // "DateUtilsTeste", so both engines have the same number of libraries.
    EXPECT_EQ(depois.LibraryNames().size(), 38);
}

TEST(ScriptLibraries, TheCompanyModulesComponentsArePrefixed)
{
    QObject modulo;
    auto* tabela = new QObject(&modulo);
    tabela->setObjectName("TBEmpresa");
    new QObject(&modulo);  // without a name: nothing to call it by
    // The global points at a local object only while the libraries are registered, since that is
    // when the module's children are read. It is cleared before the script runs, so the lookup
    // below works through what registration stored and not through the pointer.
    dmEmpresa = &modulo;
    ScriptEngine engine;
    RegistraBibliotecasScript(engine);
    dmEmpresa = nullptr;
    EXPECT_EQ(scripttest::executa(engine, "return dmEmpresa_TBEmpresa.objectName;").toString(),
              "TBEmpresa");
    // Only the prefixed name is made: "TBEmpresa" becomes "dmEmpresa_TBEmpresa", and the bare name
    // stays free.
    EXPECT_FALSE(engine.HasGlobal("TBEmpresa"));
}

TEST(ScriptLibraries, TheFunctionLibrarysRoutinesAndGlobals)
{
    const testsupport::FrameworkGlobals globals;  // what the script assigns goes back
    testsupport::RecordingPresenter presenter;
    // The answer is queued before any script runs, because MsgConfirmacao asks the presenter and
    // waits for its reply; the 1 comes back to the script as true.
    presenter.answer(1);
    ScriptEngine engine;
    RegistraBibliotecasScript(engine);

    // Three routines in one value: Left gives "Var", StrZero pads 7 to the four digits "0007", and
    // VCPF accepts the number because its last two digits, 35, are the check digits of the first
    // nine, so IIF picks "S".
    EXPECT_EQ(
        scripttest::executa(
            engine,
            "return Left('Vardeck', 3) + StrZero(7, 4, 0) + IIF(VCPF('11144477735'), 'S', 'N');")
            .toString(),
        "Var0007S");
    EXPECT_EQ(scripttest::executa(engine, "return RetornaMascaraCasasDecimais(3);").toString(),
              "#,##0.000");
    EXPECT_EQ(scripttest::executa(engine, "return MsgConfirmacao('Excluir o registro?');").toBool(),
              true);
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, "Excluir o registro?");
    // The script gave only the text, so the height and width come from the C++ side of the call.
    EXPECT_EQ(presenter.shown[0].dialogo.pHeight, 396);
    EXPECT_EQ(presenter.shown[0].dialogo.pWidth, 860);

    // Assignments in a script write through to the C++ variables, and the enum's names are known
    // there as constants.
    scripttest::executa(engine, "cTexto = 'um mil'; XTipoBanco = tbMySQL;");
    EXPECT_EQ(cTexto, "um mil");
    EXPECT_EQ(XTipoBanco, tbMySQL);
    // A number the enum does not have is refused with an error, and the check after it makes sure
    // the earlier tbMySQL was not overwritten on the way.
    EXPECT_THROW(scripttest::executa(engine, "XTipoBanco = 9;"), ScriptError);
    EXPECT_EQ(XTipoBanco, tbMySQL);
    EXPECT_EQ(scripttest::executa(engine, "return xVersaoQEP;").toString(), xVersaoQEP);
    // Some globals are for reading only: the version reads back as in C++, but assigning to it, or
    // to the colour below, raises an error in the script.
    EXPECT_THROW(scripttest::executa(engine, "xVersaoQEP = '1';"), ScriptError);
    EXPECT_THROW(scripttest::executa(engine, "clCorFundo = 1;"), ScriptError);
}
