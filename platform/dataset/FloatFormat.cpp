#include "platform/dataset/FloatFormat.h"

#include <QStringList>
#include <cmath>
#include <vector>

#include "platform/dataset/FieldValue.h"

namespace platform {

namespace {

struct Token {
    enum Kind { Zero, Hash, Point, Group, Exponent, Literal } kind;
    QString text;  // Literal
    bool exponentPlus = false;
    int exponentDigits = 0;
};

QStringList splitSections(const QString& pattern)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

std::vector<Token> tokenize(const QString& section)
{
    std::vector<Token> tokens;
    auto literal = [&](const QString& text) {
        if (!tokens.empty() && tokens.back().kind == Token::Literal)
            tokens.back().text += text;
        else
            tokens.push_back({Token::Literal, text});
    };
    bool pointSeen = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = section.indexOf(c, i + 1);
            const int stop = end < 0 ? section.size() : end;
            literal(section.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == QLatin1Char('0')) {
            tokens.push_back({Token::Zero, {}});
        } else if (c == QLatin1Char('#')) {
            tokens.push_back({Token::Hash, {}});
        } else if (c == QLatin1Char('.') && !pointSeen) {
            pointSeen = true;
            tokens.push_back({Token::Point, {}});
        } else if (c == QLatin1Char(',')) {
            tokens.push_back({Token::Group, {}});
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < section.size() &&
                   (section.at(i + 1) == QLatin1Char('+') ||
                    section.at(i + 1) == QLatin1Char('-'))) {
            Token t{Token::Exponent, {}};
            t.text = c;
            t.exponentPlus = section.at(i + 1) == QLatin1Char('+');
            int j = i + 2;
            while (j < section.size() && section.at(j) == QLatin1Char('0')) {
                ++t.exponentDigits;
                ++j;
            }
            tokens.push_back(t);
            i = j - 1;
        } else {
            literal(QString(c));
        }
    }
    return tokens;
}

bool hasPlaceholder(const std::vector<Token>& tokens)
{
    for (const Token& t : tokens)
        if (t.kind == Token::Zero || t.kind == Token::Hash)
            return true;
    return false;
}

// Digits of |value| rounded half away from zero to `decimals` places, worked on the
// 15 significant decimal digits of the value so that representation noise never decides.
void roundedDigits(double value, int decimals, QString& integerDigits, QString& fractionDigits)
{
    const QString scientific = QString::number(std::fabs(value), 'e', 14);  // d.dddddddddddddde+XX
    const int e = scientific.indexOf(QLatin1Char('e'));
    QString mantissa = scientific.left(e);
    mantissa.remove(QLatin1Char('.'));
    const int exponent = scientific.mid(e + 1).toInt();
    // value = 0.mantissa * 10^(exponent + 1): the decimal point sits after `pointAt` digits.
    int pointAt = exponent + 1;
    QString digits = mantissa;
    if (pointAt <= 0) {
        digits.prepend(QString(-pointAt + 1, QLatin1Char('0')));
        pointAt = 1;
    }
    if (digits.size() < pointAt + decimals + 1)
        digits.append(QString(pointAt + decimals + 1 - digits.size(), QLatin1Char('0')));
    const bool roundUp = digits.at(pointAt + decimals) >= QLatin1Char('5');
    digits.truncate(pointAt + decimals);
    if (roundUp) {
        int i = digits.size() - 1;
        while (i >= 0) {
            if (digits.at(i) == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                --i;
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++pointAt;
        }
    }
    integerDigits = digits.left(pointAt);
    while (integerDigits.size() > 1 && integerDigits.startsWith(QLatin1Char('0')))
        integerDigits.remove(0, 1);
    if (integerDigits.isEmpty())
        integerDigits = QStringLiteral("0");
    fractionDigits = digits.mid(pointAt);
}

QString groupThousands(const QString& digits, QChar separator)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        out += digits.at(i);
        const int remaining = n - i - 1;
        if (remaining > 0 && remaining % 3 == 0)
            out += separator;
    }
    return out;
}

