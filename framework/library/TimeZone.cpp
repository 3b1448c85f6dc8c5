#include "framework/library/TimeZone.h"

#include <QStringList>

#include "framework/library/AnsiText.h"

namespace zol {

QString FusoHorarioEstado(const QString& estado, int horarioVerao)
{
    static const QStringList grupoUtcMenos3 = {
        QStringLiteral("PA"), QStringLiteral("AP"), QStringLiteral("MA"), QStringLiteral("TO"),
        QStringLiteral("GO"), QStringLiteral("PI"), QStringLiteral("CE"), QStringLiteral("RN"),
        QStringLiteral("PB"), QStringLiteral("PE"), QStringLiteral("AL"), QStringLiteral("SE"),
        QStringLiteral("BA"), QStringLiteral("MG"), QStringLiteral("ES"), QStringLiteral("RJ"),
        QStringLiteral("SP"), QStringLiteral("PR"), QStringLiteral("SC"), QStringLiteral("RS")};
    const bool verao = horarioVerao == 1;
    if (EstaNaLista(estado, grupoUtcMenos3))
        return verao ? QStringLiteral("-02:00") : QStringLiteral("-03:00");
    return verao ? QStringLiteral("-03:00") : QStringLiteral("-04:00");
}

}  // namespace zol
