/*
 * Holds the number routines: parsing, rounding, base 36, financial formulas, money formatting,
 * amounts in words and the cost breakdown of a purchase. The Try functions return an empty
 * optional for bad text, and their counterparts turn that into an Exception. Parsing and
 * formatting of decimals follow formatSettings(). Converte is the one that works through globals:
 * it reads cPosicao1 to cPosicao3 and cTipoMoeda and appends to cTexto, so its caller sets those
 * first and calls it group by group, highest first.
 */
#include "framework/library/Numbers.h"

#include <QRegularExpression>
#include <array>
#include <cmath>
#include <limits>

#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/TextRoutines.h"
#include "platform/core/NumberFormat.h"

namespace zol {

std::vector<TIncremento> XIncrementos;

namespace {

// Tables of the amount in words; entries keep their blanks.
const std::array<QString, 9> kUnidades = {"UM ",    "DOIS ",  " TRES ", " QUATRO ", " CINCO ",
                                          " SEIS ", " SETE ", " OITO ", " NOVE "};
// Indexed by digit minus 1, as are the other tables without a zero entry.
const std::array<QString, 9> kDezenas = {"DEZ ",      "VINTE ",     "TRINTA ",
                                         "QUARENTA ", "CINQUENTA ", "SESSENTA ",
                                         "SETENTA ",  "OITENTA ",   "NOVENTA "};
// Indexed by the two-digit number minus 10.
const std::array<QString, 10> kDezADezenove = {"DEZ ",      "ONZE ",    " DOZE ",     "TREZE ",
                                               "QUATORZE ", "QUINZE ",  "DEZESSEIS ", "DEZESSETE ",
                                               "DEZOITO ",  "DEZENOVE "};
// "CENTO " serves 101 to 199; Converte writes exactly 100 as "CEM ".
const std::array<QString, 9> kCentenas = {"CENTO ",        "DUZENTOS ",   "TREZENTOS ",
                                          "QUATROCENTOS ", "QUINHENTOS ", "SEISCENTOS ",
                                          "SETECENTOS ",   "OITOCENTOS ", "NOVECENTOS "};
// Singular, then plural; cTipoMoeda 1 to 3 selects the row.
const std::array<std::pair<QString, QString>, 3> kMoedas = {
    std::pair{QStringLiteral("CRUZEIRO "), QStringLiteral("CRUZEIROS ")},
    std::pair{QStringLiteral("DOLAR "), QStringLiteral("DOLARES ")},
    std::pair{QStringLiteral("REAL "), QStringLiteral("REAIS ")},
};

// Extcem has its own tables, without blanks, because it adds the spacing itself.
const std::array<QString, 9> kExtcemCentenas = {"Cento",        "Duzentos",   "Trezentos",
                                                "Quatrocentos", "Quinhentos", "Seiscentos",
                                                "Setecentos",   "Oitocentos", "Novecentos"};
const std::array<QString, 9> kExtcemDezenas = {
    "Dez", "Vinte", "Trinta", "Quarenta", "Cinquenta", "Sessenta", "Setenta", "Oitenta", "Noventa"};
// Starts at eleven, so the index is the units digit minus 1; ten comes from kExtcemDezenas.
const std::array<QString, 9> kExtcemOnzeADezenove = {
    "Onze", "Doze", "Treze", "Quatorze", "Quinze", "Dezesseis", "Dezessete", "Dezoito", "Dezenove"};
const std::array<QString, 9> kExtcemUnidades = {"Um",   "Dois", "Tres", "Quatro", "Cinco",
                                                "Seis", "Sete", "Oito", "Nove"};

QString trimBlanks(const QString& texto)
{
    return Ltrim(Rtrim(texto));
}

// The three digits of a group; shorter texts count as left-filled with zeros.
struct Digitos {
    int h = 0, t = 0, u = 0;
    int valor() const { return h * 100 + t * 10 + u; }
};

// "7" becomes "007" and gives h=0, t=0, u=7; an empty text counts as 000. More than three
// characters, a sign or any other non-digit raises an Exception.
Digitos digitos(const QString& grupo)
{
    const QString texto = trimBlanks(grupo);
    if (texto.size() > 3 ||
        !std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.isDigit(); }))
        throw Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(grupo));
    const QString tres = texto.rightJustified(3, QChar('0'));
    return {tres.at(0).digitValue(), tres.at(1).digitValue(), tres.at(2).digitValue()};
}

