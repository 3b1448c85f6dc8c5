#include "service/settings/ProgramInfo.h"

#include <QCoreApplication>

namespace vardeck {

QString VersaoCompleta()
{
    return QStringLiteral("ZOL Vardeck ( v %1 )").arg(NumeroVersao());
}

QString NumeroVersao()
{
    return QStringLiteral("1.0.45");
}

bool ExisteParametro(const QString& pParametro, const QStringList& pArguments)
{
    const QString wanted = pParametro.toLower();
    for (qsizetype k = 1; k < pArguments.size(); ++k)
        if (pArguments[k].toLower() == wanted)
            return true;
    return false;
}

bool ExisteParametro(const QString& pParametro)
{
    return QCoreApplication::instance() &&
           ExisteParametro(pParametro, QCoreApplication::arguments());
}

}  // namespace vardeck
