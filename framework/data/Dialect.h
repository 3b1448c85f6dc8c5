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
// A text as a quoted SQL string of the kind: embedded quotes doubled, and on MySQL, which
// reads a backslash as an escape, backslashes doubled too.
QString textoSql(TTipoBanco tipoBanco, const QString& texto);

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
QString consultaLookup(TTipoBanco tipoBanco, const QString& colunas, const QString& tabela,
                       const QString& condicao);

// The key value of the single row that follows (proximo) or precedes the current one in
// the order of `indice` (";"-separated fields): `condicoes` is the WHERE clause, already
// comparing `campo` with a parameter.
QString registroVizinho(TTipoBanco tipoBanco, const QString& campo, const QString& tabela,
                        const QString& condicoes, const QString& indice, bool proximo);

// ---- Table structure: columns, keys, indexes and constraints

// Firebird's text columns are Windows-1252 text ordered by this collation.
inline const QString kCharSetFirebird = QStringLiteral("WIN1252");
inline const QString kCollateFirebird = QStringLiteral("PXW_INTL850");

// A table, column or index name placed as a name in a statement: letters, digits, "_",
// "$" and "." only, so that no name can change what the statement does on any kind.
bool identificadorValido(const QString& nome);
// The same by the kind's own rule: SQL Server and Oracle also take "#", which MySQL reads
// as the start of a comment.
bool identificadorValido(TTipoBanco tipoBanco, const QString& nome);
// The name itself; raises the framework's error for any other.
const QString& exigeIdentificador(const QString& nome);

// The family of a dictionary type name (any letter case); Desconhecido for a name no kind
// has a column type for.
enum class FamiliaTipo { Texto, Inteiro, Real, Data, Hora, DataHora, Blob, Desconhecido };
FamiliaTipo familiaTipo(const QString& tipoDicionario);

// What follows a column's name when the table is made or the column added: the type of
// the kind (an ODBC source is a SQL Server), the default for texts and numbers when the
// field is not calculated, " not null " for a key field, and Firebird's collation for
// texts. A size that is blank or "0" reads as 150; a size that is not a number raises. A
// text default is a literal of the kind; a numeric default must be a number ("," or "."
// before the decimals; written with "."), else it raises.
QString definicaoColuna(TTipoBanco tipoBanco, const QString& tipoDicionario, int obrigatorio,
                        const QString& tamanho, const QString& padrao, const QString& calculo);
QString adicionaColuna(TTipoBanco tipoBanco, const QString& tabela, const QString& coluna,
                       const QString& definicao);
// Firebird drops a column without the word "column".
QString apagaColuna(TTipoBanco tipoBanco, const QString& tabela, const QString& coluna);

// Whether the table has its primary key (column "total" greater than 0). SQL Server and
// Oracle look for the key named "PK_" + the table; Firebird and MySQL for any primary key,
// however it was named when it was made.
SqlComParametros existeChavePrimaria(TTipoBanco tipoBanco, const QString& tabela);
// The name of the table's primary-key constraint, column "nome"; empty SQL where the name
// is known without asking (SQL Server and Oracle: "PK_" + the table; MySQL needs none).
SqlComParametros nomeChavePrimaria(TTipoBanco tipoBanco, const QString& tabela);
QString criaChavePrimaria(TTipoBanco tipoBanco, const QString& tabela, const QString& campos);
QString apagaChavePrimaria(TTipoBanco tipoBanco, const QString& tabela,
                           const QString& nomeConstraint);
// Whether the index exists (column "total" greater than 0).
SqlComParametros existeIndice(TTipoBanco tipoBanco, const QString& tabela, const QString& indice);
QString criaIndice(const QString& tabela, const QString& indice, const QString& campos, bool unico);
QString apagaIndice(TTipoBanco tipoBanco, const QString& tabela, const QString& indice);

// Before a column goes: the default constraint that holds it (SQL Server only: the other
// kinds keep a default with the column) in column DEFAULT_CONSTRAINT_NAME, and the first
// plain index over it (neither unique nor a key's) in column INDICE. Empty SQL: nothing to
// ask. The statements that drop what was found follow.
SqlComParametros constraintPadraoDaColuna(TTipoBanco tipoBanco, const QString& tabela,
                                          const QString& coluna);
QString apagaConstraintPadrao(TTipoBanco tipoBanco, const QString& tabela,
                              const QString& constraint);
SqlComParametros indiceDaColuna(TTipoBanco tipoBanco, const QString& tabela, const QString& coluna);
QString apagaIndiceDaColuna(TTipoBanco tipoBanco, const QString& tabela, const QString& indice);

// ---- Change history and physical lookups

// One row of THISTORICO_ALTERACOES; the three long texts are bound as bytes.
QString insereHistoricoAlteracao(TTipoBanco tipoBanco);
// The lookup fields of a table (parameter pArquivo), in dictionary order.
QString camposLookupDaTabela(TTipoBanco tipoBanco);
// The fields of any table that copy a field of the table pArquivo with updates enabled,
// with the dictionary type of the copied field (tipo_pai).
QString camposQueCopiam(TTipoBanco tipoBanco);

// The advanced search's comparison of a text column with the parameter `parametro` (its
// name, without the colon), ignoring letter case and, where the kind can, accents: the
// column and the parameter of colunaSemCaixa and parametroSemCaixa, with SQL Server's
// collation after the comparison.
QString comparaTextoSemCaixa(TTipoBanco tipoBanco, const QString& coluna, const QString& operador,
                             const QString& parametro);
// ---- The search windows

// The phonetic search function called on an expression: "dbo." + the function on SQL
// Server, the function of the database's own schema elsewhere. Returns the opening, up to
// and including "(".
QString funcaoFonetica(TTipoBanco tipoBanco);

// A text column compared with a parameter without regard to case (the search windows and
// the advanced search alike). SQL Server keeps its text: the plain column and parameter,
// with its case- and accent-insensitive collation after the parameter (colacaoSemAcento).
// Firebird and Oracle compare upper-cased texts, whatever the column's character set
// (accents still count there); MySQL's own collations already ignore case and accents.
QString colacaoSemAcento(TTipoBanco tipoBanco);
QString colunaSemCaixa(TTipoBanco tipoBanco, const QString& coluna);
QString parametroSemCaixa(TTipoBanco tipoBanco, const QString& parametro);  // the name, without ":"

}  // namespace dialeto
}  // namespace zol
