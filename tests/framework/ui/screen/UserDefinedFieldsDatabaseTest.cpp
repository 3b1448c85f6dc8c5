// User-defined fields of screens from tcampo_personalizado, on each engine.

#include <gmock/gmock.h>

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "framework/data/FrameworkConnection.h"
#include "framework/library/Globals.h"
#include "framework/ui/controls/QEPControle.h"
#include "framework/ui/controls/QEPdxLayoutControl.h"
#include "framework/ui/screen/DataSourceComponent.h"
#include "framework/ui/screen/Tela.h"
#include "framework/ui/screen/UserDefinedFields.h"
#include "tests/support/framework/TableFixture.h"
#include "tests/support/widgets/WindowLayout.h"

using namespace zol;
using tabletest::TableTest;
using ::testing::IsEmpty;

namespace {

// The call runs during static initialisation, outside any test body. Its result is not read
// afterwards, hence maybe_unused.
[[maybe_unused]] const bool tabelaCriada =
    tabletest::adicionaTabelas([](testsupport::DictionaryDatabase& d) { d.addUserFieldsTable(); });

// Adds a row-inserting helper to the table fixture. Tests fill tcampo_personalizado themselves, so
// what each one expects can be read from its own campo calls.
class UserFields : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // Starts from an empty table, because the tests compare exact counts and a leftover row
        // would change them.
        execute("DELETE FROM tcampo_personalizado");
    }

    // Inserts one row and leaves publicado at 1 unless told otherwise, so only rows meant to be
    // hidden pass a 0.
    void campo(const QString& form, const QString& dataSource, const QString& referencia,
               int posicao, const QString& nome, int publicado = 1)
    {
        // Doubles apostrophes so that a name such as FM'Aspas becomes 'FM''Aspas' and stays one
        // literal. The parameter is taken by value because replace changes the string in place.
        auto literal = [](QString texto) { return "'" + texto.replace("'", "''") + "'"; };
        // Each arg call fills the lowest markers left: codigo takes %1, the three literals take %2
        // to %4 in one pass, then posicao, nome and publicado follow. The order of the calls must
        // therefore match the column list.
        execute(QStringLiteral("INSERT INTO tcampo_personalizado (codigo, form, data_source, "
                               "referencia, posicao, campo, "
                               "publicado) VALUES (%1, %2, %3, %4, %5, %6, %7)")
                    .arg(++codigo)
                    .arg(literal(form), literal(dataSource), literal(referencia))
                    .arg(posicao)
                    .arg(literal(nome))
                    .arg(publicado));
    }

    // Googletest builds a new fixture for each test, so numbering restarts and the first row gets
    // 1. That works with SetUp emptying the table.
    int codigo = 0;
};

// Of the four rows, OBS is dropped because publicado is 0 and DATA because it belongs to
// FMPedidos, which leaves two.
TEST_P(UserFields, ReadsThePublishedRowsOfTheScreen)
{
    campo("FMClientes", "FMClientes.DSClientes", "EdNome", 0, "LIMITE");
    campo("FMClientes", "FMClientes.DSClientes", "EdNome", 1, "OBS", 0);
    campo("FMPedidos", "FMPedidos.DSPedidos", "EdCliente", 1, "DATA");
    campo("FMClientes", "FMClientes.DSClientes", "EdCidade", 1, "DATA_CADASTRO");

    QList<TCampoPersonalizado> campos = LeCamposPersonalizados(conexao(), "FMClientes");
    // Sorting by field name makes the indexes below independent of the order in which the database
    // returns rows.
    std::sort(campos.begin(), campos.end(),
              [](const auto& a, const auto& b) { return a.campo < b.campo; });
    ASSERT_EQ(campos.size(), 2);
    EXPECT_EQ(campos[0].campo, "DATA_CADASTRO");
    EXPECT_EQ(campos[0].referencia, "EdCidade");
    EXPECT_EQ(campos[0].posicao, 1);
    EXPECT_EQ(campos[1].campo, "LIMITE");
    EXPECT_EQ(campos[1].data_source, "FMClientes.DSClientes");
    EXPECT_EQ(campos[1].posicao, 0);
}

