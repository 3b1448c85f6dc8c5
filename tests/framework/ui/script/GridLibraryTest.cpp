/*
 * Runs script snippets against the fixture's grid and checks the effects from both sides. The
 * script libraries are registered and the form and grid added to the engine before any snippet
 * runs, since the scripts refer to both by object name. Results come back as joined text, while
 * column changes are read from the view itself.
 */
#include "framework/ui/script/ScriptLibraries.h"
#include "tests/framework/ui/script/ScriptTestUtil.h"
#include "tests/support/framework/ui/GridFixture.h"

using namespace zol;

namespace {

class GridLibraryTest : public gridtest::GridTest {
protected:
    QVariant executa(const QString& corpo) { return scripttest::executa(engine, corpo); }
    ScriptEngine engine;
};

}  // namespace

TEST_F(GridLibraryTest, ScriptsCallTheGridsRoutinesAndSeeItsConstants)
{
    grid->_BotaoSelecionarTodos = true;
    grid->Loaded();
    form.setObjectName("FormClientes");
    RegistraBibliotecasScript(engine);
    engine.AddComponent(&form);
    engine.AddComponent(grid);
    // Unwraps its argument to a QObject pointer, so the name it returns shows which application
    // object the script value stands for.
    engine.DefineMethod("NomeDe", "pComponente: TComponent", true, [](const QVariantList& a) {
        return QVariant(a[0].value<QObject*>()->objectName());
    });
    // ClearAndSelect drops any earlier selection, which leaves the second row alone selected and
    // the count at 1.
    view->tableView()->selectionModel()->select(
        view->rows().index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    EXPECT_EQ(executa("return [nbNavegacao, nbCRUD, nbDefinidoView, nbNenhum, nbSomenteEdicao, "
                      "cstUltimaVisao,"
                      " WM_RESTOREFINDPANEL].join('|');")
                  .toString(),
              "0|1|3|4|5|LG_ULTIMA_VISAO|1025");
    EXPECT_EQ(
        executa("return cxGrid1.SelectedRecordCount() + '|' + cxGrid1.getValueField(0, 'NOME');")
            .toString(),
        "1|Bia");

    executa("cxGrid1.CriaCampo('NOME', false);");
    // The new column is named after the grid followed by the field: cxGrid1 + NOME.
    GridColumn* criada = view->columnByName("cxGrid1NOME");
    ASSERT_NE(criada, nullptr);
    EXPECT_TRUE(criada->Visible);
    executa("cxGrid1.RemoverCampo('NOME');");
    // Removing a field hides its column; the pointer taken above is still read here.
    EXPECT_FALSE(criada->Visible);

    // The grid stays the same object for scripts and the application.
    EXPECT_EQ(executa("cxGrid1.toolTip = 'Clientes'; return [NomeDe(cxGrid1), cxGrid1 === cxGrid1,"
                      " typeof FormClientes.CriaCampo].join('|');")
                  .toString(),
              "cxGrid1|true|undefined");
    EXPECT_EQ(grid->toolTip(), "Clientes");
    EXPECT_EQ(engine.CallFunction("NomeDe", {QVariant::fromValue<QObject*>(grid)}).toString(),
              "cxGrid1");
    // Leaving out the field name raises an error in the script.
    EXPECT_THROW(executa("cxGrid1.CriaCampo();"), ScriptError);
}
