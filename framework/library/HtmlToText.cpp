#include "framework/library/HtmlToText.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <vector>

namespace zol {
namespace {

const QHash<QString, char32_t>& namedEntities()
{
    static const QHash<QString, char32_t> entidades = [] {
        // The Latin-1 entities in code order from 160.
        static const char* const latin1 =
            "nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg macr deg "
            "plusmn "
            "sup2 sup3 acute micro para middot cedil sup1 ordm raquo frac14 frac12 frac34 iquest "
            "Agrave "
            "Aacute Acirc Atilde Auml Aring AElig Ccedil Egrave Eacute Ecirc Euml Igrave Iacute "
            "Icirc Iuml "
            "ETH Ntilde Ograve Oacute Ocirc Otilde Ouml times Oslash Ugrave Uacute Ucirc Uuml "
            "Yacute THORN "
            "szlig agrave aacute acirc atilde auml aring aelig ccedil egrave eacute ecirc euml "
            "igrave "
            "iacute icirc iuml eth ntilde ograve oacute ocirc otilde ouml divide oslash ugrave "
            "uacute "
            "ucirc uuml yacute thorn yuml";
        QHash<QString, char32_t> mapa;
        char32_t codigo = 160;
        for (const QString& nome : QString::fromLatin1(latin1).split(u' '))
            mapa.insert(nome, codigo++);
        const std::pair<const char*, char32_t> outras[] = {
            {"amp", U'&'},        {"lt", U'<'},          {"gt", U'>'},         {"quot", U'"'},
            {"apos", U'\''},      {"euro", U'\u20AC'},   {"ndash", U'\u2013'}, {"mdash", U'\u2014'},
            {"lsquo", U'\u2018'}, {"rsquo", U'\u2019'},  {"ldquo", U'\u201C'}, {"rdquo", U'\u201D'},
            {"bull", U'\u2022'},  {"hellip", U'\u2026'}, {"trade", U'\u2122'},
        };
        for (const auto& [nome, valor] : outras)
            mapa.insert(QString::fromLatin1(nome), valor);
        return mapa;
    }();
    return entidades;
}

QString decodeEntities(const QString& texto)
{
    static const QRegularExpression entidade(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z][A-Za-z0-9]{1,10});"));
    QString out;
    qsizetype ultimo = 0;
    for (auto it = entidade.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch achado = it.next();
        out += QStringView(texto).mid(ultimo, achado.capturedStart() - ultimo);
        const QString nome = achado.captured(1);
        char32_t codigo = 0;
        if (nome.startsWith(u'#')) {
            const bool hexa = nome.size() > 1 && (nome.at(1) == u'x' || nome.at(1) == u'X');
            codigo = static_cast<char32_t>(nome.mid(hexa ? 2 : 1).toUInt(nullptr, hexa ? 16 : 10));
        } else {
            codigo = namedEntities().value(nome, 0);
        }
        if (codigo == 0 || codigo > 0x10FFFF || (codigo >= 0xD800 && codigo <= 0xDFFF))
            out += achado.captured(0);  // not an entity we know: kept as written
        else
            out += QString::fromUcs4(&codigo, 1);
        ultimo = achado.capturedEnd();
    }
    out += QStringView(texto).mid(ultimo);
    return out;
}

// The first place at or after `from` where a search finds what it looks for, -1 when
// there is none; `from` never goes back between calls. An answer not yet passed, or a "none
// after here", answers the later calls too, so each search crosses the text once in all:
// what keeps the reading linear when many openings wait for a close that never comes.
class ForwardSearch {
public:
    explicit ForwardSearch(std::function<qsizetype(qsizetype)> search) : search_(std::move(search))
    {
    }

    qsizetype from(qsizetype position)
    {
        if (searched_ && position >= searchedFrom_ && (found_ < 0 || found_ >= position))
            return found_;
        searched_ = true;
        searchedFrom_ = position;
        found_ = search_(position);
        return found_;
    }

private:
    std::function<qsizetype(qsizetype)> search_;
    bool searched_ = false;
    qsizetype searchedFrom_ = 0, found_ = -1;
};

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiAlnum(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9');
}

bool isBlank(QChar c)  // what \s is in a pattern without Unicode properties
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Comments, and the head, style, script and title elements with what they hold (each
// closed by the first end tag of its name, letter case ignored); an opening never closed
// stays as it is.
QString withoutHiddenParts(const QString& html)
{
    static const QString hidden[] = {QStringLiteral("head"), QStringLiteral("style"),
                                     QStringLiteral("script"), QStringLiteral("title")};
    const qsizetype n = html.size();
    ForwardSearch commentEnd(
        [&](qsizetype from) { return html.indexOf(QStringLiteral("-->"), from); });
    ForwardSearch tagEnd([&](qsizetype from) { return html.indexOf(u'>', from); });
    std::vector<ForwardSearch> endTags;
    for (const QString& name : hidden)
        endTags.emplace_back([&html, n, &name](qsizetype from) {
            const QString opening = QStringLiteral("</") + name;
            for (qsizetype at = html.indexOf(opening, from, Qt::CaseInsensitive); at >= 0;
                 at = html.indexOf(opening, at + 1, Qt::CaseInsensitive)) {
                qsizetype end = at + opening.size();
                while (end < n && isBlank(html.at(end)))
                    ++end;
                if (end < n && html.at(end) == u'>')
                    return end + 1;
            }
            return qsizetype(-1);
        });

    QString out;
    qsizetype kept = 0;  // where the text not yet copied begins
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at)) {
        qsizetype end = -1;
        if (QStringView(html).mid(at, 4) == u"<!--") {
            const qsizetype close = commentEnd.from(at + 4);
            end = close < 0 ? -1 : close + 3;
        } else {
            for (std::size_t i = 0; i < std::size(hidden) && end < 0; ++i) {
                const qsizetype after = at + 1 + hidden[i].size();
                if (QStringView(html)
                            .mid(at + 1, hidden[i].size())
                            .compare(hidden[i], Qt::CaseInsensitive) != 0 ||
                    (after < n && (isAsciiAlnum(html.at(after)) || html.at(after) == u'_')))
                    continue;
                const qsizetype open = tagEnd.from(after);
                if (open >= 0)
                    end = endTags[i].from(open + 1);
                break;
            }
        }
        if (end < 0) {
            ++at;
            continue;
        }
        out += QStringView(html).mid(kept, at - kept);
        kept = at = end;
    }
    out += QStringView(html).mid(kept);
    return out;
}

}  // namespace

