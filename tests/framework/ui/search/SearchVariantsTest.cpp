// The product, supplier and invoice searches on Firebird and MariaDB: each is the standard
// search window with filters of its own, every chosen value bound.

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <optional>
#include <stdexcept>

#include "framework/data/FrameworkConnection.h"
#include "framework/data/routines/SettingsTable.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/ui/dataaware/FrameSubGrupos.h"
#include "framework/ui/dataaware/TBCustom.h"
#include "framework/ui/dataaware/TBData.h"
#include "framework/ui/dataaware/TBLookupCombo.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/search/RadioGroup.h"
#include "framework/ui/search/UPesquisaFornecedor.h"
#include "framework/ui/search/UPesquisaNotaFiscal.h"
#include "framework/ui/search/UPesquisaProduto_.h"
#include "framework/ui/searchcomponents/PesquisaQEP.h"
#include "tests/framework/ui/search/SearchFixture.h"

using namespace zol;
using searchtest::achados;
using searchtest::procura;
using tabletest::TableTest;
using testsupport::DictionaryField;
using testsupport::DictionaryTable;

// The application's product registration form, as far as the product search sees it.
class TFMProduto : public QWidget {
    Q_OBJECT
};

namespace {

// Opens the search windows over real tables, sets their filters as a user would and checks the
// rows found, the messages shown and the choices saved. VariantSearch empties the tables and
// offers the helpers; the fixtures derived from it add search definitions and rows for products,
// suppliers and invoices. A window is driven once it reports its activation, and one opened by the
// search component is answered from inside its modal loop, by an action queued before the
// component runs. The last part puts every kind of window through the same steps and compares it
// with a table of expected differences.
DictionaryField inteiro(const char* nome, bool chave = false)
{
    return {.name = QString::fromLatin1(nome), .type = QStringLiteral("ftInteger"), .key = chave};
}

// Sets no type, so the field takes the default type of DictionaryField.
DictionaryField texto(const char* nome, int tamanho, bool chave = false)
{
    return {.name = QString::fromLatin1(nome), .size = tamanho, .key = chave};
}

// The type is passed in because both plain dates and time stamps are needed, and the windows are
// tested with each.
DictionaryField data(const char* nome, const char* tipo)
{
    return {.name = QString::fromLatin1(nome), .type = QString::fromLatin1(tipo)};
}

DictionaryTable tabelaDe(const char* nome, QList<DictionaryField> campos)
{
    DictionaryTable t{QString::fromLatin1(nome)};
    t.fields = std::move(campos);
    return t;
}

// The constant exists for its initialiser: the call runs during static initialisation, so the
// tables are handed over before any test starts.
const bool tabelas = tabletest::adicionaTabelas([](testsupport::DictionaryDatabase& d) {
    QList<DictionaryField> produto = {
        inteiro("COD_EMPRESA", true),   inteiro("CODIGO", true), texto("NOME", 60),
        texto("CODIGO_INTERNO", 20),    inteiro("COD_FAMILIA"),  inteiro("COD_GRUPO"),
        data("DATA_CADASTRO", "ftDate")};
    // Adds COD_SUBGRUPO1 to COD_SUBGRUPO7, one column for each sub-group level of a product.
    for (int n = 1; n <= 7; ++n)
        produto << DictionaryField{.name = QStringLiteral("COD_SUBGRUPO%1").arg(n),
                                   .type = QStringLiteral("ftInteger")};
    const QList<DictionaryTable> lista = {
        tabelaDe("TPRODUTO", produto),
        tabelaDe("TFAMILIA", {inteiro("COD_EMPRESA", true), inteiro("CODIGO", true),
                              texto("NOME", 60), inteiro("COD_CLA_MATERIAL")}),
        tabelaDe("TFAMGRP", {inteiro("COD_EMPRESA", true), inteiro("COD_FAMILIA", true),
                             inteiro("CODIGO", true), texto("NOME", 60)}),
        tabelaDe("TFAMSUB", {inteiro("COD_EMPRESA", true), inteiro("CODIGO", true),
                             inteiro("COD_FAMILIA"), inteiro("COD_GRUPO"), inteiro("COD_ANTERIOR"),
                             inteiro("NIVEL"), texto("DESCRICAO", 60), inteiro("EXIBE_PRI_NIVEL")}),
        tabelaDe("TFAM_CFG", {inteiro("COD_EMPRESA", true), inteiro("SG_NIVEIS_INDEPENDENTES")}),
        tabelaDe("TCLASSIFICACAO_MATERIAL",
                 {inteiro("COD_EMPRESA", true), inteiro("CODIGO", true), texto("DESCRICAO", 60)}),
        tabelaDe("TFORNECE",
                 {inteiro("COD_EMPRESA", true), inteiro("CODIGO", true), texto("NOME", 60),
                  inteiro("TIPO"), inteiro("INATIVO"), data("ULTIMA_COMPRA", "ftDateTime")}),
        tabelaDe("TGRUPO_SERV_TERCEIRO",
                 {inteiro("COD_EMPRESA", true), inteiro("CODIGO", true), texto("DESCRICAO", 60)}),
        tabelaDe("TSUB_GRUPO_SERV_TER", {inteiro("COD_EMPRESA", true), inteiro("CODIGO", true),
                                         inteiro("COD_GRUPO_SERV_TER"), texto("DESCRICAO", 60)}),
        tabelaDe("TTIPO_ME",
                 {inteiro("COD_EMPRESA", true), inteiro("CODIGO", true), texto("DESCRICAO", 60)}),
        tabelaDe("TFORMATO_ME",
                 {inteiro("COD_EMPRESA", true), inteiro("CODIGO", true), texto("DESCRICAO", 60)}),
        tabelaDe("TNOTA_FISCAL",
                 {inteiro("COD_EMPRESA", true),
                  inteiro("CODIGO", true),
                  texto("NUMERO", 10),
                  texto("MODELO", 2),
                  texto("SERIE", 20),
                  texto("SUB_SERIE", 3),
                  {.name = QStringLiteral("EMISSAO"), .type = QStringLiteral("ftDate")}}),
        tabelaDe("TCFG_NF",
                 {inteiro("COD_EMPRESA", true), inteiro("CODIGO", true), texto("DESCRICAO", 40)}),
        tabelaDe("TCFG_NF_PARAMETROS",
                 {inteiro("COD_EMPRESA", true), inteiro("COD_CFG_NF", true), texto("MODELO_NF", 2),
                  texto("SERIE_NF", 20), texto("SUB_SERIE_NF", 3)}),
        tabelaDe("TORCAMENTO",
                 {inteiro("COD_EMPRESA", true),
                  inteiro("CODIGO", true),
                  texto("NOME", 40),
                  {.name = QStringLiteral("VALOR_TOTAL"), .type = QStringLiteral("ftCurrency")}}),
    };
    for (const DictionaryTable& t : lista)
        d.addTable(t);
    // Link tables the searches read but no screen edits: outside the dictionary.
    for (const char* sql : {"CREATE TABLE TFAMSUB_AUX (COD_EMPRESA INTEGER, COD_FAMILIA INTEGER, "
                            "COD_GRUPO INTEGER, COD_SUBGRUPO_PAI INTEGER, "
                            "COD_SUBGRUPO_FILHO INTEGER)",
                            "CREATE TABLE TFORNECE_MATERIAIS (COD_EMPRESA INTEGER, COD_FORNECEDOR "
                            "INTEGER, COD_PRODUTO INTEGER)",
                            "CREATE TABLE TFORNECE_FAMILIA_GRP (COD_EMPRESA INTEGER, "
                            "COD_FORNECEDOR INTEGER, COD_FAMILIA INTEGER, "
                            "COD_FAMILIA_GRP INTEGER)",
                            "CREATE TABLE TFORNECE_SERV_TE (COD_EMPRESA INTEGER, COD_FORNECEDOR "
                            "INTEGER, COD_GRUPO_SERV_TER INTEGER, "
                            "COD_SUB_GRUPO_SERV_TER INTEGER)",
                            "CREATE TABLE TFORNECE_ME (COD_EMPRESA INTEGER, COD_FORNECEDOR "
                            "INTEGER, COD_PRODUTO INTEGER, COD_TIPO_ME INTEGER)"})
        d.database().execute(QString::fromLatin1(sql));
});

// Base of the fixtures here. It gives each test empty tables, company 1 and user 7, and opens
// windows and search components on the test's connection.
class VariantSearch : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // The tests insert rows with fixed codes and compare complete lists, so rows left by an
        // earlier test would repeat those codes or add to the results.
        for (const char* t : {"TINI",
                              "SPESQ",
                              "SPESQAUX",
                              "TPRODUTO",
                              "TFAMILIA",
                              "TFAMGRP",
                              "TFAMSUB",
                              "TFAMSUB_AUX",
                              "TFAM_CFG",
                              "TCLASSIFICACAO_MATERIAL",
                              "TFORNECE",
                              "TGRUPO_SERV_TERCEIRO",
                              "TSUB_GRUPO_SERV_TER",
                              "TTIPO_ME",
                              "TFORMATO_ME",
                              "TFORNECE_MATERIAIS",
                              "TFORNECE_FAMILIA_GRP",
                              "TFORNECE_SERV_TE",
                              "TFORNECE_ME",
                              "TNOTA_FISCAL",
                              "TCFG_NF",
                              "TCFG_NF_PARAMETROS",
                              "TORCAMENTO"})
            execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        XConexao = &conexao();
        // Company and user are part of the names under which a window saves its choices, as in
        // "OPCAO_PESQ_ITEM_1;7TPRODUTO". The tests read those names back, so these two values must
        // not change alone.
        XCodEmpresa = 1;
        XCodUsuario = 7;
    }
    void TearDown() override
    {
        // The table works on the test's connection, so it is released before the base class tears
        // down.
        empresas.reset();
        TableTest::TearDown();
    }

    // The company table, on company 1.
    TTB& empresa()
    {
        // Opened on first use and then shared. The reference stays valid until TearDown, and the
        // current row must remain company 1, since the components and the supplier window are
        // given this same table.
        if (!empresas) {
            empresas = tabela("TEMPRESA");
            empresas->setIndexFieldNames("CODIGO");
            empresas->open();
            EXPECT_TRUE(empresas->locate("CODIGO", 1));
        }
        return *empresas;
    }
    // A search component of that kind on the test's connection and company.
    std::unique_ptr<TPesquisaQEP> componente(TTTelaPesquisa tipo)
    {
        // The component is handed the address of the shared company table, so it must be gone
        // before TearDown releases that table.
        auto c = std::make_unique<TPesquisaQEP>();
        c->setTipoTelaPesquisa(tipo);
        c->set_Connection(&conexao());
        c->set_TBEmpresa(&empresa());
        return c;
    }

    // Builds a window, sets it up and returns it shown and activated, ready to be driven.
    template <class Janela>
    std::unique_ptr<Janela> janela(const QString& tabela, const QString& nomePesquisa = QString(),
                                   const std::function<void(Janela&)>& antes = {})
    {
        return searchtest::mostra<Janela>(conexao(), tabela, nomePesquisa, [&antes](Janela& j) {
            // Set before the caller's own preparation, which can therefore replace it: one test
            // opens the window on company 2 that way.
            j.XCodEmpresa = 1;
            if (antes)
                antes(j);
        });
    }

    // Each entry of `linhas` is the inside of a VALUES list, written as SQL, so texts carry their
    // own quotes and a NULL is written out.
    void insere(const char* tabela, const char* colunas, std::initializer_list<const char*> linhas)
    {
        for (const char* linha : linhas)
            execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, colunas, linha));
    }

    // Texts of the dialogs recorded so far, in order. They pile up over a test, so one that looks
    // at a single step clears presenter.shown first.
    QStringList mensagens() const
    {
        QStringList textos;
        for (const auto& m : presenter.shown)
            textos << m.dialogo.pTexto;
        return textos;
    }

    QString ini(const QString& sessao, const QString& chave)
    {
        // "-" is the default, which tells an entry that was never written from one saved empty.
        return INILeStringBanco(sessao, chave, "-", &conexao());
    }

    std::unique_ptr<TTB> empresas;
};

