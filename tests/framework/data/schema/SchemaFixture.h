#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "tests/support/framework/TableFixture.h"

namespace schematest {

// A dictionary row of a test's own table.
struct Coluna {
    const char* nome;
    const char* tipo;
    int tamanho = 0;
    bool chave = false;
    const char* padrao = "";
    const char* lookupArquivo = "";
    const char* lookupRetorno = "";
    bool atualizaLookup = false;
};

// The table tests' databases, with the dictionary rows of tables a test makes for itself.
class SchemaTest : public tabletest::TableTest {
protected:
    // The SATRIB rows of a table, replacing any it had.
    void dicionario(const QString& tabela, const QList<Coluna>& colunas) const
    {
        execute("DELETE FROM SATRIB WHERE ARQUIVO = '" + tabela + "'");
        execute("DELETE FROM SLOOKUP WHERE ARQUIVO = '" + tabela + "'");
        int sequencia = 0;
        for (const Coluna& c : colunas)
            execute(QString("INSERT INTO SATRIB (ARQUIVO, NOME, SEQUENCIA, TIPO, TAMANHO, "
                            "CHAVE_DE_PESQUISA, "
                            "VALOR_PADRAO, LOOKUP_ARQUIVO, LOOKUP_CP_RETORNO, ATUALIZA_LOOKUP) "
                            "VALUES ('%1', '%2', %3, "
                            "'%4', %5, %6, '%7', '%8', '%9', %10)")
                        .arg(tabela, c.nome)
                        .arg(++sequencia)
                        .arg(c.tipo)
                        .arg(c.tamanho)
                        .arg(c.chave ? 1 : 0)
                        .arg(c.padrao, c.lookupArquivo, c.lookupRetorno)
                        .arg(c.atualizaLookup ? 1 : 0));
    }
    // One link of a lookup field: its table's field `pai` equals the looked-up `filho`.
    void ligacao(const QString& tabela, const QString& campo, const QString& pai,
                 const QString& filho) const
    {
        execute(QString("INSERT INTO SLOOKUP (ARQUIVO, CAMPO, CAMPOPAI, CAMPOFILHO) VALUES ('%1', "
                        "'%2', '%3', '%4')")
                    .arg(tabela, campo, pai, filho));
    }

    // The physical columns, upper-cased, in the table's order.
    QStringList colunas(const QString& tabela)
    {
        QStringList nomes;
        conexao().GetFieldNames({}, {}, tabela, {}, nomes);
        for (QString& nome : nomes)
            nome = nome.toUpper();
        return nomes;
    }
};

}  // namespace schematest
