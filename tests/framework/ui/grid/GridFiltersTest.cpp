// What a user filters a view by: the find panel's extended syntax, and each column's
// drop-down in the header (texts to tick, a condition of the user's own), kept with the
// view's layout and followed by the exports.

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

#include "framework/ui/grid/GridColumnFilter.h"
#include "framework/ui/grid/GridColumnHeader.h"
#include "framework/ui/grid/GridFilterPopup.h"
#include "framework/ui/grid/GridFindSyntax.h"
#include "framework/ui/grid/GridLayout_p.h"
#include "platform/dataset/FieldValue.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/framework/ui/GridFixture.h"

using namespace zol;
using gridtest::GridTest;
using testing::ElementsAre;

namespace {

// Checks which records a view still shows under the find text and the column filters. The parser
// of the find text and the test of a single value are tried alone on tables of cases; the other
// tests set filters on the view or work the header's drop-down with mouse and keys, then read the
// names left. Several write the view's layout, clear the filters and read the layout back, so that
// what returns can only have come from the stored text. The tests that open the drop-down show the
// form first, as it is opened by a click on the header.
class GridFilters : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // Texts with blanks and a colon for the syntax to tell apart.
        for (const auto& [nome, obs] :
             {std::pair{"Ana", "cliente novo"}, std::pair{"Bia", "novo cliente"},
              std::pair{"Caio", "ligar 10:30"}}) {
            // Ana and Bia get the same two words in opposite order, so only a quoted phrase tells
            // them apart; Caio's text has a colon that names no column.
            ds->locate("NOME", QString::fromLatin1(nome));
            ds->edit();
            ds->fieldByName("OBS").setAsString(QString::fromLatin1(obs));
            ds->post();
        }
        ds->first();
        grid->Loaded();
    }

    // The records' names in the order shown.
    QStringList nomes() const
    {
        // Positions run over the records left by the filters, and recordInOrder() turns a position
        // into the record that recordText() expects.
        QStringList textos;
        for (int i = 0; i < view->recordCount(); ++i)
            textos << view->recordText(view->recordInOrder(i), view->columnByField("NOME"));
        return textos;
    }

    // Clicks the column's filter button and returns the popup that opened. The cast gives null
    // when none did, so callers assert on the result before using it.
    GridFilterPopup* abreFiltro(const char* campo)
    {
        auto* cabecalho = static_cast<GridColumnHeader*>(view->tableView()->horizontalHeader());
        const QRect botao = cabecalho->filterButtonRect(view->indexOf(view->columnByField(campo)));
        EXPECT_FALSE(botao.isEmpty());
        QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {}, botao.center());
        return qobject_cast<GridFilterPopup*>(QApplication::activePopupWidget());
    }
};

// The drop-down's list as the user reads it, and a text ticked or cleared as a click does.
QStringList listados(const QListView& lista)
{
    QStringList textos;
    for (int i = 0; i < lista.model()->rowCount(); ++i)
        textos << lista.model()->index(i, 0).data().toString();
    return textos;
}

// Finds the first row whose text is exactly the one given, and returns an invalid index when there
// is none.
QModelIndex itemDaLista(const QListView& lista, const QString& texto)
{
    const QModelIndexList achados = lista.model()->match(
        lista.model()->index(0, 0), Qt::DisplayRole, texto, 1, Qt::MatchExactly);
    return achados.isEmpty() ? QModelIndex() : achados.first();
}

// An invalid index has no data, which converts to 0, the value of Qt::Unchecked; a text that is
// not in the list therefore reads as unticked too.
Qt::CheckState marcado(const QListView& lista, const QString& texto)
{
    return Qt::CheckState(itemDaLista(lista, texto).data(Qt::CheckStateRole).toInt());
}

void marca(QListView& lista, const QString& texto, Qt::CheckState estado)
{
    const QModelIndex item = itemDaLista(lista, texto);
    ASSERT_TRUE(item.isValid()) << texto.toStdString();
    lista.model()->setData(item, estado, Qt::CheckStateRole);
}

}  // namespace

