#include "framework/ui/editors/WidgetHtmlMailEditor.h"

#include <QLineEdit>

#include "framework/ui/editors/TFMEditorHTML.h"

namespace zol {

WidgetHtmlMailEditor::WidgetHtmlMailEditor() : m_form(std::make_unique<TFMEditorHTML>()) {}

WidgetHtmlMailEditor::~WidgetHtmlMailEditor() = default;

void WidgetHtmlMailEditor::loadHtml(const QString& html, const QString& baseFolder)
{
    m_form->CarregarHTML(html, baseFolder);
}

void WidgetHtmlMailEditor::setMailMode(bool mail)
{
    m_form->XEviarEmail = mail;
}

void WidgetHtmlMailEditor::setRecipient(const QString& recipient)
{
    m_form->edtPara->setText(recipient);
}

QString WidgetHtmlMailEditor::recipient() const
{
    return m_form->edtPara->text();
}

void WidgetHtmlMailEditor::setSubject(const QString& subject)
{
    m_form->edAssunto->setText(subject);
}

QString WidgetHtmlMailEditor::subject() const
{
    return m_form->edAssunto->text();
}

void WidgetHtmlMailEditor::setAttachments(const QStringList& paths)
{
    m_form->SetAnexos(paths);
}

QStringList WidgetHtmlMailEditor::attachments() const
{
    return m_form->Anexos();
}

bool WidgetHtmlMailEditor::showModal()
{
    m_form->xOk = false;
    m_form->exec();
    return m_form->xOk;
}

QString WidgetHtmlMailEditor::html(const QString& title) const
{
    return m_form->HTML(title);
}

QString WidgetHtmlMailEditor::plainText() const
{
    return m_form->TextoPlano();
}

}  // namespace zol
