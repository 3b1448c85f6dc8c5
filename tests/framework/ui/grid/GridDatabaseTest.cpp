// The grid's columns that reach the database: search buttons, lookup combos and the
// duplicate of a framework table, on each engine.

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

#include "framework/data/FrameworkConnection.h"
#include "framework/data/QEPConnection.h"
#include "framework/data/routines/DataSetRoutines.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/library/Globals.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/RecordingSearchWindows.h"
#include "tests/support/framework/TableFixture.h"
#include "tests/support/widgets/WindowLayout.h"

using namespace zol;
using tabletest::TableTest;

namespace {

// A parameterised fixture that puts a grid over a live client table. SetUp() seeds three cities
// and one client, opens the table and binds it through the data source to a view with the columns
// CODIGO, NOME and COD_CIDADE. It leaves out Loaded() and show(), so a test can first change the
// dictionary with controle(), then call grid.Loaded() and find the editor that the control type
// asks for. The later tests build tables and grids of their own on the same seeded data.
class GridColumns : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        for (const char* linha : {"1, 'Recife', 'PE'", "2, 'Natal', 'RN'", "3, 'Olinda', 'PE'"})
            execute(
                QStringLiteral("INSERT INTO TCIDADE (CODIGO, NOME, UF) VALUES (%1)").arg(linha));
        // Ana starts in city 1, so a search that brings back city 2 is seen as a change.
        execute(
            "INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME, COD_CIDADE) VALUES (1, 1, 'Ana', 1)");
        XConexao = &conexao();
        XCodEmpresa = 1;
        clientes = tabela("TCLIENTE", "TBClientes");
        // Cleared before open(), because the tests need the rows from the first opening on.
        clientes->_TabelaVaziaPrimeiraExecucao = false;
        clientes->open();
        fonte.setDataSet(clientes.get());
        grid.setObjectName("cxGrid1");
        view = grid.addView("tv");
        view->setDataSource(&fonte);
        for (const char* campo : {"CODIGO", "NOME", "COD_CIDADE"})
            view->addColumn(QString::fromLatin1(campo));
    }
    void TearDown() override
    {
        // The view lets go of the table before the base fixture tears down; the members themselves
        // are destroyed only after this method.
        grid.hide();
        view->setDataSource(nullptr);
        TableTest::TearDown();
    }

    // Gives a dictionary field of TCLIENTE a control type (for this test only: the fixture
    // puts the dictionary back).
    void controle(const QString& campo, const QString& tipo, const QString& propriedade)
    {
        // PosCampo() returns the position of the field and puts that of its table in t. The entry
        // is taken by reference, so the assignments change the global dictionary itself and not a
        // copy.
        int t = -1;
        const int c = TQEPConnection::PosCampo("TCLIENTE", campo, t);
        ASSERT_GE(c, 0);
        TSatrib& atributo = XTabelasSistema[std::size_t(t)].Campos[std::size_t(c)];
        atributo.TipoControle = tipo;
        atributo.PropriedadeControle = propriedade;
    }

    // Opens the editor of a cell and finds it through the keyboard focus, so the grid must already
    // be on screen. The focus may sit on an inner widget, so the loop climbs until it meets a
    // combo box or a direct child of the table's viewport. The result is null when nothing has the
    // focus or the climb runs out of parents.
    QWidget* edita(int linha, const QString& campo)
    {
        const QModelIndex i = view->rows().index(linha, view->indexOf(view->columnByField(campo)));
        view->tableView()->setCurrentIndex(i);
        view->tableView()->edit(i);
        QWidget* editor = QApplication::focusWidget();
        while (editor && !qobject_cast<QComboBox*>(editor) &&
               editor->parentWidget() != view->tableView()->viewport())
            editor = editor->parentWidget();
        return editor;
    }

    // Members are destroyed in reverse order: the grid goes before the data source, and the source
    // before the table it points to.
    std::unique_ptr<TTB> clientes;
    platform::DataSource fonte;
    TQEPcxGrid grid;
    GridTableView* view = nullptr;
};

}  // namespace