// ---------------------------------------------------------------- products

class ProductSearch : public VariantSearch {
protected:
    // The rows form a small tree: class 1 holds families 10 and 20, family 10 has groups 1 and 2,
    // and group 1 has sub-groups.
    void SetUp() override
    {
        VariantSearch::SetUp();
        // A definition is later known by table and short name, here TPRODUTO_P_NOME. The three
        // differ in the field after COD_EMPRESA, which is the one searched.
        dicionario().addSearch("TPRODUTO", 1, "NOME", "COD_EMPRESA;NOME", "Nome");
        dicionario().addSearch("TPRODUTO", 2, "CODI", "COD_EMPRESA;CODIGO", "Código");
        dicionario().addSearch("TPRODUTO", 3, "N_ES", "COD_EMPRESA;CODIGO_INTERNO",
                               "Código interno");
        insere("TCLASSIFICACAO_MATERIAL", "COD_EMPRESA, CODIGO, DESCRICAO",
               {"1, 1, 'METAIS'", "1, 2, 'PLASTICOS'"});
        // No family belongs to class 2, so filtering by that class must find nothing.
        insere("TFAMILIA", "COD_EMPRESA, CODIGO, NOME, COD_CLA_MATERIAL",
               {"1, 10, 'Fixadores', 1", "1, 20, 'Ferragens', 1", "1, 30, 'Vazia', NULL"});
        insere("TFAMGRP", "COD_EMPRESA, COD_FAMILIA, CODIGO, NOME",
               {"1, 10, 1, 'Parafusos'", "1, 10, 2, 'Porcas'"});
        // 100 and 101 are first-level sub-groups of group 1; 200 is on the second level, under
        // 100.
        insere("TFAMSUB",
               "COD_EMPRESA, CODIGO, COD_FAMILIA, COD_GRUPO, COD_ANTERIOR, NIVEL, DESCRICAO, "
               "EXIBE_PRI_NIVEL",
               {"1, 100, 10, 1, 0, 1, 'Aco', 0", "1, 101, 10, 1, 0, 1, 'Inox', 0",
                "1, 200, 10, 1, 100, 2, 'M6', 0"});
        // Product 5 matches the others in name, family and group but is of company 2, so it shows
        // up if the company condition is lost.
        insere("TPRODUTO",
               "COD_EMPRESA, CODIGO, NOME, CODIGO_INTERNO, COD_FAMILIA, COD_GRUPO, COD_SUBGRUPO1, "
               "COD_SUBGRUPO2",
               {"1, 1, 'PARAFUSO ACO M6', 'P1', 10, 1, 100, 200",
                "1, 2, 'PARAFUSO INOX', 'P2', 10, 1, 101, NULL",
                "1, 3, 'PORCA SEXTAVADA', 'P3', 10, 2, NULL, NULL",
                "1, 4, 'PUXADOR', 'P4', 20, NULL, NULL, NULL",
                "2, 5, 'PARAFUSO OUTRA EMPRESA', 'P5', 10, 1, 100, NULL"});
    }

    // Family, group and first sub-group as the user picks them in the frame.
    static void escolhe(TFMPesquisa_& j, const char* familia, const char* grupo = nullptr,
                        const char* sub1 = nullptr)
    {
        // Picks from the top down. Each lower list is filtered by what was chosen above it, so the
        // filter call has to come before the pick, and a null argument ends the path at that
        // level.
        TFrame_SubGrupos& f = *j.Frame_SubGrupos1;
        f.edFamilia->Escolhe(familia);
        if (!grupo)
            return;
        f.FiltrarGrupo();
        f.edGrupo->Escolhe(grupo);
        if (!sub1)
            return;
        f.FiltrarSubGrupo(1);
        f.edSubGrupo(1)->Escolhe(sub1);
    }
    // Text of the statement last given to the results table, for checks that the rows found cannot
    // make.
    static QString sql(TFMPesquisa& j) { return j.tabelaPesquisada()->DataSet().CommandText(); }
};

TEST_P(ProductSearch, DefinitionPassedByNameOrTheOneByCodeAndName)
{
    // Each pair is the name passed to the window and the definition it must start on.
    const QList<std::pair<QString, QString>> casos = {
        {"TPRODUTO_P_CODI", "TPRODUTO_P_N_ES"},  // the code definition gave way
        {"TPRODUTO_P_NOME", "TPRODUTO_P_NOME"},  // a whole name, used as it is
        {"NOME", "TPRODUTO_P_N_ES"},             // not a definition's name
        {"", "TPRODUTO_P_NOME"},                 // the user's own, by default the NOME one
    };
    for (const auto& [nome, esperado] : casos) {
        auto j = janela<TFMPesquisa_>("TPRODUTO", nome);
        // The current row of the definitions table is the definition in use.
        EXPECT_EQ(j->TBPesquisa.fieldByName("NomePesquisa").asString(), esperado)
            << nome.toStdString();
        j->reject();
    }
    // The section name tells whose choices these are. The standard window's section, read next,
    // must still give the "-" default, as no standard window was opened.
    EXPECT_EQ(ini("OPCAO_PESQ_ITEM_1;7TPRODUTO", "INDEX"), "0")
        << "the product search keeps its own choices";
    EXPECT_EQ(ini("OPCAO_PESQ_PADRAO_1;7TPRODUTO", "INDEX"), "-");
}

TEST_P(ProductSearch, FamilyPathStopsAtTheFirstBlankLevel)
{
    auto j = janela<TFMPesquisa_>("TPRODUTO");
    EXPECT_FALSE(j->Frame_SubGrupos1->SubNiveisIndependentes);
    procura(*j, "P");
    // All five names begin with P, and the fifth product belongs to company 2.
    EXPECT_EQ(achados(*j).size(), 4) << "no filter: the company's products";

    escolhe(*j, "10");
    procura(*j, "P");
    EXPECT_EQ(achados(*j), (QStringList{"PARAFUSO ACO M6", "PARAFUSO INOX", "PORCA SEXTAVADA"}));

    // A group without its first sub-group: deeper levels do not count, whatever they show.
    escolhe(*j, "10", "1");
    // Typed into level 2 while level 1 is blank. If it counted, PARAFUSO INOX would drop out, as
    // that product has no second-level sub-group.
    j->Frame_SubGrupos1->edSubGrupo(2)->setText("M6");
    procura(*j, "P");
    EXPECT_EQ(achados(*j), (QStringList{"PARAFUSO ACO M6", "PARAFUSO INOX"}));
    // Text and order of the conditions are checked too: the filters stand before the company
    // condition, and their values are parameters.
    EXPECT_TRUE(sql(*j).contains(
        "Where cod_familia = :familia and cod_grupo = :grupo and cod_empresa = :cod_empresa"))
        << sql(*j).toStdString();
    EXPECT_FALSE(sql(*j).contains(":subgrupo")) << "no deeper level";

    // 101 is the sub-group of product 2 alone.
    escolhe(*j, "10", "1", "101");
    procura(*j, "P");
    EXPECT_EQ(achados(*j), QStringList{"PARAFUSO INOX"});
    searchtest::salvaImagem(*j, "product_search");
}

