#include "framework/ui/editors/RtfDocument.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/core/Windows1252.h"

namespace zol {
namespace {

// ---- Reading

class LeitorRtf {
public:
    LeitorRtf(QTextDocument& documento, const QByteArray& rtf) : m_rtf(rtf), m_cursor(&documento) {}

    void le()
    {
        m_cursor.beginEditBlock();
        m_cursor.document()->clear();
        m_cursor = QTextCursor(m_cursor.document());
        while (m_pos < m_rtf.size()) {
            const char c = m_rtf.at(m_pos++);
            if (c == '{') {
                m_pilha.push_back(m_estado);
                m_pular = 0;
            } else if (c == '}') {
                fechaGrupo();
                if (m_pilha.empty())
                    break;  // the document's group is closed
            } else if (c == '\\') {
                controle();
            } else if (c != '\r' && c != '\n') {
                texto(QByteArray(1, c));
            }
        }
        m_cursor.endEditBlock();
    }

private:
    enum class Destino { Texto, Oculto, Fontes, Cores };
    struct Estado {
        Destino destino = Destino::Texto;
        bool negrito = false, italico = false, sublinhado = false, riscado = false;
        int vertical = 0;  // 1 superscript, -1 subscript
        int fonte = -1;
        int tamanhoMeio = 24;  // half points
        int cor = 0, destaque = 0;
        int pularUnicode = 1;
    };

    void fechaGrupo()
    {
        m_pular = 0;
        if (m_pilha.empty())
            return;
        if (m_estado.destino == Destino::Fontes && m_fonteAtual >= 0 &&
            !m_nomeFonte.trimmed().isEmpty())
            m_fontes[m_fonteAtual] = m_nomeFonte.trimmed();
        m_estado = m_pilha.back();
        m_pilha.pop_back();
    }

    void controle()
    {
        if (m_pos >= m_rtf.size())
            return;
        const char c = m_rtf.at(m_pos);
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            simbolo(c);
            return;
        }
        const qsizetype inicio = m_pos;
        while (m_pos < m_rtf.size() && std::isalpha(static_cast<unsigned char>(m_rtf.at(m_pos))))
            ++m_pos;
        const QByteArray palavra = m_rtf.mid(inicio, m_pos - inicio);
        bool temNumero = false, negativo = false;
        long long numero = 0;
        if (m_pos < m_rtf.size() && m_rtf.at(m_pos) == '-') {
            negativo = true;
            ++m_pos;
        }
        while (m_pos < m_rtf.size() && std::isdigit(static_cast<unsigned char>(m_rtf.at(m_pos)))) {
            temNumero = true;
            numero = std::min<long long>(numero * 10 + (m_rtf.at(m_pos) - '0'), 1'000'000'000);
            ++m_pos;
        }
        if (m_pos < m_rtf.size() && m_rtf.at(m_pos) == ' ')
            ++m_pos;
        palavraDeControle(palavra, temNumero, int(negativo ? -numero : numero));
    }

    void simbolo(char c)
    {
        switch (c) {
            case '\\':
            case '{':
            case '}':
                texto(QByteArray(1, c));
                break;
            case '~':
                textoUnicode(QStringLiteral("\u00A0"));
                break;
            case '*':
                if (m_estado.destino == Destino::Texto)
                    m_estado.destino = Destino::Oculto;  // an optional destination not read here
                break;
            case '\'': {
                bool ok = false;
                const int byte = m_rtf.mid(m_pos, 2).toInt(&ok, 16);
                m_pos = std::min(m_pos + 2, m_rtf.size());
                if (ok)
                    texto(QByteArray(1, char(byte)));
                break;
            }
            case '\r':
            case '\n':
                paragrafo();
                break;
            default:
                break;
        }
    }

