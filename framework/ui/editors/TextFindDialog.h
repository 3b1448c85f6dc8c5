#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace zol {

// The find box of a text editor: it stays open beside the editor and each search starts
// after the current selection, going round to the start once.
class TextFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TextFindDialog(QTextEdit* editor, QWidget* parent = nullptr);

    // Selects the next occurrence in the editor; false (and a message) when there is none.
    bool ProcurarProxima();

    QLineEdit* edtTexto = nullptr;
    QCheckBox* chkMaiusculas = nullptr;
    QCheckBox* chkPalavraInteira = nullptr;
    QPushButton* btnProcurar = nullptr;
    QPushButton* btnFechar = nullptr;

private:
    QTextEdit* m_editor;
};

}  // namespace zol