TEST_P(ProductSearch, MaterialClassAndFamilyMustBothHold)
{
    auto j = janela<TFMPesquisa_>("TPRODUTO");
    TFrame_SubGrupos& f = *j->Frame_SubGrupos1;
    // The class box is needed for every case below, so the test stops here if the window does not
    // offer it.
    ASSERT_TRUE(f.edClassificacao->isVisibleTo(j.get()));
    struct Caso {
        const char* classe;
        const char* familia;
        QStringList esperado;
    };
    // Class 1 covers families 10 and 20 and so all four products. Class 2 with family 10 is empty
    // because that family is of class 1: the two filters are joined by "and".
    const Caso casos[] = {
        {"1", nullptr, {"PARAFUSO ACO M6", "PARAFUSO INOX", "PORCA SEXTAVADA", "PUXADOR"}},
        {"2", nullptr, {}},  // a class no family has: nothing
        {"1", "20", {"PUXADOR"}},
        {"2", "10", {}},
    };
    for (const Caso& c : casos) {
        presenter.shown.clear();
        // A family left from the case before would narrow the next one, so it is blanked before
        // anything is picked.
        f.edFamilia->setText(QString());
        if (c.familia)
            escolhe(*j, c.familia);
        f.edClassificacao->Escolhe(c.classe);
        // With an empty text the filters alone decide what is found.
        procura(*j, "");
        EXPECT_EQ(achados(*j), c.esperado) << c.classe << " " << (c.familia ? c.familia : "-");
        // An empty result must bring exactly one message, and a result with rows none.
        EXPECT_EQ(mensagens(),
                  c.esperado.isEmpty() ? QStringList{"Pesquisa não encontrada"} : QStringList{});
    }
}

TEST_P(ProductSearch, IndependentLevelsComeFromTheCompanysSetting)
{
    // The two companies have opposite settings, so a window reading the wrong row would fail one
    // of the two checks.
    insere("TFAM_CFG", "COD_EMPRESA, SG_NIVEIS_INDEPENDENTES", {"1, 1", "2, 0"});
    auto j = janela<TFMPesquisa_>("TPRODUTO");
    EXPECT_TRUE(j->Frame_SubGrupos1->SubNiveisIndependentes);
    j->reject();
    // The preparation step replaces company 1 with 2 before the window is shown, which is when the
    // setting has to be read for the right company.
    auto outra =
        janela<TFMPesquisa_>("TPRODUTO", QString(), [](TFMPesquisa_& w) { w.XCodEmpresa = 2; });
    EXPECT_FALSE(outra->Frame_SubGrupos1->SubNiveisIndependentes);
    procura(*outra, "PARAFUSO");
    EXPECT_EQ(achados(*outra), QStringList{"PARAFUSO OUTRA EMPRESA"});
}

TEST_P(ProductSearch, PhoneticSearchOnBothSides)
{
    // PARAFUZO is no part of any name, so rows can come only from comparing the phonetic forms.
    auto j = janela<TFMPesquisa_>("TPRODUTO");
    j->cbBuscaFonetica->setChecked(true);
    // Option 2 allows text before and after the searched word.
    j->RGOpcao->setItemIndex(2);
    escolhe(*j, "10", "1");
    procura(*j, "PARAFUZO");
    EXPECT_EQ(achados(*j), (QStringList{"PARAFUSO ACO M6", "PARAFUSO INOX"}));
    // The function must wrap the parameter as well as the field. No space after the bracket is the
    // compact form of the statement, which the specialised searches use.
    EXPECT_TRUE(j->tabelaPesquisada()->DataSet().CommandText().contains("funFonetica(:pesquisa"));
}

INSTANTIATE_ON_TABLE_ENGINES(ProductSearch);

// ---------------------------------------------------------------- suppliers, sellers, carriers

class SupplierSearch : public VariantSearch {
protected:
    // The suppliers differ in TIPO and in what the link tables say they supply, so each filter
    // tested below selects its own set.
    void SetUp() override
    {
        VariantSearch::SetUp();
        dicionario().addSearch("TFORNECE", 1, "NOME", "COD_EMPRESA;NOME", "Nome");
        // TIPO 0 or NULL is a supplier, 1 a carrier, 2 and 3 sellers, as the role test below
        // expects. Five names begin with ALFA so that one text reaches every type.
        insere("TFORNECE", "COD_EMPRESA, CODIGO, NOME, TIPO",
               {"1, 1, 'ALFA FORNECEDOR', 0", "1, 2, 'ALFA SEM TIPO', NULL",
                "1, 3, 'ALFA TRANSPORTES', 1", "1, 4, 'ALFA VENDAS', 2",
                "1, 5, 'ALFA REPRESENTANTE', 3", "1, 6, 'BETA FORNECEDOR', 0",
                "1, 7, 'GAMA FORNECEDOR', 0"});
        insere("TFAMILIA", "COD_EMPRESA, CODIGO, NOME", {"1, 10, 'Fixadores'"});
        insere("TFAMGRP", "COD_EMPRESA, COD_FAMILIA, CODIGO, NOME", {"1, 10, 1, 'Parafusos'"});
        insere("TPRODUTO", "COD_EMPRESA, CODIGO, NOME, CODIGO_INTERNO",
               {"1, 50, 'PARAFUSO', 'P50'"});
        insere("TGRUPO_SERV_TERCEIRO", "COD_EMPRESA, CODIGO, DESCRICAO", {"1, 7, 'Usinagem'"});
        insere("TSUB_GRUPO_SERV_TER", "COD_EMPRESA, CODIGO, COD_GRUPO_SERV_TER, DESCRICAO",
               {"1, 70, 7, 'Torno'"});
        insere("TTIPO_ME", "COD_EMPRESA, CODIGO, DESCRICAO", {"1, 8, 'Chapa'"});
        insere("TFORMATO_ME", "COD_EMPRESA, CODIGO, DESCRICAO", {"1, 9, 'Redonda'"});
        // Supplier 1 is tied to product 50, and supplier 6 to family 10 with group 1.
        insere("TFORNECE_MATERIAIS", "COD_EMPRESA, COD_FORNECEDOR, COD_PRODUTO", {"1, 1, 50"});
        insere("TFORNECE_FAMILIA_GRP", "COD_EMPRESA, COD_FORNECEDOR, COD_FAMILIA, COD_FAMILIA_GRP",
               {"1, 6, 10, 1"});
        // Both suppliers have service group 7, but only supplier 7 has sub-group 70; a NULL must
        // not match once a sub-group is chosen.
        insere("TFORNECE_SERV_TE",
               "COD_EMPRESA, COD_FORNECEDOR, COD_GRUPO_SERV_TER, COD_SUB_GRUPO_SERV_TER",
               {"1, 7, 7, 70", "1, 6, 7, NULL"});
        // In this link table COD_PRODUTO holds the code from TTIPO_ME and COD_TIPO_ME the one from
        // TFORMATO_ME: supplier 2 has type 8 with format 9, supplier 7 type 8 without a format.
        insere("TFORNECE_ME", "COD_EMPRESA, COD_FORNECEDOR, COD_PRODUTO, COD_TIPO_ME",
               {"1, 2, 8, 9", "1, 7, 8, NULL"});
    }
    std::unique_ptr<TFMPesqFornecedor> fornecedores()
    {
        return janela<TFMPesqFornecedor>("TFORNECE", QString(), [this](TFMPesqFornecedor& w) {
            // The role and the product box's company table are set before the window is shown, as
            // its filters depend on them.
            w.XFornecedor = true;
            w.TBCCodProduto->_TBEmpresa = &empresa();
        });
    }
};

TEST_P(SupplierSearch, TheRoleDecidesTheRowsAndTheFilterBox)
{
    using Flag = bool TFMPesqFornecedor::*;
    // A role as a pointer to the window's flag, null for no role; then whether the box of supplier
    // filters shows, and the names found, in name order.
    struct Caso {
        Flag papel;
        bool caixa;
        QStringList esperado;
    };
    const Caso casos[] = {
        {&TFMPesqFornecedor::XFornecedor, true, {"ALFA FORNECEDOR", "ALFA SEM TIPO"}},
        {&TFMPesqFornecedor::XVendedor, false, {"ALFA REPRESENTANTE", "ALFA VENDAS"}},
        {&TFMPesqFornecedor::XTransportadora, false, {"ALFA TRANSPORTES"}},
        {&TFMPesqFornecedor::xFornecedorTransportadora,
         true,
         {"ALFA FORNECEDOR", "ALFA SEM TIPO", "ALFA TRANSPORTES"}},
        {nullptr,
         false,  // no role: every row
         {"ALFA FORNECEDOR", "ALFA REPRESENTANTE", "ALFA SEM TIPO", "ALFA TRANSPORTES",
          "ALFA VENDAS"}},
    };
    for (const Caso& c : casos) {
        // The flag is set in the preparation step because the window has to know its role when it
        // shows.
        auto j = janela<TFMPesqFornecedor>("TFORNECE", QString(), [&c](TFMPesqFornecedor& w) {
            if (c.papel)
                w.*c.papel = true;
        });
        EXPECT_EQ(j->RGFornecedor->isVisible(), c.caixa);
        procura(*j, "ALFA");
        EXPECT_EQ(achados(*j), c.esperado);
        if (c.papel == &TFMPesqFornecedor::XFornecedor)
            searchtest::salvaImagem(*j, "supplier_search");
        j->reject();
    }
    // This kind saves its choices under a section of its own, distinct from those of the product
    // and the invoice search.
    EXPECT_EQ(ini("OPCAO_PESQ_PAD_FUNC_1;7TFORNECE", "INDEX"), "0");
}

