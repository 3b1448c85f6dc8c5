#pragma once

#include <QString>
#include <QStringList>

#include "framework/library/Types.h"

namespace zol {

// Comparison and clean-up of 8-bit texts typed by users.

// The 28 accented letters "àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ" become their plain letters; every
// other byte stays.
AnsiString TiraAcentoAnsi(const AnsiString& texto);
// Equal after trimming, removing those accents and upper-casing.
bool TextosIguais(const QString& a, const QString& b);
bool TextoVazio(const QString& texto);
QString TrocaVirgPPto(const QString& texto);         // every "," becomes "."
int CopyChar(const AnsiString& texto, int posicao);  // byte at the 1-based position, 0 outside
// The trimmed text equals one of the list's texts exactly.
bool EstaNaLista(const QString& texto, const QStringList& lista);

}  // namespace zol
