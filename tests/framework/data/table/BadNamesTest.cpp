// A dictionary name that is not a plain name fails the statements built from it and
// nothing else.

#include <memory>

#include "framework/data/QEPConnection.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/TableFixture.h"

using namespace zol;
using tabletest::TableTest;

namespace {

using BadNames = TableTest;

const QString kRuim = QStringLiteral("NOME from TCLIENTE where 1=1 --");

// The connection opens on a dictionary that holds a bad name and a lookup returning two
// columns (";"); the other tables open and post, the lookup reads both columns, and the
// lookup with the bad name fails with where the name is kept, before the database sees it.
TEST_P(BadNames, ABadNameFailsItsOwnStatementOnly)
{
    const int versao = scalar("select versao from SISTEMA").toInt();
    execute(
        "update SATRIB set LOOKUP_CP_RETORNO = 'NOME;UF' where ARQUIVO = 'TCLIENTE' and "
        "NOME = 'NOME_CIDADE'");
    execute("update SATRIB set LOOKUP_CP_RETORNO = '" + kRuim +
            "' where ARQUIVO = 'TPEDIDO' and NOME = 'NOME_CLIENTE'");
    std::shared_ptr<void> restaura(nullptr, [&](void*) {
        execute(
            "update SATRIB set LOOKUP_CP_RETORNO = 'NOME' where (ARQUIVO = 'TCLIENTE' and "
            "NOME = 'NOME_CIDADE') or (ARQUIVO = 'TPEDIDO' and NOME = 'NOME_CLIENTE')");
        dicionario().setVersion(versao);
        XTabelasSistema.clear();
        conexao().CarregarTabelasSistema();
    });
    dicionario().setVersion(versao + 100);  // no cache for it: the load reads the tables
    XTabelasSistema.clear();

    TConnection nova;
    nova.set_Alias(alias());
    nova.Open();
    ASSERT_TRUE(nova.Connected());
    EXPECT_TRUE(presenter.shown.isEmpty()) << presenter.shown.value(0).dialogo.pTexto.toStdString();
    ASSERT_GE(TQEPConnection::PosCampo("TPEDIDO", "NOME_CLIENTE"), 0);
    auto tabelaDaNova = [&](const QString& nome) {
        auto tb = std::make_unique<TTB>();
        tb->setConnection(&nova);
        tb->setTableName(nome);
        tb->_TabelaVaziaPrimeiraExecucao = false;
        tb->open();
        return tb;
    };

    cidades({"1|Campinas|SP"});
    auto cidade = tabelaDaNova("TCIDADE");
    cidade->append();
    cidade->fieldByName("CODIGO").setAsInteger(2);
    cidade->fieldByName("NOME").setAsString("Recife");
    cidade->post();
    EXPECT_EQ(count("TCIDADE"), 2);

    auto cliente = tabelaDaNova("TCLIENTE");
    cliente->append();
    cliente->fieldByName("COD_EMPRESA").setAsInteger(1);
    cliente->fieldByName("CODIGO").setAsInteger(1);
    cliente->fieldByName("NOME").setAsString("Ana");
    cliente->fieldByName("COD_CIDADE").setAsInteger(1);
    EXPECT_EQ(cliente->fieldByName("NOME_CIDADE").asString(), "Campinas");
    const TLookupList& lookup = cliente->XVarLookup().front();
    ASSERT_EQ(lookup.nomeCampo, "NOME_CIDADE");
    EXPECT_EQ(lookup.valor_retorno, QVariant(QVariantList{"Campinas", "SP"}));
    EXPECT_EQ(cliente->fieldByName("UF_CIDADE").asString(), "SP") << "its neighbour keeps its own";
    cliente->post();
    EXPECT_EQ(count("TCLIENTE"), 1);

    auto pedido = tabelaDaNova("TPEDIDO");
    pedido->append();
    pedido->fieldByName("COD_EMPRESA").setAsInteger(1);
    pedido->fieldByName("CODIGO").setAsInteger(1);
    try {
        pedido->fieldByName("COD_CLIENTE").setAsInteger(1);
        ADD_FAILURE() << "the name reached the statement";
    } catch (const Exception& erro) {
        EXPECT_EQ(erro.message(),
                  "O dicionário de dados tem um nome inválido em SATRIB.LOOKUP_CP_RETORNO (tabela "
                  "TPEDIDO, campo NOME_CLIENTE): \"" +
                      kRuim + "\"");
    }
    pedido->cancel();
    EXPECT_EQ(count("TPEDIDO"), 0);
    EXPECT_EQ(count("TCLIENTE"), 1);
}

INSTANTIATE_ON_TABLE_ENGINES(BadNames);

}  // namespace
