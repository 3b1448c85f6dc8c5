#include "tests/framework/ui/tb/TBFixture.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include "framework/data/table/SearchWindows.h"
#include "framework/library/Globals.h"
#include "framework/ui/tb/TBSupport.h"
#include "tests/framework/data/DataTestUtil.h"
#include "tests/support/DictionaryDatabase.h"
#include "tests/support/TestDatabase.h"

namespace tbtest {
namespace {

using testsupport::DictionaryField;
using testsupport::DictionaryTable;

DictionaryField inteiro(const char* nome, bool chave = false)
{
    return {.name = QString::fromLatin1(nome), .type = QStringLiteral("ftInteger"), .key = chave};
}

DictionaryField texto(const char* nome, int tamanho)
{
    return {.name = QString::fromLatin1(nome), .size = tamanho};
}

QList<DictionaryTable> tabelasDosControles()
{
    DictionaryTable produto{QStringLiteral("TPRODUTO")};
    produto.fields = {inteiro("COD_EMPRESA", true), inteiro("CODIGO", true), texto("DESCRICAO", 60),
                      texto("CODIGO_NA_FABRICA", 20), texto("REFERENCIA", 20), inteiro("COD_FAMILIA"),
                      inteiro("COD_GRUPO")};
    for (int n = 1; n <= 7; ++n)
        produto.fields << DictionaryField{.name = QStringLiteral("COD_SUBGRUPO%1").arg(n), .type = QStringLiteral("ftInteger")};
    produto.fields << DictionaryField{.name = QStringLiteral("UNIDADE"), .size = 6, .mask = QStringLiteral("*!")}
                   << DictionaryField{.name = QStringLiteral("ATIVO"), .size = 1}
                   << DictionaryField{.name = QStringLiteral("CADASTRO"), .type = QStringLiteral("ftDateTime")}
                   << DictionaryField{.name = QStringLiteral("ESTOQUE"), .type = QStringLiteral("ftInteger"),
                                      .mask = QStringLiteral("###")}
                   << DictionaryField{.name = QStringLiteral("OBS"), .type = QStringLiteral("ftMemo")}
                   << DictionaryField{.name = QStringLiteral("NOME_FAMILIA"), .size = 60, .lookupTable = QStringLiteral("TFAMILIA"),
                                      .lookupReturn = QStringLiteral("NOME"),
                                      .lookupLinks = {{QStringLiteral("COD_EMPRESA"), QStringLiteral("COD_EMPRESA")},
                                                      {QStringLiteral("COD_FAMILIA"), QStringLiteral("CODIGO")}}}
                   << DictionaryField{.name = QStringLiteral("CUSTO"), .type = QStringLiteral("ftFloat"), .readOnly = true};

    DictionaryTable familia{QStringLiteral("TFAMILIA")};
    familia.fields = {inteiro("COD_EMPRESA", true), inteiro("CODIGO", true), texto("NOME", 60)};
    DictionaryTable grupo{QStringLiteral("TFAMGRP")};
    grupo.fields = {inteiro("COD_EMPRESA", true), inteiro("COD_FAMILIA", true), inteiro("CODIGO", true), texto("NOME", 60)};
    DictionaryTable sub{QStringLiteral("TFAMSUB")};
    sub.fields = {inteiro("COD_EMPRESA", true), inteiro("CODIGO", true), inteiro("COD_FAMILIA"), inteiro("COD_GRUPO"),
                  inteiro("COD_ANTERIOR"), inteiro("NIVEL"), texto("DESCRICAO", 60), texto("ABREVIACAO", 10),
                  inteiro("USAR_MONTA_DESC"), inteiro("EXIBE_PRI_NIVEL")};
    DictionaryTable plugin{QStringLiteral("TPLUGIN")};
    plugin.fields = {inteiro("COD_EMPRESA", true),
                     DictionaryField{.name = QStringLiteral("CODIGO"), .type = QStringLiteral("ftInteger"), .key = true, .increment = 1},
                     texto("NOME", 60), DictionaryField{.name = QStringLiteral("DESCRICAO"), .type = QStringLiteral("ftMemo")},
                     DictionaryField{.name = QStringLiteral("DT_ULT_MODIFICACAO"), .type = QStringLiteral("ftDateTime")}};
    return {produto, familia, grupo, sub, plugin};
}

struct Banco {
    std::unique_ptr<datatest::Installation> instalacao;
    std::unique_ptr<testsupport::TestDatabase> db;
    std::unique_ptr<testsupport::DictionaryDatabase> dicionario;
    std::unique_ptr<zol::TConnection> conexao;
};

class Ambiente : public ::testing::Environment {
public:
    static Banco& banco()
    {
        static Ambiente* ambiente = [] {
            auto* a = new Ambiente();
            ::testing::AddGlobalTestEnvironment(a);
            return a;
        }();
        if (!ambiente->banco_.conexao)
            ambiente->cria();
        return ambiente->banco_;
    }
    void TearDown() override { banco_ = {}; }

private:
    void cria()
    {
        Banco& b = banco_;
        b.instalacao = std::make_unique<datatest::Installation>();
        b.db = testsupport::createTestDatabase(testsupport::TestDatabase::Engine::Firebird);
        b.dicionario = std::make_unique<testsupport::DictionaryDatabase>(*b.db);
        b.dicionario->addSampleApplication();
        for (const DictionaryTable& t : tabelasDosControles())
            b.dicionario->addTable(t);
        b.db->execute(QStringLiteral("CREATE TABLE TFAMSUB_AUX (COD_EMPRESA INTEGER NOT NULL, COD_FAMILIA INTEGER NOT NULL, "
                                     "COD_GRUPO INTEGER NOT NULL, COD_SUBGRUPO_PAI INTEGER NOT NULL, "
                                     "COD_SUBGRUPO_FILHO INTEGER NOT NULL)"));
        b.db->execute(QStringLiteral("INSERT INTO TEMPRESA (CODIGO, NOME) VALUES (2, 'Filial')"));
        const testsupport::DatabaseLogin login = testsupport::loginFor(*b.db);
        QFile(b.instalacao->aliasFile()).open(QIODevice::WriteOnly);
        zol::TConnection().AdicionaAlias(datatest::aliasFor(login, QStringLiteral("TB")), false);
        b.conexao = std::make_unique<zol::TConnection>();
        b.conexao->setName(QStringLiteral("ConexaoTB"));
        b.conexao->set_Alias(QStringLiteral("TB"));
        b.conexao->Open();
        if (!b.conexao->Connected())
            throw std::runtime_error("the test connection did not open");
    }

