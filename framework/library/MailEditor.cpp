/*
 * Builds an e-mail or a piece of HTML through an editor object and gives the result back to the
 * caller. Each entry point creates a new editor, loads it, shows it when asked and reads the
 * edited values before the editor is destroyed. The editor comes from the installed factory or,
 * failing that, is a headless one that cannot confirm anything. EditorEmail goes on to check the
 * attachments and assemble the MIME body; EnviaMailTela and EditorHtml only hand back texts.
 */
#include "framework/library/MailEditor.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include "framework/library/Exception.h"
#include "framework/library/Files.h"
#include "framework/library/HtmlText.h"
#include "framework/library/HtmlToText.h"
#include "framework/library/Messages.h"

namespace zol {
namespace {

Q_LOGGING_CATEGORY(lcMailEditor, "zol.maileditor")

class HeadlessMailEditor final : public HtmlMailEditor {
public:
    // The text is kept exactly as given; the base folder is not needed because nothing is rendered
    // here.
    void loadHtml(const QString& html, const QString&) override { m_html = html; }
    void setMailMode(bool) override {}
    void setRecipient(const QString& recipient) override { m_recipient = recipient; }
    QString recipient() const override { return m_recipient; }
    void setSubject(const QString& subject) override { m_subject = subject; }
    QString subject() const override { return m_subject; }
    void setAttachments(const QStringList& paths) override { m_attachments = paths; }
    QStringList attachments() const override { return m_attachments; }
    // False reads as "not confirmed", so callers that show the editor stop. With `mostrar` false
    // this is not called, and the headless editor is enough to build a mail.
    bool showModal() override
    {
        qCWarning(lcMailEditor)
            << "nenhum editor HTML instalado: o texto não foi mostrado ao usuário";
        return false;
    }
    QString html(const QString& title) const override
    {
        // A blank or '>' must follow the tag name: "<body>" and "<BODY class=..." match,
        // "<bodyguard>" does not.
        static const QRegularExpression corpoInteiro(QStringLiteral("<body[\\s>]"),
                                                     QRegularExpression::CaseInsensitiveOption);
        if (m_html.contains(corpoInteiro))
            return m_html;
        // A fragment gets a full document around it, its own html tags removed first so that they
        // do not nest. Both values go into one arg() call, so a "%2" inside the title is not
        // mistaken for the place of the body.
        return QStringLiteral(
                   "<html><head><meta "
                   "charset=\"utf-8\"><title>%1</title></head><body>%2</body></html>")
            .arg(EscapaHTML(title), semMarcasHtml(m_html));
    }
    QString plainText() const override { return htmlToPlainText(m_html); }

