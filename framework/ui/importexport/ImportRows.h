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
QList<QVariantList> LeTextoDelimitado(const QByteArray& bytes, QChar delimitador);

}  // namespace zol