    void palavraDeControle(const QByteArray& p, bool temNumero, int n)
    {
        static const QSet<QByteArray> ocultos{"info",      "stylesheet",   "pict",
                                              "header",    "headerl",      "headerr",
                                              "headerf",   "footer",       "footerl",
                                              "footerr",   "footerf",      "footnote",
                                              "fldinst",   "listtable",    "listoverridetable",
                                              "revtbl",    "rsidtbl",      "xmlnstbl",
                                              "generator", "themedata",    "colorschememapping",
                                              "datastore", "latentstyles", "object",
                                              "objdata",   "nonshppict",   "bkmkstart",
                                              "bkmkend",   "pntext",       "pntxta",
                                              "pntxtb",    "template",     "filetbl"};
        const bool liga = !temNumero || n != 0;
        if (p == "u" && temNumero) {
            textoUnicode(QString(QChar(char16_t(n < 0 ? n + 65536 : n))));
            m_pular = m_estado.pularUnicode;
        } else if (p == "uc") {
            m_estado.pularUnicode = std::max(0, n);
        } else if (p == "bin") {
            m_pos = std::min(m_pos + std::max(0, n), m_rtf.size());
        } else if (p == "fonttbl") {
            m_estado.destino = Destino::Fontes;
        } else if (p == "colortbl") {
            m_estado.destino = Destino::Cores;
            m_cores.clear();
            m_corAtual = QColor(0, 0, 0);
            m_corDefinida = false;
        } else if (ocultos.contains(p)) {
            m_estado.destino = Destino::Oculto;
        } else if (m_estado.destino == Destino::Cores) {
            if (p == "red")
                m_corAtual.setRed(std::clamp(n, 0, 255)), m_corDefinida = true;
            else if (p == "green")
                m_corAtual.setGreen(std::clamp(n, 0, 255)), m_corDefinida = true;
            else if (p == "blue")
                m_corAtual.setBlue(std::clamp(n, 0, 255)), m_corDefinida = true;
        } else if (m_estado.destino == Destino::Fontes) {
            if (p == "f") {
                m_fonteAtual = n;
                m_nomeFonte.clear();
            }
        } else if (m_estado.destino == Destino::Oculto) {
            return;
        } else if (p == "par" || p == "sect") {
            paragrafo();
        } else if (p == "line") {
            textoUnicode(QString(QChar::LineSeparator));
        } else if (p == "tab") {
            textoUnicode(QStringLiteral("\t"));
        } else if (p == "pard") {
            alinha(Qt::AlignLeft);
        } else if (p == "ql") {
            alinha(Qt::AlignLeft);
        } else if (p == "qc") {
            alinha(Qt::AlignHCenter);
        } else if (p == "qr") {
            alinha(Qt::AlignRight);
        } else if (p == "qj") {
            alinha(Qt::AlignJustify);
        } else if (p == "plain") {
            const Estado anterior = m_estado;
            m_estado = Estado();
            m_estado.destino = anterior.destino;
            m_estado.pularUnicode = anterior.pularUnicode;
        } else if (p == "b") {
            m_estado.negrito = liga;
        } else if (p == "i") {
            m_estado.italico = liga;
        } else if (p == "ul" || p == "uldb" || p == "ulw" || p == "uld" || p == "uldash" ||
                   p == "ulth") {
            m_estado.sublinhado = liga;
        } else if (p == "ulnone") {
            m_estado.sublinhado = false;
        } else if (p == "strike" || p == "striked") {
            m_estado.riscado = liga;
        } else if (p == "super") {
            m_estado.vertical = 1;
        } else if (p == "sub") {
            m_estado.vertical = -1;
        } else if (p == "nosupersub") {
            m_estado.vertical = 0;
        } else if (p == "f") {
            m_estado.fonte = n;
        } else if (p == "fs") {
            m_estado.tamanhoMeio = n > 0 ? std::min(n, 3276) : 24;
        } else if (p == "cf") {
            m_estado.cor = n;
        } else if (p == "highlight" || p == "cb" || p == "chcbpat") {
            m_estado.destaque = n;
        } else if (p == "emdash") {
            textoUnicode(QStringLiteral("\u2014"));
        } else if (p == "endash") {
            textoUnicode(QStringLiteral("\u2013"));
        } else if (p == "bullet") {
            textoUnicode(QStringLiteral("\u2022"));
        } else if (p == "lquote") {
            textoUnicode(QStringLiteral("\u2018"));
        } else if (p == "rquote") {
            textoUnicode(QStringLiteral("\u2019"));
        } else if (p == "ldblquote") {
            textoUnicode(QStringLiteral("\u201C"));
        } else if (p == "rdblquote") {
            textoUnicode(QStringLiteral("\u201D"));
        }
    }

