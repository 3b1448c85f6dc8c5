// User-defined fields of screens from tcampo_personalizado, on each engine.

#include <QLineEdit>
#include <algorithm>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/library/Globals.h"
#include "framework/ui/tela/CamposPersonalizados.h"
#include "framework/ui/tela/DataSourceComponent.h"
#include "framework/ui/tela/Tela.h"
#include "tests/framework/data/table/TableFixture.h"

using namespace zol;
using tabletest::TableTest;

namespace {

[[maybe_unused]] const bool tabelaCriada = tabletest::adicionaTabelas([](testsupport::DictionaryDatabase& d) { d.addUserFieldsTable(); });

class UserFields : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        execute("DELETE FROM tcampo_personalizado");
    }

    void campo(const QString& form, const QString& dataSource, const QString& referencia, int posicao,
               const QString& nome, int publicado = 1)
    {
        auto literal = [](QString texto) { return "'" + texto.replace("'", "''") + "'"; };
        execute(QStringLiteral("INSERT INTO tcampo_personalizado (codigo, form, data_source, referencia, posicao, campo, "
                               "publicado) VALUES (%1, %2, %3, %4, %5, %6, %7)")
                    .arg(++codigo)
                    .arg(literal(form), literal(dataSource), literal(referencia))
                    .arg(posicao)
                    .arg(literal(nome))
                    .arg(publicado));
    }

    int codigo = 0;
};

TEST_P(UserFields, ReadsThePublishedRowsOfTheScreen)
{
    campo("FMClientes", "FMClientes.DSClientes", "EdNome", 0, "LIMITE");
    campo("FMClientes", "FMClientes.DSClientes", "EdNome", 1, "OBS", 0);
    campo("FMPedidos", "FMPedidos.DSPedidos", "EdCliente", 1, "DATA");
    campo("FMClientes", "FMClientes.DSClientes", "EdCidade", 1, "DATA_CADASTRO");

    QList<TCampoPersonalizado> campos = LeCamposPersonalizados(conexao(), "FMClientes");
    std::sort(campos.begin(), campos.end(), [](const auto& a, const auto& b) { return a.campo < b.campo; });
    ASSERT_EQ(campos.size(), 2);
    EXPECT_EQ(campos[0].campo, "DATA_CADASTRO");
    EXPECT_EQ(campos[0].referencia, "EdCidade");
    EXPECT_EQ(campos[0].posicao, 1);
    EXPECT_EQ(campos[1].campo, "LIMITE");
    EXPECT_EQ(campos[1].data_source, "FMClientes.DSClientes");
    EXPECT_EQ(campos[1].posicao, 0);
}

TEST_P(UserFields, TheScreenNameIsAValueNotPartOfTheStatement)
{
    campo("FM'Aspas", "FM'Aspas.DS", "Ed", 0, "NOME");
    campo("FMClientes", "FMClientes.DSClientes", "EdNome", 0, "LIMITE");
    ASSERT_EQ(LeCamposPersonalizados(conexao(), "FM'Aspas").size(), 1);
    EXPECT_TRUE(LeCamposPersonalizados(conexao(), "x' OR '1'='1").isEmpty());
}

INSTANTIATE_ON_TABLE_ENGINES(UserFields);

}  // namespace
