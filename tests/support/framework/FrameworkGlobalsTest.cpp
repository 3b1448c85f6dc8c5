/*
 * Nests two keepers to show that the inner one restores what was there when it was made, not the
 * framework's defaults. The outer one puts back the test's own assignments at the end, after the
 * checks have run.
 */
#include <gtest/gtest.h>

#include "framework/data/Connection.h"
#include "framework/data/FrameworkConnection.h"
#include "framework/data/table/DecimalMasks.h"
#include "framework/data/table/PhysicalLookup.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Globals.h"
#include "tests/support/framework/FrameworkGlobals.h"

using namespace zol;

namespace {

// A global of a layer above the data layer (the interface's data module, a test's own).
int globalDoTeste = 1;

TEST(FrameworkGlobals, PutBackWhatATestAssignedAndForgot)
{
    const testsupport::FrameworkGlobals fora(globalDoTeste);
    XCodEmpresa = 3;
    XUsuario = "ana";
    // One table is the state to return to. The inner scope both adds a second and renames the
    // first, so a size of 1 and the name "TCLIENTE" together show that the contents were copied.
    XTabelasSistema = {TSTabela{.NomeTabela = "TCLIENTE"}};
    TConnection conexao;
    TTB empresa;
    {
        const testsupport::FrameworkGlobals dentro;
        XCodEmpresa = 9;
        XUsuario.clear();
        XTabelasSistema.push_back(TSTabela{.NomeTabela = "TPEDIDO"});
        XTabelasSistema[0].NomeTabela = "TOUTRA";
        XSessaoSemEmpresa = true;
        xemail_SMTP_SENHA = QStringLiteral("segredo");
        cTexto = "rascunho";
        // These point at locals of the test; the inner keeper has put the null pointers back
        // before those locals go.
        XConexao = &conexao;
        XTBEmpresa = &empresa;
        XMascaraValor = "#,##0.00";
        XPrecisaoQuantidade = 3;
        XProcessoAmbienteDesenvolvimento = "outro";
        globalDoTeste = 2;
    }
    EXPECT_EQ(XCodEmpresa, 3);
    EXPECT_EQ(XUsuario, "ana");
    // Fatal on failure, as the next line reads element 0.
    ASSERT_EQ(XTabelasSistema.size(), 1u);
    EXPECT_EQ(XTabelasSistema[0].NomeTabela, "TCLIENTE");
    // The outer scope did not assign the globals from here to the "qtcreator" check, so these are
    // the values they had when the test began.
    EXPECT_FALSE(XSessaoSemEmpresa);
    EXPECT_TRUE(xemail_SMTP_SENHA.isEmpty());
    EXPECT_EQ(cTexto, "");
    EXPECT_EQ(XConexao, nullptr);
    EXPECT_EQ(XTBEmpresa, nullptr);
    EXPECT_EQ(XMascaraValor, "");
    EXPECT_EQ(XPrecisaoQuantidade, 0);
    EXPECT_EQ(XProcessoAmbienteDesenvolvimento, "qtcreator");
    EXPECT_EQ(globalDoTeste, 2) << "kept by the outer scope only, which names it";
}

}  // namespace
