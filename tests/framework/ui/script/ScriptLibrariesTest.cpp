#include <gtest/gtest.h>

#include <QObject>

#include "framework/library/Globals.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "tests/framework/ui/script/ScriptTestUtil.h"
#include "tests/support/RecordingPresenter.h"

using namespace zol;

TEST(ScriptLibraries, AddsTheRegisteredOnesInTheirOrderAndSaysWhichAreMissing)
{
    ASSERT_EQ(BibliotecasScript().size(), 59);
    EXPECT_EQ(BibliotecasScript().front(), "TatQEPConnectionLibrary");
    EXPECT_EQ(BibliotecasScript().back(), "TatzolRTTIScriptLibrary");

    ScriptEngine engine;
    QStringList ausentes;
    {
        const auto grade = registroBibliotecasScript().add("TatTBGridLibrary", [] {
            return std::make_unique<TatBibliotecaScript>(
                "TBGrid", [](ScriptEngine& e) { e.DefineConstant("nbNavegacao", 0); });
        });
        ausentes = RegistraBibliotecasScript(engine);
    }
    EXPECT_EQ(registroBibliotecasScript().find("TatTBGridLibrary"), nullptr);

    EXPECT_EQ(engine.LibraryNames(),
              (QStringList{"TBGrid", "Funcoes", "QEPcxGrid", "zol.RTTI.Script"}));
    EXPECT_EQ(ausentes.size(), 55);
    EXPECT_FALSE(ausentes.contains("TatTBGridLibrary"));
    EXPECT_TRUE(ausentes.contains("TatTBEditLibrary"));
    EXPECT_EQ(scripttest::executa(engine, "return nbNavegacao;").toInt(), 0);

    // Adding them again leaves each library once.
    RegistraBibliotecasScript(engine);
    EXPECT_EQ(engine.LibraryNames().size(), 4);
}

TEST(ScriptLibraries, TheCompanyModulesComponentsArePrefixed)
{
    QObject modulo;
    auto* tabela = new QObject(&modulo);
    tabela->setObjectName("TBEmpresa");
    new QObject(&modulo);  // without a name: nothing to call it by
    dmEmpresa = &modulo;
    ScriptEngine engine;
    RegistraBibliotecasScript(engine);
    dmEmpresa = nullptr;
    EXPECT_EQ(scripttest::executa(engine, "return dmEmpresa_TBEmpresa.objectName;").toString(),
              "TBEmpresa");
    EXPECT_FALSE(engine.HasGlobal("TBEmpresa"));
}

TEST(ScriptLibraries, TheFunctionLibrarysRoutinesAndGlobals)
{
    testsupport::RecordingPresenter presenter;
    presenter.answer(1);
    ScriptEngine engine;
    RegistraBibliotecasScript(engine);
    const QString anterior = cTexto;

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
    EXPECT_EQ(presenter.shown[0].dialogo.pHeight, 396);
    EXPECT_EQ(presenter.shown[0].dialogo.pWidth, 860);

    scripttest::executa(engine, "cTexto = 'um mil'; XTipoBanco = tbMySQL;");
    EXPECT_EQ(cTexto, "um mil");
    EXPECT_EQ(XTipoBanco, tbMySQL);
    EXPECT_THROW(scripttest::executa(engine, "XTipoBanco = 9;"), ScriptError);
    EXPECT_EQ(XTipoBanco, tbMySQL);
    EXPECT_EQ(scripttest::executa(engine, "return xVersaoQEP;").toString(), xVersaoQEP);
    EXPECT_THROW(scripttest::executa(engine, "xVersaoQEP = '1';"), ScriptError);
    EXPECT_THROW(scripttest::executa(engine, "clCorFundo = 1;"), ScriptError);
    cTexto = anterior;
    XTipoBanco = tbInterbase;
}
