#include "framework/data/Alias.h"

#include <algorithm>

namespace zol {

QDebug operator<<(QDebug debug, const TAlias& alias)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "TAlias(" << alias.Alias << ", " << TipoBancoToStr(alias.TipoBanco)
                    << ", host " << alias.HostName << ", path " << alias.Path << ", database "
                    << alias.DataBase << ", user " << alias.UserName << ", password "
                    << alias.Password << ')';
    return debug;
}

QString MontaSenha(const QString& usuario, const QString& senha)
{
    const qsizetype n = std::max(usuario.size(), senha.size());
    QString texto;
    texto.reserve(2 * n);
    for (qsizetype i = 0; i < n; ++i) {
        texto += i < usuario.size() ? usuario.at(i) : QLatin1Char(' ');
        texto += i < senha.size() ? senha.at(i) : QLatin1Char(' ');
    }
    return texto;
}

QString DesmontaSenha(const QString& texto)
{
    QString senha;
    for (qsizetype i = 1; i < texto.size(); i += 2)
        senha += texto.at(i);
    return senha.trimmed();
}

}  // namespace zol