    Banco banco_;
};

}  // namespace

void TBTest::SetUp()
{
    Banco& b = Ambiente::banco();
    if (b.conexao->InTransaction())
        b.conexao->Rollback();
    for (const char* t : {"TCIDADE", "TCLIENTE", "TPEDIDO", "TPEDIDO_ITENS", "TPRODUTO", "TFAMILIA", "TFAMGRP", "TFAMSUB",
                          "TFAMSUB_AUX", "TGENERAT", "TLOG_SISTEMA", "TPLUGIN"})
        b.db->execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    zol::XConexao = nullptr;
    zol::setJanelasPesquisa(nullptr);
    zol::setCorDeFocoParaTeste(true);
}

void TBTest::TearDown()
{
    zol::XConexao = nullptr;
    zol::setJanelasPesquisa(nullptr);
    zol::setCorDeFocoParaTeste(std::nullopt);
}

zol::TConnection& TBTest::conexao()
{
    return *Ambiente::banco().conexao;
}

std::unique_ptr<zol::TTB> TBTest::tabela(const QString& nome, const QString& componente)
{
    auto tb = std::make_unique<zol::TTB>(componente);
    tb->setConnection(&conexao());
    tb->setTableName(nome);
    tb->_TabelaVaziaPrimeiraExecucao = false;
    return tb;
}

void TBTest::execute(const QString& sql) const
{
    Ambiente::banco().db->execute(sql);
}

QVariant TBTest::scalar(const QString& sql) const
{
    return Ambiente::banco().db->scalar(sql);
}

void TBTest::insere(const QString& tabela, const QString& colunas, const QStringList& linhas) const
{
    for (const QString& linha : linhas)
        execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(tabela, colunas, linha.split(QLatin1Char('|')).join(QStringLiteral(", "))));
}

QStringList TBTest::mensagens() const
{
    QStringList textos;
    for (const auto& m : presenter.shown)
        textos << m.dialogo.pTexto;
    return textos;
}

QString pastaDeImagens()
{
    const QString pasta = qEnvironmentVariable("VARDECK_TEST_BINARY_DIR", QDir::currentPath()) + QStringLiteral("/screenshots");
    QDir().mkpath(pasta);
    return pasta;
}

void salvaImagem(QWidget& janela, const QString& nome)
{
    janela.grab().save(pastaDeImagens() + QLatin1Char('/') + nome + QStringLiteral(".png"));
}

}  // namespace tbtest