QString formatSection(const std::vector<Token>& tokens, double value,
                      const FormatSettings& settings)
{
    // Split at the decimal point and find the exponent.
    int pointIndex = -1;
    int exponentIndex = -1;
    for (int i = 0; i < int(tokens.size()); ++i) {
        if (tokens[i].kind == Token::Point && pointIndex < 0)
            pointIndex = i;
        if (tokens[i].kind == Token::Exponent && exponentIndex < 0)
            exponentIndex = i;
    }
    const int integerEnd =
        pointIndex >= 0 ? pointIndex : (exponentIndex >= 0 ? exponentIndex : int(tokens.size()));
    const int fractionEnd = exponentIndex >= 0 ? exponentIndex : int(tokens.size());

    bool grouping = false;
    int integerPlaces = 0;
    int minimumIntegerDigits = 0;
    bool zeroSeen = false;
    for (int i = 0; i < integerEnd; ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Group)
            grouping = true;
        if (t.kind == Token::Zero)
            zeroSeen = true;
        if (t.kind == Token::Zero || t.kind == Token::Hash) {
            ++integerPlaces;
            if (zeroSeen)
                ++minimumIntegerDigits;
        }
    }
    int maximumDecimals = 0;
    int minimumDecimals = 0;
    if (pointIndex >= 0) {
        for (int i = pointIndex + 1; i < fractionEnd; ++i) {
            if (tokens[i].kind == Token::Zero || tokens[i].kind == Token::Hash) {
                ++maximumDecimals;
                if (tokens[i].kind == Token::Zero)
                    minimumDecimals = maximumDecimals;
            }
        }
    }

    int exponent = 0;
    double magnitude = std::fabs(value);
    if (exponentIndex >= 0 && magnitude != 0) {
        const int leading = std::max(1, integerPlaces);
        exponent = int(std::floor(std::log10(magnitude))) - (leading - 1);
        magnitude /= std::pow(10.0, exponent);
    }

    QString integerDigits;
    QString fractionDigits;
    roundedDigits(magnitude, maximumDecimals, integerDigits, fractionDigits);
    while (fractionDigits.size() > minimumDecimals && fractionDigits.endsWith(QLatin1Char('0')))
        fractionDigits.chop(1);
    if (integerDigits == QLatin1String("0"))
        integerDigits.clear();
    while (integerDigits.size() < minimumIntegerDigits)
        integerDigits.prepend(QLatin1Char('0'));

    QString out;
    // Integer part: literals before the first placeholder go first, the digits replace the
    // placeholders, literals between placeholders keep their place when digits allow.
    bool literalsInside = false;
    int firstPlace = -1;
    int lastPlace = -1;
    for (int i = 0; i < integerEnd; ++i) {
        if (tokens[i].kind == Token::Zero || tokens[i].kind == Token::Hash) {
            if (firstPlace < 0)
                firstPlace = i;
            lastPlace = i;
        }
    }
    for (int i = firstPlace + 1; i < lastPlace; ++i)
        if (tokens[i].kind == Token::Literal)
            literalsInside = true;

    if (firstPlace < 0) {
        for (int i = 0; i < integerEnd; ++i)
            if (tokens[i].kind == Token::Literal)
                out += tokens[i].text;
        out += grouping ? groupThousands(integerDigits, settings.thousandSeparator) : integerDigits;
    } else if (literalsInside && !grouping) {
        // Digits fill the placeholders from the right; extra digits go to the first one;
        // the literals between them keep their places ("000-000").
        const int surplus = integerDigits.size() - integerPlaces;
        int place = 0;
        for (int i = 0; i < integerEnd; ++i) {
            const Token& t = tokens[i];
            if (t.kind == Token::Literal) {
                out += t.text;
            } else if (t.kind == Token::Zero || t.kind == Token::Hash) {
                if (place == 0 && surplus > 0)
                    out += integerDigits.left(surplus);
                const int digit = surplus + place;
                if (digit >= 0)
                    out += integerDigits.at(digit);
                else if (t.kind == Token::Zero)
                    out += QLatin1Char('0');
                ++place;
            }
        }
    } else {
        for (int i = 0; i < firstPlace; ++i)
            if (tokens[i].kind == Token::Literal)
                out += tokens[i].text;
        out += grouping ? groupThousands(integerDigits, settings.thousandSeparator) : integerDigits;
        for (int i = firstPlace + 1; i < integerEnd; ++i)
            if (tokens[i].kind == Token::Literal)
                out += tokens[i].text;
    }

    if (pointIndex >= 0) {
        if (!fractionDigits.isEmpty())
            out += settings.decimalSeparator;
        int digit = 0;
        for (int i = pointIndex + 1; i < fractionEnd; ++i) {
            const Token& t = tokens[i];
            if (t.kind == Token::Literal)
                out += t.text;
            else if ((t.kind == Token::Zero || t.kind == Token::Hash) &&
                     digit < fractionDigits.size())
                out += fractionDigits.at(digit++);
        }
    }

    if (exponentIndex >= 0) {
        const Token& e = tokens[exponentIndex];
        out += e.text;
        if (exponent < 0)
            out += QLatin1Char('-');
        else if (e.exponentPlus)
            out += QLatin1Char('+');
        out += QStringLiteral("%1").arg(std::abs(exponent), e.exponentDigits, 10, QLatin1Char('0'));
        for (int i = exponentIndex + 1; i < int(tokens.size()); ++i)
            if (tokens[i].kind == Token::Literal)
                out += tokens[i].text;
    }
    return out;
}

}  // namespace

QString formatFloat(const QString& pattern, double value, const FormatSettings& settings)
{
    if (pattern.isEmpty() || !std::isfinite(value)) {
        QString text = fieldvalue::floatToString(value);
        text.replace(formatSettings().decimalSeparator, settings.decimalSeparator);
        return text;
    }
    const QStringList sections = splitSections(pattern);
    QString section = sections.at(0);
    bool negativeSection = false;
    if (value == 0 && sections.size() >= 3 && !sections.at(2).isEmpty()) {
        section = sections.at(2);
    } else if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty()) {
        section = sections.at(1);
        negativeSection = true;
    }
    const std::vector<Token> tokens = tokenize(section);
    if (!hasPlaceholder(tokens)) {
        QString literal;
        for (const Token& t : tokens)
            literal += t.text;
        return literal;
    }
    QString text = formatSection(tokens, value, settings);
    if (value < 0 && !negativeSection) {
        // A value that rounds to zero is written without a sign.
        bool allZero = true;
        for (const QChar c : text)
            if (c.isDigit() && c != QLatin1Char('0'))
                allZero = false;
        if (!allZero)
            text.prepend(QLatin1Char('-'));
    }
    return text;
}

}  // namespace platform
