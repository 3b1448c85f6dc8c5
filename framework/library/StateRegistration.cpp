#include "framework/library/StateRegistration.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

namespace zol {
namespace {

using Digits = std::vector<int>;

int weighted(const Digits& d, std::initializer_list<int> weights, size_t from = 0)
{
    int sum = 0;
    size_t i = from;
    for (int w : weights)
        sum += d.at(i++) * w;
    return sum;
}

// The most common rule: 11 minus the remainder, 0 for remainders 0 and 1.
int mod11(int sum)
{
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

bool prefixIn(const Digits& d, std::initializer_list<int> prefixes)
{
    const int prefix = d.at(0) * 10 + d.at(1);
    return std::find(prefixes.begin(), prefixes.end(), prefix) != prefixes.end();
}

qint64 number(const Digits& d, size_t count)
{
    qint64 n = 0;
    for (size_t i = 0; i < count; ++i)
        n = n * 10 + d.at(i);
    return n;
}

// Nine digits, weights 9..2 over the first eight, 11 minus the remainder.
bool nineDigitsMod11(const Digits& d)
{
    return d.size() == 9 && d[8] == mod11(weighted(d, {9, 8, 7, 6, 5, 4, 3, 2}));
}

// Thirteen digits with two check digits, weights 4,3,2,9..2 and 5,4,3,2,9..2 (AC and DF).
bool thirteenDigitsTwoChecks(const Digits& d)
{
    if (d.size() != 13)
        return false;
    const int d1 = mod11(weighted(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int d2 = mod11(weighted(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d[11] == d1 && d[12] == d2;
}

bool ac(const Digits& d)
{
    return d.size() == 13 && prefixIn(d, {1}) && thirteenDigitsTwoChecks(d);
}

bool al(const Digits& d)
{
    return d.size() == 9 && prefixIn(d, {24}) && nineDigitsMod11(d);
}

bool ap(const Digits& d)
{
    if (d.size() != 9 || !prefixIn(d, {3}))
        return false;
    const qint64 n = number(d, 8);
    const int p = n <= 3017000 ? 5 : n <= 3019022 ? 9 : 0;
    const int dd = n >= 3017001 && n <= 3019022 ? 1 : 0;
    int digit = 11 - (p + weighted(d, {9, 8, 7, 6, 5, 4, 3, 2})) % 11;
    if (digit == 10)
        digit = 0;
    else if (digit == 11)
        digit = dd;
    return d[8] == digit;
}

bool ba(const Digits& d)
{
    if (d.size() != 8 && d.size() != 9)
        return false;
    const bool nine = d.size() == 9;
    const int test = nine ? d[1] : d[0];
    const bool modulo10 = test <= 5 || test == 8;
    auto check = [&](int sum) {
        const int modulo = modulo10 ? 10 : 11;
        const int r = sum % modulo;
        if (modulo10)
            return r == 0 ? 0 : 10 - r;
        return r < 2 ? 0 : 11 - r;
    };
    // The second check digit first; it takes part in the first.
    const size_t base = nine ? 7 : 6;
    Digits withSecond(d.begin(), d.begin() + static_cast<long>(base));
    int sum2 = 0;
    for (size_t i = 0; i < base; ++i)
        sum2 += withSecond[i] * static_cast<int>(base + 1 - i);
    const int d2 = check(sum2);
    withSecond.push_back(d2);
    int sum1 = 0;
    for (size_t i = 0; i <= base; ++i)
        sum1 += withSecond[i] * static_cast<int>(base + 2 - i);
    const int d1 = check(sum1);
    return d[base] == d1 && d[base + 1] == d2;
}

bool ce(const Digits& d)
{
    return nineDigitsMod11(d);
}

bool df(const Digits& d)
{
    return d.size() == 13 && prefixIn(d, {7, 8}) && thirteenDigitsTwoChecks(d);
}

bool es(const Digits& d)
{
    return nineDigitsMod11(d);
}

bool go(const Digits& d)
{
    if (d.size() != 9 || !prefixIn(d, {10, 11, 15, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}))
        return false;
    const qint64 n = number(d, 8);
    if (n == 11094402)  // the published exception: both check digits are right
        return d[8] == 0 || d[8] == 1;
    const int r = weighted(d, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    int digit = 11 - r;
    if (r == 0)
        digit = 0;
    else if (r == 1)
        digit = n >= 10103105 && n <= 10119997 ? 1 : 0;
    return d[8] == digit;
}

bool ma(const Digits& d)
{
    return d.size() == 9 && prefixIn(d, {12}) && nineDigitsMod11(d);
}

bool mt(Digits d)
{
    if (d.size() > 11)
        return false;
    d.insert(d.begin(), 11 - d.size(), 0);  // shorter numbers are left-filled with zeros
    return d[10] == mod11(weighted(d, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ms(const Digits& d)
{
    return d.size() == 9 && prefixIn(d, {28, 50}) && nineDigitsMod11(d);
}

bool mg(const Digits& d)
{
    if (d.size() != 13)
        return false;
    // First check digit: a zero goes in after the municipality code, the digits are
    // weighted 1, 2, 1, 2 ... and the digits of the products are added up.
    Digits first(d.begin(), d.begin() + 11);
    first.insert(first.begin() + 3, 0);
    int sum = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        const int product = first[i] * (i % 2 == 0 ? 1 : 2);
        sum += product / 10 + product % 10;
    }
    const int d1 = (10 - sum % 10) % 10;
    const int d2 = mod11(weighted(d, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}) - d[11] * 2 + d1 * 2);
    return d[11] == d1 && d[12] == d2;
}

bool pa(const Digits& d)
{
    return d.size() == 9 && prefixIn(d, {15, 75, 76, 77, 78, 79}) && nineDigitsMod11(d);
}

bool pb(const Digits& d)
{
    return nineDigitsMod11(d);
}

bool pr(const Digits& d)
{
    if (d.size() != 10)
        return false;
    const int d1 = mod11(weighted(d, {3, 2, 7, 6, 5, 4, 3, 2}));
    const int d2 = mod11(weighted(d, {4, 3, 2, 7, 6, 5, 4, 3}) + d1 * 2);
    return d[8] == d1 && d[9] == d2;
}

bool pe(const Digits& d)
{
    if (d.size() == 9) {  // e-Fisco
        const int d1 = mod11(weighted(d, {8, 7, 6, 5, 4, 3, 2}));
        const int d2 = mod11(weighted(d, {9, 8, 7, 6, 5, 4, 3}) + d1 * 2);
        return d[7] == d1 && d[8] == d2;
    }
    if (d.size() == 14) {  // the former register
        int digit = 11 - weighted(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        if (digit > 9)
            digit -= 10;
        return d[13] == digit;
    }
    return false;
}

bool pi(const Digits& d)
{
    return nineDigitsMod11(d);
}

bool rj(const Digits& d)
{
    return d.size() == 8 && d[7] == mod11(weighted(d, {2, 7, 6, 5, 4, 3, 2}));
}

bool rn(const Digits& d)
{
    auto digit = [](int sum) {
        const int r = sum * 10 % 11;
        return r == 10 ? 0 : r;
    };
    if (d.size() < 9 || !prefixIn(d, {20}))
        return false;
    if (d.size() == 9)
        return d[8] == digit(weighted(d, {9, 8, 7, 6, 5, 4, 3, 2}));
    if (d.size() == 10)
        return d[9] == digit(weighted(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return false;
}

bool rs(const Digits& d)
{
    return d.size() == 10 && d[9] == mod11(weighted(d, {2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ro(const Digits& d)
{
    auto digit = [](int sum) {
        const int v = 11 - sum % 11;
        return v > 9 ? v - 10 : v;
    };
    if (d.size() == 9)  // the former form: municipality, company, check digit
        return d[8] == digit(weighted(d, {6, 5, 4, 3, 2}, 3));
    if (d.size() == 14)
        return d[13] == digit(weighted(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return false;
}

bool rr(const Digits& d)
{
    return d.size() == 9 && prefixIn(d, {24}) && d[8] == weighted(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
}

bool sc(const Digits& d)
{
    return nineDigitsMod11(d);
}

bool se(const Digits& d)
{
    return nineDigitsMod11(d);
}

// The rightmost digit of the remainder.
int spDigit(int sum)
{
    return sum % 11 % 10;
}

bool sp(const Digits& d, bool produtorRural)
{
    if (d.size() != 12)
        return false;
    if (produtorRural)
        return d[0] == 0 && d[8] == spDigit(weighted(d, {1, 3, 4, 5, 6, 7, 8, 10}));
    const int d1 = spDigit(weighted(d, {1, 3, 4, 5, 6, 7, 8, 10}));
    const int d2 = spDigit(weighted(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d[8] == d1 && d[11] == d2;
}

bool to(const Digits& d)
{
    if (d.size() == 9)
        return nineDigitsMod11(d);
    if (d.size() == 11) {  // the former form: digits 3 and 4 give the kind and stay out
        const int kind = d[2] * 10 + d[3];
        if (kind != 1 && kind != 2 && kind != 3 && kind != 99)
            return false;
        const int sum = d[0] * 9 + d[1] * 8 + weighted(d, {7, 6, 5, 4, 3, 2}, 4);
        return d[10] == mod11(sum);
    }
    return false;
}

using Rule = std::function<bool(const Digits&)>;

const QHash<QString, Rule>& rules()
{
    static const QHash<QString, Rule> table = {
        {"AC", ac}, {"AL", al}, {"AP", ap}, {"AM", nineDigitsMod11},
        {"BA", ba}, {"CE", ce}, {"DF", df}, {"ES", es},
        {"GO", go}, {"MA", ma}, {"MT", mt}, {"MS", ms},
        {"MG", mg}, {"PA", pa}, {"PB", pb}, {"PR", pr},
        {"PE", pe}, {"PI", pi}, {"RJ", rj}, {"RN", rn},
        {"RS", rs}, {"RO", ro}, {"RR", rr}, {"SC", sc},
        {"SE", se}, {"TO", to},
    };
    return table;
}

}  // namespace

int ConsisteInscricaoEstadual(const QString& inscricao, const QString& uf)
{
    const QString estado = uf.trimmed().toUpper();
    const bool saoPaulo = estado == QLatin1String("SP");
    if (!saoPaulo && !rules().contains(estado))
        return ieUFDesconhecida;
    const QString texto = inscricao.trimmed();
    if (texto.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0)
        return ieValida;

    Digits digits;
    bool produtorRural = false;
    for (QChar c : texto) {
        if (c >= QChar('0') && c <= QChar('9'))
            digits.push_back(c.digitValue());
        else if (saoPaulo && digits.empty() && c.toUpper() == QChar('P'))
            produtorRural = true;
    }
    if (digits.empty())
        return ieNaoInformada;
    const bool valid = saoPaulo ? sp(digits, produtorRural) : rules().value(estado)(digits);
    return valid ? ieValida : ieInvalida;
}

}  // namespace zol
