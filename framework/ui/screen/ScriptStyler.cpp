/*
 * Colours a script one line at a time and supplies the default words and completions the script
 * editor works with. Realca makes a highlighter that copies the styler's marks and words, and Qt
 * then calls highlightBlock for the lines that need formatting. The only thing carried from one
 * line to the next is the block state, which says whether a block comment is still open.
 */
#include "framework/ui/screen/ScriptStyler.h"

#include <QSet>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace zol {
namespace {

// Normal is -1 because that is the state Qt reports before the first line and for a line whose
// state was never set.
enum EstadoBloco { Normal = -1, DentroDoComentario = 1 };

class Realce : public QSyntaxHighlighter {
public:
    // The style is copied here, so a later change to the styler's properties shows only in a
    // highlighter made afterwards.
    Realce(const ScriptStyler& estilo, QTextDocument* documento)
        : QSyntaxHighlighter(documento),
          palavras_(estilo.Keywords.cbegin(), estilo.Keywords.cend()),
          blocos_{estilo.BlockStart, estilo.BlockEnd},
          linha_(estilo.LineComment),
          abre_(estilo.CommentStart),
          fecha_(estilo.CommentEnd)
    {
        palavra_.setFontWeight(QFont::Bold);
        palavra_.setForeground(QColor(0, 0, 128));
        bloco_.setFontWeight(QFont::Bold);
        comentario_.setForeground(QColor(0, 128, 0));
        comentario_.setFontItalic(true);
        texto_.setForeground(QColor(128, 0, 0));
    }

protected:
    // Scans from left to right, and each branch moves i past what it consumed. That is why a
    // comment mark inside a text, or a quote inside a comment, starts nothing.
    void highlightBlock(const QString& linha) override
    {
        // Set before the scan, so that only fimDoComentario finding no end can leave the line
        // marked as inside a comment.
        setCurrentBlockState(Normal);
        int i = 0;
        if (previousBlockState() == DentroDoComentario)
            i = fimDoComentario(linha, 0, 0);
        while (i < linha.size()) {
            const QChar c = linha.at(i);
            // An empty mark is tested for first because every text starts with the empty string,
            // which would turn the whole line into a comment.
            if (!linha_.isEmpty() && linha.mid(i).startsWith(linha_)) {
                setFormat(i, linha.size() - i, comentario_);
                return;
            }
            if (!abre_.isEmpty() && linha.mid(i).startsWith(abre_)) {
                i = fimDoComentario(linha, i, i + int(abre_.size()));
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                int fim = i + 1;
                // A backslash skips the character after it. In 'a\'b' the quote at 3 is passed
                // over and the one at 5 closes, giving a length of 6.
                while (fim < linha.size() && linha.at(fim) != c)
                    fim += linha.at(fim) == QLatin1Char('\\') ? 2 : 1;
                // A text left open, or one ending in a backslash, takes fim beyond the line, so it
                // is cut back to the line's size.
                fim = qMin(fim + 1, int(linha.size()));
                setFormat(i, fim - i, texto_);
                i = fim;
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                int fim = i + 1;
                // The word is taken whole before the lookup, so "format" is not bold for its
                // "for". The lookup is case-sensitive.
                while (fim < linha.size() &&
                       (linha.at(fim).isLetterOrNumber() || linha.at(fim) == QLatin1Char('_')))
                    ++fim;
                if (palavras_.contains(linha.mid(i, fim - i)))
                    setFormat(i, fim - i, palavra_);
                i = fim;
            } else {
                for (const QString& marca : blocos_)
                    if (!marca.isEmpty() && linha.mid(i).startsWith(marca))
                        setFormat(i, marca.size(), bloco_);
                ++i;
            }
        }
    }

private:
    // Formats a block comment from `inicio`, its end looked for from `busca`, and returns
    // where it ends; one that goes on past the line carries the state to the next.
    int fimDoComentario(const QString& linha, int inicio, int busca)
    {
        // On a line continued from above, both positions are 0, so the closing mark may be the
        // line's very first characters.
        const int fim = linha.indexOf(fecha_, busca);
        if (fim < 0) {
            setFormat(inicio, linha.size() - inicio, comentario_);
            setCurrentBlockState(DentroDoComentario);
            return int(linha.size());
        }
        const int ate = fim + int(fecha_.size());
        setFormat(inicio, ate - inicio, comentario_);
        return ate;
    }

    QSet<QString> palavras_;
    QStringList blocos_;
    QString linha_, abre_, fecha_;
    QTextCharFormat palavra_, bloco_, comentario_, texto_;
};

}  // namespace

ScriptStyler::ScriptStyler(QObject* owner) : QObject(owner)
{
    Keywords = {
        QStringLiteral("break"),     QStringLiteral("case"),       QStringLiteral("catch"),
        QStringLiteral("class"),     QStringLiteral("const"),      QStringLiteral("continue"),
        QStringLiteral("default"),   QStringLiteral("delete"),     QStringLiteral("do"),
        QStringLiteral("else"),      QStringLiteral("false"),      QStringLiteral("finally"),
        QStringLiteral("for"),       QStringLiteral("function"),   QStringLiteral("if"),
        QStringLiteral("in"),        QStringLiteral("instanceof"), QStringLiteral("let"),
        QStringLiteral("new"),       QStringLiteral("null"),       QStringLiteral("return"),
        QStringLiteral("switch"),    QStringLiteral("this"),       QStringLiteral("throw"),
        QStringLiteral("true"),      QStringLiteral("try"),        QStringLiteral("typeof"),
        QStringLiteral("undefined"), QStringLiteral("var"),        QStringLiteral("void"),
        QStringLiteral("while"),     QStringLiteral("with"),
    };
    AutoCompletion = {
        {QStringLiteral("ShowMessage"), QStringLiteral("Msg: string")},
        {QStringLiteral("MessageDlg"),
         QStringLiteral("Msg: string; DlgType: integer; Buttons: variant; HelpCtx: integer = 0")},
    };
}

QSyntaxHighlighter* ScriptStyler::Realca(QTextDocument* documento) const
{
    return new Realce(*this, documento);
}

}  // namespace zol