TEST_P(GridColumns, ASearchCopiesTheChosenRecordsFieldsIntoTheRow)
{
    // The parts seen at work below: the table searched, the pair that copies CODIGO of the chosen
    // record into COD_CIDADE, the name of the search, and the filter pair that sets UF against the
    // row's NOME.
    controle("COD_CIDADE", "Pesquisa", "TCIDADE|COD_CIDADE=CODIGO|CIDADES||UF=NOME");
    testsupport::RecordingSearchWindows janelas;
    // A second table on TCIDADE, left standing on Natal (code 2), plays the record the user picks
    // in the recorded search window.
    auto escolha = tabela("TCIDADE", "TBEscolha");
    escolha->_TabelaVaziaPrimeiraExecucao = false;
    escolha->open();
    ASSERT_TRUE(escolha->locate("NOME", "Natal"));
    janelas.escolhas = escolha.get();
    const auto instaladas = janelasPesquisaHook().install(&janelas);
    QStringList antes, depois;
    QList<QObject*> remetentes;
    // The filter comes by reference: what the handler writes here must reach the search window as
    // filtro2.
    grid.OnAntesInicarPesquisa = [&](QObject* sender, const QString& campo, QString& filtro) {
        remetentes << sender;
        antes << campo;
        filtro = "UF <> 'XX'";
    };
    grid.OnDepoisPesquisa = [&](QObject* sender, const QString& campo, const QString& valor) {
        remetentes << sender;
        depois << campo + "=" + valor;
    };
    grid.Loaded();
    EXPECT_EQ(view->columnByField("COD_CIDADE")->Editor, GridEditorKind::ButtonEdit);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    // The filter pair compares with the row's NOME, a text with a quote in it: it is bound.
    clientes->edit();
    clientes->fieldByName("NOME").setAsString("D'Ávila");
    // The action takes no column, so the focus decides which one searches.
    view->setFocusedColumn(view->columnByField("COD_CIDADE"));
    grid.actionPesquisa()->trigger();

    EXPECT_EQ(antes, QStringList{"COD_CIDADE"});
    ASSERT_EQ(janelas.vistos.size(), 1);
    EXPECT_EQ(janelas.vistos[0].tabela, "TCIDADE");
    EXPECT_EQ(janelas.vistos[0].nomePesquisa, "CIDADES");
    EXPECT_EQ(janelas.vistos[0].filtro2, "UF <> 'XX'");
    EXPECT_EQ(depois, QStringList{"COD_CIDADE=2"});
    // Both events come from the column that ran the search.
    QObject* coluna = view->columnByField("COD_CIDADE");
    EXPECT_EQ(remetentes, (QList<QObject*>{coluna, coluna}));
    // The search writes into the record being edited and does not post it.
    EXPECT_EQ(clientes->state(), platform::DataSetState::Edit);
    EXPECT_EQ(clientes->fieldByName("COD_CIDADE").asInteger(), 2);
}

TEST_P(GridColumns, ALookupParameterWithoutAFieldOfTheRowIsReported)
{
    // No field of the row is called UF_ALVO, so the query's parameter has nothing to take its
    // value from. The control type is in small letters here and in capitals in the next test; both
    // must give a combo box.
    controle("NOME", "lookupcombobox",
             "NOME|select CODIGO, NOME from TCIDADE where UF = :UF_ALVO|COD_CIDADE=CODIGO");
    grid.Loaded();
    ASSERT_EQ(view->columnByField("NOME")->Editor, GridEditorKind::ComboBox);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    auto* combo = qobject_cast<QComboBox*>(edita(0, "NOME"));
    ASSERT_NE(combo, nullptr);
    // The report may come after the editor opens, so the test waits for it. The message must name
    // the parameter, and the combo stays open without items.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.shown.isEmpty(); }));
    EXPECT_TRUE(presenter.shown[0].dialogo.pTexto.contains("UF_ALVO"))
        << presenter.shown[0].dialogo.pTexto.toStdString();
    EXPECT_EQ(combo->count(), 0);
}

TEST_P(GridColumns, ALookupComboValidatesWhatWasTyped)
{
    // The parameter takes the row's own COD_EMPRESA, which is 1, so CODIGO >= 1 lets all three
    // cities in. By name they come as Natal, Olinda, Recife.
    controle("NOME", "LOOKUPCOMBOBOX",
             "NOME|select CODIGO, NOME from TCIDADE where CODIGO >= :COD_EMPRESA order by "
             "NOME|COD_CIDADE=CODIGO");
    grid.Loaded();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    auto* combo = qobject_cast<QComboBox*>(edita(0, "NOME"));
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->count() == 3; }));
    EXPECT_EQ(combo->itemText(0), "Natal");
    EXPECT_EQ(combo->itemText(2), "Recife");
    // Olinda is an item of the list, so posting stores the text in NOME and also its CODIGO, 3, in
    // the return field COD_CIDADE.
    combo->setEditText("Olinda");
    view->postEditor();
    EXPECT_EQ(clientes->fieldByName("NOME").asString(), "Olinda");
    EXPECT_EQ(clientes->fieldByName("COD_CIDADE").asInteger(), 3);

    // A text that is no item empties the cell and the return fields.
    combo->setEditText("Paris");
    view->postEditor();
    EXPECT_EQ(clientes->fieldByName("NOME").asString(), "");
    EXPECT_TRUE(clientes->fieldByName("COD_CIDADE").isNull());
    clientes->cancel();
}