    static QString semMarcasHtml(QString texto)
    {
        // Only bare tags match: "<html>" and "</HTML >" are removed, "<html lang=...>" stays.
        static const QRegularExpression marcas(QStringLiteral("</?html\\s*>"),
                                               QRegularExpression::CaseInsensitiveOption);
        return texto.remove(marcas);
    }

private:
    QString m_html, m_recipient, m_subject;
    QStringList m_attachments;
};

platform::MimePart textPart(const QByteArray& type, const QString& texto)
{
    platform::MimePart part;
    part.contentType = type;
    // Must agree with the toUtf8() below, which produces the bytes.
    part.charset = "utf-8";
    part.encoding = platform::MimeEncoding::QuotedPrintable;
    part.content = texto.toUtf8();
    return part;
}

QString semMarcasHtml(const QString& texto)
{
    return HeadlessMailEditor::semMarcasHtml(texto);
}

// Loads the mail into a new editor and lets the user edit it; the editor comes back for
// the caller to read.
std::unique_ptr<HtmlMailEditor> editaEmail(QString& destinatario, QString& assunto,
                                           const QString& corpo, bool mostrar,
                                           const QStringList& anexos, const QString& assinatura,
                                           bool& confirmado)
{
    std::unique_ptr<HtmlMailEditor> editor = createHtmlMailEditor();
    // Body "Oi" with signature "<html>Ana</html>" is loaded as "<html> Oi<br />Ana</html>"; only
    // the signature loses its tags here.
    editor->loadHtml(QStringLiteral("<html> ") + corpo + QStringLiteral("<br />") +
                         semMarcasHtml(assinatura) + QStringLiteral("</html>"),
                     GetTempDir());
    editor->setMailMode(true);
    editor->setSubject(assunto);
    editor->setRecipient(destinatario);
    editor->setAttachments(anexos);
    // Recipient and subject are read back whatever the answer, so the caller's variables may
    // change even when the user cancels.
    confirmado = mostrar ? editor->showModal() : true;
    destinatario = editor->recipient();
    assunto = editor->subject();
    return editor;
}

bool validaAnexos(const QStringList& anexos)
{
    // Blank entries are skipped and the first bad one ends the check; a folder also fails, since
    // isFile() is false for it.
    for (const QString& anexo : anexos) {
        if (anexo.trimmed().isEmpty())
            continue;
        if (!QFileInfo(anexo).isFile()) {
            MsgInfo(u'"' + anexo + QStringLiteral("\" não encontrado!"), 396, 860);
            return false;
        }
    }
    return true;
}

}  // namespace

platform::Hook<HtmlMailEditorFactory>& htmlMailEditorHook()
{
    // Created on the first call, so a factory can be installed whatever the initialization order
    // of the other sources.
    static platform::Hook<HtmlMailEditorFactory> hook;
    return hook;
}

std::unique_ptr<HtmlMailEditor> createHtmlMailEditor()
{
    // An empty std::function tests false, and a factory that returns null falls through, so the
    // result is never null.
    if (const HtmlMailEditorFactory& factory = htmlMailEditorHook().get()) {
        if (auto editor = factory())
            return editor;
    }
    return std::make_unique<HeadlessMailEditor>();
}

void MontaEmailMime(platform::MailMessage& mensagem, const HtmlMailEditor& editor,
                    const QString& assunto, QString& html, QString& textoPlano,
                    const QStringList& anexos)
{
    // Both output texts are set before the files are read, while `mensagem.body` is assigned last:
    // after an exception the texts are new but the message is untouched.
    textoPlano = wrapLines(editor.plainText(), 80);
    html = editor.html(assunto);
    platform::MimePart alternativas;
    alternativas.contentType = "multipart/alternative";
    // Plain text goes first because mail readers prefer the last alternative they can display.
    alternativas.parts.push_back(textPart("text/plain", textoPlano));
    alternativas.parts.push_back(textPart("text/html", html));

    std::vector<platform::MimePart> arquivos;
    for (const QString& anexo : anexos) {
        if (anexo.trimmed().isEmpty())
            continue;
        QString erro;
        std::optional<platform::MimePart> parte = platform::fileAttachment(anexo, &erro);
        if (!parte)
            throw Exception(erro);
        arquivos.push_back(std::move(*parte));
    }
    // A list holding only blank entries also ends here, without the outer multipart/mixed.
    if (arquivos.empty()) {
        mensagem.body = std::move(alternativas);
        return;
    }
    platform::MimePart misto;
    misto.contentType = "multipart/mixed";
    misto.parts.push_back(std::move(alternativas));
    // Two files give three parts: the alternatives, then the files in list order.
    for (platform::MimePart& arquivo : arquivos)
        misto.parts.push_back(std::move(arquivo));
    mensagem.body = std::move(misto);
}

bool EditorEmail(QString& destinatario, QString& assunto, QString& corpo, bool mostrar,
                 platform::MailMessage& mensagem, QStringList& anexos, const QString& assinatura)
{
    bool confirmado = false;
    const std::unique_ptr<HtmlMailEditor> editor =
        editaEmail(destinatario, assunto, corpo, mostrar, anexos, assinatura, confirmado);
    if (!confirmado)
        return false;  // nothing will be sent: no attachment to check, no body to build
    // The list is taken from the editor, not from `anexos`, because the user may have changed it.
    const QStringList lista = editor->attachments();
    if (!validaAnexos(lista))
        return false;
    QString html, textoPlano;
    try {
        // A file can pass validaAnexos and still fail to be read; that error is shown here instead
        // of reaching the caller.
        MontaEmailMime(mensagem, *editor, assunto, html, textoPlano, lista);
    } catch (const Exception& erro) {
        MsgInfo(erro.message(), 396, 860);
        return false;
    }
    // `anexos` and `corpo` change only on success, unlike recipient and subject, which editaEmail
    // has already updated.
    anexos = lista;
    corpo = html;
    return true;
}

bool EnviaMailTela(QString& para, QString& assunto, QString& corpo, bool mostrar,
                   QStringList& anexos, const QString& assinatura)
{
    bool confirmado = false;
    const std::unique_ptr<HtmlMailEditor> editor =
        editaEmail(para, assunto, corpo, mostrar, anexos, assinatura, confirmado);
    // Written back even when the user did not confirm, so a caller must look at the result before
    // using them.
    anexos = editor->attachments();
    corpo = editor->html(assunto);
    return confirmado;
}

bool EditorHtml(QString& html)
{
    const std::unique_ptr<HtmlMailEditor> editor = createHtmlMailEditor();
    editor->loadHtml(html, GetTempDir());
    editor->setMailMode(false);
    // On cancel `html` keeps its old text; with the headless editor this is the only outcome.
    if (!editor->showModal())
        return false;
    html = editor->html({});
    return true;
}

}  // namespace zol
