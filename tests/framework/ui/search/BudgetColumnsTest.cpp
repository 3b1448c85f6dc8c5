// Budget values hidden from technical estimators in a search result.

#include <gtest/gtest.h>

#include <QObject>

#include "framework/data/DictionaryIndex.h"
#include "framework/data/QEPConnection.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/search/BudgetColumns.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/framework/FrameworkGlobals.h"

using namespace zol;

namespace {

// Checks which grid columns EsconderColunasValorOrcamento takes away when the owner of the
// connection answers as a technical estimator. The owner is the connection's QObject parent, so a
// test picks the user's role by giving the connection another parent, here one of these small
// objects. The fixture puts a budget table in the global dictionary, rebuilds its index and fills
// a view with columns named after table and field. Each test then calls the function and compares
// the column names left in the view.
class Tela : public QObject {
    Q_OBJECT
public:
    explicit Tela(bool tecnico) : tecnico_(tecnico) {}
    // Q_INVOKABLE puts the method in the meta-object, where it can be found by name from a plain
    // QObject pointer such as parent().
    Q_INVOKABLE bool VerificaSeOrcamentistaTecnico() const { return tecnico_; }

private:
    bool tecnico_;
};

// The budget items in the dictionary for the test's length: the first field an amount.
class BudgetColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        TSTabela itens;
        itens.NomeTabela = "TORCAMENTO_ITENS";
        // The last name is in lower case while its column below is in upper case: the column has
        // to go all the same, so case must not matter in the match.
        for (const auto& [nome, tipo] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"VALOR_BASE", "ftCurrency"},
                 {"DESCRICAO", "ftString"},
                 {"VALOR", "ftCurrency"},
                 {"MARGEM_LUCRO", "ftFloat"},
                 {"percentual_comissao", "ftFloat"}}) {
            TSatrib campo;
            campo.Campo = nome;
            campo.Tipo = tipo;
            itens.Campos.push_back(campo);
        }
        XTabelasSistema.push_back(itens);
        ReindexaDicionario();
        // The last two columns match nothing in this table, a field the dictionary lacks and
        // another table's VALOR, and both must stay.
        for (const char* nome : {"TORCAMENTO_ITENS__VALOR_BASE", "TORCAMENTO_ITENS__DESCRICAO",
                                 "TORCAMENTO_ITENS__VALOR", "TORCAMENTO_ITENS__MARGEM_LUCRO",
                                 "TORCAMENTO_ITENS__PERCENTUAL_COMISSAO",
                                 "TORCAMENTO_ITENS__NAO_EXISTE", "TCLIENTE__VALOR"})
            view.addColumn(nome, nome);
    }

    QStringList colunas() const
    {
        QStringList nomes;
        for (int c = 0; c < view.columnCount(); ++c)
            nomes << view.column(c)->Name;
        return nomes;
    }

    // Declared first, so it is built before the view and the connection and destroyed after them.
    const testsupport::FrameworkGlobals globals;
    GridTableView view{"cxTableView"};
    TQEPConnection conexao;
};

TEST_F(BudgetColumns, OnlyEstimatorsLoseTheValueColumns)
{
    const QStringList todas = colunas();
    try {
        EsconderColunasValorOrcamento(view, &conexao, true);
        ADD_FAILURE() << "a connection without an owner went through";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Owner do connection não atribuído!");
    }

    // A parent without the method counts as "not an estimator": no error, and no column goes.
    QObject semMetodo;
    conexao.setParent(&semMetodo);
    EsconderColunasValorOrcamento(view, &conexao, true);
    EXPECT_EQ(colunas(), todas);

    Tela vendedor(false);
    conexao.setParent(&vendedor);
    EsconderColunasValorOrcamento(view, &conexao, true);
    EXPECT_EQ(colunas(), todas);

    Tela orcamentista(true);
    conexao.setParent(&orcamentista);
    EsconderColunasValorOrcamento(view, &conexao, true);
    // Of seven columns three go: VALOR, MARGEM_LUCRO and PERCENTUAL_COMISSAO. VALOR_BASE, the
    // table's first field, is expected to stay.
    EXPECT_EQ(colunas(), (QStringList{"TORCAMENTO_ITENS__VALOR_BASE", "TORCAMENTO_ITENS__DESCRICAO",
                                      "TORCAMENTO_ITENS__NAO_EXISTE", "TCLIENTE__VALOR"}));
    // A QObject deletes its children, and this connection is a member of the fixture, so it must
    // leave the local parent before that is destroyed.
    conexao.setParent(nullptr);
}

TEST_F(BudgetColumns, ColumnsOfTheStandardSearchAreNamedAfterTheGrid)
{
    // In this form a column is the grid's name and the field, TBGridPesq plus VALOR, with no table
    // in it; the last argument is false for it.
    GridTableView padrao("TBGridPesqView");
    for (const char* nome : {"TBGridPesqDESCRICAO", "TBGridPesqVALOR"})
        padrao.addColumn(nome, nome);
    Tela orcamentista(true);
    conexao.setParent(&orcamentista);
    EsconderColunasValorOrcamento(padrao, &conexao, false);
    ASSERT_EQ(padrao.columnCount(), 1);
    EXPECT_EQ(padrao.column(0)->Name, "TBGridPesqDESCRICAO");
    conexao.setParent(nullptr);
}

}  // namespace

#include "BudgetColumnsTest.moc"