// Pasted unescaped into a condition, the second name would end the literal and add a comparison
// that is true for every row. Two rows exist, so an empty result shows it was compared as plain
// text.
TEST_P(UserFields, TheScreenNameIsAValueNotPartOfTheStatement)
{
    campo("FM'Aspas", "FM'Aspas.DS", "Ed", 0, "NOME");
    campo("FMClientes", "FMClientes.DSClientes", "EdNome", 0, "LIMITE");
    ASSERT_EQ(LeCamposPersonalizados(conexao(), "FM'Aspas").size(), 1);
    EXPECT_TRUE(LeCamposPersonalizados(conexao(), "x' OR '1'='1").isEmpty());
}

// A customer screen: the name edit at left 5 outside any layout, the city edit in a layout
// group between two other items.
class TFMClientes : public TTTela {
    Q_OBJECT
public:
    // The object names set here are the keys the rows refer to: the screen name and the data
    // source name together give FMClientes.DSClientes, and the edits supply the referencia values.
    TFMClientes(TTB& clientes)
    {
        setObjectName("FMClientes");
        resize(700, 400);
        fonte = new DataSourceComponent("DSClientes", this, &clientes);
        painel = new QWidget(this);
        painel->setGeometry(0, 0, 700, 150);
        nome = new QLineEdit(painel);
        nome->setObjectName("EdNome");
        nome->setGeometry(5, 40, 150, 21);
        alto = new QLineEdit(painel);
        alto->setObjectName("EdAlto");
        // At 35 high against 21 for EdNome, this edit exercises the other vertical placement,
        // where the new field shares the reference's top.
        alto->setGeometry(400, 60, 150, 35);
        layout = new TQEPdxLayoutControl(this);
        layout->setGeometry(0, 160, 700, 200);
        grupo = layout->Items().AddGroup("Cliente");
        grupo->AddItem("Código", new QLineEdit);
        cidade = new QLineEdit;
        cidade->setObjectName("EdCidade");
        grupo->AddItem("Cidade", cidade);
        grupo->AddItem("UF", new QLineEdit);
        // Comes last, once the named controls and the layout items are in place.
        AfterConstruction();
    }

    // Searches the whole widget tree, so fields placed in the panel and in the layout both count.
    // The plain line edits fail the cast and are left out.
    QList<TQEPControle*> campos() const
    {
        QList<TQEPControle*> lista;
        for (QWidget* w : findChildren<QWidget*>())
            if (auto* c = dynamic_cast<TQEPControle*>(w))
                lista << c;
        return lista;
    }
    // Returns nullptr when no field has that name, so a caller must check before using the result.
    TQEPControle* campo(const QString& nome) const
    {
        for (TQEPControle* c : campos())
            if (c->DataField() == nome)
                return c;
        return nullptr;
    }
    // Lists the group in order, with the data field for a generated control and the caption for an
    // original item. One list then shows where the new items were inserted.
    QStringList itens() const
    {
        QStringList nomes;
        for (int i = 0; i < grupo->Count(); ++i) {
            auto* c = dynamic_cast<TQEPControle*>(grupo->Items(i)->Control());
            nomes << (c ? c->DataField() : grupo->Items(i)->Caption());
        }
        return nomes;
    }

    DataSourceComponent* fonte;
    QWidget* painel;
    QLineEdit* nome;
    QLineEdit* alto;
    TQEPdxLayoutControl* layout;
    TdxLayoutGroup* grupo;
    QLineEdit* cidade;
};

class UserFieldsOnScreen : public UserFields {
protected:
    void SetUp() override
    {
        UserFields::SetUp();
        // The screen finds its connection through this global, so it has to be set before a screen
        // is built.
        XConexao = &conexao();
        clientes = tabela("TCLIENTE", "TBClientes");
        clientes->_TabelaVaziaPrimeiraExecucao = false;
        clientes->open();
    }
    void TearDown() override
    {
        // Cleared before the base teardown, so the global does not keep pointing at the fixture's
        // connection.
        XConexao = nullptr;
        UserFields::TearDown();
    }

    // The screens receive only a reference to this table. They are locals of the test body and so
    // are destroyed before it.
    std::unique_ptr<TTB> clientes;
};

