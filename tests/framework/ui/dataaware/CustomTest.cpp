// The code look-up edit over real tables: the typed code checked within the company, the
// product's alternative codes, the search through a component or the standard window, and
// the return objects.

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include "framework/data/FrameworkConnection.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/library/Globals.h"
#include "framework/library/Style.h"
#include "framework/ui/dataaware/TBCustom.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/ui/TBFixture.h"

using namespace zol;
using tbtest::entra;
using tbtest::sai;
using tbtest::TBTest;

namespace {

// A search component as the interface's would be: the test says what the user picks.
class PesquisaDeTeste : public QObject, public TPesquisaComponente {
public:
    explicit PesquisaDeTeste(int tipo = -1) : tipo_(tipo) {}
    void setNomePesquisa(const QString& nome) override { nomes << nome; }
    void set_Connection(TConnection* c) override { conexao = c; }
    // The table is noted before the choice runs, because the edit takes it back after the search:
    // `tabela` is null again by the time a test looks. With no `escolha` set the key comes back
    // empty, which the edit treats as a search given up.
    TChavePesquisa ExecutaChave() override
    {
        tabelaDuranteABusca = tabela;
        return escolha ? escolha() : TChavePesquisa();
    }
    // Only the first button's action is kept; the second is dropped, though both captions are
    // recorded.
    void setBotoesUsuario(const QString& c1, const QString& c2, const TUserButtom1& b1,
                          const TUserButtom2&) override
    {
        captions = {c1, c2};
        botao1 = b1;
    }
    void set_TBEmpresa(TTB* e) override { empresa = e; }
    void set_TTBPesquisa(TTB* t) override { tabela = t; }
    void setxFiltro2(const QString& f, const TValoresCondicao& valores) override
    {
        filtro2 = f;
        valoresFiltro2 = valores;
    }
    void set_TrazerFiltrado(bool f) override { filtrado = f; }
    int TipoTelaPesquisa() const override { return tipo_; }

    std::function<TChavePesquisa()> escolha;
    QStringList nomes, captions;
    TUserButtom1 botao1;
    TConnection* conexao = nullptr;
    TTB* empresa = nullptr;
    TTB* tabela = nullptr;
    TTB* tabelaDuranteABusca = nullptr;
    QString filtro2;
    TValoresCondicao valoresFiltro2;
    bool filtrado = false;

private:
    int tipo_;
};

// The standard window: the user picks the record `escolhido` locates in `escolhas`.
class Janelas : public TJanelasPesquisa {
public:
    class Janela : public TJanelaPesquisa {
    public:
        Janela(Janelas& j, TTB* listada) : j_(j), listada_(listada) {}
        // A window given a table to list searches in that table and leaves it on the choice.
        void ShowModal() override
        {
            TTB* tabela = listada_ ? listada_ : j_.escolhas;
            // Without a listed table the window works on `escolhas`, which the test must have set,
            // since it is dereferenced below.
            if (listada_) {
                // Closing and dropping the filter before reopening lets the choice be located
                // among all the table's records, not just those an earlier filter let through.
                listada_->close();
                listada_->setFiltered(false);
                listada_->open();
            }
            // A test that sets no `escolhido`, or one that locates nothing, leaves the window as
            // if the user had cancelled.
            ok_ = j_.escolhido && j_.escolhido(*tabela);
        }
        bool xIgnorarPesquisa() const override { return false; }
        bool XOK() const override { return ok_; }
        // The same data set that ShowModal positioned, so the caller reads the chosen record from
        // its current row.
        platform::DataSet* DSXTB() override { return listada_ ? listada_ : j_.escolhas; }

    private:
        Janelas& j_;
        TTB* listada_;
        bool ok_ = false;
    };
    std::unique_ptr<TJanelaPesquisa> criaPesquisa(TTB& tabela,
                                                  const TParametrosPesquisa& p) override
    {
        tabelas << tabela.TableName();
        parametros << p;
        // The window keeps a reference to this object, so the Janelas must outlive every window it
        // hands out.
        return std::make_unique<Janela>(*this, p.tabelaPesquisa);
    }
    std::unique_ptr<TJanelaPesquisaAvancada> criaPesquisaAvancada(TTB&, const QString&) override
    {
        return nullptr;
    }
    std::unique_ptr<QObject> criaPesquisaTela(int tipo, TConnection* conexao, TTB* empresa) override
    {
        // Ownership goes to the caller; `produto` is only a borrowed pointer, good for as long as
        // the caller keeps the search.
        auto p = std::make_unique<PesquisaDeTeste>(tipo);
        p->set_Connection(conexao);
        p->set_TBEmpresa(empresa);
        produto = p.get();
        // Copied at creation, so a test has to set `escolhaProduto` before the search is opened.
        p->escolha = escolhaProduto;
        return p;
    }

