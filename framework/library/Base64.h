#pragma once

#include <QtGlobal>

#include "framework/library/Types.h"

namespace zol {

// Base64 of 8-bit texts: standard alphabet, "=" padding, no line breaks.
AnsiString CodificaBase64Ansi(const AnsiString& texto);
// Only whole groups of four characters are read. Characters outside the alphabet and "="
// (line breaks, blanks) are skipped; decoding goes on after a padded group.
AnsiString DecodificaBase64Ansi(const AnsiString& texto);

// Writes 4 * ceil(n / 3) characters.
void encodeBase64(const unsigned char* source, qsizetype n, char* destination);
// Needs room for m / 4 * 3 bytes; returns the number written.
qsizetype decodeBase64(const char* source, qsizetype m, unsigned char* destination);

}  // namespace zol