TEST_P(SupplierSearch, WhatTheSuppliersSupply)
{
    auto j = fornecedores();
    // Searches with no text, so the result shows the effect of the filter boxes alone.
    const auto busca = [&j] {
        procura(*j, "");
        return achados(*j);
    };

    // A direct call of the handler that runs before the list opens. It filters the list, so it
    // comes before each pick in this test.
    j->edGrupoServTercBeforeDropDown();
    j->edGrupoServTerc->Escolhe("7");
    EXPECT_TRUE(j->edSubGrupoServTerc->isEnabled());
    // Both suppliers linked to group 7, the one without a sub-group included.
    EXPECT_EQ(busca(), (QStringList{"BETA FORNECEDOR", "GAMA FORNECEDOR"}))
        << "the service group alone";
    j->edSubGrupoServTercBeforeDropDown();
    j->edSubGrupoServTerc->Escolhe("70");
    EXPECT_EQ(busca(), QStringList{"GAMA FORNECEDOR"});
    // Both boxes are blanked, or the service filter would still apply to the material searches
    // that follow.
    j->edGrupoServTerc->setText(QString());
    j->edSubGrupoServTerc->setText(QString());

    j->edTipoMEBeforeDropDown();
    j->edTipoME->Escolhe("8");
    // Type 8 alone finds suppliers 2 and 7; adding format 9 below leaves supplier 2.
    EXPECT_EQ(busca(), (QStringList{"ALFA SEM TIPO", "GAMA FORNECEDOR"}));
    j->edFormatoMEBeforeDropDown();
    j->edFormatoME->Escolhe("9");
    EXPECT_EQ(busca(), QStringList{"ALFA SEM TIPO"});
    j->edTipoME->setText(QString());
    j->edFormatoME->setText(QString());

    // A product and a family: suppliers of either.
    j->TBCCodProduto->setText("P50");
    // Leaving the box looks the typed code up: P50 is found and its name appears in Edit1, while
    // the unknown code at the end of the test empties both boxes.
    j->TBCCodProdutoExit();
    EXPECT_EQ(j->Edit1->text(), "PARAFUSO");
    EXPECT_EQ(busca(), QStringList{"ALFA FORNECEDOR"});
    j->edFamiliaBeforeDropDown();
    j->edFamilia->Escolhe("10");
    // The group box opens up once a family is chosen and closes again when the family is blanked,
    // as checked further down.
    EXPECT_TRUE(j->edGrupo->isEnabled());
    j->edGrupoBeforeDropDown();
    j->edGrupo->Escolhe("1");
    // Supplier 1 comes from the product and supplier 6 from the family and group. Neither has
    // both, so an "and" between the two filters would find nobody.
    EXPECT_EQ(busca(), (QStringList{"ALFA FORNECEDOR", "BETA FORNECEDOR"}));

    // The group alone does not count without its family, and the product's condition stays whole.
    j->edFamilia->setText(QString());
    EXPECT_FALSE(j->edGrupo->isEnabled());
    // The group's text may still be in its box, but without a family it adds nothing, and the
    // result is the one the product gave by itself.
    EXPECT_EQ(busca(), QStringList{"ALFA FORNECEDOR"});

    j->TBCCodProduto->setText("NAO EXISTE");
    j->TBCCodProdutoExit();
    EXPECT_EQ(j->TBCCodProduto->text(), "");
    EXPECT_EQ(j->Edit1->text(), "");
}