    TTB* escolhas = nullptr;
    std::function<bool(TTB&)> escolhido;
    std::function<TChavePesquisa()> escolhaProduto;
    PesquisaDeTeste* produto = nullptr;
    QStringList tabelas;
    QList<TParametrosPesquisa> parametros;
};

// Fixture with one order in company 1 and a look-up edit bound to its client column. The edit
// borrows the connection, the company table and the data source, and the tests change its
// properties from this common start.
class Custom : public TBTest {
protected:
    void SetUp() override
    {
        TBTest::SetUp();
        // Code 5 exists only in company 2, so it separates a check within the company from one
        // over the whole table. The doubled quote is SQL's way to store O'Brien.
        insere("TCLIENTE", "COD_EMPRESA, CODIGO, NOME",
               {"1|1|'Ana'", "1|2|'O''Brien'", "2|5|'Bia'"});
        insere("TCIDADE", "CODIGO, NOME, UF", {"7|'Campinas'|'SP'"});
        // ABC-1 belongs to product 10 alone, while R2 is the reference of both 11 and 12, which
        // gives one unambiguous code and one duplicate.
        insere("TPRODUTO", "COD_EMPRESA, CODIGO, DESCRICAO, CODIGO_NA_FABRICA, REFERENCIA",
               {"1|10|'Parafuso'|'ABC-1'|'R1'", "1|11|'Porca'|'ABC-2'|'R2'",
                "1|12|'Arruela'|'XYZ'|'R2'"});
        insere("TPEDIDO", "COD_EMPRESA, CODIGO, COD_CLIENTE", {"1|100|NULL"});
        empresa = tabela("TEMPRESA");
        empresa->setIndexFieldNames("CODIGO");
        empresa->open();
        // The record the company table stands on is the current company; here it is 1.
        empresa->locate("CODIGO", 1);
        pedidos = tabela("TPEDIDO");
        pedidos->setIndexFieldNames("COD_EMPRESA;CODIGO");
        pedidos->open();
        ds.setDataSet(pedidos.get());
        edit = std::make_unique<TTBCustom>();
        edit->setObjectName("edCliente");
        edit->setConnection(&conexao());
        edit->_TBEmpresa = empresa.get();
        edit->set_CampoRetorno("codigo");
        // Comes after setConnection because naming the table builds XTb at once only when a
        // connection is there; otherwise just the name is held.
        edit->set_NomeTabela("TCLIENTE");
        edit->setDataSource(&ds);
        edit->setDataField("COD_CLIENTE");
    }
    void TearDown() override
    {
        // The edit goes first, as it still points at the data source and the company table; the
        // data source then lets go of the orders before they are destroyed.
        edit.reset();
        ds.setDataSet(nullptr);
        pedidos.reset();
        empresa.reset();
        TBTest::TearDown();
    }

    // The user types `codigo` into the edit of a record being edited and leaves it.
    void digitaESai(const QString& codigo)
    {
        // The record is never posted between calls, so a second call in the same test finds it
        // already in edit state and must not start again.
        if (pedidos->state() == platform::DataSetState::Browse)
            pedidos->edit();
        entra(*edit);
        edit->setText(codigo);
        // QLineEdit raises textEdited only for the user's typing, not for setText, so the signal
        // is sent by hand to make the edit see a change.
        emit edit->textEdited(codigo);
        sai(*edit);
    }
    QString cliente() const { return pedidos->fieldByName("COD_CLIENTE").asString(); }

