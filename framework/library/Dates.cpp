#include "framework/library/Dates.h"

#include <QDate>
#include <QStringList>
#include <array>
#include <cmath>

#include "framework/library/Exception.h"
#include "framework/library/Numbers.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTimeFormat.h"

namespace zol {
namespace {

const std::array<QString, 12> kMeses = {"Janeiro",  "Fevereiro", "Março",    "Abril",
                                        "Maio",     "Junho",     "Jullho",   "Agosto",
                                        "Setembro", "Outubro",   "Novembro", "Dezembro"};

bool soDigitos(QStringView texto)
{
    return !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), [](QChar c) {
        return c >= QChar('0') && c <= QChar('9');
    });
}

QString doisDigitos(qint64 n)
{
    const QString digits = QString::number(n < 0 ? -n : n).rightJustified(2, QChar('0'));
    return n < 0 ? QChar('-') + digits : digits;
}

// "dd<sep>mm<sep>yyyy" that names a real day and is written exactly that way.
std::optional<QDate> dataEscrita(const QString& texto, QChar separador)
{
    const QStringList partes = texto.split(separador);
    if (partes.size() != 3 || !soDigitos(partes[0]) || !soDigitos(partes[1]) ||
        !soDigitos(partes[2]))
        return std::nullopt;
    const int dia = partes[0].toInt(), mes = partes[1].toInt(), ano = partes[2].toInt();
    if (!platform::isValidDate(ano, mes, dia))
        return std::nullopt;
    const QString reescrita = doisDigitos(dia) + separador + doisDigitos(mes) + separador +
                              QString::number(ano).rightJustified(4, QChar('0'));
    if (reescrita != texto)
        return std::nullopt;
    return QDate(ano, mes, dia);
}

// Six digits ddmmyy (always 19yy) or eight ddmmyyyy, with the given separator put in.
std::optional<QDate> dataDeDigitos(const QString& digitos, QChar separador)
{
    QString texto;
    if (digitos.size() == 6)
        texto = digitos.left(2) + separador + digitos.mid(2, 2) + separador + QStringLiteral("19") +
                digitos.mid(4, 2);
    else if (digitos.size() == 8)
        texto = digitos.left(2) + separador + digitos.mid(2, 2) + separador + digitos.mid(4, 4);
    else
        return std::nullopt;
    return dataEscrita(texto, separador);
}

struct PartesHora {
    qint64 h = 0, m = 0, s = 0;
};

PartesHora partesAjustadas(const QString& hora)
{
    const QStringList partes = hora.split(QChar(':'));
    auto parte = [&](int i) { return i < partes.size() ? TryStrToInt(partes[i]).value_or(0) : 0; };
    PartesHora p{parte(0), parte(1), parte(2)};
    if (p.s > 59) {
        p.m += p.s / 60;
        p.s %= 60;
    }
    if (p.m > 59) {
        p.h += p.m / 60;
        p.m %= 60;
    }
    return p;
}

std::optional<qint64> parteDeHora(const QString& texto, int inicio)
{
    const QString parte = texto.mid(inicio, 2);
    return parte.isEmpty() ? std::nullopt : TryStrToInt(parte);
}

}  // namespace

bool VDATA(const QString& texto)
{
    const QChar separador = formatSettings().dateSeparator;
    QString digitos = texto;
    digitos.remove(separador);
    return dataDeDigitos(digitos, separador).has_value();
}

bool VMES_ANO2(const QString& texto)
{
    return VDATA(QStringLiteral("01") + texto);
}

bool VANO(const QString& texto)
{
    const auto data = dataDeDigitos(texto, QChar('/'));
    return data && data->year() == platform::currentDateTime().date().year();
}

bool VMES(const QString& texto)
{
    const auto data = dataDeDigitos(texto, QChar('/'));
    return data && data->month() == platform::currentDateTime().date().month();
}

bool VMES_ANO1(const QString& texto)
{
    const auto data = dataDeDigitos(texto, QChar('/'));
    const QDate hoje = platform::currentDateTime().date();
    return data && data->month() == hoje.month() && data->year() == hoje.year();
}

bool VH24(const QString& texto)
{
    const auto hora = TryStrToInt(texto);
    return hora && *hora < 24;
}