// Eight rows give five fields: the unknown control, the unknown data source and the unpublished
// row produce none. The row written as ednome still finds EdNome, so case does not matter there.
TEST_P(UserFieldsOnScreen, FieldsGoNextToTheirReferenceOnce)
{
    campo("FMClientes", "FMClientes.DSClientes", "EdNome", 0, "LIMITE");
    campo("FMClientes", "FMClientes.DSClientes", "ednome", 1, "DATA_CADASTRO");
    campo("FMClientes", "FMClientes.DSClientes", "EdAlto", 1, "OBS");
    campo("FMClientes", "FMClientes.DSClientes", "EdCidade", 0, "SITUACAO");
    campo("FMClientes", "FMClientes.DSClientes", "EdCidade", 1, "NOME");
    campo("FMClientes", "FMClientes.DSClientes", "EdNada", 1, "CODIGO");  // no such control
    campo("FMClientes", "FMClientes.DSNada", "EdNome", 1, "CODIGO");      // no such data source
    campo("FMClientes", "FMClientes.DSClientes", "EdNome", 1, "UF_CIDADE", 0);  // not published

    TFMClientes tela(*clientes);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    ASSERT_EQ(tela.campos().size(), 5);

    // Left of a control at left 5 there is no room: clamped to the parent's edge the field
    // would cover it, so it goes to the right of the name edit, where the field placed
    // there is, 10 pixels past it (which of the two comes first is the database's order).
    // The reference is 21 high, so the captions line up above it.
    TQEPControle* limite = tela.campo("LIMITE");
    TQEPControle* cadastro = tela.campo("DATA_CADASTRO");
    ASSERT_NE(limite, nullptr);
    ASSERT_NE(cadastro, nullptr);
    EXPECT_EQ(limite->parentWidget(), tela.painel);
    EXPECT_EQ(limite->DataSource(), tela.fonte);
    EXPECT_TRUE(limite->isVisible());
    // minmax returns references to its arguments, which is sound here because both are named
    // variables that outlive the binding.
    const auto [primeiro, segundo] =
        std::minmax(limite, cadastro, [](auto* a, auto* b) { return a->x() < b->x(); });
    // The x value is the reference's left 5 plus its width 150 plus the gap of 10. For OBS the
    // same sum is 400 + 150 + 10 = 560.
    EXPECT_EQ(primeiro->pos(), QPoint(165, 19));
    EXPECT_EQ(segundo->pos(), QPoint(165 + primeiro->width() + 10, 19));
    EXPECT_EQ(tela.campo("OBS")->pos(), QPoint(560, 60));  // 35 high: on its top
    // Every field whole, none over another control.
    EXPECT_THAT(testsupport::windowLayoutFaults(tela), IsEmpty());

    // In the layout: before and after the reference item.
    EXPECT_EQ(tela.itens(), QStringList({"Código", "SITUACAO", "Cidade", "NOME", "UF"}));

    // The image name does not include the engine, so saving on several would reuse one name.
    if (isFirebird())
        testsupport::saveScreenshot(tela, "TTTela_CamposPersonalizados");

    // Showing the screen again makes nothing twice.
    tela.hide();
    tela.show();
    EXPECT_EQ(tela.campos().size(), 5);
}

// The row belongs to FMClientes but names a data source under another form, which must be found
// outside the screen's own children.
TEST_P(UserFieldsOnScreen, AnotherFormsDataSourceAndNoConnection)
{
    campo("FMClientes", "FMCadastro.DSCadastro", "EdNome", 1, "NOME");
    QWidget cadastro;
    cadastro.setObjectName("FMCadastro");
    DataSourceComponent outra("DSCadastro", &cadastro, clientes.get());

    // Without a connection the screen must still open, only with no generated fields, although a
    // matching row exists.
    XConexao = nullptr;
    TFMClientes semConexao(*clientes);
    semConexao.show();
    EXPECT_TRUE(semConexao.campos().isEmpty());

    XConexao = &conexao();
    TFMClientes tela(*clientes);
    tela.show();
    ASSERT_EQ(tela.campos().size(), 1);
    EXPECT_EQ(tela.campos()[0]->DataSource(), &outra);
}

// Each parameterised suite needs its own instantiation; the derived fixture does not rerun the
// tests of its base.
INSTANTIATE_ON_TABLE_ENGINES(UserFields);
INSTANTIATE_ON_TABLE_ENGINES(UserFieldsOnScreen);

}  // namespace

#include "UserDefinedFieldsDatabaseTest.moc"
