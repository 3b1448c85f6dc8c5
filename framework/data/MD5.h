#pragma once

#include <cstddef>

#include "framework/library/Types.h"
#include "platform/core/Md5.h"

namespace zol {

// The MD5 digest the table layer names its client-side indexes with ("I" + the digest text
// of the index's field list). The code is the one RFC 1321 implementation of the program,
// which the library's file and text digests use as well.
using TMD5Context = platform::Md5Context;
using TMD5Digest = platform::Md5Digest;

void MD5Inicia(TMD5Context& contexto);
void MD5Atualiza(TMD5Context& contexto, const void* bytes, std::size_t tamanho);
void MD5Finaliza(TMD5Context& contexto, TMD5Digest& digest);  // the context is wiped
TMD5Digest MD5DeTexto(const AnsiString& texto);
AnsiString MD5ParaHex(const TMD5Digest& digest);  // 32 lower-case hexadecimal digits

}  // namespace zol