bool VHM24(const QString& texto)
{
    const auto h = parteDeHora(texto, 0), m = parteDeHora(texto, 2);
    return h && m && *h <= 23 && *m <= 59;
}

bool VHMS24(const QString& texto)
{
    const auto h = parteDeHora(texto, 0), m = parteDeHora(texto, 2), s = parteDeHora(texto, 4);
    return h && m && s && *h <= 23 && *m <= 59 && *s <= 59;
}

bool VNULO(const QString& texto)
{
    return !texto.isEmpty() && texto != QLatin1String("0");
}

QString NomeMes(const QString& data)
{
    const qint64 mes = StrToInt(data.mid(3, 2));
    if (mes < 1 || mes > 12)
        throw Exception(QStringLiteral("Mês inválido: %1").arg(mes));
    return kMeses[static_cast<size_t>(mes - 1)];
}

QString DATA_EXTENSO(const QString& data)
{
    return data.left(2) + QStringLiteral(" de ") + NomeMes(data) + QStringLiteral(" de ") +
           data.mid(6, 4);
}

QString DataAmericana(TDateTime data)
{
    return platform::formatDateTime(QStringLiteral("mm/dd/yyyy"), data);
}

int dif(TDateTime data1, TDateTime data2)
{
    return static_cast<int>(std::nearbyint(std::trunc(data1) - std::trunc(data2)));
}

int s(TDateTime data1, TDateTime data2)
{
    const platform::DateParts diferenca = platform::decodeDate(data1 - data2);
    const platform::DateParts a = platform::decodeDate(data1), b = platform::decodeDate(data2);
    if (a.year > b.year || a.month > b.month)
        return 0;
    return (30 - diferenca.day) + (12 - diferenca.month) * 30;
}

int UtlDiaMes(TDateTime data)
{
    return platform::toQDate(data).daysInMonth();
}

double DifHoras(int a, int b, TDateTime dataInicio, TDateTime horaInicio, TDateTime dataFim,
                TDateTime horaFim)
{
    auto hora = [](TDateTime t) {
        const platform::TimeParts p = platform::decodeTime(t);
        return platform::encodeTime(p.hour, p.minute, p.second, 0);
    };
    double horas =
        ((std::trunc(dataFim) + hora(horaFim)) - (std::trunc(dataInicio) + hora(horaInicio))) * 24;
    horas = horas * (a == 0 ? 1 : a) / (b == 0 ? 1 : b);
    return std::nearbyint(horas * 10000) / 10000;
}

QString AjustaHoraHMS(const QString& hora)
{
    const PartesHora p = partesAjustadas(hora);
    return doisDigitos(p.h) + QChar(':') + doisDigitos(p.m) + QChar(':') + doisDigitos(p.s);
}

QString HorasParaTexto(double horas)
{
    const platform::TimeParts p = platform::decodeTime(horas / 24);
    return doisDigitos(static_cast<qint64>(std::trunc(horas))) + QChar(':') +
           doisDigitos(p.minute) + QChar(':') + doisDigitos(p.second);
}

double TextoParaHoras(const QString& hora)
{
    const PartesHora p = partesAjustadas(hora);
    return p.h + p.m / 60.0 + p.s / 3600.0;
}

QString ArrumaHrString(const QString& hora)
{
    return AjustaHoraHMS(hora);
}

QString ConverteFloatTime(double horas)
{
    return HorasParaTexto(horas);
}

double ConverteHoraFloat(const QString& hora)
{
    return TextoParaHoras(hora);
}

double HoraStringParaFloat(const QString& hora)
{
    return TextoParaHoras(hora);
}

QString ConverteDataParaHoraMinuto(double fracaoDia)
{
    const double horas = fracaoDia * 24;
    const double h = std::trunc(horas);
    const double m = std::nearbyint((horas - h) * 60);
    return AjustaHoraHMS(QString::number(static_cast<qint64>(h)) + QChar(':') +
                         QString::number(static_cast<qint64>(m)));
}

double ConverteHoraMinutoData(const QString& hora)
{
    const QStringList partes = AjustaHoraHMS(hora).split(QChar(':'));
    const double h = TryStrToInt(partes.value(0)).value_or(0);
    const double m = TryStrToInt(partes.value(1)).value_or(0);
    return (h + m / 60) / 24;
}

}  // namespace zol