TEST_P(SupplierSearch, TheFilterListsFollowTheCompanyWhenTheyDropDownNotWhenEntered)
{
    // Rows of company 2 that must not appear once the lists are filtered.
    insere("TFAMILIA", "COD_EMPRESA, CODIGO, NOME", {"2, 20, 'De outra empresa'"});
    insere("TGRUPO_SERV_TERCEIRO", "COD_EMPRESA, CODIGO, DESCRICAO", {"2, 17, 'De outra'"});
    auto j = fornecedores();
    // Each box beside the table that fills its list.
    const struct {
        TTBLookupCombo* lista;
        TTB* tabela;
    } caixas[] = {{j->edFamilia, &j->TBFamilia},
                  {j->edGrupo, &j->TBGrupo},
                  {j->edGrupoServTerc, &j->TBGrupoServTer},
                  {j->edSubGrupoServTerc, &j->TBSubGrupoServTer},
                  {j->edTipoME, &j->TBTipoMe},
                  {j->edFormatoME, &j->TBFormatoME}};
    for (const auto& caixa : caixas) {
        SCOPED_TRACE(caixa.lista->objectName().toStdString());
        // The event is sent directly to the box, so the check does not depend on the window system
        // moving the focus.
        QFocusEvent entrada(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(caixa.lista, &entrada);
        EXPECT_FALSE(caixa.tabela->Filtered()) << "entering the box leaves its list alone";
        caixa.lista->showPopup();
        EXPECT_TRUE(caixa.tabela->Filtered());
        // The filter must begin with the company condition, and the company is a parameter in it.
        EXPECT_TRUE(caixa.tabela->Filter().startsWith("cod_empresa = :"))
            << caixa.tabela->Filter().toStdString();
        caixa.lista->hidePopup();
    }
    QStringList familias, grupos;
    for (int i = 0; i < j->edFamilia->count(); ++i)
        familias << j->edFamilia->itemText(i);
    for (int i = 0; i < j->edGrupoServTerc->count(); ++i)
        grupos << j->edGrupoServTerc->itemText(i);
    // With company 2's rows in the tables, a single entry in each list shows that the filter
    // reached the box and not just its table.
    EXPECT_EQ(familias, QStringList{"Fixadores"});
    EXPECT_EQ(grupos, QStringList{"Usinagem"});
}

// A chain of five sub-group levels under family 10 and group 1, each beside rows that must
// not show: another group's, another parent's, another company's.
TEST_P(SupplierSearch, SubGroupListsFollowTheFamilyGroupAndLevelAbove)
{
    insere("TFAMGRP", "COD_EMPRESA, COD_FAMILIA, CODIGO, NOME", {"1, 10, 2, 'Porcas'"});
    const char* colunas =
        "COD_EMPRESA, CODIGO, COD_FAMILIA, COD_GRUPO, COD_ANTERIOR, NIVEL, DESCRICAO";
    // Two first-level rows that differ from the right one in one respect each: the first in the
    // group, the second in the company.
    insere("TFAMSUB", colunas,
           {"1, 201, 10, 2, 0, 1, 'Outro grupo'", "2, 101, 10, 1, 0, 1, 'Outra empresa'"});
    // Level n has code 100 + n, and its parent is the level above, 99 + n. Level 3 is therefore
    // 103 under 102, and level 1 has parent 0.
    for (int nivel = 1; nivel <= 5; ++nivel) {
        QStringList linhas{QStringLiteral("1, %1, 10, 1, %2, %3, 'Nivel %3'")
                               .arg(100 + nivel)
                               .arg(nivel == 1 ? 0 : 99 + nivel)
                               .arg(nivel)};
        // A row of the same family, group and level but under parent 999. Level 1 needs none, as
        // it has no level above.
        if (nivel > 1)
            linhas
                << QStringLiteral("1, %1, 10, 1, 999, %2, 'Outro pai'").arg(300 + nivel).arg(nivel);
        for (const QString& linha : linhas)
            execute(QStringLiteral("INSERT INTO TFAMSUB (%1) VALUES (%2)").arg(colunas, linha));
    }
    auto j = fornecedores();
    j->edFamiliaBeforeDropDown();
    j->edFamilia->Escolhe("10");
    j->edGrupoBeforeDropDown();
    j->edGrupo->Escolhe("1");

    TFMPesqFornecedor& f = *j;
    // One handler for each level, in level order, since the loop below picks it by nivel - 1.
    const std::function<void()> antesDeAbrir[] = {
        [&f] { f.edSub1BeforeDropDown(); }, [&f] { f.edSub2BeforeDropDown(); },
        [&f] { f.edSub3BeforeDropDown(); }, [&f] { f.edSub4BeforeDropDown(); },
        [&f] { f.edSub5BeforeDropDown(); }};
    TTB* tabelas[] = {&j->TBSubGrupo1, &j->TBSubGrupo2, &j->TBSubGrupo3, &j->TBSubGrupo4,
                      &j->TBSubGrupo5};
    // The levels must be visited in rising order: the handler of a level filters by the current
    // row of the table above, which the previous round has just placed.
    for (int nivel = 1; nivel <= 5; ++nivel) {
        SCOPED_TRACE(nivel);
        TTB& tabela = *tabelas[nivel - 1];
        // Access by number and the named member must be the same table.
        EXPECT_EQ(&j->TBSubGrupo(nivel), &tabela);
        EXPECT_EQ(tabela.TableName(), "TFAMSUB");
        antesDeAbrir[nivel - 1]();
        EXPECT_TRUE(tabela.Filtered());
        // One row is left out of all those inserted, so a condition missing from the filter would
        // add a name to this list.
        EXPECT_EQ(tabletest::coluna(tabela, "DESCRICAO"),
                  QStringList{QStringLiteral("Nivel %1").arg(nivel)});
        tabela.first();  // the current row is the next level's parent
    }
    // A level outside 1 to 5 is a programming error, never another level's table.
    for (const int errado : {0, 6, -1})
        EXPECT_THROW(j->TBSubGrupo(errado), std::out_of_range) << errado;
}

INSTANTIATE_ON_TABLE_ENGINES(SupplierSearch);

// ---------------------------------------------------------------- invoices

class InvoiceSearch : public VariantSearch {
protected:
    // Invoices 100 to 102 are of company 1 and 103 of company 2, which a search for "10" must
    // leave out.
    void SetUp() override
    {
        VariantSearch::SetUp();
        dicionario().addSearch("TNOTA_FISCAL", 1, "NUMERO", "COD_EMPRESA;NUMERO", "Número");
        dicionario().addSearch("TNOTA_FISCAL", 2, "EMISSAO", "COD_EMPRESA;EMISSAO", "Emissão");
        // The three differ in model or series: 100 is model 55 series 1, 101 is model 55 series 2,
        // 102 is model 01 series 1 with a sub-series.
        insere("TNOTA_FISCAL", "COD_EMPRESA, CODIGO, NUMERO, MODELO, SERIE, SUB_SERIE",
               {"1, 1, '100', '55', '1', NULL", "1, 2, '101', '55', '2', NULL",
                "1, 3, '102', '01', '1', 'A'", "2, 4, '103', '55', '1', NULL"});
        insere("TCFG_NF", "COD_EMPRESA, CODIGO, DESCRICAO",
               {"1, 1, 'VENDA'", "1, 2, 'SEM PARAMETROS'", "1, 3, 'SERIE 2'", "1, 4, 'ASPAS'"});
        // Configuration 2 has no row here, 3 gives just a series, and 4 gives a series that
        // contains quotes, doubled as an SQL text needs.
        insere("TCFG_NF_PARAMETROS", "COD_EMPRESA, COD_CFG_NF, MODELO_NF, SERIE_NF, SUB_SERIE_NF",
               {"1, 1, '55', '1', NULL", "1, 3, NULL, '2', NULL",
                "1, 4, NULL, '1'' or ''1''=''1', NULL"});
    }
    static QStringList numeros(TFMPesquisa& j) { return achados(j, "NUMERO"); }
    // The report of the select list's field SEM_DICIONARIO, missing from the dictionary.
    static QString semDicionario(const char* tabela)
    {
        return QStringLiteral(
                   "Campo \"SEM_DICIONARIO\" da cláusula de seleção da tabela de "
                   "Pesquisa (XTB) \"%1\" não encontrado!\rVerificar propriedade "
                   "_CamposSQL e/ou _CamposAdicionaisXTbPesquisa")
            .arg(QLatin1String(tabela));
    }
    // Picks a configuration as a user would: the list is prepared first, and the pick fills the
    // boxes for model, series and sub-series.
    static void configuracao(TFMPesquisaNotaFiscal& j, const char* codigo)
    {
        j.edConfigBeforeDropDown();
        j.edConfig->Escolhe(codigo);
    }
};

TEST_P(InvoiceSearch, ConfigurationGivesModelSeriesAndSubSeries)
{
    auto j = janela<TFMPesquisaNotaFiscal>("TNOTA_FISCAL");
    // The invoice table has no INATIVO field, so the choice between active and inactive is not
    // offered.
    EXPECT_FALSE(j->RGAtivos->isVisible());
    procura(*j, "10");
    EXPECT_EQ(numeros(*j), (QStringList{"100", "101", "102"}));

    configuracao(*j, "1");
    EXPECT_EQ(j->edModelo->text(), "55");
    EXPECT_EQ(j->edSerie->text(), "1");
    procura(*j, "10");
    // 101 fails on the series and 102 on the model, so both values took part in the search.
    EXPECT_EQ(numeros(*j), QStringList{"100"});

    // Only a series: it alone comes before the company's condition.
    configuracao(*j, "3");
    // The earlier 55 must be gone: a NULL in the new configuration empties the box instead of
    // leaving the old value.
    EXPECT_EQ(j->edModelo->text(), "");
    procura(*j, "10");
    EXPECT_EQ(numeros(*j), QStringList{"101"});
    const QString sql = j->tabelaPesquisada()->DataSet().CommandText();
    EXPECT_TRUE(sql.contains("Where serie = :serie and cod_empresa = :cod_empresa"))
        << sql.toStdString();

    // A series is a value compared with, whatever it holds.
    configuracao(*j, "4");
    // The check below expects a single message, that of this search.
    presenter.shown.clear();
    procura(*j, "10");
    EXPECT_EQ(numeros(*j), QStringList{});
    EXPECT_EQ(mensagens(), QStringList{"Pesquisa não encontrada"});

    // A configuration without parameters clears all three: no invoice filter.
    configuracao(*j, "2");
    // The three texts are joined, so the result is empty just when all of them are.
    EXPECT_EQ(j->edModelo->text() + j->edSerie->text() + j->edSubSerie->text(), "");
    procura(*j, "10");
    EXPECT_EQ(numeros(*j), (QStringList{"100", "101", "102"}));
    searchtest::salvaImagem(*j, "invoice_search");
    j->reject();
    EXPECT_EQ(ini("OPCAO_PESQ_PADRAO_NF_1;7TNOTA_FISCAL", "INDEX"), "0");
    // With no active or inactive choice on offer, none is saved and the default comes back.
    EXPECT_EQ(ini("ATIVO_PESQ_PADRAO_1;7TNOTA_FISCAL", "INDEX"), "-");
}

TEST_P(InvoiceSearch, FieldsMissingFromTheDictionaryAreLeftOutAndReportedOnce)
{
    auto j = janela<TFMPesquisaNotaFiscal>("TNOTA_FISCAL", QString(), [](TFMPesquisaNotaFiscal& w) {
        // The unknown field is named twice, in different case, and must be reported once; NUMERO
        // between them is a known field.
        w.XTB._CamposAdicionaisParaPesquisa = "SEM_DICIONARIO, NUMERO, sem_dicionario";
    });
    // The report is there as soon as the window is up, before any search has run.
    EXPECT_EQ(mensagens(), QStringList{semDicionario("TNOTA_FISCAL")});
    EXPECT_FALSE(j->XCamposSelect.contains("SEM_DICIONARIO"));
    procura(*j, "102");
    EXPECT_EQ(numeros(*j), QStringList{"102"}) << "the search goes on without the field";
}

TEST_P(InvoiceSearch, TheMissingFieldMessageQuotesTheTableAsItsDefinitionWritesIt)
{
    // The definition writes the table in lower case, and the message has to quote it like that
    // although the dictionary has it in upper case.
    dicionario().addSearch("tnota_fiscal", 0, "NUMERO", "COD_EMPRESA;NUMERO", "Número");
    auto j = janela<TFMPesquisaNotaFiscal>("tnota_fiscal", QString(), [](TFMPesquisaNotaFiscal& w) {
        w.XTB._CamposAdicionaisParaPesquisa = "SEM_DICIONARIO";
    });
    EXPECT_EQ(mensagens(), QStringList{semDicionario("tnota_fiscal")});
}

TEST_P(InvoiceSearch, OpenedFilteredItSearchesAtOnceAndWaitsInTheSearchEditor)
{
    auto j = janela<TFMPesquisaNotaFiscal>("TNOTA_FISCAL", QString(),
                                           [](TFMPesquisaNotaFiscal& w) { w.xFiltrado = true; });
    // No search was asked for: the rows are there because the window was opened filtered.
    EXPECT_EQ(numeros(*j), (QStringList{"100", "101", "102"}));
    EXPECT_EQ(j->focusWidget(), j->EPesquisa);

    // The standard window puts the rows found in front instead.
    auto padrao =
        janela<TFMPesquisa>("TNOTA_FISCAL", QString(), [](TFMPesquisa& w) { w.xFiltrado = true; });
    EXPECT_EQ(numeros(*padrao), (QStringList{"100", "101", "102"}));
    EXPECT_NE(padrao->focusWidget(), padrao->EPesquisa);
    // The focus may be on a widget inside the grid, so the grid is tested as an ancestor and not
    // as the focused widget itself.
    EXPECT_TRUE(padrao->TBGridPesq->isAncestorOf(padrao->focusWidget()));
}

TEST_P(InvoiceSearch, DateDefinitionUsesTheDateEditor)
{
    // Invoices 2 and 4 get the same date, but 4 is of company 2, so one row is expected.
    execute("UPDATE TNOTA_FISCAL SET EMISSAO = DATE '2024-03-05' WHERE CODIGO IN (2, 4)");
    auto j = janela<TFMPesquisaNotaFiscal>("TNOTA_FISCAL", "EMISSAO");
    // For a definition on a date the window shows this editor, and the typed text plays no part.
    ASSERT_TRUE(j->TBData1->isVisible());
    j->TBData1->setDate(QDate(2024, 3, 5));
    QTest::keyClick(j->TBData1, Qt::Key_Return);
    EXPECT_EQ(numeros(*j), QStringList{"101"});
}

INSTANTIATE_ON_TABLE_ENGINES(InvoiceSearch);

// ---------------------------------------------------------------- opened by the search component

TEST_P(ProductSearch, ComponentOpensTheProductWindowAndReturnsTheChosenRow)
{
    auto c = componente(tpProduto);
    // The component asks for the code definition, yet the window must open on the NOME one,
    // because no product registration form is active here.
    c->set_NomePesquisa("TPRODUTO_P_CODI");
    QString definicao;
    // Queued before Executa, which does not return until its modal window closes; an action set up
    // after it would come too late.
    searchtest::quandoAberta<TFMPesquisa_>([&](TFMPesquisa_& j) {
        definicao = j.TBPesquisa.fieldByName("NomePesquisa").asString();
        procura(j, "PORCA");
        j.BitBtn1->click();
    });
    // The key returned is company and code: PORCA SEXTAVADA is product 3 of company 1.
    EXPECT_EQ(c->Executa(), "1;3");
    EXPECT_EQ(definicao, "TPRODUTO_P_NOME")
        << "outside the product registration: the user's own choice";
    // The component must not keep a pointer to the window once the search is over.
    EXPECT_EQ(c->xFormPesquisa, nullptr);
    // This action searches but chooses nothing, so the helper closes the window as cancelled and
    // the key comes back empty.
    searchtest::quandoAberta<TFMPesquisa_>([](TFMPesquisa_& j) { procura(j, "PORCA"); });
    EXPECT_EQ(c->Executa(), "") << "cancelled";
}

TEST_P(ProductSearch, FromTheProductRegistrationTheComponentsDefinitionIsPreselected)
{
    TFMProduto cadastro;
    cadastro.show();
    cadastro.activateWindow();
    // The preselection depends on this form being the active window, so the test does not go on
    // without it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cadastro));
    auto c = componente(tpProduto);
    c->set_NomePesquisa("TPRODUTO_P_CODI");
    QString definicao;
    searchtest::quandoAberta<TFMPesquisa_>([&definicao](TFMPesquisa_& j) {
        definicao = j.TBPesquisa.fieldByName("NomePesquisa").asString();
    });
    EXPECT_EQ(c->Executa(), "");
    // As when the name is passed straight to the window, the code definition gives way to the one
    // on the internal code.
    EXPECT_EQ(definicao, "TPRODUTO_P_N_ES");
}

TEST_P(ProductSearch, ComponentCalledAgainWhileItsWindowIsOpenLeavesThatWindowAlone)
{
    // A user button whose handler runs the same search again while its window is open.
    auto c = componente(tpProduto);
    // Starts as "-", so the empty text expected at the end proves that the nested call did run and
    // returned.
    QString aninhada = "-";
    c->setUserCaption1("De novo");
    // The handler captures the component by reference and calls it again from inside its own
    // Executa.
    c->UserButtom1 = [&aninhada, &c](QObject*, platform::DataSet*) { aninhada = c->Executa(); };
    bool abertaDepois = false;
    QTimer::singleShot(0, [&abertaDepois] {
        (void)QTest::qWaitFor([] {
            auto* aberta = qobject_cast<TFMPesquisa_*>(QApplication::activeModalWidget());
            return aberta && aberta->ativada();
        });
        // A QPointer turns null if the nested call destroys the window, so the lines after the
        // click can test it instead of using a dead pointer.
        QPointer<TFMPesquisa_> j = qobject_cast<TFMPesquisa_*>(QApplication::activeModalWidget());
        ASSERT_FALSE(j.isNull());
        j->BtnUserButton1->click();
        // Recorded here and checked after Executa, because by then the window is closed in any
        // case.
        abertaDepois = j && j->isVisible();
        if (!j)
            return;
        procura(*j, "PORCA");
        j->BitBtn1->click();
    });
    EXPECT_EQ(c->Executa(), "1;3");
    EXPECT_EQ(aninhada, "") << "the nested search finds nothing";
    EXPECT_TRUE(abertaDepois) << "the open window stays open for the user";
    EXPECT_EQ(c->xFormPesquisa, nullptr);
}

TEST_P(SupplierSearch, ComponentSearchesTheRoleOfItsKind)
{
    // The letters stand for the role flags the window must have when it opens; the general kind
    // sets none of them.
    const std::pair<TTTelaPesquisa, const char*> casos[] = {{tpFornecedor, "F"},
                                                            {tpVendedor, "V"},
                                                            {tpTransportadora, "T"},
                                                            {tpFornecedorTransportadora, "FT"},
                                                            {tpFornecedorGeral, ""}};
    for (const auto& [tipo, esperado] : casos) {
        QString papeis;
        searchtest::quandoAberta<TFMPesqFornecedor>([&papeis](TFMPesqFornecedor& j) {
            papeis = QString(j.XFornecedor ? "F" : "") + (j.XVendedor ? "V" : "") +
                     (j.XTransportadora ? "T" : "") + (j.xFornecedorTransportadora ? "FT" : "");
            procura(j, "ALFA");
            j.BitBtn1->click();
        });
        const QString chave = componente(tipo)->Executa();
        EXPECT_EQ(papeis, esperado) << int(tipo);
        // Which supplier comes first depends on the role, so only the company part of the key is
        // checked, along with the fact that a row was chosen.
        EXPECT_TRUE(chave.startsWith("1;")) << int(tipo) << " " << chave.toStdString();
    }
}

TEST_P(InvoiceSearch, ComponentOpensTheInvoiceWindow)
{
    searchtest::quandoAberta<TFMPesquisaNotaFiscal>([](TFMPesquisaNotaFiscal& j) {
        procura(j, "101");
        j.BitBtn1->click();
    });
    // Invoice number 101 has code 2, and the key is made with the code.
    EXPECT_EQ(componente(tpNotaFiscal)->Executa(), "1;2");
}

// ---------------------------------------------------------------- what every kind of window shares

template <class Janela>
std::unique_ptr<TFMPesquisa> criaJanela()
{
    // Returned as the base class, so the four kinds share one function type and can stand in a
    // single table.
    return std::make_unique<Janela>();
}

// The standard window and the three that derive from it, each over its own table.
struct Tipo {
    // Appears in failure traces and in the names of the saved images.
    const char* nome;
    // Makes a new window of the kind, neither connected nor shown.
    std::unique_ptr<TFMPesquisa> (*cria)();
    const char* tabela;
    bool botoesForcados;  // XOcultarBotoesUsuario spares the buttons the table forces
    // "Opções" once "Ativo/Inativo" is hidden (none: as designed).
    std::optional<int> larguraOpcoes;
    bool limpaPesquisa;        // showing empties the search editor
    bool editorAoMostrar;      // showing puts the focus in the search editor
    bool editorAoAtivar;       // activation does, when not opened filtered
    bool resultadoSeFiltrada;  // opened filtered, the rows found have the focus (else the editor)
    bool posicionadaAoCriar;   // placed on the monitor once, when created
    bool editorDeData;         // a date definition gets the date editor (else no editor shows)
    bool nomeInteiro;          // the caller names a definition whole, "_P_" included
};
// The expected behaviour of each kind, one entry each; the tests below loop over it instead of
// naming classes. The members have to be given in the order of the struct, and a new kind needs a
// search definition for its table in SetUp as well.
const Tipo kTipos[] = {
    {.nome = "standard",
     .cria = &criaJanela<TFMPesquisa>,
     .tabela = "TPRODUTO",
     .botoesForcados = true,
     .larguraOpcoes = 250,
     .limpaPesquisa = false,
     .editorAoMostrar = false,
     .editorAoAtivar = true,
     .resultadoSeFiltrada = true,
     .posicionadaAoCriar = false,
     .editorDeData = true,
     .nomeInteiro = false},
    {.nome = "product",
     .cria = &criaJanela<TFMPesquisa_>,
     .tabela = "TPRODUTO",
     .botoesForcados = false,
     .larguraOpcoes = 249,
     .limpaPesquisa = true,
     .editorAoMostrar = true,
     .editorAoAtivar = false,
     .resultadoSeFiltrada = true,
     .posicionadaAoCriar = true,
     .editorDeData = false,
     .nomeInteiro = true},
    {.nome = "supplier",
     .cria = &criaJanela<TFMPesqFornecedor>,
     .tabela = "TFORNECE",
     .botoesForcados = false,
     .larguraOpcoes = std::nullopt,
     .limpaPesquisa = false,
     .editorAoMostrar = true,
     .editorAoAtivar = false,
     .resultadoSeFiltrada = true,
     .posicionadaAoCriar = true,
     .editorDeData = false,
     .nomeInteiro = false},
    {.nome = "invoice",
     .cria = &criaJanela<TFMPesquisaNotaFiscal>,
     .tabela = "TNOTA_FISCAL",
     .botoesForcados = false,
     .larguraOpcoes = std::nullopt,
     .limpaPesquisa = true,
     .editorAoMostrar = true,
     .editorAoAtivar = false,
     .resultadoSeFiltrada = false,
     .posicionadaAoCriar = false,
     .editorDeData = true,
     .nomeInteiro = false},
};

class SearchWindowKinds : public VariantSearch {
protected:
    void SetUp() override
    {
        VariantSearch::SetUp();
        dicionario().addSearch("TPRODUTO", 1, "NOME", "COD_EMPRESA;NOME", "Nome");
        dicionario().addSearch("TFORNECE", 1, "NOME", "COD_EMPRESA;NOME", "Nome");
        dicionario().addSearch("TNOTA_FISCAL", 1, "NUMERO", "COD_EMPRESA;NUMERO", "Número");
        // The second definition of each table is on a date, a time stamp in the supplier's case.
        // Being second matters: a test below moves between the two with first() and next().
        dicionario().addSearch("TPRODUTO", 2, "DATA", "COD_EMPRESA;DATA_CADASTRO", "Cadastro");
        dicionario().addSearch("TFORNECE", 2, "DATA", "COD_EMPRESA;ULTIMA_COMPRA", "Última compra");
        dicionario().addSearch("TNOTA_FISCAL", 2, "DATA", "COD_EMPRESA;EMISSAO", "Emissão");
    }

    // A window of that kind over its table, not shown yet.
    std::unique_ptr<TFMPesquisa> nova(const Tipo& tipo)
    {
        // Left hidden on purpose, so that a test can set what must be in place before showing.
        std::unique_ptr<TFMPesquisa> j = tipo.cria();
        j->setConexoes(&conexao(), &conexao());
        j->Xtabela = QString::fromLatin1(tipo.tabela);
        j->XCodEmpresa = 1;
        return j;
    }
};

// What only a programming error does: the window stays hidden with the guard's message, and
// the caller's own handler is left as it was. Shown modally it raises the message; shown by
// show() or open(), where nothing may be thrown through Qt, it reports it in the error box.
TEST_P(SearchWindowKinds, DesignGuardsRaiseAndTheWindowIsNotShown)
{
    // Counts calls of the handler a test puts on the definitions table, to prove later that the
    // window did not replace it.
    int rolagens = 0;
    struct Guarda {
        const char* texto;
        std::function<void(TFMPesquisa&)> projeta;
    };
    // Each entry pairs the message expected with the change to the window that must provoke it.
    const Guarda guardas[] = {
        {"Deve inicar sem visão para não criar menu errado",
         [](TFMPesquisa& j) { j.TBGridPesq->_CarregarMenuVisoesLayout = true; }},
        {"TBPesquisa.AfterScroll deve ser informado via programacao",
         [&rolagens](TFMPesquisa& j) {
             j.TBPesquisa.afterScroll = [&rolagens](platform::DataSet&) { ++rolagens; };
         }},
    };
    enum class Modo { exec, show, open };
    const std::pair<Modo, const char*> modos[] = {
        {Modo::exec, "exec"}, {Modo::show, "show"}, {Modo::open, "open"}};
    for (const Tipo& tipo : kTipos) {
        for (const Guarda& guarda : guardas) {
            for (const auto& [modo, nomeModo] : modos) {
                SCOPED_TRACE(std::string(tipo.nome) + " / " + guarda.texto + " / " + nomeModo);
                // Each combination of kind, guard and way of showing expects its own messages, so
                // the record starts empty.
                presenter.shown.clear();
                std::unique_ptr<TFMPesquisa> j = nova(tipo);
                guarda.projeta(*j);
                // Without the guard the modal window would wait for a user.
                QTimer::singleShot(0, j.get(), [janela = j.get()] { janela->reject(); });
                if (modo == Modo::exec) {
                    // A normal return means the window was shown, which is a failure; the
                    // exception must carry the guard's own text.
                    try {
                        (void)j->exec();
                        ADD_FAILURE() << "shown";
                    } catch (const Exception& erro) {
                        EXPECT_EQ(erro.message(), QString::fromUtf8(guarda.texto));
                    }
                    // Raised modally, the message belongs to the caller, so no dialog may appear
                    // as well.
                    EXPECT_TRUE(presenter.shown.isEmpty()) << mensagens().join(" | ").toStdString();
                } else {
                    EXPECT_NO_THROW(modo == Modo::show ? j->show() : j->open());
                    EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(guarda.texto)});
                }
                EXPECT_FALSE(j->isVisible());
                // Set only by the second guard. Calling it directly shows that it is still the
                // counting handler.
                if (j->TBPesquisa.afterScroll) {
                    const int antes = rolagens;
                    j->TBPesquisa.afterScroll(j->TBPesquisa);
                    EXPECT_EQ(rolagens, antes + 1) << "the caller's handler stays";
                }
            }
        }
    }
}

