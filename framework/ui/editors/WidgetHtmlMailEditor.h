#pragma once

#include <memory>

#include "framework/library/MailEditor.h"

namespace zol {

class TFMEditorHTML;

// The library's HTML editor as the TFMEditorHTML window.
class WidgetHtmlMailEditor final : public HtmlMailEditor {
public:
    WidgetHtmlMailEditor();
    ~WidgetHtmlMailEditor() override;

    void loadHtml(const QString& html, const QString& baseFolder) override;
    void setMailMode(bool mail) override;
    void setRecipient(const QString& recipient) override;
    QString recipient() const override;
    void setSubject(const QString& subject) override;
    QString subject() const override;
    void setAttachments(const QStringList& paths) override;
    QStringList attachments() const override;
    bool showModal() override;
    QString html(const QString& title) const override;
    QString plainText() const override;

    TFMEditorHTML* form() const { return m_form.get(); }

private:
    std::unique_ptr<TFMEditorHTML> m_form;
};

}  // namespace zol