// Tries the parser without a view. Each term is written as sign, text and column, so "+Boa
// Vista@2" is a required text looked for in column 2, and @-1 means no particular column.
TEST(GridFindSyntax, TermsAsTheUserTypesThem)
{
    // Stands in for the view's columns: it knows two names, in any case, and answers -1 for the
    // rest.
    const auto coluna = [](const QString& nome) {
        return nome.compare("Cidade", Qt::CaseInsensitive) == 0            ? 2
               : nome.compare("Nome do cliente", Qt::CaseInsensitive) == 0 ? 1
                                                                           : -1;
    };
    const auto termos = [&](const char* texto, bool estendida = true) {
        QStringList t;
        for (const FindTerm& termo : parseFindText(QString::fromUtf8(texto), estendida, coluna))
            t << QString("%1%2@%3")
                     .arg(termo.kind == FindTerm::Kind::Required   ? "+"
                          : termo.kind == FindTerm::Kind::Excluded ? "-"
                                                                   : "")
                     .arg(termo.text)
                     .arg(termo.column);
        return t;
    };
    // The double blank between the words gives no empty term.
    EXPECT_THAT(termos("ana  bia"), ElementsAre("ana@-1", "bia@-1"));
    EXPECT_THAT(termos("\"boa vista\" recife"), ElementsAre("boa vista@-1", "recife@-1"));
    // The sign comes first, then the column, then the text, which may be quoted; the quotes
    // themselves are not part of the term.
    EXPECT_THAT(termos("+cidade:\"Boa Vista\" -x"), ElementsAre("+Boa Vista@2", "-x@-1"));
    EXPECT_THAT(termos("\"nome do cliente\":ana"), ElementsAre("ana@1"));
    // A colon splits a term only when a known column stands before it, so a time or an unknown
    // name stays whole.
    EXPECT_THAT(termos("10:30 rua:x"), ElementsAre("10:30@-1", "rua:x@-1"));
    // Lone signs, empty quotes and a column with nothing after it give no term, and the column
    // does not carry over to the next one. A quote left open runs to the end of the text.
    EXPECT_THAT(termos("- + \"\" cidade: \"sem fim"), ElementsAre("sem fim@-1"));
    // Without the syntax every word stands as typed.
    EXPECT_THAT(termos("-ana \"boa", false), ElementsAre("-ana@-1", "\"boa@-1"));
}

