#pragma once

#include <QString>
#include <QStringList>

namespace vardeck {

QString VersaoCompleta();  // "ZOL Vardeck ( v 1.0.45 )": window caption and the router's version
QString NumeroVersao();    // "1.0.45": the answer to version requests

// True when a command-line parameter equals pParametro, both in lower case. pArguments is
// the whole command line, the program path first (it is never compared).
bool ExisteParametro(const QString& pParametro, const QStringList& pArguments);
// The same over the running application's command line.
bool ExisteParametro(const QString& pParametro);

}  // namespace vardeck
