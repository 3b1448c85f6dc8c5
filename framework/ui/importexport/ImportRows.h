#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform {
class DataSet;
}

namespace zol {

// What an import did: the records it appended and one message per row it could not.
struct ResultadoImportacao {
    int Importados = 0;
    QStringList Erros;  // "Linha N: message"
};

// The rows of a sheet as a reader finds its filled cells, in row order: the empty rows
// above a filled cell and the empty cells to its left are put in as they are needed, so
// that row and column numbers keep their places; an empty row or cell of the file adds
// nothing. An import takes what a user can go through: at most kLimiteDeCelulas cells read
// (rows x columns: each row's cells up to its last filled one, the empty ones included, and
// one for each row), counted as they are read, so that a small file that describes a huge
// sheet is refused before it takes the memory. Past the limit, and for a row or column
// beyond the sheet's last, zol::Exception with the reason.
class LinhasDePlanilha {
public:
    LinhasDePlanilha(int ultimaLinha, int ultimaColuna);  // 1-based: the sheet's size

    // The value of the cell at a row and a column (1-based); an invalid value adds nothing
    // (wherever it is).
    void celula(qint64 linha, qint64 coluna, const QVariant& valor);
    QList<QVariantList> linhas() &&;

    static constexpr qint64 kLimiteDeCelulas = 4'194'304;

private:
    void conta(qint64 quantas);

    int m_ultimaLinha, m_ultimaColuna;
    QList<QVariantList> m_linhas;
    qint64 m_postas = 0;
};

// The error of a file with more cells than an import takes, naming the limit.
QString LimiteDeCelulasExcedido();

// Appends one record per row, each column into the field named at its position in
// `camposPorColuna` (blank: the column is not imported). Texts are read as the field reads
// typed text; numbers go into number fields as numbers and into date fields as days since
// 30/12/1899; dates and times go into date fields as they are and into the others as
// TextoDoValor writes them. A row the dataset refuses is cancelled and reported; the others go on.
// Rows with nothing in them are skipped. `primeiraLinha` is the number rows are counted
// from in the messages.
ResultadoImportacao ImportaLinhas(platform::DataSet& dados, const QList<QVariantList>& linhas,
                                  const QStringList& camposPorColuna, int primeiraLinha = 1);

// A cell's value as text: dates and times in the system's short date and long time, the
// rest as Qt writes it.
QString TextoDoValor(const QVariant& valor);

// Rows of a delimited text (quotes around a value may hold the delimiter, line breaks and
// doubled quotes). The bytes are UTF-8, or Windows-1252 when they are not valid UTF-8.
// Raises zol::Exception past LinhasDePlanilha::kLimiteDeCelulas values and rows.
QList<QVariantList> LeTextoDelimitado(const QByteArray& bytes, QChar delimitador);

}  // namespace zol
