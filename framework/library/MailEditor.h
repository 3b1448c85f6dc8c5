#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/core/Hook.h"
#include "platform/mail/MailMessage.h"

namespace zol {

// The HTML editor of e-mails and HTML texts as the library uses it. The user interface
// installs its editor window; without one, the library uses a headless editor that keeps
// the text as loaded and, asked to show itself, reports that the user did not confirm.
class HtmlMailEditor {
public:
    virtual ~HtmlMailEditor() = default;
    // Relative references (pictures) are resolved against the base folder.
    virtual void loadHtml(const QString& html, const QString& baseFolder) = 0;
    virtual void setMailMode(bool mail) = 0;  // recipient, subject and attachments shown
    virtual void setRecipient(const QString& recipient) = 0;
    virtual QString recipient() const = 0;
    virtual void setSubject(const QString& subject) = 0;
    virtual QString subject() const = 0;
    virtual void setAttachments(const QStringList& paths) = 0;
    virtual QStringList attachments() const = 0;
    // Modal; true when the user confirmed (sent, or chose to apply the changes).
    virtual bool showModal() = 0;
    // The document as a whole HTML text with that title, and as plain text.
    virtual QString html(const QString& title) const = 0;
    virtual QString plainText() const = 0;
};

// What makes the editor; empty (or a factory that makes none): the headless editor.
using HtmlMailEditorFactory = std::function<std::unique_ptr<HtmlMailEditor>()>;
platform::Hook<HtmlMailEditorFactory>& htmlMailEditorHook();
std::unique_ptr<HtmlMailEditor> createHtmlMailEditor();

// The MIME body of a mail from the editor: a plain part (lines wrapped at 80 characters)
// and an HTML part (the subject as its title), both UTF-8 quoted-printable, as
// alternatives; with attachments the alternatives are the first part of a
// multipart/mixed followed by one part per file. Returns the two texts. Raises
// zol::Exception when an attachment cannot be read.
void MontaEmailMime(platform::MailMessage& mensagem, const HtmlMailEditor& editor,
                    const QString& assunto, QString& html, QString& textoPlano,
                    const QStringList& anexos);

// The editing step before sending: the body and the signature (its <html> tags removed)
// go into the editor in mail mode with the recipient, subject and attachments; shown
// when `mostrar` (otherwise the mail counts as confirmed). Back come the edited recipient,
// subject, attachment list and HTML body, and the MIME body in `mensagem`. An attachment
// line that names no file shows "\"<path>\" não encontrado!" and gives False.
bool EditorEmail(QString& destinatario, QString& assunto, QString& corpo, bool mostrar,
                 platform::MailMessage& mensagem, QStringList& anexos, const QString& assinatura);

// The same for a caller that sends by itself: only the texts come back, attachments are
// not checked.
bool EnviaMailTela(QString& para, QString& assunto, QString& corpo, bool mostrar,
                   QStringList& anexos, const QString& assinatura);

// Lets the user edit an HTML text (no mail fields); True and the edited HTML when the
// user confirmed.
bool EditorHtml(QString& html);

}  // namespace zol
