/*
 * Turns the message calls into dialog descriptions for the presenter and manages the one wait
 * window, held in the global `fmmsg`. The Msg routines end in mostra(), which moves the wait
 * window out of the way as the chosen Arrumacao says and brings it back through a destructor.
 * InputQuery follows the same pattern by itself. Mensagem creates the window when there is none
 * and updates it afterwards; FechaMensagem destroys it.
 */
#include "framework/library/Messages.h"

#include <QLoggingCategory>

#include "framework/library/Globals.h"
#include "framework/library/MessagePresenter.h"

namespace zol {
namespace {

Q_LOGGING_CATEGORY(lcWaitWindow, "zol.waitwindow")

void showWaitWindowAgain(MessagePresenter& presenter)
{
    // What counts is that the window exists, not whether it was visible before.
    if (fmmsg) {
        fmmsg->show();
        presenter.processPendingEvents();
    }
}

// How much of the window management around a dialog a routine does.
enum class Arrumacao {
    completa,       // hide the wait window, foreground, top-most windows
    escondeEspera,  // hide the wait window only
    nenhuma,        // leave a visible wait window where it is
};

TDialogoMensagem dialogoBase(const QString& texto, int altura, int largura, const QString& titulo,
                             bool html)
{
    TDialogoMensagem dialogo;
    dialogo.pTexto = texto;
    dialogo.pHeight = altura;
    dialogo.pWidth = largura;
    dialogo.pTituloJanela = titulo;
    dialogo.pTextoEmHTMLPuro = html;
    return dialogo;
}

int mostra(const TDialogoMensagem& dialogo, Arrumacao arrumacao)
{
    MessagePresenter& presenter = messagePresenter();
    if (arrumacao != Arrumacao::nenhuma && fmmsg)
        fmmsg->hide();
    if (arrumacao == Arrumacao::completa) {
        presenter.bringActiveWindowToFront();
        presenter.normalizeTopMostWindows();
    }
    // The wait window comes back even when the dialog throws.
    struct Restore {
        // The presenter that normalized the top-most windows also restores them, even if another
        // one is installed while the dialog is open.
        MessagePresenter& presenter;
        Arrumacao arrumacao;
        ~Restore()
        {
            showWaitWindowAgain(presenter);
            if (arrumacao == Arrumacao::completa) {
                presenter.restoreTopMostWindows();
                showWaitWindowAgain(presenter);
            }
        }
    } restore{presenter, arrumacao};
    // The button is read before `restore` is destroyed, so the windows are put back after the
    // dialog has closed.
    return presenter.showDialog(dialogo).BotaoClicado;
}

}  // namespace

QString MsgInfo(const QString& texto, int altura, int largura, bool html)
{
    TDialogoMensagem dialogo =
        dialogoBase(texto, altura, largura, QStringLiteral("Informação"), html);
    dialogo.PCaptionBtn1 = QStringLiteral("OK");
    // Only a caption: pMostrarBtn2 stays false, so the box has a single button.
    dialogo.pCaptionBtn2 = QStringLiteral("OK");
    mostra(dialogo, Arrumacao::completa);
    return {};
}

void MsgInfo2(const QString& texto, const QString& titulo, int altura, int largura, bool html)
{
    TDialogoMensagem dialogo = dialogoBase(texto, altura, largura, titulo, html);
    dialogo.PCaptionBtn1 = QStringLiteral("OK");
    dialogo.pCaptionBtn2 = QStringLiteral("OK");
    mostra(dialogo, Arrumacao::escondeEspera);
}

void MsgErro(const QString& texto, const QString& titulo, int altura, int largura)
{
    MsgInfo2(texto, titulo, altura, largura, false);
}

bool MsgConfirmacao(const QString& texto, int altura, int largura, bool html)
{
    TDialogoMensagem dialogo =
        dialogoBase(texto, altura, largura, QStringLiteral("Confirmação"), html);
    dialogo.PCaptionBtn1 = QStringLiteral("Sim");
    dialogo.pMostrarBtn2 = true;
    dialogo.pCaptionBtn2 = QStringLiteral("Não");
    // Button 2 and closing the window (-1) both count as "Não".
    return mostra(dialogo, Arrumacao::completa) == 1;
}

bool MsgConfirmacaoComTexto(const QString& texto, const QString& captionConfirmacao, int altura,
                            int largura, bool html)
{
    TDialogoMensagem dialogo =
        dialogoBase(texto, altura, largura, QStringLiteral("Confirmação"), html);
    dialogo.pCaptionConfirmacao = captionConfirmacao;
    dialogo.pMostraCheckBoxConfirmacao = true;
    dialogo.PCaptionBtn1 = QStringLiteral("OK");
    dialogo.pMostrarBtn2 = true;
    dialogo.pCaptionBtn2 = QStringLiteral("Cancelar");
    // With `nenhuma` nothing is hidden beforehand, but an existing wait window is still shown
    // again at the end.
    return mostra(dialogo, Arrumacao::nenhuma) == 1;
}

bool MsgConfirmacao2(const QString& texto, int altura, int largura, bool html)
{
    return MsgConfirmacaoComTexto(texto, QStringLiteral("Deseja realmente executar esta função?"),
                                  altura, largura, html);
}

bool InputQuery(const QString& titulo, const QString& prompt, QString& valor)
{
    MessagePresenter& presenter = messagePresenter();
    if (fmmsg)
        fmmsg->hide();
    // Declared before the input box opens, so the wait window also returns when inputQuery throws.
    struct Restore {
        MessagePresenter& presenter;
        ~Restore() { showWaitWindowAgain(presenter); }
    } restore{presenter};
    return presenter.inputQuery(titulo, prompt, valor);
}

void Mensagem(const QString& texto, int posicao, int maximo)
{
    if (!fmmsg)
        fmmsg = messagePresenter().createWaitWindow();
    fmmsg->setText(texto);
    // Mensagem(texto, 3, 10) sets maximum 10 and position 3; note that the arguments swap order
    // here. A maximum of 0 hides the gauge.
    fmmsg->setGauge(maximo, posicao);
    fmmsg->setGaugeVisible(maximo != 0);
    fmmsg->showOnTop();
}

void FechaMensagem()
{
    // Code that runs while the window is being destroyed already finds `fmmsg` null; with no
    // window, the reset below does nothing.
    std::unique_ptr<WaitWindow> janela =
        std::move(fmmsg);  // the global is null before the window goes
    try {
        janela.reset();
    } catch (...) {
        qCWarning(lcWaitWindow) << "erro ao fechar a janela de espera";
    }
}

}  // namespace zol
