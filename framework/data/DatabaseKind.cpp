#include "framework/data/DatabaseKind.h"

namespace zol {
namespace {

struct Nome {
    TTipoBanco tipo;
    const char* texto;
};
constexpr Nome kNomes[] = {{tbInterbase, "tbInterbase"},
                           {tbMySQL, "tbMySQL"},
                           {tbOracle, "tbOracle"},
                           {tbSQLServer, "tbSQLServer"},
                           {tbODBC, "tbODBC"}};

}  // namespace

QString TipoBancoToStr(TTipoBanco tipoBanco)
{
    for (const Nome& n : kNomes)
        if (n.tipo == tipoBanco)
            return QString::fromLatin1(n.texto);
    return {};
}

TTipoBanco StrToTipoBanco(const QString& texto)
{
    for (const Nome& n : kNomes)
        if (texto == QLatin1String(n.texto))
            return n.tipo;
    return tbInterbase;
}

int TipoAutenticacaoToInt(TTipoBanco tipoBanco, TTipoAutenticacaoSQLServer tipoAutenticacao)
{
    switch (tipoBanco) {
        case tbSQLServer:
            return tipoAutenticacao == taSQLServerAuthentication ? 0 : 1;
        case tbODBC:
            return 0;
        default:
            return -1;
    }
}

QString TipoAutenticacaoToStr(TTipoBanco tipoBanco, TTipoAutenticacaoSQLServer tipoAutenticacao)
{
    return QString::number(TipoAutenticacaoToInt(tipoBanco, tipoAutenticacao));
}

TTipoAutenticacaoSQLServer IntToTipoAutenticacao(TTipoBanco, int valor)
{
    switch (valor) {
        case 0:
            return taSQLServerAuthentication;
        case 1:
            return taWindowsAuthentication;
        default:
            return taNone;
    }
}

TTipoAutenticacaoSQLServer StrToTipoAutenticacao(TTipoBanco tipoBanco, const QString& texto)
{
    if (texto == QLatin1String("-1"))
        return taNone;
    if (texto == QLatin1String("0"))
        return IntToTipoAutenticacao(tipoBanco, 0);
    if (texto == QLatin1String("1"))
        return IntToTipoAutenticacao(tipoBanco, 1);
    return taNone;
}

}  // namespace zol
