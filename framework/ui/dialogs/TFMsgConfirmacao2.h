#pragma once

#include <QDialog>

#include "framework/library/MessagePresenter.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace zol {

// The framework's message dialog: an HTML text above up to three buttons, an optional
// agreement check box that must be ticked before the main button works, and an optional
// text field. Build it and call exec(), or call Executa, which does both and returns the
// button and the text.
class TFMsgConfirmacao2 : public QDialog {
    Q_OBJECT
public:
    explicit TFMsgConfirmacao2(const TDialogoMensagem& dialogo, QWidget* parent = nullptr);

    static TRespostaDialogo Executa(const TDialogoMensagem& dialogo, QWidget* parent = nullptr);

    int GetBotaoClicado() const { return XBotaoClicado; }  // 1, 2, 3, or -1 when closed otherwise
    QString TextoMensagem() const { return FTextoMensagem; }
    QString TextoConfirmacao() const;

    // The HTML the dialog shows for a message. A plain text is wrapped in <HTML>, its line
    // breaks become <br /> and its "&", "<" and ">" are escaped, so that "<PK_T>" in a
    // database error reads as written; a text that already holds <HTML> is only given
    // entities; with textoEmHTMLPuro the text is taken as HTML and wrapped when needed.
    static QString MontaHTML(const QString& texto, bool textoEmHTMLPuro);

    QTextBrowser* texto = nullptr;
    QLineEdit* eTexto = nullptr;
    QPushButton* btn1 = nullptr;
    QPushButton* btn2 = nullptr;
    QPushButton* btn3 = nullptr;
    QCheckBox* cbConcordar = nullptr;

private:
    void concordarClicado(bool marcado);
    void botaoClicado(int botao);

    int XBotaoClicado = -1;
    QString FTextoMensagem;
};

}  // namespace zol