TEST_P(SearchWindowKinds, UserButtonsAndTheWidenedOptions)
{
    // A global switch: the first loop runs with the buttons hidden, and the second turns it off
    // again, which is also the state the test leaves behind.
    XOcultarBotoesUsuario = true;
    for (const Tipo& tipo : kTipos) {
        SCOPED_TRACE(tipo.nome);
        std::unique_ptr<TFMPesquisa> j = nova(tipo);
        // A table without INATIVO: no kind offers "Ativo/Inativo" over it.
        j->Xtabela = "TNOTA_FISCAL";
        // Read before showing, as that is when some kinds widen the box.
        const int larguraDesenhada = j->RGOpcao->minimumWidth();
        j->BtnUserButton1->setText("Um");
        j->BtnUserButton2->setText("Dois");
        // The table insists on both buttons. Kinds that honour this show them in spite of the
        // switch, the others hide them.
        j->XTB.ForcarUserButton1 = j->XTB.ForcarUserButton2 = true;
        j->show();
        ASSERT_TRUE(QTest::qWaitFor([&j] { return j->ativada(); }));
        EXPECT_EQ(j->BtnUserButton1->isVisible(), tipo.botoesForcados);
        EXPECT_EQ(j->BtnUserButton2->isVisible(), tipo.botoesForcados);
        EXPECT_TRUE(j->RGAtivos->isHidden());
        // Where the kind gives no width of its own, the box must still be as wide as it was
        // designed.
        EXPECT_EQ(j->RGOpcao->minimumWidth(), tipo.larguraOpcoes.value_or(larguraDesenhada));
        j->reject();
    }

    // Without the switch every captioned button shows.
    XOcultarBotoesUsuario = false;
    for (const Tipo& tipo : kTipos) {
        SCOPED_TRACE(tipo.nome);
        std::unique_ptr<TFMPesquisa> j = nova(tipo);
        j->BtnUserButton1->setText("Um");
        j->show();
        ASSERT_TRUE(QTest::qWaitFor([&j] { return j->ativada(); }));
        EXPECT_TRUE(j->BtnUserButton1->isVisible());
        EXPECT_FALSE(j->BtnUserButton2->isVisible()) << "no caption";
        j->reject();
    }
}

