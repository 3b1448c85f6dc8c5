#include "framework/library/HtmlText.h"

#include <utility>

namespace zol {

QString TextoParaHTML(const QString& texto)
{
    static const std::pair<const char*, const char*> kTrocas[] = {
        {"Á", "&Aacute;"},  {"á", "&aacute;"}, {"Â", "&Acirc;"},  {"â", "&acirc;"},
        {"À", "&Agrave;"},  {"à", "&agrave;"}, {"Å", "&Aring;"},  {"å", "&aring;"},
        {"Ã", "&Atilde;"},  {"ã", "&atilde;"}, {"Ä", "&Auml;"},   {"ä", "&auml;"},
        {"Æ", "&AElig;"},   {"æ", "&aelig;"},  {"É", "&Eacute;"}, {"é", "&eacute;"},
        {"Ê", "&Ecirc;"},   {"ê", "&ecirc;"},  {"È", "&Egrave;"}, {"è", "&egrave;"},
        {"Ë", "&Euml;"},    {"ë", "&euml;"},   {"Ð", "&ETH;"},    {"ð", "&eth;"},
        {"Í", "&Iacute;"},  {"í", "&iacute;"}, {"Î", "&Icirc;"},  {"î", "&icirc;"},
        {"Ì", "&Igrave;"},  {"ì", "&igrave;"}, {"Ï", "&Iuml;"},   {"ï", "&iuml;"},
        {"Ó", "&Oacute;"},  {"ó", "&oacute;"}, {"Ô", "&Ocirc;"},  {"ô", "&ocirc;"},
        {"Ò", "&Ograve;"},  {"ò", "&ograve;"}, {"Ø", "&Oslash;"}, {"ø", "&oslash;"},
        {"Õ", "&Otilde;"},  {"õ", "&otilde;"}, {"Ö", "&Ouml;"},   {"ö", "&ouml;"},
        {"Ú", "&Uacute;"},  {"ú", "&uacute;"}, {"Û", "&Ucirc;"},  {"û", "&ucirc;"},
        {"Ù", "&Ugrave;"},  {"ù", "&ugrave;"}, {"Ü", "&Uuml;"},   {"ü", "&uuml;"},
        {"Ç", "&Ccedil;"},  {"ç", "&ccedil;"}, {"Ñ", "&Ntilde;"}, {"ñ", "&ntilde;"},
        {" & ", " &amp; "}, {"\"", "&quot;"},  {"®", "&reg;"},    {"©", "&copy;"},
        {"Ý", "&Yacute;"},  {"ý", "&yacute;"}, {"Þ", "&THORN;"},  {"þ", "&thorn;"},
        {"ß", "&szlig;"},
    };
    QString out = texto;
    for (const auto& [de, para] : kTrocas)
        out.replace(QString::fromUtf8(de), QString::fromUtf8(para), Qt::CaseSensitive);
    return out;
}

QString EscapaHTML(const QString& texto)
{
    QString out = texto;
    out.replace(QChar('&'), QStringLiteral("&amp;"));
    out.replace(QChar('<'), QStringLiteral("&lt;"));
    out.replace(QChar('>'), QStringLiteral("&gt;"));
    return out;
}

}  // namespace zol
