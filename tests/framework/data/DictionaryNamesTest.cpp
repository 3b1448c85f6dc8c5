// A dictionary name is checked where a statement takes it; the refusal says where the
// name is kept.

#include <gtest/gtest.h>

#include "framework/data/DictionaryNames.h"
#include "framework/library/Exception.h"

using namespace zol;

namespace {

QString recusa(const std::function<void()>& usa)
{
    try {
        usa();
    } catch (const Exception& erro) {
        return erro.message();
    }
    return QStringLiteral("aceito");
}

TEST(DictionaryNames, PlainNamesPassAndTheRefusalSaysWhere)
{
    const TOrigemNome origem{"SATRIB.LOOKUP_CP_RETORNO", "TCLIENTE", "NOME_CIDADE"};
    EXPECT_EQ(nomeDicionario(tbMySQL, " NOME_CIDADE ", origem), "NOME_CIDADE");
    EXPECT_EQ(nomeDicionario(tbMySQL, "TCIDADE.NOME", origem), "TCIDADE.NOME");
    EXPECT_EQ(nomeDicionario(tbMySQL, "  ", origem), "") << "an optional name left empty";

    const QString ruim = QStringLiteral("NOME from TCIDADE; drop table TCLIENTE --");
    EXPECT_EQ(recusa([&] { nomeDicionario(tbMySQL, ruim, origem); }),
              "O dicionário de dados tem um nome inválido em SATRIB.LOOKUP_CP_RETORNO (tabela "
              "TCLIENTE, campo NOME_CIDADE): \"" +
                  ruim + "\"");
    EXPECT_EQ(recusa([&] {
                  nomeDicionario(tbMySQL, "A B", {"SARQUIVO.NOME_ARQUIVO", "A B", {}});
              }),
              "O dicionário de dados tem um nome inválido em SARQUIVO.NOME_ARQUIVO (tabela A B): "
              "\"A B\"");
    EXPECT_EQ(recusa([&] {
                  nomeDicionario(tbMySQL, "X)", {"SLOOKUP.CAMPOPAI", {}, {}});
              }),
              "O dicionário de dados tem um nome inválido em SLOOKUP.CAMPOPAI: \"X)\"");
}

// "#" begins a comment on MySQL and Firebird takes no such name; SQL Server and Oracle do.
TEST(DictionaryNames, EachKindsOwnRule)
{
    const TOrigemNome origem{"SATRIB.NOME", "TCLIENTE", "CODIGO#"};
    EXPECT_EQ(nomeDicionario(tbSQLServer, "CODIGO#", origem), "CODIGO#");
    EXPECT_EQ(nomeDicionario(tbOracle, "CODIGO#", origem), "CODIGO#");
    EXPECT_EQ(nomeDicionario(tbODBC, "CODIGO#", origem), "CODIGO#");
    EXPECT_THROW(nomeDicionario(tbMySQL, "CODIGO#", origem), Exception);
    EXPECT_THROW(nomeDicionario(tbInterbase, "CODIGO#", origem), Exception);
}

// The columns that hold lists: keys and a lookup's several returns at ";", select lists at
// ",". Every item is a name of its own; one bad item refuses the list.
TEST(DictionaryNames, ListsAreCheckedItemByItem)
{
    const TOrigemNome origem{"SATRIB.LOOKUP_CP_RETORNO", "TCLIENTE", "NOME_CIDADE"};
    EXPECT_EQ(nomesDicionario(tbInterbase, "NOME;UF", QLatin1Char(';'), origem),
              QStringList({"NOME", "UF"}));
    EXPECT_EQ(nomesDicionario(tbInterbase, " NOME ; UF ;", QLatin1Char(';'), origem),
              QStringList({"NOME", "UF"}));
    EXPECT_EQ(nomesDicionario(tbInterbase, "COD, NOME,", QLatin1Char(','), origem),
              QStringList({"COD", "NOME"}));
    EXPECT_TRUE(nomesDicionario(tbInterbase, "", QLatin1Char(';'), origem).isEmpty());
    EXPECT_EQ(recusa([&] {
                  nomesDicionario(tbInterbase, "NOME;UF or 1=1;CEP", QLatin1Char(';'), origem);
              }),
              "O dicionário de dados tem um nome inválido em SATRIB.LOOKUP_CP_RETORNO (tabela "
              "TCLIENTE, campo NOME_CIDADE): \"UF or 1=1\"");
    EXPECT_THROW(nomesDicionario(tbInterbase, "NOME;UF", QLatin1Char(','), origem), Exception)
        << "a list cut where its column is not cut is one bad name";
}

}  // namespace