TEST_P(SearchWindowKinds, ShowingPlacesTheFocusAndActivationMovesItOnlyWhereTheKindDoes)
{
    for (const Tipo& tipo : kTipos) {
        SCOPED_TRACE(tipo.nome);
        std::unique_ptr<TFMPesquisa> j = nova(tipo);
        j->EPesquisa->setText("ABC");
        // The window as its showing step leaves it; then the user moves the focus elsewhere
        // before the activation step, which follows showing.
        int mostradas = 0;
        // What the window looks like when it signals that it was shown, copied then because
        // activation may change it afterwards.
        QString textoAoMostrar;
        QWidget* focoAoMostrar = nullptr;
        QObject::connect(j.get(), &TFMPesquisa::mostrada, j.get(), [&, janela = j.get()] {
            ++mostradas;
            textoAoMostrar = janela->EPesquisa->text();
            focoAoMostrar = janela->focusWidget();
            // Moves the focus away from the editor, so that the check after activation can tell
            // whether that step moved it back.
            janela->BitBtn3->setFocus();
        });
        j->show();
        ASSERT_TRUE(QTest::qWaitFor([&j] { return j->ativada(); }));
        ASSERT_EQ(mostradas, 1);
        EXPECT_EQ(textoAoMostrar, tipo.limpaPesquisa ? "" : "ABC");
        // Checked only for kinds that place the focus here; for the others this step promises
        // nothing about it.
        if (tipo.editorAoMostrar) {
            EXPECT_EQ(focoAoMostrar, j->EPesquisa);
        }
        // The cast gives both branches of the conditional one type, as the editor and the button
        // are different widget classes.
        EXPECT_EQ(j->focusWidget(),
                  tipo.editorAoAtivar ? static_cast<QWidget*>(j->EPesquisa) : j->BitBtn3);
        // Back from another window, the focus stays where the user left it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
        j->BitBtn3->setFocus();
        // A made-up second activation. The first one has already run, so even kinds that move the
        // focus on activation must leave it on the button now.
        QEvent ativacao(QEvent::ActivationChange);
        QApplication::sendEvent(j.get(), &ativacao);
        EXPECT_EQ(j->focusWidget(), j->BitBtn3);
        j->reject();
    }

    // Opened filtered, every kind searches at once (the tables are empty here).
    for (const Tipo& tipo : kTipos) {
        SCOPED_TRACE(tipo.nome);
        presenter.shown.clear();
        std::unique_ptr<TFMPesquisa> j = nova(tipo);
        j->xFiltrado = true;
        j->show();
        ASSERT_TRUE(QTest::qWaitFor([&j] { return j->ativada(); }));
        // One message: the search ran by itself, once, and found the tables empty.
        EXPECT_EQ(mensagens(), QStringList{"Pesquisa não encontrada"});
        // The two checks complete each other: the focus is inside the grid for some kinds and in
        // the editor for the rest, and nowhere else.
        EXPECT_EQ(j->TBGridPesq->isAncestorOf(j->focusWidget()), tipo.resultadoSeFiltrada);
        EXPECT_EQ(j->focusWidget() == j->EPesquisa, !tipo.resultadoSeFiltrada);
        j->reject();
    }
}

