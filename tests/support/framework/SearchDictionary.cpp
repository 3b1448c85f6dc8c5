/*
 * Marks the sample application's orders, items and contacts as searchable in the data dictionary,
 * then supplies a small known set of orders to search. Both functions only hand SQL to the
 * `execute` callback, so the caller decides which database receives it. preparaDicionario() has to
 * run first, since it creates the TPEDIDO_ITENS_ENTREGA table that pedidosDeExemplo() empties and
 * fills.
 */
#include "tests/support/framework/SearchDictionary.h"

#include <QSet>

namespace filtertest {

void preparaDicionario(int banco, const Executa& execute)
{
    // Lasts for the whole run. A second pass with the same `banco` would repeat the CREATE TABLE
    // below for a table that already exists, so two databases must not share a number: the second
    // would be left unprepared.
    static QSet<int> prontos;
    if (prontos.contains(banco))
        return;
    prontos.insert(banco);
    execute(
        "UPDATE SARQUIVO SET PESQUISA_AVANCADA = 1 WHERE NOME_ARQUIVO IN ('TPEDIDO', "
        "'TPEDIDO_ITENS', 'TCONTATO')");
    execute("UPDATE SADMMOD SET PESQUISA_AVANCADA = 1 WHERE CODIGO = 'VEN'");
    execute("UPDATE SATRIB SET PRINCIPAL = 1 WHERE ARQUIVO = 'TPEDIDO' AND NOME = 'NOME_CLIENTE'");
    execute(
        "UPDATE SATRIB SET PESQUISA_VISIVEL = 0 WHERE (ARQUIVO = 'TPEDIDO' AND NOME = "
        "'COD_EMPRESA') OR "
        "(ARQUIVO = 'TPEDIDO_ITENS' AND NOME IN ('COD_EMPRESA', 'COD_PEDIDO', 'SEQUENCIA', "
        "'VALOR_UNITARIO'))");
    // Adds only the dictionary row; no statement here gives TPEDIDO itself such a column.
    execute(
        "INSERT INTO SATRIB (ARQUIVO, NOME, SEQUENCIA, DISCRIMINACAO, TIPO, PESQUISA_VISIVEL, "
        "SEQUENCIA_PESQUISA, "
        "PRINCIPAL) VALUES ('TPEDIDO', 'ANEXO', 7, 'Anexo', 'ftBlob', 1, 7, 1)");
    execute(
        "CREATE TABLE TPEDIDO_ITENS_ENTREGA (COD_EMPRESA INTEGER NOT NULL, COD_PEDIDO INTEGER NOT "
        "NULL, "
        "SEQUENCIA_ITEM INTEGER NOT NULL, ENTREGUE VARCHAR(1), SITUACAO VARCHAR(1), "
        "PRIMARY KEY (COD_EMPRESA, COD_PEDIDO, SEQUENCIA_ITEM))");
    execute(
        "INSERT INTO SARQUIVO (NOME_ARQUIVO, VERSAO, PESQUISA_AVANCADA, ARQUIVO_PAI, "
        "DESCRICAO_TABELA) VALUES "
        "('TPEDIDO_ITENS_ENTREGA', 1, 1, 'TPEDIDO_ITENS', 'Entregas')");
    // One link per key column joins a delivery to its item. Each string holds the parent field,
    // then the child field; only the third pair differs in name, SEQUENCIA of the item matching
    // SEQUENCIA_ITEM of the delivery.
    for (const char* ligacao : {"'COD_EMPRESA', 'COD_EMPRESA'", "'COD_PEDIDO', 'COD_PEDIDO'",
                                "'SEQUENCIA', 'SEQUENCIA_ITEM'"})
        execute(QStringLiteral("INSERT INTO SARQ_RELACIONA_PAI (ARQUIVO_PAI, ARQUIVO_FILHO, "
                               "CAMPO_PAI, CAMPO_FILHO) VALUES "
                               "('TPEDIDO_ITENS', 'TPEDIDO_ITENS_ENTREGA', %1)")
                    .arg(ligacao));
    execute(
        "INSERT INTO SATRIB (ARQUIVO, NOME, SEQUENCIA, DISCRIMINACAO, TIPO, PESQUISA_VISIVEL, "
        "SEQUENCIA_PESQUISA, "
        "TIPO_CONTROLE, PROPRIEDADE_CONTROLE, PRINCIPAL) VALUES ('TPEDIDO_ITENS_ENTREGA', "
        "'ENTREGUE', 1, 'Entregue', "
        "'ftString', 1, 1, 'CheckBox', 'S;N', 0)");
    execute(
        "INSERT INTO SATRIB (ARQUIVO, NOME, SEQUENCIA, DISCRIMINACAO, TIPO, PESQUISA_VISIVEL, "
        "SEQUENCIA_PESQUISA, "
        "TIPO_CONTROLE, PRINCIPAL) VALUES ('TPEDIDO_ITENS_ENTREGA', 'SITUACAO', 2, 'Situação', "
        "'ftString', 1, 2, "
        "'Lista', 0)");
    // Shown text first, stored value second: a delivery whose SITUACAO is 'P' corresponds to
    // 'Pendente'.
    for (const char* item : {"'Pendente', 'P'", "'Entregue', 'E'"})
        execute(QStringLiteral("INSERT INTO SLISTA_CONTROLE (ARQUIVO, CAMPO, TEXTO, VALOR) VALUES "
                               "('TPEDIDO_ITENS_ENTREGA', 'SITUACAO', %1)")
                    .arg(item));
}

// Clears only the deliveries, whose primary key would reject the same rows twice. Orders and items
// are expected to be empty already: TableTest::SetUp() empties those two tables but not this one.
void pedidosDeExemplo(const Executa& execute)
{
    execute("DELETE FROM TPEDIDO_ITENS_ENTREGA");
    for (const char* linha :
         {"1, 1, 10, '2026-02-10 09:30:00', 100, 'Ana Souza'",
          "1, 2, 11, '2026-03-01 00:00:00', 50, 'Rui LIMA'",
          "5, 3, 12, '2026-02-20 00:00:00', 70, NULL", "1, 4, 12, '2026-04-01 00:00:00', 20, ''"})
        execute(QStringLiteral("INSERT INTO TPEDIDO (COD_EMPRESA, CODIGO, COD_CLIENTE, DATA, "
                               "TOTAL, NOME_CLIENTE) VALUES (%1)")
                    .arg(linha));
    for (const char* linha :
         {"1, 1, 1, 'Parafuso', 10", "1, 1, 2, 'Porca', 5", "1, 2, 1, 'Arruela', 3"})
        execute(QStringLiteral("INSERT INTO TPEDIDO_ITENS (COD_EMPRESA, COD_PEDIDO, SEQUENCIA, "
                               "PRODUTO, QUANTIDADE) VALUES (%1)")
                    .arg(linha));
    // Item 2 of order 1 ('Porca') gets no delivery, so the data also holds an item without a
    // grandchild row.
    for (const char* linha : {"1, 1, 1, 'S', 'E'", "1, 2, 1, 'N', 'P'"})
        execute(QStringLiteral("INSERT INTO TPEDIDO_ITENS_ENTREGA (COD_EMPRESA, COD_PEDIDO, "
                               "SEQUENCIA_ITEM, ENTREGUE, "
                               "SITUACAO) VALUES (%1)")
                    .arg(linha));
}

}  // namespace filtertest