    void texto(const QByteArray& bytes)
    {
        switch (m_estado.destino) {
            case Destino::Oculto:
                return;
            case Destino::Fontes:
                for (char c : bytes) {
                    if (c == ';') {
                        if (m_fonteAtual >= 0)
                            m_fontes[m_fonteAtual] = m_nomeFonte.trimmed();
                        m_nomeFonte.clear();
                    } else {
                        m_nomeFonte += platform::fromWindows1252(QByteArray(1, c));
                    }
                }
                return;
            case Destino::Cores:
                for (char c : bytes)
                    if (c == ';') {
                        m_cores << (m_corDefinida ? m_corAtual : QColor());
                        m_corAtual = QColor(0, 0, 0);
                        m_corDefinida = false;
                    }
                return;
            case Destino::Texto:
                textoUnicode(platform::fromWindows1252(bytes));
                return;
        }
    }

    void textoUnicode(const QString& t)
    {
        if (m_pular > 0) {
            --m_pular;  // the stand-in for readers without Unicode
            return;
        }
        if (m_estado.destino != Destino::Texto)
            return;
        abreParagrafoPendente();
        m_cursor.insertText(t, formato());
    }

    // The mark that closes the last paragraph opens none: a paragraph starts with the
    // text that follows a mark.
    void abreParagrafoPendente()
    {
        if (!m_paragrafoPendente)
            return;
        m_paragrafoPendente = false;
        m_cursor.insertBlock(m_formatoPendente, formato());
    }

    QColor cor(int indice) const
    {
        return indice > 0 && indice < m_cores.size() ? m_cores[indice] : QColor();
    }

    QTextCharFormat formato() const
    {
        QTextCharFormat f;
        f.setFontWeight(m_estado.negrito ? QFont::Bold : QFont::Normal);
        f.setFontItalic(m_estado.italico);
        f.setFontUnderline(m_estado.sublinhado);
        f.setFontStrikeOut(m_estado.riscado);
        f.setVerticalAlignment(m_estado.vertical > 0   ? QTextCharFormat::AlignSuperScript
                               : m_estado.vertical < 0 ? QTextCharFormat::AlignSubScript
                                                       : QTextCharFormat::AlignNormal);
        f.setFontPointSize(m_estado.tamanhoMeio / 2.0);
        if (const auto fonte = m_fontes.constFind(m_estado.fonte);
            fonte != m_fontes.constEnd() && !fonte->isEmpty())
            f.setFontFamilies({*fonte});
        if (const QColor c = cor(m_estado.cor); c.isValid())
            f.setForeground(c);
        if (const QColor c = cor(m_estado.destaque); c.isValid())
            f.setBackground(c);
        return f;
    }

    void paragrafo()
    {
        if (m_estado.destino != Destino::Texto)
            return;
        m_pular = 0;
        abreParagrafoPendente();
        m_paragrafoPendente = true;
        m_formatoPendente = m_cursor.blockFormat();
    }

    void alinha(Qt::Alignment alinhamento)
    {
        if (m_estado.destino != Destino::Texto)
            return;
        if (m_paragrafoPendente) {
            m_formatoPendente.setAlignment(alinhamento);
            return;
        }
        QTextBlockFormat f = m_cursor.blockFormat();
        f.setAlignment(alinhamento);
        m_cursor.setBlockFormat(f);
    }

    const QByteArray& m_rtf;
    qsizetype m_pos = 0;
    QTextCursor m_cursor;
    bool m_paragrafoPendente = false;
    QTextBlockFormat m_formatoPendente;
    Estado m_estado;
    std::vector<Estado> m_pilha;
    int m_pular = 0;
    QMap<int, QString> m_fontes;
    int m_fonteAtual = -1;
    QString m_nomeFonte;
    QList<QColor> m_cores;
    QColor m_corAtual;
    bool m_corDefinida = false;
};

// ---- Writing

class EscritorRtf {
public:
    explicit EscritorRtf(const QTextDocument& documento) : m_documento(documento) {}

