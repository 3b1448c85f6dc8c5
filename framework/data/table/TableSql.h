#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <utility>

#include "framework/data/table/TableTypes.h"
#include "framework/library/DictionaryTypes.h"
#include "framework/library/Types.h"

namespace zol::sqltabela {

// The statements a table makes of its dictionary entry and its properties, as text.
// Values never enter the text: master values travel as parameters named after the detail
// fields, the table's own conditions name their parameters themselves.

// The table name less a ".DB" ending (the last three characters when ".DB" occurs).
QString semSufixoDB(const QString& nome);

// The select list asks for an aggregate (COUNT, SUM, MIN, MAX, AVG).
bool pedeAgregado(const QString& camposSlq);

// The fields of the select: "*", or the names asked for, or the dictionary's fields less
// the ignored ones (fields whose name begins with "U_" always go); `nomes` receives the
// upper-cased names selected (empty for "*"). A dictionary name that is not a plain name of
// the kind fails the statement (DictionaryNames.h).
QString listaCampos(TTipoBanco tipoBanco, const QString& camposSlq, const QString& camposIgnorados,
                    const TSTabela* tabela, QStringList& nomes);

// (detail field, master field) pairs: the detail's index fields with the master fields,
// as many as there are master fields, at most 15 of each.
QList<std::pair<QString, QString>> paresMestreDetalhe(const QString& indexFieldNames,
                                                      const QString& masterFields);

// The condition of one detail field: "D = :D", and for COD_EMPRESA the company condition,
// grouped with the first `maxEmpresas` companies of `empresas` (0 = unused) when agrupar.
QString condicaoDetalhe(const QString& campo, bool agrupar, const std::array<int, 15>& empresas,
                        int maxEmpresas);

// Settings tables hold their rows from the first open on, where other tables open with none:
// the name (upper-cased) is found in their list, which is one text searched as it is.
bool tabelaDeConfiguracao(const QString& tabela);

// The condition that selects no row of a table: each key field of its dictionary entry
// empty ("K is null ", joined by " and "); empty for a table without keys. The names are
// checked before the statement takes them.
QString condicaoChaveVazia(TTipoBanco tipoBanco, const TSTabela* tabela);

// Appends a condition with " where " when the statement has no "where" yet, else " and ".
void acrescentaCondicao(QString& sql, const QString& condicao);

struct TEntrada {
    TTipoBanco tipoBanco = tbInterbase;
    QString tabela;
    TTipoSql tipo = TSSql;
    QString camposSlq;
    QString camposIgnorados;
    const TSTabela* dicionario = nullptr;
    QString filter;
    bool filtered = false;
    QString filtro2;
    QString filtro3;
    QString indexFieldNames;
    bool mestreDetalhe = false;  // MasterSource, MasterFields and IndexFieldNames are all set
    QString masterFields;
    bool agruparEmpresa = false;
    std::array<int, 15> empresas{};  // a first company 0 becomes 1 while grouping
};

struct TInstrucao {
    QString sql;
    QStringList camposSelect;
    QList<std::pair<QString, QString>> paresMestre;
};

// Select, update or delete with the table's conditions and order. Raises zol::Exception
// for an insert, which the builder does not make, and for a master field without a detail
// field to pair with.
TInstrucao monta(TEntrada& entrada);

}  // namespace zol::sqltabela