QString htmlToPlainText(const QString& html)
{
    static const QRegularExpression brancos(QStringLiteral("[ \\t\\r\\n\\f]+"));
    static const QStringList blocos = {
        QStringLiteral("p"),   QStringLiteral("div"), QStringLiteral("tr"),
        QStringLiteral("li"),  QStringLiteral("h1"),  QStringLiteral("h2"),
        QStringLiteral("h3"),  QStringLiteral("h4"),  QStringLiteral("h5"),
        QStringLiteral("h6"),  QStringLiteral("hr"),  QStringLiteral("table"),
        QStringLiteral("ul"),  QStringLiteral("ol"),  QStringLiteral("blockquote"),
        QStringLiteral("pre"),
    };
    const QString limpo = withoutHiddenParts(html);
    const qsizetype n = limpo.size();
    ForwardSearch tagEnd([&](qsizetype from) { return limpo.indexOf(u'>', from); });

    // Text between tags collapses its blanks; "\n" marks the breaks the tags make. A tag is
    // "<", a name (after "/" for an end tag) and anything up to ">", or "<!", "<?" or "</"
    // and anything up to ">"; a "<" that begins none stays in the text.
    QString out;
    qsizetype ultimo = 0;
    const auto texto = [&](qsizetype ate) {
        out +=
            decodeEntities(limpo.mid(ultimo, ate - ultimo).replace(brancos, QStringLiteral(" ")));
    };
    for (qsizetype at = limpo.indexOf(u'<'); at >= 0; at = limpo.indexOf(u'<', at)) {
        const qsizetype next = at + 1;
        const qsizetype nameStart = next + (next < n && limpo.at(next) == u'/' ? 1 : 0);
        qsizetype nameEnd = nameStart, end = -1;
        if (nameStart < n && isAsciiLetter(limpo.at(nameStart))) {
            while (nameEnd < n && isAsciiAlnum(limpo.at(nameEnd)))
                ++nameEnd;
            if (nameEnd < n && limpo.at(nameEnd) != u'_')
                end = tagEnd.from(nameEnd);
        }
        if (end < 0) {
            nameEnd = nameStart;
            if (next < n && QStringView(u"!?/").contains(limpo.at(next)))
                end = tagEnd.from(next + 1);
        }
        if (end < 0) {
            ++at;
            continue;
        }
        texto(at);
        const QString nome = limpo.mid(nameStart, nameEnd - nameStart).toLower();
        if (nome == u"br")
            out += u'\n';
        else if (blocos.contains(nome))
            out += u'\n';
        else if (nome == u"td" || nome == u"th")
            out += u' ';
        ultimo = at = end + 1;
    }
    texto(n);

    // Blanks around breaks go, and never more than one empty line in a row.
    QStringList linhas = out.split(u'\n');
    for (QString& linha : linhas)
        linha = linha.trimmed();
    QString resultado;
    int vazias = 0;
    for (const QString& linha : linhas) {
        if (linha.isEmpty()) {
            if (resultado.isEmpty() || ++vazias > 1)
                continue;
        } else {
            vazias = 0;
        }
        resultado += linha + u'\n';
    }
    while (resultado.endsWith(QStringLiteral("\n\n")))
        resultado.chop(1);
    if (resultado.endsWith(u'\n'))
        resultado.chop(1);
    return resultado;
}

QString wrapLines(const QString& texto, int largura)
{
    if (largura < 1)
        return texto;
    QStringList saida;
    for (const QString& linha : texto.split(u'\n')) {
        QStringView resto(linha);
        while (resto.size() > largura) {
            // The last blank within the width (the one just past it counts too).
            const qsizetype corte = resto.first(largura + 1).lastIndexOf(u' ');
            if (corte <= 0) {
                saida << resto.first(largura).toString();
                resto = resto.sliced(largura);
            } else {
                saida << resto.first(corte).toString();
                resto = resto.sliced(corte + 1);
            }
        }
        saida << resto.toString();
    }
    return saida.join(u'\n');
}

}  // namespace zol