TEST_P(GridColumns, DuplicatingATableRecordLeavesItsDictionaryKeysEmpty)
{
    clientes->first();
    // COD_CIDADE is named in the list and comes out null. CODIGO is not named, yet the copy must
    // not carry over Ana's 1.
    DuplicaRegistro(*clientes, {"COD_CIDADE"});
    ASSERT_EQ(clientes->state(), platform::DataSetState::Insert);
    EXPECT_EQ(clientes->fieldByName("NOME").asString(), "Ana");
    EXPECT_TRUE(clientes->fieldByName("COD_CIDADE").isNull());
    EXPECT_NE(clientes->fieldByName("CODIGO").asInteger(), 1);
    clientes->cancel();
}

// The table's lookup fields are columns of its own that keep a copy of the looked-up value,
// filled when a key is typed and kept right by the physical lookup update: a browsing grid
// reads them like any column, row by row. Calculated fields and the engine's lookup fields
// are worked out for each row the grid shows.
TEST_P(GridColumns, EveryRowShowsItsOwnLookupAndCalculatedValues)
{
    // Removes the fixture's own Ana, who would otherwise be a fifth row; the table is then
    // reopened to read the empty set.
    execute("DELETE FROM TCLIENTE");
    clientes->close();
    clientes->open();
    // Bia and Dora share city 2 with Caio's city 3 between them, so a value held over from the row
    // before would show up as wrong.
    const struct {
        const char* nome;
        int cidade;
        double limite;
    } novos[] = {{"Ana", 1, 10}, {"Bia", 2, 20.5}, {"Caio", 3, 0}, {"Dora", 2, 7}};
    for (const auto& novo : novos) {
        // CODIGO is not set here, but the list below is sorted by it and expected in this same
        // order, so the numbers given must rise from one record to the next.
        clientes->append();
        clientes->fieldByName("COD_EMPRESA").setAsInteger(1);
        clientes->fieldByName("NOME").setAsString(novo.nome);
        clientes->fieldByName("COD_CIDADE").setAsInteger(novo.cidade);
        clientes->fieldByName("LIMITE").setAsFloat(novo.limite);
        clientes->post();
    }

    auto cidades = tabela("TCIDADE", "TBCidades");
    cidades->_TabelaVaziaPrimeiraExecucao = false;
    cidades->setIndexFieldNames("CODIGO");
    cidades->open();
    auto lista = tabela("TCLIENTE", "TBListaClientes");
    lista->_TabelaVaziaPrimeiraExecucao = false;
    lista->setIndexFieldNames("CODIGO");
    lista->open();
    lista->close();
    // The extra fields are added while the table is closed and take effect when it is opened again
    // below.
    lista->createField(platform::FieldType::Float, "DOBRO", 0, platform::FieldKind::Calculated);
    // Works on the data set it is handed, whose current record is the row being calculated: Bia's
    // 20.5 gives 41.
    lista->onCalcFields = [](platform::DataSet& d) {
        d.fieldByName("DOBRO").setAsFloat(d.fieldByName("LIMITE").asFloat() * 2);
    };
    // The row's COD_CIDADE is matched with CODIGO in cidades and UF is the result: Caio's 3 finds
    // Olinda and gives PE. The cities table is declared before the list, so it outlives it.
    platform::Field* uf = lista->createField(platform::FieldType::String, "UF_DA_CIDADE", 2,
                                             platform::FieldKind::Lookup);
    uf->setLookupDataSet(cidades.get());
    uf->setKeyFields("COD_CIDADE");
    uf->setLookupKeyFields("CODIGO");
    uf->setLookupResultField("UF");
    lista->open();

    platform::DataSource origem(lista.get());
    TQEPcxGrid gradeLista;
    gradeLista.resize(640, 200);
    GridTableView* v = gradeLista.addView("tvLista");
    v->setDataSource(&origem);
    for (const char* campo : {"NOME", "NOME_CIDADE", "DOBRO", "UF_DA_CIDADE"})
        v->addColumn(QString::fromLatin1(campo));
    gradeLista.Loaded();
    gradeLista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gradeLista));
    auto coluna = [&](const char* campo) {
        QStringList textos;
        for (int linha = 0; linha < lista->recordCount(); ++linha)
            textos << v->cellText(linha, v->columnByField(QString::fromLatin1(campo)));
        return textos;
    };
    EXPECT_EQ(coluna("NOME"), QStringList({"Ana", "Bia", "Caio", "Dora"}));
    EXPECT_EQ(coluna("NOME_CIDADE"), QStringList({"Recife", "Natal", "Olinda", "Natal"}));
    EXPECT_EQ(coluna("UF_DA_CIDADE"), QStringList({"PE", "RN", "PE", "RN"}));
    EXPECT_EQ(coluna("DOBRO"), QStringList({"20", "41", "0", "14"}));
    // Reading the cells of all four rows must leave the table on its first record.
    EXPECT_EQ(lista->recNo(), 1);
    testsupport::saveScreenshot(gradeLista, "TQEPcxGrid-lookups-and-calculated");
    v->setDataSource(nullptr);
}

