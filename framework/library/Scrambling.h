#pragma once

#include <QString>

#include "framework/library/Types.h"

namespace zol {

// The scrambled password form of the alias file. This is obfuscation, not encryption: it
// keeps a password from being read at a glance, and anyone holding the key table (or a few
// scrambled samples) can undo it. The form must stay as it is because stored alias files
// rely on it; do not use it for anything that needs secrecy.
//
// The key table is a setting of the installation: 50 bytes written as 100 hexadecimal
// digits in the file "ZOLCripto.key" of the executable's folder. When the file is missing
// the first use creates it with a random table whose bytes lie in 0..4 or 246..255: added
// to Base64 characters (43..122) they always give printable ASCII, so no scrambled byte
// is ever a blank that the reader's trim would drop. A file that cannot be written or read
// raises zol::Exception rather than scramble with a key that would be lost.

AnsiString cripto_e(const AnsiString& texto);  // same length as the text
AnsiString cripto_d(const AnsiString& texto);

// Odd positions carry the scrambled user name, even ones the scrambled password; the
// shorter one is filled with blanks.
AnsiString CriptografaSenhaConnection(const AnsiString& usuario, const AnsiString& senha);
AnsiString DescriptografaSenhaConnection(const AnsiString& armazenado);

// Where the key table is read from and its current bytes (created when missing).
QString scrambleKeyFile();
AnsiString scrambleKey();

}  // namespace zol
