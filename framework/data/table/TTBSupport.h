#pragma once

// Helpers the table's own sources share; not part of its interface.

#include <QString>
#include <QStringList>
#include <exception>

namespace platform {
class Field;
}

namespace zol::tabela {

// Field names of a ";"-separated list, blanks trimmed, empty items and " DESC"/" ASC"
// suffixes dropped, at most `maximo`.
QStringList nomesDeCampos(const QString& lista, int maximo = 100);

// Date and time fields, and numbers (integers, reals, amounts).
bool ehCampoData(const platform::Field& campo);
bool ehCampoNumerico(const platform::Field& campo);

// "DATA" or beginning with "DT", as the detail keys and searches tell date fields.
bool nomeDeData(const QString& nome);

// The name of the field a table makes for a dictionary field: the dictionary's own, but
// exactly "auto" becomes "aut_", the name screens and routines read it by. Other letter
// cases keep their name: every kind takes them as a column name.
QString nomeDoCampo(const QString& campoDicionario);

}  // namespace zol::tabela