// A number cell's line starts from the field's edit form: a money field of a table shows
// "R$ 1.234,50" and a display format "1.235", neither of which the calculator's line takes
// (Tab and Enter would not leave it) nor reads back as the number once a digit is typed.
TEST_P(GridColumns, ANumberCellIsEditedInItsFieldsEditFormAndTabLeavesIt)
{
    // For each field type and mask: the text the cell shows, the text its editor starts with, and
    // the number stored once the last digit is replaced by 7. So "1234,50" becomes "1234,57" and
    // "1234,5" becomes "1234,7".
    const struct {
        const char* tipo;
        const char* mascara;
        const char* mostrado;
        const char* editado;
        double gravado;
    } casos[] = {
        {"ftCurrency", "", "R$ 1.234,50", "1234,50", 1234.57},
        {"ftFloat", "#,##0", "1.235", "1234,5", 1234.7},
        {"ftFloat", "#,##0.00 \"kg\"", "1.234,50 kg", "1234,5", 1234.7},
    };
    execute("UPDATE TCLIENTE SET LIMITE = 1234.5");
    int t = -1;
    const int c = TQEPConnection::PosCampo("TCLIENTE", "LIMITE", t);
    ASSERT_GE(c, 0);
    TSatrib& limite = XTabelasSistema[std::size_t(t)].Campos[std::size_t(c)];
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.tipo) + " " + caso.mascara);
        // The dictionary is changed before the table of the case is created, since its LIMITE
        // field takes the type and the mask from there.
        limite.Tipo = QString::fromLatin1(caso.tipo);
        limite.Mascara = QString::fromLatin1(caso.mascara);
        auto tabelaDoCaso = tabela("TCLIENTE", "TBLimite");
        tabelaDoCaso->_TabelaVaziaPrimeiraExecucao = false;
        tabelaDoCaso->open();
        platform::Field& campo = tabelaDoCaso->fieldByName("LIMITE");
        ASSERT_EQ(campo.displayText(), QString::fromUtf8(caso.mostrado));
        platform::DataSource origem(tabelaDoCaso.get());
        TQEPcxGrid grade;
        GridTableView* v = grade.addView("tvLimite");
        v->setDataSource(&origem);
        for (const char* nome : {"NOME", "LIMITE", "COD_CIDADE"})
            v->addColumn(QString::fromLatin1(nome));
        grade.Loaded();
        ASSERT_EQ(v->columnByField("LIMITE")->Editor, GridEditorKind::Calc);
        grade.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grade));
        const QModelIndex celula = v->rows().index(0, v->indexOf(v->columnByField("LIMITE")));
        const int seguinte = v->indexOf(v->columnByField("COD_CIDADE"));
        // Here the focus widget itself must be the line edit; any other widget gives null.
        auto edita = [&] {
            v->tableView()->setCurrentIndex(celula);
            v->tableView()->edit(celula);
            return qobject_cast<QLineEdit*>(QApplication::focusWidget());
        };

        // Tab leaves the cell as it was.
        QLineEdit* linha = edita();
        ASSERT_NE(linha, nullptr);
        EXPECT_EQ(linha->text(), QString::fromUtf8(caso.editado));
        QTest::keyClick(linha, Qt::Key_Tab);
        EXPECT_EQ(v->tableView()->currentIndex().column(), seguinte);
        EXPECT_DOUBLE_EQ(campo.asFloat(), 1234.5);
        // Leaving with the text untouched must not count as a change to the record.
        EXPECT_FALSE(tabelaDoCaso->modified());

        // A digit typed over the last one is the number that is stored.
        linha = edita();
        ASSERT_NE(linha, nullptr);
        // End drops any selection, so Backspace removes just the last digit and not the whole
        // text.
        QTest::keyClick(linha, Qt::Key_End);
        QTest::keyClick(linha, Qt::Key_Backspace);
        QTest::keyClick(linha, Qt::Key_7);
        QTest::keyClick(linha, Qt::Key_Tab);
        EXPECT_EQ(v->tableView()->currentIndex().column(), seguinte);
        EXPECT_DOUBLE_EQ(campo.asFloat(), caso.gravado);
        // The loop goes by reference, so the address difference is the index of the case and each
        // one gets its own picture.
        testsupport::saveScreenshot(
            grade, QStringLiteral("TQEPcxGrid-numero-editado-%1").arg(&caso - casos));
        // Drops the typed number without posting it: the next case must read 1234.5 from the
        // database again.
        tabelaDoCaso->cancel();
        v->setDataSource(nullptr);
    }
}

// Runs each test of the fixture once per table engine.
INSTANTIATE_ON_TABLE_ENGINES(GridColumns);