TEST_P(SearchWindowKinds, PlacedOnTheMonitorWhenCreatedOrEachTimeItShows)
{
    for (const Tipo& tipo : kTipos) {
        SCOPED_TRACE(tipo.nome);
        std::unique_ptr<TFMPesquisa> j = nova(tipo);
        const QRect tela = j->screen()->geometry();
        // Four fifths of the monitor's height, centred, with 20 pixels free on the left and right.
        // On a monitor 1920 by 1000 at the origin that is a window at (20, 100), 1880 wide and 800
        // high.
        const int altura = qRound(0.8 * tela.height());
        if (tipo.posicionadaAoCriar) {
            EXPECT_EQ(j->geometry(),
                      QRect(tela.left() + 20, tela.top() + tela.height() / 2 - altura / 2,
                            tela.width() - 40, altura));
        }
        // The caller places it before showing it.
        j->move(tela.left() + 3, tela.top() + 4);
        j->show();
        ASSERT_TRUE(QTest::qWaitFor([&j] { return j->ativada(); }));
        // A kind placed at creation keeps the caller's 3, while one placed on every showing goes
        // back to 20.
        EXPECT_EQ(j->x(), tela.left() + (tipo.posicionadaAoCriar ? 3 : 20));
        j->reject();
    }
}

// A kind without the date editor shows no editor for a date or time-stamp definition; its
// search and keys still work, and the focus never goes to a hidden editor. A text definition
// brings the text editor back.
TEST_P(SearchWindowKinds, ADateDefinitionTakesTheDateEditorOrNoEditor)
{
    execute(
        "INSERT INTO TPRODUTO (COD_EMPRESA, CODIGO, NOME, DATA_CADASTRO) VALUES (1, 1, "
        "'PARAFUSO', DATE '2024-05-10')");
    execute(
        "INSERT INTO TFORNECE (COD_EMPRESA, CODIGO, NOME, TIPO, ULTIMA_COMPRA) VALUES (1, 1, "
        "'ALFA', 0, TIMESTAMP '2024-05-10 09:30:00')");
    execute(
        "INSERT INTO TNOTA_FISCAL (COD_EMPRESA, CODIGO, NUMERO, EMISSAO) VALUES (1, 1, "
        "'100', DATE '2024-05-10')");
    // Names the editors that show: "text", "date", both joined, or an empty text for none. One
    // comparison thus also catches an editor that should be hidden.
    const auto editores = [](TFMPesquisa& j) {
        return QStringLiteral("%1%2").arg(j.EPesquisa->isVisible() ? "text" : "",
                                          j.TBData1->isVisible() ? "date" : "");
    };
    // No focus at all is accepted; what must not happen is keys going to a widget the user cannot
    // see.
    const auto focoVisivel = [](TFMPesquisa& j) {
        QWidget* foco = j.focusWidget();
        return !foco || foco->isVisible();
    };
    const auto focoNoResultado = [](TFMPesquisa& j) {
        return j.TBGridPesq->isAncestorOf(j.focusWidget());
    };
    // The user picks a definition in the list.
    const auto escolhe = [](TFMPesquisa& j, void (platform::DataSet::*move)()) {
        // The focus goes to the definition list first, as with a real click, so a later focus in
        // the grid or the editor is the window's doing.
        j.QEPcxGrid1DBTableView1->tableView()->setFocus();
        (j.TBPesquisa.*move)();
    };
    for (const Tipo& tipo : kTipos) {
        SCOPED_TRACE(tipo.nome);
        std::unique_ptr<TFMPesquisa> j = nova(tipo);
        // The product window takes the whole name of a definition, the other kinds just the part
        // after "_P_".
        j->XNomePesquisa = tipo.nomeInteiro ? j->Xtabela + "_P_DATA" : QStringLiteral("DATA");
        j->show();
        ASSERT_TRUE(QTest::qWaitFor([&j] { return j->ativada(); }));
        ASSERT_EQ(j->TBPesquisa.fieldByName("NomePesquisa").asString(), j->Xtabela + "_P_DATA");
        const QString comData = tipo.editorDeData ? "date" : "";  // the editors it shows
        EXPECT_EQ(editores(*j), comData);
        EXPECT_TRUE(focoVisivel(*j));
        if (!tipo.editorDeData)
            searchtest::salvaImagem(*j, QStringLiteral("%1_search_date_definition").arg(tipo.nome));

        // "Pesq." lists the row (the date, or without an editor every row) and the rows found
        // take the focus; Up and Down give it back to the editor that shows, if any.
        j->TBData1->setDate(QDate(2024, 5, 10));
        // With the date editor this finds the row by its date. Without one the date set above has
        // no say, and the only row of the table is listed anyway.
        j->BitBtn3->click();
        EXPECT_EQ(achados(*j, "CODIGO"), QStringList{"1"});
        EXPECT_TRUE(focoNoResultado(*j));
        for (const int tecla : {Qt::Key_Down, Qt::Key_Up}) {
            // The handler is called directly, because a kind that shows no editor has nothing to
            // send the key to.
            j->EPesquisaKeyDown(tecla);
            EXPECT_TRUE(tipo.editorDeData ? j->focusWidget() == j->TBData1 : focoNoResultado(*j))
                << tecla;
        }
        j->EPesquisaKeyDown(Qt::Key_Return);
        EXPECT_EQ(achados(*j, "CODIGO"), QStringList{"1"});
        // Every search so far found its row, so not one message may have been shown.
        EXPECT_TRUE(presenter.shown.isEmpty()) << mensagens().join(" | ").toStdString();

        // The text definition and back; opened filtered, each choice searches at once.
        escolhe(*j, &platform::DataSet::first);
        EXPECT_EQ(editores(*j), "text");
        // Set after showing this time: from here on, moving to another definition must search
        // without a key or a click.
        j->xFiltrado = true;
        escolhe(*j, &platform::DataSet::next);
        EXPECT_EQ(editores(*j), comData);
        EXPECT_EQ(achados(*j, "CODIGO"), QStringList{"1"});
        EXPECT_TRUE(focoNoResultado(*j));
        // Back on the text definition the text is searched, whatever was searched before.
        j->RGOpcao->setItemIndex(0);
        escolhe(*j, &platform::DataSet::first);
        EXPECT_EQ(editores(*j), "text");
        // The editor's text is empty, so a prefix search on it lists the row; a date still in use
        // as the value would not match a name.
        EXPECT_EQ(achados(*j, "CODIGO"), QStringList{"1"});
        EXPECT_EQ(j->focusWidget(), j->EPesquisa);
        j->reject();
    }
}

INSTANTIATE_ON_TABLE_ENGINES(SearchWindowKinds);

// ---------------------------------------------------------------- budgets in the standard window

class Orcamentista : public QObject {
    Q_OBJECT
public:
    explicit Orcamentista(bool tecnico) : tecnico_(tecnico) {}
    // Invokable so that it can be found by name on the connection's parent, of which only the
    // QObject type is known.
    Q_INVOKABLE bool VerificaSeOrcamentistaTecnico() const { return tecnico_; }

private:
    bool tecnico_;
};

TEST_P(VariantSearch, BudgetValuesAreHiddenFromTechnicalEstimators)
{
    dicionario().addSearch("TORCAMENTO", 1, "NOME", "COD_EMPRESA;NOME", "Nome");
    insere("TORCAMENTO", "COD_EMPRESA, CODIGO, NOME, VALOR_TOTAL", {"1, 1, 'OBRA', 10.5"});
    // Kept so that the connection can go back to its owner after each round.
    QObject* dono = conexao().parent();
    for (const bool tecnico : {false, true}) {
        Orcamentista tela(tecnico);
        // The connection's parent plays the screen that owns it, and its answer decides whether
        // the amounts show.
        conexao().setParent(&tela);
        auto j = janela<TFMPesquisa>("TORCAMENTO");
        // Both users start with the column, so its absence later is the work of the search and not
        // of the way the grid was built.
        ASSERT_NE(j->TBGridPesqDBTableView1->columnByField("VALOR_TOTAL"), nullptr);
        procura(*j, "OBRA");
        EXPECT_EQ(achados(*j), QStringList{"OBRA"});
        // The column must be gone exactly when the user is a technical estimator; NAME columns
        // such as NOME stay for both, as the next check shows.
        EXPECT_EQ(j->TBGridPesqDBTableView1->columnByField("VALOR_TOTAL") == nullptr, tecnico);
        EXPECT_NE(j->TBGridPesqDBTableView1->columnByField("NOME"), nullptr);
        // The window uses the connection, so it goes first. The parent is then restored before
        // `tela` leaves scope, since a QObject deletes its children and would take the connection
        // with it.
        j.reset();
        conexao().setParent(dono);
    }
}

INSTANTIATE_ON_TABLE_ENGINES(VariantSearch);

}  // namespace

#include "SearchVariantsTest.moc"
