#include "framework/library/Codes.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Random.h"

namespace zol {
namespace {
const QString kBase34 = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVXZ");
const QString kCodigoUnico = QStringLiteral("0123456789_ABCDEFGHIJKLMNOPQRSTUVXZW");
constexpr int kCodigoLength = 15;
}  // namespace

QString CodigoGUID()
{
    auto value = static_cast<qint64>(std::trunc((platform::now() - 41000) * 1'000'000'000.0));
    QString codigo;
    // The loop stops above 34 and the value left over is never written: the leading digit
    // is dropped, as codes already stored were made.
    while (value > 34) {
        codigo.prepend(kBase34.at(value % 34));
        value /= 34;
    }
    while (codigo.size() < kCodigoLength)
        codigo += kBase34.at(platform::randomBelow(34));
    return codigo;
}

QString CodigoUnico()
{
    const QDateTime agora = platform::currentDateTime();
    const QDate data = agora.date();
    const QTime hora = agora.time();
    QString codigo;
    codigo += kCodigoUnico.at((data.day() + data.month()) % 36);
    codigo += kCodigoUnico.at((data.year() + hora.hour() + hora.second() * hora.msec()) % 36);
    codigo += kCodigoUnico.at(hora.minute() % 36);
    return codigo;
}

}  // namespace zol
