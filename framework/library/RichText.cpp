#include "framework/library/RichText.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

namespace zol {
namespace {

const QSet<QString>& hiddenDestinations()
{
    static const QSet<QString> destinos = {
        QStringLiteral("fonttbl"),
        QStringLiteral("colortbl"),
        QStringLiteral("stylesheet"),
        QStringLiteral("info"),
        QStringLiteral("pict"),
        QStringLiteral("header"),
        QStringLiteral("headerl"),
        QStringLiteral("headerr"),
        QStringLiteral("headerf"),
        QStringLiteral("footer"),
        QStringLiteral("footerl"),
        QStringLiteral("footerr"),
        QStringLiteral("footerf"),
        QStringLiteral("footnote"),
        QStringLiteral("fldinst"),
        QStringLiteral("listtable"),
        QStringLiteral("listoverridetable"),
        QStringLiteral("revtbl"),
        QStringLiteral("rsidtbl"),
        QStringLiteral("xmlnstbl"),
        QStringLiteral("generator"),
        QStringLiteral("themedata"),
        QStringLiteral("colorschememapping"),
        QStringLiteral("datastore"),
        QStringLiteral("latentstyles"),
        QStringLiteral("pgdsctbl"),
        QStringLiteral("filetbl"),
        QStringLiteral("objdata"),
        QStringLiteral("nonshppict"),
        QStringLiteral("mmathPr"),
        QStringLiteral("bkmkstart"),
        QStringLiteral("bkmkend"),
        QStringLiteral("template"),
    };
    return destinos;
}

const QHash<QString, QString>& wordTexts()
{
    static const QHash<QString, QString> textos = {
        {QStringLiteral("par"), QStringLiteral("\r\n")},
        {QStringLiteral("sect"), QStringLiteral("\r\n")},
        {QStringLiteral("line"), QStringLiteral("\r\n")},
        {QStringLiteral("page"), QStringLiteral("\r\n")},
        {QStringLiteral("row"), QStringLiteral("\r\n")},
        {QStringLiteral("tab"), QStringLiteral("\t")},
        {QStringLiteral("cell"), QStringLiteral("\t")},
        {QStringLiteral("emdash"), QStringLiteral("\u2014")},
        {QStringLiteral("endash"), QStringLiteral("\u2013")},
        {QStringLiteral("bullet"), QStringLiteral("\u2022")},
        {QStringLiteral("lquote"), QStringLiteral("\u2018")},
        {QStringLiteral("rquote"), QStringLiteral("\u2019")},
        {QStringLiteral("ldblquote"), QStringLiteral("\u201C")},
        {QStringLiteral("rdblquote"), QStringLiteral("\u201D")},
        {QStringLiteral("emspace"), QStringLiteral(" ")},
        {QStringLiteral("enspace"), QStringLiteral(" ")},
        {QStringLiteral("qmspace"), QStringLiteral(" ")},
    };
    return textos;
}

class RtfReader {
public:
    explicit RtfReader(const QString& rtf) : m_rtf(rtf) {}

    QString read()
    {
        while (m_pos < m_rtf.size()) {
            const QChar c = m_rtf.at(m_pos++);
            if (c == u'{') {
                m_groups.push_back(m_group);
                m_pendingSkip = 0;
            } else if (c == u'}') {
                m_pendingSkip = 0;
                if (m_groups.empty())
                    break;
                m_group = m_groups.back();
                m_groups.pop_back();
                if (m_groups.empty())
                    break;  // the document's own group is closed: what follows is not RTF
            } else if (c == u'\\') {
                controlSequence();
            } else if (c != u'\r' && c != u'\n') {
                put(QString(c));
            }
        }
        if (m_endsWithParagraph && m_out.endsWith(QStringLiteral("\r\n")))
            m_out.chop(2);
        return m_out;
    }

private:
    struct Group {
        bool hidden = false;
        int unicodeSkip = 1;
    };

    void put(const QString& text, bool paragraph = false)
    {
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        if (m_group.hidden)
            return;
        m_out += text;
        m_endsWithParagraph = paragraph;
    }

