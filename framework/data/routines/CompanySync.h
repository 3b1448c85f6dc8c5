#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace platform {
class ClientDataSet;
class DataSet;
}  // namespace platform

namespace zol {

class TQEPConnection;
class TTB;

// Company 1 keeps the master copy of a register table whose synchronisation is switched
// on (its TEMPRESA row holds 1 in the table's configuration column): saving or deleting
// one of its rows there copies it to, or deletes it from, every other company. Table,
// column and condition texts come from the program and the data dictionary; values, the
// caller's included, are bound. Main thread only.

// Fields an extra condition compares, each with its value: "field = value" for every pair,
// joined by "and". The names must be plain names; the values are bound.
using CamposValores = QList<std::pair<QString, QVariant>>;

// What a caller adds to the condition that finds the other companies' rows: a condition
// the program writes ("SITUACAO IN ('A', 'B')", "OBS IS NULL OR OBS = ''"), taken as it is
// written inside its own parentheses (an "and" written before it is dropped), and fields
// that must hold given values, bound. Either may be empty; with both, a row must match
// both. The text must be one condition however the database reads it: a text whose
// parentheses do not pair up, or that holds ";", a comment ("--", "/*", "#") or a q'...'
// text outside its quoted texts and names ('...', "...", `...`), is refused.
struct CondicaoExtra {
    CondicaoExtra() = default;
    CondicaoExtra(const QString& condicao) : Texto(condicao) {}
    CondicaoExtra(const char* condicao) : Texto(QString::fromUtf8(condicao)) {}
    CondicaoExtra(const CamposValores& campos) : Campos(campos) {}
    CondicaoExtra(std::initializer_list<std::pair<QString, QVariant>> campos) : Campos(campos) {}
    CondicaoExtra(const QString& condicao, const CamposValores& campos)
        : Texto(condicao), Campos(campos)
    {
    }

    QString Texto;
    CamposValores Campos;
};

// True when the TEMPRESA row of company 1 holds 1 in `coluna`.
bool ConfiguradoSincronizacao(TQEPConnection* conexao, const QString& coluna);
// The same on the table's connection, and the table's current "codigo" is 1.
bool ValidaSincronizacao(TTB& tabela, const QString& coluna);

// Copies the source's current row into every company above 1, found by the company, the
// values of the source's key fields (the first key field, the company, aside) and
// `condicaoExtra`: the row found is updated, a missing one inserted. A row of company 0,
// or a switch that is off, changes nothing. A field that refuses its value is passed
// over; a failing post or apply reaches the caller, the companies before it done.
void SincronizaCadastro(const QString& tabela, int naoUsado, const QString& coluna, TTB& origem,
                        const CondicaoExtra& condicaoExtra = {});
// The same for tables whose rows are told apart by a text code (the source's AutoIncremento
// field) or by the caller's condition: `condicao` (A) is a condition the program writes,
// taken as CondicaoExtra takes its text; `valor` (C), when given, is the value `campo` (B)
// must hold. With A the copy is found by A (and B = C); without A, by the code (and
// B = C). A value without a field raises.
void SincronizaCadastroComCodigoString(const QString& tabela, const QString& codigo,
                                       const QString& coluna, TTB& origem, const QVariant& valor,
                                       const QString& campo, const QString& condicao);

// Deletes the rows whose `campoChave` equals `valor` (and that match `condicaoExtra`) from
// every company but `empresa`. Raises "Erro na chamada da função de sincronismo" + table
// for a null value. With `verificaPrincipal`, only while the source stands on company 1.
void SincronizaExcluir(TTB& origem, const QString& tabela, const QString& campoChave,
                       const QVariant& valor, const QString& coluna,
                       const CondicaoExtra& condicaoExtra, int empresa, bool verificaPrincipal);
// Deletes the rows of that code from every company (no company condition).
void SincronizaExcluirComCodigoString(TTB& origem, const QString& tabela, const QString& coluna,
                                      const QString& codigo);

// Tells the user to switch to company 1 (by its name) to change this register.
void MsgErroSincronizacao(TTB& origem);

// Fills the selection dataset (fields selecao, codigo, nome, defined by the caller) with
// every company, the current one selected, and leaves it on its first row.
void CarregaEmpresas(TQEPConnection* conexao, platform::ClientDataSet& selecao,
                     platform::DataSet& empresaAtual);
// Toggles the current row; the current company cannot be unselected.
void SelecionaEmpresa(platform::DataSet& selecao, platform::DataSet& empresaAtual);
// The codes of the selected companies, joined with ",".
QString EmpresasAgrupadas(platform::DataSet& selecao);

// Frees the process-wide synchronisation table; the next synchronisation makes it again.
// The host calls it before its connection goes.
void LiberaTabelaSincronismo();

}  // namespace zol