    std::unique_ptr<TTB> empresa, pedidos;
    TDS ds;
    std::unique_ptr<TTBCustom> edit;
};

TEST_F(Custom, TableNamesLoseTheirFileEndings)
{
    // Both endings go from "TCLIENTE.ADT.DB", not just the last. The property itself keeps the
    // whole name in capitals; only the table drops the endings.
    for (auto [nome, tabela] : {std::pair{"tcliente.db", "TCLIENTE"},
                                {"TCLIENTE.ADT.DB", "TCLIENTE"},
                                {"tcidade", "TCIDADE"}}) {
        TTBCustom outro;
        outro.setConnection(&conexao());
        outro.set_NomeTabela(nome);
        ASSERT_TRUE(outro.XTb);
        EXPECT_EQ(outro.XTb->TableName(), tabela);
        EXPECT_EQ(outro._NomeTabela(), QString(nome).toUpper());
        outro.set_NomeTabela("TPRODUTO");
        EXPECT_EQ(outro.XTb->TableName(), tabela) << "once built, the name no longer changes";
    }
    // With no connection the name is kept, in capitals, but no table is built until CriaTabela is
    // called with a connection at hand.
    TTBCustom semConexao;
    semConexao.set_NomeTabela("tcliente");
    EXPECT_EQ(semConexao._NomeTabela(), "TCLIENTE");
    EXPECT_FALSE(semConexao.XTb);

    // The library's connection, once there, is the one every look-up edit uses.
    TConnection outra;
    // With the global connection set, the one passed to setConnection is passed over, even though
    // it was given explicitly.
    XConexao = &conexao();
    semConexao.setConnection(&outra);
    EXPECT_EQ(semConexao.Connection(), &conexao());
    semConexao.CriaTabela();
    ASSERT_TRUE(semConexao.XTb);
    EXPECT_EQ(semConexao.XTb->TableName(), "TCLIENTE");
}

TEST_F(Custom, TypedCodeIsCheckedWithinTheCompany)
{
    edit->_Obrigatorio = true;
    // Client 2 exists in company 1, so the code passes the check and reaches the order without a
    // message.
    digitaESai("2");
    EXPECT_EQ(cliente(), "2");
    EXPECT_TRUE(mensagens().isEmpty());

    digitaESai("5");
    EXPECT_EQ(mensagens(), QStringList({"Código não encontrado!"}))
        << "code 5 is another company's";
    // The rejected code clears the field as well as the text: the 2 accepted just before does not
    // stay behind in the record.
    EXPECT_TRUE(pedidos->fieldByName("COD_CLIENTE").isNull());
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(edit->palette().color(QPalette::Base), toQColor(clCorHint))
        << "a rejected code skips the leave colours";

    edit->set_Mensagem("Cliente inexistente");
    digitaESai("abc");
    EXPECT_EQ(mensagens().last(), "Cliente inexistente");
    // A message of blanks counts as none and brings the default text back.
    edit->set_Mensagem("  ");
    EXPECT_EQ(edit->_Mensagem(), "Código não encontrado!");
}

TEST_F(Custom, WithoutValidationAnyCodeIsKept)
{
    // No client has code 999, but `_Obrigatorio` was not turned on, so no look-up stands in the
    // way and the field takes the text as typed. The leave colour is set too, unlike after a
    // rejection.
    digitaESai("999");
    EXPECT_EQ(cliente(), "999");
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_EQ(edit->palette().color(QPalette::Base), toQColor(clCorDigitacao));
}

TEST_F(Custom, ValidationWithoutAReturnFieldTellsTheProgrammers)
{
    // Set up like the fixture's edit but without set_CampoRetorno: the check has no column to
    // compare the typed code with, so it warns instead of searching.
    TTBCustom semRetorno;
    semRetorno.setConnection(&conexao());
    semRetorno._TBEmpresa = empresa.get();
    semRetorno.set_NomeTabela("TCLIENTE");
    semRetorno._Obrigatorio = true;
    semRetorno.setText("1");
    sai(semRetorno);
    EXPECT_EQ(
        mensagens(),
        QStringList(
            {"Caro usuario.\rFavor avisar os programadores do aparecimento desta menssagem.\r\r"
             "Não foi colocado \"código de retorno\""}));
    // Unlike a code that is not found, a missing return field leaves the typed text alone.
    EXPECT_EQ(semRetorno.text(), "1");
}

TEST_F(Custom, ATypedApostropheIsComparedAsText)
{
    edit->_Obrigatorio = true;
    // The return field is also the column the typed text is checked against, so here a name is
    // looked up instead of a code.
    edit->set_CampoRetorno("NOME");
    edit->setDataField("NOME_CLIENTE");
    digitaESai("O'Brien");
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join("|").toStdString();
    // The look-up leaves its table on the record it found: O'Brien is client 2.
    EXPECT_EQ(edit->XTb->fieldByName("CODIGO").asInteger(), 2);

    // Spliced into a quoted SQL literal, this text would close the quote and add a condition that
    // holds for every row. The not-found message shows that it was compared as one value.
    digitaESai("x' or '1'='1");
    EXPECT_EQ(mensagens(), QStringList({"Código não encontrado!"}));
}

TEST_F(Custom, CompanyTableIsNeededOnlyForCompanyScopedTables)
{
    edit->_Obrigatorio = true;
    // TCLIENTE is searched by company and code, so without the company table the key cannot be
    // made; the message names the edit by its object name.
    edit->_TBEmpresa = nullptr;
    digitaESai("1");
    EXPECT_EQ(mensagens(),
              QStringList({"Propriedade _TBEmpresa do TTBCustom \"edCliente\" está vazia!"}));

    TTBCustom cidade;
    cidade.setConnection(&conexao());
    // The index holds no company column, so this edit needs no `_TBEmpresa`.
    cidade.set_IndiceTabelaPesquisa("codigo");
    cidade.set_CampoRetorno("codigo");
    cidade.set_NomeTabela("TCIDADE");
    cidade._Obrigatorio = true;
    QLineEdit nome;
    cidade.set_CampoRetorno2("NOME");
    cidade.set_ObjetoRetorno2(&nome);
    cidade.setText("7");
    sai(cidade);
    // The single message is the one from the client edit above; the city raised none.
    EXPECT_EQ(mensagens().size(), 1) << mensagens().join("|").toStdString();
    EXPECT_EQ(nome.text(), "Campinas");
}

TEST_F(Custom, ProductCodesFromTheMakerOrTheReference)
{
    // Declared before the edit that borrows it, so it is destroyed after it.
    PesquisaDeTeste produto(0);
    edit->XTb.reset();
    TTBCustom pecas;
    pecas.setConnection(&conexao());
    pecas._TBEmpresa = empresa.get();
    pecas.set_CampoRetorno("codigo");
    pecas.set_NomeTabela("TPRODUTO");
    pecas.set_Pesquisa(&produto);
    pecas.setDataSource(&ds);
    // The order has no product column here; the client column simply receives the product's code.
    pecas.setDataField("COD_CLIENTE");
    pedidos->edit();

    // Typed in small letters while the table holds ABC-1. The field must end with the product's
    // own code, 10, and not with the text typed.
    pecas.setText("abc-1");
    emit pecas.textEdited(pecas.text());
    sai(pecas);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join("|").toStdString();
    EXPECT_EQ(cliente(), "10") << "the maker's code found the product";

    // R2 fits products 11 and 12. The edit does not pick one of them: it warns and empties the
    // field, which held 10 from the step before.
    pecas.setText("r2");
    emit pecas.textEdited(pecas.text());
    sai(pecas);
    EXPECT_EQ(mensagens(),
              QStringList(
                  {"\"Número da Peça no Fabricante\" ou \"Referência\" cadastrado em duplicidade. "
                   "Acesse a pesquisa para selecionar o correto"}));
    EXPECT_TRUE(pedidos->fieldByName("COD_CLIENTE").isNull());
}

TEST_F(Custom, SearchComponentChoosesTheRecord)
{
    PesquisaDeTeste pesquisa;
    edit->set_Pesquisa(&pesquisa);
    EXPECT_EQ(pesquisa.conexao, &conexao());
    edit->set_UserCaption1("novo");
    edit->set_CampoRetorno2("NOME");
    QLabel nome;
    edit->set_ObjetoRetorno2(&nome);
    // Nothing in this test sets the flag directly; the set-up calls above have turned the check
    // on.
    EXPECT_TRUE(edit->_Obrigatorio);
    QList<bool> fechamentos;
    edit->CloseUp = [&](QObject*, bool aceito) { fechamentos << aceito; };

    // The fixture's data source does not put a browsing record into edit state by itself, and
    // DropDown would then run no search.
    pedidos->edit();
    // The values follow the index order, company then code, so {1, 2} is client 2 of company 1.
    pesquisa.escolha = [] { return TChavePesquisa{{1, 2}, "1;2"}; };
    edit->DropDown();
    // No search name was given to the edit, so the component gets one empty name.
    EXPECT_EQ(pesquisa.nomes, QStringList({""}));
    EXPECT_EQ(pesquisa.captions, QStringList({"NOVO", ""}));
    EXPECT_EQ(pesquisa.tabelaDuranteABusca, edit->XTb.get());
    EXPECT_EQ(pesquisa.tabela, nullptr) << "the search table is handed back";
    EXPECT_TRUE(edit->PesquisaOK);
    EXPECT_EQ(cliente(), "2");
    EXPECT_EQ(edit->_Retorno(), "2");
    EXPECT_EQ(edit->_Retorno2(), "O'Brien");
    EXPECT_EQ(nome.text(), "O'Brien");

    // An empty key means the user gave up: CloseUp still fires, with false, and the client chosen
    // before stays in the record.
    pesquisa.escolha = [] { return TChavePesquisa(); };
    edit->DropDown();
    EXPECT_FALSE(edit->PesquisaOK);
    EXPECT_EQ(fechamentos, QList<bool>({true, false}));
    EXPECT_EQ(cliente(), "2");
}

// The component's key is the record's values: a code holding ";" is one value, and the edit
// takes the record chosen, not one that a split text would name.
TEST_F(Custom, AChosenKeyHoldingASemicolonLandsOnItsRecord)
{
    // Splitting "A;B" would give A and B, which are both brands of their own, so a wrong split
    // lands on a real record and shows up as the wrong name.
    insere("TMARCA", "COD_EMPRESA, SIGLA, NOME",
           {"1|'A'|'Marca A'", "1|'A;B'|'Marcas A e B'", "1|'B'|'Marca B'"});
    TTBCustom marca;
    marca.setConnection(&conexao());
    marca._TBEmpresa = empresa.get();
    marca.set_CampoRetorno("SIGLA");
    marca.set_CampoRetorno2("NOME");
    marca.set_IndiceTabelaPesquisa("COD_EMPRESA;SIGLA");
    marca.set_NomeTabela("TMARCA");
    PesquisaDeTeste pesquisa;
    marca.set_Pesquisa(&pesquisa);
    // A;B comes twice with B in between, so the last pass has to move the table back and cannot
    // succeed by staying where it was.
    for (const auto& [sigla, nome] :
         {std::pair{"A;B", "Marcas A e B"}, {"B", "Marca B"}, {"A;B", "Marcas A e B"}}) {
        SCOPED_TRACE(sigla);
        pesquisa.escolha = [sigla] {
            // The text form reads "1;A;B", three parts for a key of two columns; only the list of
            // values tells the columns apart.
            return TChavePesquisa{{1, QString::fromLatin1(sigla)}, QStringLiteral("1;") + sigla};
        };
        marca.DropDown();
        EXPECT_TRUE(marca.PesquisaOK);
        EXPECT_EQ(marca.text(), sigla);
        EXPECT_EQ(marca._Retorno(), sigla);
        EXPECT_EQ(marca._Retorno2(), nome);
    }
}

// The search table's second condition reaches the component with the values of the
// placeholders it names, and only those, so that the component's statement binds them.
TEST_F(Custom, TheSecondConditionReachesTheComponentWithItsValues)
{
    PesquisaDeTeste pesquisa;
    edit->set_Pesquisa(&pesquisa);
    edit->CriaTabela();
    ASSERT_TRUE(edit->XTb);
    // Registers the value with the table and returns the placeholder to write into a condition.
    const QString nome = edit->XTb->ParametroCondicao("O'Brien");
    // A second placeholder, for 7, used only in the main filter; it must not travel with the
    // second condition.
    edit->XTb->setFilter("CODIGO <> " + edit->XTb->ParametroCondicao(7));
    edit->XTb->_Filtro2 = "NOME <> " + nome;
    pesquisa.escolha = [] { return TChavePesquisa{{1, 1}, "1;1"}; };
    pedidos->edit();
    edit->DropDown();
    EXPECT_EQ(pesquisa.filtro2, "NOME <> " + nome);
    // The values are keyed by the placeholder's name without its leading character, hence mid(1).
    // The 7 is absent because `_Filtro2` does not mention it.
    EXPECT_EQ(pesquisa.valoresFiltro2,
              TValoresCondicao({{nome.mid(1), QVariant(QStringLiteral("O'Brien"))}}));
    EXPECT_EQ(cliente(), "1");
}

TEST_F(Custom, WithoutAComponentTheTablesSearchWindowOpens)
{
    Janelas janelas;
    auto escolhas = tabela("TCLIENTE");
    escolhas->setIndexFieldNames("COD_EMPRESA;CODIGO");
    escolhas->open();
    janelas.escolhas = escolhas.get();
    janelas.escolhido = [](TTB& t) { return t.locate("NOME", "Ana"); };
    // The result is held in a local until the end of the test, past the last DropDown that needs
    // the windows.
    const auto instaladas = janelasPesquisaHook().install(&janelas);

    pedidos->edit();
    edit->DropDown();
    EXPECT_EQ(janelas.tabelas, QStringList({"TCLIENTE"}));
    // Asserted, not just expected, because the next line indexes the list.
    ASSERT_EQ(janelas.parametros.size(), 1);
    EXPECT_EQ(janelas.parametros[0].codEmpresa, QVariant(1));
    EXPECT_TRUE(edit->PesquisaOK);
    EXPECT_EQ(cliente(), "1");

    // The product table without a component of its own uses the interface's product search.
    TTBCustom pecas;
    pecas.setConnection(&conexao());
    pecas._TBEmpresa = empresa.get();
    pecas.set_NomeTabela("TPRODUTO");
    pecas.setDataSource(&ds);
    pecas.setDataField("COD_CLIENTE");
    // Set before DropDown, since the search copies it when it is created. The key names product 12
    // of company 1.
    janelas.escolhaProduto = [] { return TChavePesquisa{{1, 12}, "1;12"}; };
    pecas.DropDown();
    EXPECT_EQ(cliente(), "12");
    EXPECT_EQ(pecas._Pesquisa(), nullptr) << "the product search lived for that search only";
}

TEST_F(Custom, BrowsingRecordThatDoesNotEditItselfRunsNoSearch)
{
    PesquisaDeTeste pesquisa;
    int buscas = 0;
    pesquisa.escolha = [&] {
        ++buscas;
        return TChavePesquisa{{1, 1}, "1;1"};
    };
    edit->set_Pesquisa(&pesquisa);
    // The order is only being browsed and the fixture's data source leaves it so; a choice would
    // have nowhere to go, and the user is not asked for one.
    edit->DropDown();
    EXPECT_EQ(buscas, 0);
    EXPECT_EQ(pedidos->state(), platform::DataSetState::Browse);

    // A plain DataSource puts the record into edit state on demand, which is the one difference
    // from the first half of the test.
    platform::DataSource automatica(pedidos.get());
    edit->setDataSource(&automatica);
    edit->DropDown();
    EXPECT_EQ(buscas, 1);
    EXPECT_EQ(pedidos->state(), platform::DataSetState::Edit);
    // Drops the client just taken and returns the order to browsing.
    pedidos->cancel();
}

TEST_F(Custom, ReturnObjectsAreTextEditsOrLabels)
{
    QPushButton botao;
    // A button is neither a text edit nor a label: it is refused, and the check stays off.
    edit->set_ObjetoRetorno(&botao);
    EXPECT_EQ(edit->_ObjetoRetorno(), nullptr);
    EXPECT_FALSE(edit->_Obrigatorio);
    // Accepting the object turns the check on and makes the target display only: read-only,
    // emptied of its old text and in the background colour.
    QLineEdit texto("antes");
    edit->set_ObjetoRetorno(&texto);
    EXPECT_EQ(edit->_ObjetoRetorno(), &texto);
    EXPECT_TRUE(edit->_Obrigatorio);
    EXPECT_TRUE(texto.isReadOnly());
    EXPECT_EQ(texto.text(), "");
    EXPECT_EQ(texto.palette().color(QPalette::Base), toQColor(clCorFundo));
}

TEST_F(Custom, Screenshot)
{
    QWidget janela;
    auto* form = new QFormLayout(&janela);
    edit->setParent(&janela);
    auto* nome = new QLineEdit;
    edit->set_CampoRetorno2("NOME");
    edit->set_ObjetoRetorno2(nome);
    form->addRow("Cliente", edit.get());
    form->addRow("Nome", nome);
    digitaESai("1");
    janela.resize(360, 80);
    janela.show();
    tbtest::salvaImagem(janela, "tb_custom");
    EXPECT_EQ(nome->text(), "Ana");
    // A QWidget deletes its children, but the fixture's unique_ptr owns this edit; taking it out
    // before `janela` goes avoids a second delete in TearDown.
    edit->setParent(nullptr);
}

}  // namespace