    void controlSequence()
    {
        if (m_pos >= m_rtf.size())
            return;
        const QChar c = m_rtf.at(m_pos);
        if (!c.isLetter() || c.unicode() > 0x7F) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_rtf.size() && m_rtf.at(m_pos).unicode() < 0x80 &&
               m_rtf.at(m_pos).isLetter())
            ++m_pos;
        const QString word = m_rtf.mid(start, m_pos - start);
        bool hasNumber = false;
        long long number = 0;
        bool negative = false;
        if (m_pos < m_rtf.size() && m_rtf.at(m_pos) == u'-') {
            negative = true;
            ++m_pos;
        }
        while (m_pos < m_rtf.size() && m_rtf.at(m_pos).isDigit() &&
               m_rtf.at(m_pos).unicode() < 0x80) {
            hasNumber = true;
            number = std::min<long long>(number * 10 + m_rtf.at(m_pos).digitValue(), 1'000'000'000);
            ++m_pos;
        }
        if (negative)
            number = -number;
        if (m_pos < m_rtf.size() && m_rtf.at(m_pos) == u' ')
            ++m_pos;  // the delimiter belongs to the word
        controlWord(word, hasNumber, static_cast<int>(number));
    }

    void controlSymbol(QChar c)
    {
        switch (c.unicode()) {
            case u'\\':
            case u'{':
            case u'}':
                put(QString(c));
                break;
            case u'~':
                put(QStringLiteral("\u00A0"));
                break;
            case u'_':
                put(QStringLiteral("-"));
                break;
            case u'*':
                m_group.hidden = true;  // an optional destination this reader does not know
                break;
            case u'\'': {
                bool ok = false;
                const int byte = m_rtf.mid(m_pos, 2).toInt(&ok, 16);
                m_pos = std::min(m_pos + 2, m_rtf.size());
                if (ok)
                    put(fromAnsi(QByteArray(1, static_cast<char>(byte))));
                break;
            }
            case u'\r':
            case u'\n':
                put(QStringLiteral("\r\n"), true);
                break;
            default:
                if (m_pendingSkip > 0)
                    --m_pendingSkip;
                break;
        }
    }

    void controlWord(const QString& word, bool hasNumber, int number)
    {
        if (word == u"u" && hasNumber) {
            if (m_pendingSkip > 0) {
                --m_pendingSkip;
                return;
            }
            if (!m_group.hidden)
                appendUnicode(number < 0 ? number + 65536 : number);
            m_pendingSkip = m_group.unicodeSkip;  // the stand-ins for readers without Unicode
            return;
        }
        if (word == u"uc") {
            m_group.unicodeSkip = std::max(0, number);
            return;
        }
        if (word == u"bin") {
            m_pos = std::min(m_pos + std::max(0, number), m_rtf.size());
            return;
        }
        if (hiddenDestinations().contains(word)) {
            m_group.hidden = true;
            return;
        }
        const auto texto = wordTexts().constFind(word);
        if (texto != wordTexts().constEnd()) {
            put(*texto, word == u"par" || word == u"sect");
            return;
        }
        if (m_pendingSkip > 0)
            --m_pendingSkip;
    }

    void appendUnicode(int code)
    {
        // Surrogate halves arrive as two \u words and are joined in the output.
        m_out += QChar(static_cast<char16_t>(code));
        m_endsWithParagraph = false;
    }

    const QString& m_rtf;
    qsizetype m_pos = 0;
    std::vector<Group> m_groups;
    Group m_group;
    int m_pendingSkip = 0;
    bool m_endsWithParagraph = false;
    QString m_out;
};

}  // namespace

QString rtfToPlainText(const QString& rtf)
{
    if (!rtf.startsWith(QStringLiteral("{\\rtf")))
        return rtf;
    return RtfReader(rtf).read();
}

AnsiString LimpaFormatacaoTexto(const QString& rtf)
{
    return toAnsi(rtfToPlainText(rtf));
}

}  // namespace zol
