#include "framework/ui/editors/TextFindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "framework/library/Messages.h"

namespace zol {

TextFindDialog::TextFindDialog(QTextEdit* editor, QWidget* parent)
    : QDialog(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("Procurar"));
    edtTexto = new QLineEdit(this);
    edtTexto->setObjectName(QStringLiteral("edtTexto"));
    chkMaiusculas = new QCheckBox(QStringLiteral("Diferenciar maiúsculas e minúsculas"), this);
    chkPalavraInteira = new QCheckBox(QStringLiteral("Somente palavras inteiras"), this);
    btnProcurar = new QPushButton(QStringLiteral("&Localizar próxima"), this);
    btnProcurar->setDefault(true);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);

    auto* grade = new QGridLayout(this);
    grade->addWidget(new QLabel(QStringLiteral("Procurar:"), this), 0, 0);
    grade->addWidget(edtTexto, 0, 1);
    grade->addWidget(btnProcurar, 0, 2);
    grade->addWidget(chkMaiusculas, 1, 0, 1, 2);
    grade->addWidget(btnFechar, 1, 2);
    grade->addWidget(chkPalavraInteira, 2, 0, 1, 2);

    connect(btnProcurar, &QPushButton::clicked, this, [this] { ProcurarProxima(); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
}

bool TextFindDialog::ProcurarProxima()
{
    const QString texto = edtTexto->text();
    if (texto.isEmpty())
        return false;
    QTextDocument::FindFlags opcoes;
    if (chkMaiusculas->isChecked())
        opcoes |= QTextDocument::FindCaseSensitively;
    if (chkPalavraInteira->isChecked())
        opcoes |= QTextDocument::FindWholeWords;
    if (m_editor->find(texto, opcoes))
        return true;
    const QTextCursor antes = m_editor->textCursor();
    m_editor->moveCursor(QTextCursor::Start);
    if (m_editor->find(texto, opcoes))
        return true;
    m_editor->setTextCursor(antes);
    MsgInfo(u'"' + texto + QStringLiteral("\" não encontrado!"));
    return false;
}

}  // namespace zol