    QByteArray escreve()
    {
        QByteArray corpo;
        bool primeiro = true;
        for (QTextBlock bloco = m_documento.begin(); bloco.isValid(); bloco = bloco.next()) {
            if (!primeiro)
                corpo += "\\par\n";
            primeiro = false;
            corpo += "\\pard" + alinhamento(bloco.blockFormat().alignment());
            if (QTextList* lista = bloco.textList())
                corpo += ' ' + escapa(lista->itemText(bloco) + QLatin1Char('\t'));
            for (auto it = bloco.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragmento = it.fragment();
                if (fragmento.isValid())
                    corpo += '{' + formato(fragmento.charFormat()) + ' ' +
                             escapa(fragmento.text()) + '}';
            }
        }
        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
        for (int i = 0; i < m_fontes.size(); ++i)
            rtf += "{\\f" + QByteArray::number(i) + "\\fnil " + escapa(m_fontes[i]) + ";}";
        rtf += "}\n{\\colortbl ;";
        for (const QColor& c : m_cores)
            rtf += "\\red" + QByteArray::number(c.red()) + "\\green" +
                   QByteArray::number(c.green()) + "\\blue" + QByteArray::number(c.blue()) + ';';
        rtf += "}\n" + corpo + "}";
        return rtf;
    }

private:
    static QByteArray alinhamento(Qt::Alignment a)
    {
        if (a & Qt::AlignHCenter)
            return "\\qc";
        if (a & Qt::AlignRight)
            return "\\qr";
        if (a & Qt::AlignJustify)
            return "\\qj";
        return "\\ql";
    }

    int fonte(const QString& nome)
    {
        const int i = int(m_fontes.indexOf(nome));
        if (i >= 0)
            return i;
        m_fontes << nome;
        return int(m_fontes.size()) - 1;
    }

    int cor(const QColor& c)
    {
        const QColor opaca = c.toRgb();
        const int i = int(m_cores.indexOf(opaca));
        if (i >= 0)
            return i + 1;  // entry 0 is the automatic colour
        m_cores << opaca;
        return int(m_cores.size());
    }

    QByteArray formato(const QTextCharFormat& f)
    {
        QByteArray r;
        const QFont fonteFormato = f.font();
        r += "\\f" + QByteArray::number(fonte(fonteFormato.family()));
        const double pontos = fonteFormato.pointSizeF() > 0 ? fonteFormato.pointSizeF() : 12;
        r += "\\fs" + QByteArray::number(qRound(pontos * 2));
        if (fonteFormato.bold())
            r += "\\b";
        if (fonteFormato.italic())
            r += "\\i";
        if (fonteFormato.underline())
            r += "\\ul";
        if (fonteFormato.strikeOut())
            r += "\\strike";
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            r += "\\super";
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            r += "\\sub";
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            r += "\\cf" + QByteArray::number(cor(f.foreground().color()));
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            r += "\\highlight" + QByteArray::number(cor(f.background().color()));
        return r;
    }

    static QByteArray escapa(const QString& texto)
    {
        QByteArray r;
        for (const QChar c : texto) {
            const char16_t u = c.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                r += '\\';
                r += char(u);
            } else if (u == '\t') {
                r += "\\tab ";
            } else if (u == QChar::LineSeparator || u == '\n') {
                r += "\\line ";
            } else if (u >= 0x20 && u < 0x80) {
                r += char(u);
            } else if (u < 0x20) {
                continue;
            } else {
                const QByteArray ansi = platform::toWindows1252(QString(c));
                if (ansi.size() == 1 && ansi != "?")
                    r += "\\'" + QByteArray::number(uchar(ansi[0]), 16).rightJustified(2, '0');
                else
                    r += "\\u" + QByteArray::number(qint16(u)) + "?";
            }
        }
        return r;
    }

    const QTextDocument& m_documento;
    QStringList m_fontes;
    QList<QColor> m_cores;
};

}  // namespace

bool CarregaRTF(QTextDocument& documento, const QByteArray& rtf)
{
    if (!rtf.trimmed().startsWith("{\\rtf"))
        return false;
    LeitorRtf(documento, rtf).le();
    return true;
}

QByteArray SalvaRTF(const QTextDocument& documento)
{
    return EscritorRtf(documento).escreve();
}

}  // namespace zol
