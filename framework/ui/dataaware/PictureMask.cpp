/*
 * Translates a picture mask into a regular expression once, in the constructor, then checks typed
 * text against it. item and sequencia call each other to follow nested brackets, sharing a
 * position that moves forward through the mask and a flag that any upper-case symbol sets. A
 * malformed mask makes them return false all the way up.
 */
#include "framework/ui/dataaware/PictureMask.h"

#include <QRegularExpression>

namespace zol {
namespace {

bool sequencia(const QString& m, int& pos, QString& saida, bool& maiusculas, bool dentroDeEscolha,
               QChar fim);

// One item of the mask at `pos` as a regular expression; false when the mask is malformed.
bool item(const QString& m, int& pos, QString& saida, bool& maiusculas)
{
    const QChar c = m.at(pos++);
    // Digits right after the star are the count: "*3#" becomes (?:\d){3}, while "*#" becomes
    // (?:\d)*. To repeat a digit itself it must be escaped, as in "*;5".
    if (c == QLatin1Char('*')) {
        QString vezes;
        while (pos < m.size() && m.at(pos).isDigit())
            vezes += m.at(pos++);
        QString repetido;
        if (pos >= m.size() || !item(m, pos, repetido, maiusculas))
            return false;
        saida +=
            QStringLiteral("(?:") + repetido + QLatin1Char(')') +
            (vezes.isEmpty() ? QStringLiteral("*") : QLatin1Char('{') + vezes + QLatin1Char('}'));
    } else if (c == QLatin1Char('[')) {
        QString dentro;
        if (!sequencia(m, pos, dentro, maiusculas, false, QLatin1Char(']')))
            return false;
        // sequencia stops on the closing bracket without consuming it, so it is stepped over here.
        ++pos;
        saida += QStringLiteral("(?:") + dentro + QStringLiteral(")?");
    } else if (c == QLatin1Char('{')) {
        QStringList escolhas;
        for (;;) {
            QString uma;
            if (!sequencia(m, pos, uma, maiusculas, true, QLatin1Char('}')))
                return false;
            escolhas << uma;
            // A comma leads to the next choice and the brace ends the list: "{ab,c}" becomes
            // (?:ab|c).
            if (m.at(pos++) == QLatin1Char('}'))
                break;
        }
        saida += QStringLiteral("(?:") + escolhas.join(QLatin1Char('|')) + QLatin1Char(')');
    } else if (c == QLatin1Char(';')) {
        if (pos >= m.size())
            return false;
        saida += QRegularExpression::escape(QString(m.at(pos++)));
    } else if (c == QLatin1Char('#')) {
        saida += QStringLiteral("\\d");
    } else if (c == QLatin1Char('?') || c == QLatin1Char('&')) {
        saida += QStringLiteral("\\p{L}");
        maiusculas = maiusculas || c == QLatin1Char('&');
    } else if (c == QLatin1Char('!') || c == QLatin1Char('@')) {
        saida += QLatin1Char('.');
        maiusculas = maiusculas || c == QLatin1Char('!');
    } else if (c == QLatin1Char(']') || c == QLatin1Char('}') || c == QLatin1Char(',')) {
        // A closer or comma met here has no opener of its own, so the mask is malformed; as plain
        // text it needs ";" before it.
        return false;
    } else {
        saida += QRegularExpression::escape(QString(c));
    }
    return true;
}

// Items up to `fim` (left at `pos`), or to the end of the mask when `fim` is null.
bool sequencia(const QString& m, int& pos, QString& saida, bool& maiusculas, bool dentroDeEscolha,
               QChar fim)
{
    while (pos < m.size()) {
        const QChar c = m.at(pos);
        if (!fim.isNull() && (c == fim || (dentroDeEscolha && c == QLatin1Char(','))))
            return true;
        if (!item(m, pos, saida, maiusculas))
            return false;
    }
    // Running out of mask is fine at the top level but means an unclosed bracket inside one.
    return fim.isNull();
}

}  // namespace

PictureValidator::PictureValidator(const QString& mascara, QObject* parent) : QValidator(parent)
{
    QString padrao;
    int pos = 0;
    valida_ = !mascara.isEmpty() && sequencia(mascara, pos, padrao, maiusculas_, false, QChar());
    if (valida_)
        expressao_ = QRegularExpression(QRegularExpression::anchoredPattern(padrao));
    valida_ = valida_ && expressao_.isValid();
}

QValidator::State PictureValidator::validate(QString& input, int&) const
{
    if (!valida_)
        return Acceptable;
    // One upper-case symbol anywhere in the mask raises the whole text, before matching.
    if (maiusculas_)
        input = input.toUpper();
    // A complete match is preferred to a partial one. For "##", "12" is Acceptable, "1"
    // Intermediate and "1a" Invalid.
    const QRegularExpressionMatch m =
        expressao_.match(input, 0, QRegularExpression::PartialPreferCompleteMatch);
    if (m.hasMatch())
        return Acceptable;
    // Empty text stays Intermediate even without a partial match, so the user can clear the edit.
    return m.hasPartialMatch() || input.isEmpty() ? Intermediate : Invalid;
}

}  // namespace zol
