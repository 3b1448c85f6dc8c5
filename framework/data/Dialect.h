#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

#include "framework/library/Types.h"

namespace zol {

// A statement with the values of its named parameters.
struct SqlComParametros {
    QString sql;
    QList<std::pair<QString, QVariant>> parametros;
};

// The SQL of each database kind, in one place. The system was written against SQL Server:
// its texts are kept as they are for tbSQLServer and tbODBC (an ODBC source is a SQL Server
// here), and the other kinds get the statement of their own dialect that does the same, so
// that no kind is sent a text it cannot run.
namespace dialeto {

bool ehSqlServer(TTipoBanco tipoBanco);
// A text as a quoted SQL string, embedded quotes doubled.
QString textoSql(const QString& texto);

// Run after every connect and reconnect; empty where the kind needs nothing.
QString formatoData(TTipoBanco tipoBanco);
QString criaTabelaTrace();  // SQL Server's connect step

// Catalogue. The first column of the first row answers; a text equal to the name asked,
// letter case aside, means "exists".
SqlComParametros existeTabela(TTipoBanco tipoBanco, const QString& tabela);
SqlComParametros existeCampo(TTipoBanco tipoBanco, const QString& tabela, const QString& campo);
// The user tables in name order, column NomeTabela. Oracle reads its own list (below).
QString nomesTabelas(TTipoBanco tipoBanco);
QString tabelasOracle();

// The phonetic search function "funFonetica": whether it exists (column "existe", null
// when not) and the statement that creates it.
QString existeFuncaoFonetica(TTipoBanco tipoBanco);
QString criaFuncaoFonetica(TTipoBanco tipoBanco);

// SQL Server database properties; empty for kinds that have no such thing.
QString modeloRecuperacao(TTipoBanco tipoBanco, const QString& banco);
QString snapshotLeituraConfirmada(TTipoBanco tipoBanco, const QString& banco);

// The dictionary fields whose lookups are copied physically.
QString camposLookupAtualizados(TTipoBanco tipoBanco);

// The settings table TINI: parameters pSESSAO, pCHAVE and pVALOR (bytes).
QString atualizaIni(TTipoBanco tipoBanco);
QString insereIni(TTipoBanco tipoBanco);
QString leIni(TTipoBanco tipoBanco);

// A select that limits its rows with "FIRST n" (Firebird's form) rewritten into the
// kind's own form: "TOP n" for SQL Server, "limit n" at the end for MySQL, a ROWNUM
// condition around it for Oracle. SQL Server also gets "+" for each "||". Firebird and an
// ODBC source keep the text.
QString ajustaSelectFirst(TTipoBanco tipoBanco, const QString& select);

// The longest column alias a statement of the kind may carry.
int comprimentoMaximoApelido(TTipoBanco tipoBanco);

// ---- The table layer

// The lookup group's query: the return columns of one looked-up table for a condition.
// SQL Server reads it without taking shared locks; the other kinds have no such hint.
QString consultaLookup(TTipoBanco tipoBanco, const QString& colunas, const QString& tabela, const QString& condicao);

// The key value of the single row that follows (proximo) or precedes the current one in
// the order of `indice` (";"-separated fields): `condicoes` is the WHERE clause, already
// comparing `campo` with a parameter.
QString registroVizinho(TTipoBanco tipoBanco, const QString& campo, const QString& tabela, const QString& condicoes,
                        const QString& indice, bool proximo);

}  // namespace dialeto
}  // namespace zol
