#include "framework/library/HtmlToText.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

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

}  // namespace

QString htmlToPlainText(const QString& html)
{
    static const QRegularExpression escondidos(
        QStringLiteral("<!--.*?-->|<(head|style|script|title)\\b[^>]*>.*?</\\1\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression marca(
        QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)\\b[^>]*>|<[!?/][^>]*>"));
    static const QRegularExpression brancos(QStringLiteral("[ \\t\\r\\n\\f]+"));
    static const QStringList blocos = {
        QStringLiteral("p"),   QStringLiteral("div"), QStringLiteral("tr"),
        QStringLiteral("li"),  QStringLiteral("h1"),  QStringLiteral("h2"),
        QStringLiteral("h3"),  QStringLiteral("h4"),  QStringLiteral("h5"),
        QStringLiteral("h6"),  QStringLiteral("hr"),  QStringLiteral("table"),
        QStringLiteral("ul"),  QStringLiteral("ol"),  QStringLiteral("blockquote"),
        QStringLiteral("pre"),
    };
    const QString limpo = QString(html).remove(escondidos);

    // Text between tags collapses its blanks; "\n" marks the breaks the tags make.
    QString out;
    qsizetype ultimo = 0;
    const auto texto = [&](qsizetype ate) {
        out +=
            decodeEntities(limpo.mid(ultimo, ate - ultimo).replace(brancos, QStringLiteral(" ")));
    };
    for (auto it = marca.globalMatch(limpo); it.hasNext();) {
        const QRegularExpressionMatch achado = it.next();
        texto(achado.capturedStart());
        const QString nome = achado.captured(2).toLower();
        if (nome == u"br")
            out += u'\n';
        else if (blocos.contains(nome))
            out += u'\n';
        else if (nome == u"td" || nome == u"th")
            out += u' ';
        ultimo = achado.capturedEnd();
    }
    texto(limpo.size());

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
    for (QString linha : texto.split(u'\n')) {
        while (linha.size() > largura) {
            qsizetype corte = linha.lastIndexOf(u' ', largura);
            if (corte <= 0) {
                saida << linha.left(largura);
                linha = linha.mid(largura);
            } else {
                saida << linha.left(corte);
                linha = linha.mid(corte + 1);
            }
        }
        saida << linha;
    }
    return saida.join(u'\n');
}

}  // namespace zol