TEST_F(GridFilters, TheFindPanelsExtendedSyntax)
{
    ASSERT_TRUE(view->findExtendedSyntax);
    struct Caso {
        const char* texto;
        QStringList nomes;
    };
    // The names expected come from the whole record, not just NOME. "a -ca" drops Caio alone,
    // "+tipo:j -bia" starts from Bia and Duda and leaves Duda, and "-nome:a" leaves nobody because
    // all four names have an a.
    const Caso casos[] = {
        {"cliente novo", {"Ana", "Bia"}},
        {"\"cliente novo\"", {"Ana"}},
        {"a -ca", {"Ana", "Bia", "Duda"}},
        {"+tipo:j -bia", {"Duda"}},
        {"nome:an", {"Ana"}},
        {"-nome:a", {}},
        {"10:30", {"Caio"}},
        {"obs:\"novo cliente\" +s", {}},  // Bia's record is not active
        {"obs:novo +ativo:n", {"Bia"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        view->setFindText(QString::fromUtf8(c.texto));
        EXPECT_EQ(nomes(), c.nomes);
    }
    // Without it, the signs and quotes are text like any other.
    view->findExtendedSyntax = false;
    // The quotes are now searched for as characters, and no record has them.
    view->setFindText(QStringLiteral("\"cliente novo\""));
    EXPECT_TRUE(nomes().isEmpty());
    view->setFindText(QStringLiteral("cliente novo"));
    // Bia has the words in the other order and is still found, so the text is split into words
    // even with the syntax off.
    EXPECT_EQ(nomes(), QStringList({"Ana", "Bia"}));
}

// Each case gives the operand as typed, the text the cell shows and the value stored, because
// numbers and dates are compared by value while texts are compared as shown.
TEST(GridColumnFilter, ConditionsCompareNumbersAndDatesByValueAndTextsAsShown)
{
    using platform::FieldType;
    struct Caso {
        FieldType tipo;
        GridFilterOperator op;
        const char* operando;
        const char* mostrado;
        QVariant guardado;
        bool aceita;
    };
    const QDate dia(2028, 9, 5);
    // The operand 1.234,56 equals the stored 1234.56, so Greater refuses it, and 1234.56 typed
    // with a point is read as the same number. 10,5 equals a cell showing 10,50. An empty balance
    // is not less than 0: no value does not count as zero. Dates are read day first. Text
    // comparisons ignore case, and a text of blanks counts as blank.
    const Caso casos[] = {
        {FieldType::Currency, GridFilterOperator::Greater, "100", "1.234,56", 1234.56, true},
        {FieldType::Currency, GridFilterOperator::Greater, "1.234,56", "1.234,56", 1234.56, false},
        {FieldType::Currency, GridFilterOperator::GreaterOrEqual, "1234.56", "1.234,56", 1234.56,
         true},
        {FieldType::Currency, GridFilterOperator::Equal, "10,5", "10,50", 10.5, true},
        {FieldType::Currency, GridFilterOperator::Less, "0", "", QVariant(), false},
        {FieldType::Date, GridFilterOperator::Less, "06/09/2028", "05/09/2028", dia, true},
        {FieldType::Date, GridFilterOperator::Equal, "05/09/2028", "05/09/2028", dia, true},
        {FieldType::String, GridFilterOperator::BeginsWith, "ca", "Caio", "Caio", true},
        {FieldType::String, GridFilterOperator::EndsWith, "IO", "Caio", "Caio", true},
        {FieldType::String, GridFilterOperator::NotContains, "a", "Caio", "Caio", false},
        {FieldType::String, GridFilterOperator::Greater, "bia", "Caio", "Caio", true},
        {FieldType::String, GridFilterOperator::Blank, "", " ", " ", true},
        {FieldType::String, GridFilterOperator::NotBlank, "", "", QVariant(), false},
        {FieldType::String, GridFilterOperator::NotEqual, "caio", "Caio", "Caio", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(filterOperatorKey(c.op).toStdString() + " " + c.operando + " / " + c.mostrado);
        GridColumnFilter f;
        f.Operator = c.op;
        f.Operand = QString::fromUtf8(c.operando);
        // The value as the dataset stores it.
        const QVariant guardado = platform::fieldvalue::fromDriver(c.tipo, c.guardado);
        EXPECT_EQ(ColumnFilterTest(f, c.tipo).accepts(QString::fromUtf8(c.mostrado), guardado),
                  c.aceita);
    }
    // The texts ticked and the condition must both hold.
    GridColumnFilter f;
    // Ana is ticked but has no i, and Bia has an i but is not ticked; only Caio meets both.
    f.Values = {"Ana", "Caio"};
    f.Operator = GridFilterOperator::Contains;
    f.Operand = "i";
    const ColumnFilterTest teste(f, FieldType::String);
    EXPECT_TRUE(teste.accepts("Caio", "Caio"));
    EXPECT_FALSE(teste.accepts("Ana", "Ana"));
    EXPECT_FALSE(teste.accepts("Bia", "Bia"));
    // Every operator must come back from its own key, which also means that no two can share one.
    for (GridFilterOperator op : filterOperators())
        EXPECT_EQ(filterOperatorOfKey(filterOperatorKey(op)), op);
}

// One long session with the drop-down: tick and apply, add a condition on a second column, then
// take the first filter away. Each step builds on the filters left by the one before.
TEST_F(GridFilters, TheHeadersDropDownFiltersByTheTextsTickedAndACondition)
{
    show();
    GridFilterPopup* popup = abreFiltro("NOME");
    ASSERT_NE(popup, nullptr);
    QListView& valores = *popup->values();
    EXPECT_THAT(listados(valores), ElementsAre("(Todos)", "Ana", "Bia", "Caio", "Duda"));
    marca(valores, "Bia", Qt::Unchecked);
    EXPECT_EQ(marcado(valores, "(Todos)"), Qt::Unchecked);
    saveScreenshotWithPopup(form, *popup, "TQEPcxGrid_filtroColuna");
    QTest::mouseClick(popup->findChild<QPushButton*>("aplicar"), Qt::LeftButton);
    EXPECT_EQ(nomes(), QStringList({"Ana", "Caio", "Duda"}));
    EXPECT_FALSE(view->filterOf(view->columnByField("NOME")).isEmpty());

    // A condition on another column: the two filters together.
    popup = abreFiltro("SALDO");
    ASSERT_NE(popup, nullptr);
    // The box keeps each operator as an integer beside its label, so the choice does not depend on
    // the wording or the order shown.
    popup->operatorBox()->setCurrentIndex(
        popup->operatorBox()->findData(int(GridFilterOperator::Greater)));
    popup->operand()->setText("5");
    // Return in the operand applies the filter just as the button does.
    QTest::keyClick(popup->operand(), Qt::Key_Return);
    // Bia is out by her name and Duda by the balance, so both columns' filters are at work.
    EXPECT_EQ(nomes(), QStringList({"Ana", "Caio"}));

    // Nothing ticked cannot be asked for; "Limpar filtro" takes a column's filter away.
    popup = abreFiltro("NOME");
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(marcado(*popup->values(), "(Todos)"), Qt::Unchecked);  // Bia is not ticked
    marca(*popup->values(), "(Todos)", Qt::Checked);
    EXPECT_TRUE(popup->okButton()->isEnabled());
    marca(*popup->values(), "(Todos)", Qt::Unchecked);
    EXPECT_FALSE(popup->okButton()->isEnabled());
    QTest::mouseClick(popup->findChild<QPushButton*>("limpar"), Qt::LeftButton);
    // Bia stays hidden although the names are free again, because her balance does not pass the
    // condition.
    EXPECT_EQ(nomes(), QStringList({"Ana", "Caio"}));  // the condition on SALDO stays
    EXPECT_TRUE(view->filterOf(view->columnByField("NOME")).isEmpty());
}

// A column of more texts than the list showed at once (it once listed the first 5,000):
// every text is listed, and unticking one hides that text's records and no other.
TEST_F(GridFilters, UntickingOneTextOfALongColumnHidesThatTextAlone)
{
    constexpr int kMais = 6000;
    // The view is kept from following thousands of single inserts and catches up once the controls
    // are enabled again.
    ds->disableControls();
    for (int i = 1; i <= kMais; ++i) {
        ds->append();
        ds->fieldByName("CODIGO").setAsInteger(100 + i);
        // Padded to five digits so that the order of the texts is also the order of the numbers,
        // which makes Nome 06000 the last one.
        ds->fieldByName("NOME").setAsString(QString("Nome %1").arg(i, 5, 10, QLatin1Char('0')));
        ds->post();
    }
    ds->enableControls();
    ds->first();
    show();
    const int todos = view->recordCount();
    // The four records of the fixture are still there.
    ASSERT_EQ(todos, kMais + 4);

    struct Caso {
        const char* nome;
        std::function<void(QListView&)> usuario;
        int mostrados;
        QStringList sumidos;  // names no longer shown
    };
    const Caso casos[] = {
        {"the last text unticked",
         [](QListView& l) { marca(l, "Nome 06000", Qt::Unchecked); },
         todos - 1,
         {"Nome 06000"}},
        {"two texts unticked",
         [](QListView& l) {
             marca(l, "Ana", Qt::Unchecked);
             marca(l, "Nome 05001", Qt::Unchecked);
         },
         todos - 2,
         {"Ana", "Nome 05001"}},
        {"all cleared, two ticked",
         [](QListView& l) {
             marca(l, "(Todos)", Qt::Unchecked);
             marca(l, "Bia", Qt::Checked);
             marca(l, "Nome 05999", Qt::Checked);
         },
         2,
         {"Ana", "Nome 06000"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Starts from no filter, so that one case's ticks do not reach the next.
        view->setFilters({});
        GridFilterPopup* popup = abreFiltro("NOME");
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->values()->model()->rowCount(), todos + 1) << "(Todos) and every name";
        c.usuario(*popup->values());
        QTest::mouseClick(popup->findChild<QPushButton*>("aplicar"), Qt::LeftButton);
        EXPECT_EQ(view->recordCount(), c.mostrados);
        const QStringList mostrados = nomes();
        for (const QString& sumido : c.sumidos)
            EXPECT_FALSE(mostrados.contains(sumido)) << sumido.toStdString();

        // What the user set comes back with the view, and opens ticked as it was left.
        const GridTableView::ColumnFilter filtro = view->filterOf(view->columnByField("NOME"));
        // The layout is written with the filter on and read after it is cleared, which proves that
        // the stored text alone rebuilds it.
        const QString layout = gravaLayout(*view);
        view->setFilters({});
        ASSERT_TRUE(leLayout(*view, layout, nullptr));
        EXPECT_EQ(view->filterOf(view->columnByField("NOME")), filtro);
        EXPECT_EQ(view->recordCount(), c.mostrados);
        popup = abreFiltro("NOME");
        ASSERT_NE(popup, nullptr);
        // Opening the drop-down again must show the same texts unticked, not only hide the same
        // records.
        for (const QString& sumido : c.sumidos)
            EXPECT_EQ(marcado(*popup->values(), sumido), Qt::Unchecked) << sumido.toStdString();
        // No button is pressed this time, so the popup is closed by hand before the next case
        // opens its own.
        popup->close();
    }
}

// A text that records take after the filter is set: it shows when the user cleared texts
// from all of them, and not when the user picked the texts to keep, however many of the
// column's texts were ticked.
TEST_F(GridFilters, ATextThatComesLaterShowsUnlessTheUserPickedTheTextsToKeep)
{
    show();
    struct Caso {
        const char* nome;
        QStringList guardados;  // the texts a stored filter keeps
        std::function<void(QListView&)> usuario;
        QStringList mostrados;  // once Eva came
    };
    const Caso casos[] = {
        {"three of four unticked",
         {},
         [](QListView& l) {
             for (const char* nome : {"Ana", "Bia", "Caio"})
                 marca(l, nome, Qt::Unchecked);
         },
         {"Duda", "Eva"}},
        {"one unticked",
         {},
         [](QListView& l) { marca(l, "Bia", Qt::Unchecked); },
         {"Ana", "Caio", "Duda", "Eva"}},
        {"all cleared, three ticked",
         {},
         [](QListView& l) {
             marca(l, "(Todos)", Qt::Unchecked);
             for (const char* nome : {"Ana", "Bia", "Caio"})
                 marca(l, nome, Qt::Checked);
         },
         {"Ana", "Bia", "Caio"}},
        {"all cleared, one ticked",
         {},
         [](QListView& l) {
             marca(l, "(Todos)", Qt::Unchecked);
             marca(l, "Duda", Qt::Checked);
         },
         {"Duda"}},
        {"a stored filter keeping three, one more unticked",
         {"Ana", "Bia", "Caio"},
         [](QListView& l) { marca(l, "Caio", Qt::Unchecked); },
         {"Ana", "Bia"}},
        {"a stored filter keeping three, all ticked again, one unticked",
         {"Ana", "Bia", "Caio"},
         [](QListView& l) {
             marca(l, "(Todos)", Qt::Checked);
             marca(l, "Caio", Qt::Unchecked);
         },
         {"Ana", "Bia", "Duda", "Eva"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Eva is left over from the case before and has to go first, or she would be in the
        // drop-down's list and no longer a new text.
        if (ds->locate("NOME", "Eva"))
            ds->deleteRecord();
        GridTableView::ColumnFilter guardado;
        guardado.FieldName = "NOME";
        guardado.Values = c.guardados;
        // An empty list of texts means starting without a filter, not with one that keeps nothing.
        view->setFilters(c.guardados.isEmpty() ? std::vector<GridTableView::ColumnFilter>{}
                                               : std::vector{guardado});
        GridFilterPopup* popup = abreFiltro("NOME");
        ASSERT_NE(popup, nullptr);
        c.usuario(*popup->values());
        QTest::mouseClick(popup->findChild<QPushButton*>("aplicar"), Qt::LeftButton);

        // The filter as it is stored and read back, then a record of a new text.
        const QString layout = gravaLayout(*view);
        view->setFilters({});
        ASSERT_TRUE(leLayout(*view, layout, nullptr));
        ds->append();
        ds->fieldByName("CODIGO").setAsInteger(5);
        ds->fieldByName("NOME").setAsString("Eva");
        ds->post();
        QStringList mostrados = nomes();
        // The test is about which names show, so their order in the view is put aside.
        mostrados.sort();
        EXPECT_EQ(mostrados, c.mostrados);
    }
}

// Sets the filters directly on the view, without the drop-down, and follows them through the
// layout and into an exported file.
TEST_F(GridFilters, ColumnFiltersComeBackWithTheViewAndReachTheExports)
{
    GridTableView::ColumnFilter nome;
    nome.FieldName = "NOME";
    nome.Values = {"Ana", "Bia", "Caio"};
    GridTableView::ColumnFilter saldo;
    saldo.FieldName = "SALDO";
    saldo.Operator = GridFilterOperator::LessOrEqual;
    saldo.Operand = "10,5";
    view->setFilters({nome, saldo});
    // The names keep Duda out and the balance, 1234.56 against a limit of 10,5, keeps Caio out, so
    // both filters have to work for this result.
    ASSERT_EQ(nomes(), QStringList({"Ana", "Bia"}));
    const QString layout = gravaLayout(*view);

    view->setFilters({});
    // Makes sure that all four records are back before the layout is read, so the two names below
    // are its doing.
    ASSERT_EQ(nomes().size(), 4);
    ASSERT_TRUE(leLayout(*view, layout, nullptr));
    // The whole list is compared, fields, texts, operators and operands, in the order in which the
    // filters were set.
    EXPECT_EQ(view->filters(), (std::vector<GridTableView::ColumnFilter>{nome, saldo}));
    EXPECT_EQ(nomes(), QStringList({"Ana", "Bia"}));

    QTemporaryDir pasta;
    // Format 9 is the unformatted text, which holds the records alone; it too must leave out what
    // the filters hide.
    grid->exportaArquivo(pasta.filePath("f.txt"), 9);
    QFile f(pasta.filePath("f.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texto.contains("Ana") && texto.contains("Bia"));
    EXPECT_FALSE(texto.contains("Caio") || texto.contains("Duda"));
}
