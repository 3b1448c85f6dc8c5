#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

#include "framework/library/Types.h"

namespace zol {

// What the search windows' SELECT is made of: the window's choices and what the data
// dictionary says of the searched table and of the field searched.
struct TConsultaPesquisa {
    TTipoBanco tipoBanco = tbSQLServer;
    QString tabela;           // physical table searched
    QString camposSelect;     // select list, names joined by ", "
    QString indice;           // the definition's index: fields joined by ";"
    QString campo;            // the field compared with the typed value
    bool campoTexto = false;  // the field is a text field of the dictionary
    bool fonetica = false;    // compare through the phonetic function
    bool data = false;        // the value is a date (the date editor is shown)
    int ativos = -1;          // active/inactive choice: 0 active, 1 inactive, 2 all; -1 not offered
    QString filtro2;          // the caller's own condition
    bool empresaNoDicionario = false;  // the dictionary has COD_EMPRESA for the table

    // What a specialised search adds to the company-scoped form: a condition in front of the
    // company's (ending in " and "), one after the comparison (beginning with " and "), and
    // the values their placeholders name, bound with the search.
    QString condicaoAntes;
    QString condicaoDepois;
    QList<std::pair<QString, QVariant>> parametros;
    bool sempreEmpresa = false;  // company-scoped whatever the table, TEMPRESA aside
    bool padraoCompacto =
        false;  // the pattern as "funFonetica(:pesquisa C)", not " funFonetica( :pesquisa C ) "
};

// The search field of a definition's index: the index less a leading "COD_EMPRESA;",
// up to its first ";".
QString campoDaPesquisa(const QString& indice);

// The company column of a table: "u_cod_empresa" for the user's own tables ("U_"), else
// "cod_empresa".
QString colunaEmpresa(const QString& tabela);

// The search statement; the typed value is its parameter "pesquisa" and, for company
// tables, the company is "cod_empresa". Names taken from dictionary rows (table, select
// list, index) are checked first: a name that is not a plain identifier raises an
// Exception and nothing reaches the database.
QString sqlPesquisa(const TConsultaPesquisa& consulta);
bool pesquisaPorEmpresa(const TConsultaPesquisa& consulta);

// The text bound to "pesquisa" for the match option (0 "Iniciando com", 1 "Exato",
// 2 "Contendo"): the wildcards go only where they fit in maxLength.
QString padraoPesquisa(int opcao, const QString& texto, int maxLength);
// A date compared exactly: SQL Server takes it as "mm/dd/yyyy" text (its session reads
// dates month first); the other kinds get a typed date.
QVariant valorData(TTipoBanco tipoBanco, const QDate& data);

}  // namespace zol
