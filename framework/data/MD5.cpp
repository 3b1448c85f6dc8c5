#include "framework/data/MD5.h"

namespace zol {

void MD5Inicia(TMD5Context& contexto)
{
    platform::md5Init(contexto);
}

void MD5Atualiza(TMD5Context& contexto, const void* bytes, std::size_t tamanho)
{
    platform::md5Update(contexto, bytes, tamanho);
}

void MD5Finaliza(TMD5Context& contexto, TMD5Digest& digest)
{
    platform::md5Final(contexto, digest);
}

TMD5Digest MD5DeTexto(const AnsiString& texto)
{
    return platform::md5(texto);
}

AnsiString MD5ParaHex(const TMD5Digest& digest)
{
    return platform::md5Hex(digest).toLatin1();
}

}  // namespace zol