QVariant campo(const QVariantMap& registro, const QString& nome)
{
    // QVariantMap looks keys up by exact case, and callers here pass names in both cases, hence
    // the scan. The first match in key order wins; a missing field gives an invalid QVariant,
    // which campoInteiro reads as 0.
    for (auto it = registro.cbegin(); it != registro.cend(); ++it) {
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

int campoInteiro(const QVariantMap& registro, const QString& nome)
{
    return campo(registro, nome).toInt();
}

}  // namespace

std::optional<double> TryStrToFloat(const QString& texto)
{
    // With a comma as separator, "1,5", ",5" and "1,5e3" are accepted; thousands separators are
    // not.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?(?:\\d+(?:%1\\d*)?|%1\\d+)(?:[eE][+-]?\\d+)?)\\s*$")
            .arg(QRegularExpression::escape(formatSettings().decimalSeparator)));
    const QRegularExpressionMatch match = pattern.match(texto);
    if (!match.hasMatch())
        return std::nullopt;
    QString number = match.captured(1);
    number.replace(formatSettings().decimalSeparator, QChar('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    // Well-formed text can still be out of range, such as 1e999.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double StrToFloat(const QString& texto)
{
    if (const auto value = TryStrToFloat(texto))
        return *value;
    throw Exception(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(texto));
}

std::optional<qint64> TryStrToInt(const QString& texto)
{
    const QString trimmed = texto.trimmed();
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    // Surrounding blanks are allowed; a fraction or a value beyond 64 bits gives no result.
    if (!ok || trimmed.isEmpty())
        return std::nullopt;
    return value;
}

qint64 StrToInt(const QString& texto)
{
    if (const auto value = TryStrToInt(texto))
        return *value;
    throw Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
}

double ArredondaValor(int decimais, double valor)
{
    if (!std::isfinite(valor))
        return 0;
    // Through a text of 15 decimals: drops the representation noise below it.
    const double limpo = QString::number(valor, 'f', 15).toDouble() + 1e-15;
    const double fator = std::pow(10.0, decimais);
    const double escalado = limpo * fator;
    // For 1.005 and 2 decimals: the text step gives 1.005, the added 1e-15 lifts it just above the
    // half, scaling gives slightly over 100.5, and adding 0.5 and truncating gives 101, so 1.01.
    // Without the nudge the stored value, slightly below 1.005, could round down.
    const double resultado =
        (limpo >= 0 ? std::trunc(escalado + 0.5) : std::trunc(escalado - 0.5)) / fator;
    // So many decimals that `fator` overflows leave no finite result; that yields 0, as does a
    // non-finite input.
    return std::isfinite(resultado) ? resultado : 0;
}

double ArredondaCurr(int decimais, double valor)
{
    return ArredondaValor(decimais, valor);
}

Currency ArrumaValorReal(Currency valor)
{
    // Hundredths of the value, ties to even.
    const qint64 units = valor.units();
    qint64 q = units / 100;
    qint64 r = units % 100;
    // Division truncates toward zero, so a negative value is moved to the lower quotient with a
    // remainder from 0 to 99. -12350 units give -123 and -50, then -124 and 50; -124 is even, so
    // the result is -12400, mirroring 12350, which gives 12400.
    if (r < 0) {
        q -= 1;
        r += 100;
    }
    if (r > 50 || (r == 50 && q % 2 != 0))
        q += 1;
    return Currency::fromUnits(q * 100);
}

Currency ArrumaValorRealtrunc(Currency valor)
{
    // Cuts toward zero: 12399 units become 12300 and -12399 become -12300.
    return Currency::fromUnits(valor.units() / 100 * 100);
}

int ArredondaPraCima(double valor)
{
    // Round to nearest, then add 1 if that fell below the value: 2.1 gives 2, then 3; 2.7 gives 3
    // at once; -2.7 gives -3, then -2. The result must fit an int.
    const double r = std::nearbyint(valor);
    return static_cast<int>(valor <= r ? r : r + 1);
}

int PrecisaoDecimal(const QVariantMap& configuracao, int tipo)
{
    switch (tipo) {
        case 0:
            return campoInteiro(configuracao, QStringLiteral("precisao_deci_qtde"));
        case 1:
            return campoInteiro(configuracao, QStringLiteral("precisao_deci_perc"));
        case 2:
            // Never fewer than 4 decimals, even when the field is missing; in the two cases above
            // a missing field means 0 decimals.
            return std::max(campoInteiro(configuracao, QStringLiteral("precisao_deci_valo")), 4);
        default:
            return 2;
    }
}

double ArredondaPrecisaoDecimal(const QVariantMap& configuracao, int tipo, double valor)
{
    return ArredondaCurr(PrecisaoDecimal(configuracao, tipo), valor);
}

QString ConverteBase36(const QString& numero)
{
    static const QString kDigits = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    double v = StrToFloat(numero);
    if (v < 0)
        throw Exception(
            QStringLiteral("Número negativo não pode ser convertido para base 36: %1").arg(numero));
    // The limit is 2^63: from there on the cast to qint64 below would be undefined.
    if (std::nearbyint(v) >= 9223372036854775808.0)
        throw Exception(QStringLiteral("Número grande demais para a base 36: %1").arg(numero));
    QString result;
    for (;;) {
        // Digits come out lowest first and are put in front. "46": 46 % 36 is 10, 'A'; then 46 /
        // 36 truncates to 1, '1', giving "1A". The test sits after the digit so that 0 still
        // yields "0".
        const auto digit = static_cast<qint64>(std::nearbyint(v)) % 36;
        result.prepend(kDigits.at(digit));
        if (v < 36)
            break;
        v = std::trunc(v / 36);
    }
    return result;
}

QString Extcem(const QString& centena)
{
    const Digitos d = digitos(centena);
    const int n = d.valor();
    if (n <= 0)
        return {};
    // Exactly 100 has its own word; 101 to 199 use "Cento".
    if (n == 100)
        return QStringLiteral("CEM ");
    QString out;
    if (d.h > 0)
        out += kExtcemCentenas[d.h - 1] +
               (d.t + d.u > 0 ? QStringLiteral(" e ") : QStringLiteral(" "));
    // Only 11 to 19 despite the name: 10 has no units digit and goes through the tens table.
    const bool dezAteDezenove = d.t == 1 && d.u > 0;
    if (dezAteDezenove) {
        // The four blanks are part of the returned text, so results contain runs of blanks.
        out += QStringLiteral("    ") + kExtcemOnzeADezenove[d.u - 1];
    } else if (d.t > 0) {
        out += QStringLiteral("    ") + kExtcemDezenas[d.t - 1];
        if (d.u > 0)
            out += QStringLiteral(" e ");
    }
    if (!dezAteDezenove)
        out += d.u > 0 ? QStringLiteral(" ") + kExtcemUnidades[d.u - 1] : QStringLiteral("  ");
    return out + QChar(' ');
}

void Converte(const QString& grupo, int tipo)
{
    const Digitos d = digitos(grupo);
    // A zero group adds nothing at all, not even its scale or currency word.
    if (d.valor() == 0)
        return;
    // The whole amount from all three groups, whichever group is being written; text that is not a
    // number counts as 0.
    const qint64 inteiro = TryStrToInt(cPosicao1 + cPosicao2 + cPosicao3).value_or(0);
    const int dezena = d.t * 10 + d.u;
    const bool dezAteDezenove = dezena >= 10 && dezena <= 19;

    // Joins the cents to the currency only when there is a whole part before them.
    if (tipo == 4 && inteiro != 0)
        cTexto += QStringLiteral(" E ");
    if (d.h != 0)
        cTexto += dezena == 0 && d.h == 1 ? QStringLiteral("CEM ") : kCentenas[d.h - 1];
    if (dezAteDezenove)
        cTexto += (d.h != 0 ? QStringLiteral("E ") : QString()) + kDezADezenove[dezena - 10];
    // A tens digit of 1 was already written above as 10 to 19. Without hundreds, cTexto is trimmed
    // and one blank added, because the table entries carry uneven blanks. Group "021" as type 3,
    // with cTexto empty and cTipoMoeda 3, gives " VINTE E UM REAIS ".
    if (d.t >= 2) {
        if (d.h != 0)
            cTexto += QStringLiteral("E ") + kDezenas[d.t - 1];
        else
            cTexto = trimBlanks(cTexto) + QChar(' ') + kDezenas[d.t - 1];
    }
    if (d.u != 0 && !dezAteDezenove) {
        if (d.h != 0 || d.t != 0)
            cTexto += QStringLiteral("E ") + kUnidades[d.u - 1];
        else
            cTexto = trimBlanks(cTexto) + QChar(' ') + kUnidades[d.u - 1];
    }
    switch (tipo) {
        case 1:
            cTexto += d.valor() == 1 ? QStringLiteral("MILHAO ") : QStringLiteral("MILHOES ");
            break;
        case 2:
            cTexto += QStringLiteral("MIL ");
            break;
        case 3:
            // Any other currency type writes the number without a currency name.
            if (cTipoMoeda >= 1 && cTipoMoeda <= 3) {
                const auto& moeda = kMoedas[static_cast<size_t>(cTipoMoeda - 1)];
                // Singular depends on the whole amount, not on the group: 1001 ends in group "001"
                // but still takes the plural.
                cTexto += inteiro == 1 ? moeda.first : moeda.second;
            }
            break;
        case 4:
            cTexto += d.valor() == 1 ? QStringLiteral("CENTAVO") : QStringLiteral("CENTAVOS");
            break;
        default:
            break;
    }
}

QString ArrumaValorExtenso(const QString& texto)
{
    QString out;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // The index moves one character at a time, so pairs overlap: "***" becomes "* * *".
        if (texto.mid(i, 2) == QLatin1String("**"))
            out += QStringLiteral("* ");
        else
            out += texto.at(i);
    }
    return out;
}

double PMT(double valorPresente, double taxa, int periodos, bool pagamentoNoInicio)
{
    if (periodos <= 0)
        throw Exception(QStringLiteral("Número de períodos inválido: %1").arg(periodos));
    const double i = taxa / 100;
    // Also keeps the formula below from dividing 0 by 0.
    if (i == 0)
        return valorPresente / periodos;  // no interest: equal parts
    const double f = std::pow(1 + i, periodos);
    // Fixed instalment paid at the end of each period. 1000 at 10% for one period: f is 1.1 and
    // the payment 1100; paid at the start it is divided by 1.1, giving 1000.
    const double pmt = valorPresente * i * f / (f - 1);
    return pagamentoNoInicio ? pmt / (1 + i) : pmt;
}

double ValorPresente(double valorFuturo, int periodos, double taxa)
{
    // Discounts with compound interest: 121 due after 2 periods at 10% is worth 100 now.
    return valorFuturo / std::pow(1 + taxa / 100, periodos);
}

double TaxaMesPeriodo(double taxaMensal, double dias)
{
    // Compounds the monthly rate over months of 30 days: 10% for 60 days gives 21%.
    return (std::pow(1 + taxaMensal / 100, dias / 30) - 1) * 100;
}

double Percentual(double valor, double percentual, bool porDentro)
{
    // `porDentro` takes the percentage as part of the final amount: 100 at 20% gives 100 / 0.8 -
    // 100 = 25, against 20 otherwise. It needs a percentage other than 100.
    return porDentro ? valor / (1 - percentual / 100) - valor : valor * percentual / 100;
}

double PercentualInverso(double base, double valor)
{
    // From 80 to 100 is 25%; a zero base gives 0 instead of a division by zero.
    return base != 0 ? (valor / base - 1) * 100 : 0;
}

QString FormataMoeda(double valor)
{
    const QString numero =
        platform::formatFixed(std::fabs(valor), formatSettings().currencyDecimals, true);
    const QString texto = formatSettings().currencyString + QChar(' ') + numero;
    // The minus goes before the currency symbol, so the number is formatted unsigned. Its sign
    // comes from the rounded text, which lets formatFixed decide for amounts that round to zero.
    const bool negativo =
        platform::formatFixed(valor, formatSettings().currencyDecimals).startsWith(QChar('-'));
    return negativo ? QChar('-') + texto : texto;
}

TRetornoPadrao ValorCusto(const QVariantMap& configuracaoEmpresa, double valorComICMS,
                          double valorICMS, double valorIPI, double outrasDespesas, double valorPIS,
                          double valorCOFINS, double desconto)
{
    TRetornoPadrao retorno;
    retorno.Result = true;
    double v = valorComICMS;
    // Success with no cost and no text; it also protects the division by `v` below.
    if (v == 0)
        return retorno;
    // 0, also the result of a missing field, deducts no tax; above 0 deducts ICMS, above 1 also
    // PIS and COFINS.
    const int regime = campoInteiro(configuracaoEmpresa, QStringLiteral("REGIME_FEDERAL"));
    const int contribuinteIPI =
        campoInteiro(configuracaoEmpresa, QStringLiteral("CONTRIBUINTE_IPI"));
    const double aliquota = valorICMS / v * 100;
    double outras = outrasDespesas;
    // Kept only for the explanation text, which shows the expenses before ICMS was taken out.
    const double outrasOriginal = outras;
    auto alinhado = [](double valor) {
        return PreencheTexto(FormataMoeda(valor), QStringLiteral("E"), QStringLiteral(" "), false,
                             15);
    };

    QStringList linhas;
    linhas << QStringLiteral("= ") + alinhado(v) + QStringLiteral(" Valor com ICMS");
    if (regime > 0) {
        linhas << QStringLiteral("Empresa em Regime Normal");
        v -= valorICMS;
        linhas << QStringLiteral("- ") + alinhado(valorICMS) + QStringLiteral(" Valor do ICMS");
        // The other expenses lose ICMS at the same rate as the goods. With 100 including 18 of
        // ICMS and expenses of 10, in regime 1: 82 plus 8.2 gives 90.2 before discount and IPI.
        outras -= Percentual(outras, aliquota, false);
        if (regime > 1) {
            if (valorPIS > 0) {
                v -= valorPIS;
                linhas << QStringLiteral("- ") + alinhado(valorPIS) +
                              QStringLiteral(" Valor do PIS");
            }
            if (valorCOFINS > 0) {
                v -= valorCOFINS;
                linhas << QStringLiteral("- ") + alinhado(valorCOFINS) +
                              QStringLiteral(" Valor do COFINS");
            }
        }
    }
    if (desconto > 0) {
        v -= desconto;
        linhas << QStringLiteral("- ") + alinhado(desconto) + QStringLiteral(" Valor do Desconto");
    }
    // IPI enters the cost when the flag is 1 or the regime is 0, so an empty configuration adds
    // it.
    if (contribuinteIPI == 1 || regime == 0) {
        linhas << QStringLiteral(
            "Empresa contribuinte de IPI (somar Valor do IPI no Valor de custo)");
        v += valorIPI;
        linhas << QStringLiteral("+ ") + alinhado(valorIPI) + QStringLiteral(" Valor do IPI");
    }
    const double custo = v + outras;
    if (outras > 0) {
        linhas << QStringLiteral("+ ") + alinhado(outras) + QStringLiteral("  = ") +
                      FormataMoeda(outrasOriginal) +
                      QStringLiteral(
                          "  Valor de custo de aquisição (frete, seguro e outras depesas rateados "
                          "( (valor unitario valor*qtde solicitada) / valor dos itens da forma de "
                          "pagamento) - ") +
                      platform::formatFixed(aliquota, 4, true) +
                      QStringLiteral("% de aliquota de ICMS.");
    }
    linhas << QStringLiteral("= ") + alinhado(custo) + QStringLiteral(" Valor de custo");
    retorno.Result_double = custo;
    // Lines are separated by a carriage return alone, without a line feed.
    retorno.Result_string = linhas.join(QChar('\r'));
    return retorno;
}

double PesoEspecifico(const QString&, double, double, double, double, double, double)
{
    return 0;
}

QVariant IIF(bool condicao, const QVariant& seVerdadeiro, const QVariant& seFalso)
{
    // Both values are evaluated before the call, unlike with the ?: operator, so neither may
    // depend on the condition to be valid.
    return condicao ? seVerdadeiro : seFalso;
}

}  // namespace zol
