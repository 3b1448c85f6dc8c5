#include "framework/library/Messages.h"

#include "framework/library/Globals.h"
#include "framework/library/MessagePresenter.h"

namespace zol {
namespace {

void showWaitWindowAgain(MessagePresenter& presenter)
{
    if (fmmsg) {
        fmmsg->show();
        presenter.processPendingEvents();
    }
}

}  // namespace

QString MsgInfo(const QString& texto, int altura, int largura, bool html)
{
    MessagePresenter& presenter = messagePresenter();
    if (fmmsg)
        fmmsg->hide();
    presenter.bringActiveWindowToFront();
    presenter.normalizeTopMostWindows();
    TDialogoMensagem dialogo;
    dialogo.pTexto = texto;
    dialogo.pHeight = altura;
    dialogo.pWidth = largura;
    dialogo.pTituloJanela = QStringLiteral("Informação");
    dialogo.PCaptionBtn1 = QStringLiteral("OK");
    dialogo.pCaptionBtn2 = QStringLiteral("OK");
    dialogo.pTextoEmHTMLPuro = html;
    struct Restore {
        MessagePresenter& presenter;
        ~Restore()
        {
            showWaitWindowAgain(presenter);
            presenter.restoreTopMostWindows();
            showWaitWindowAgain(presenter);
        }
    } restore{presenter};
    presenter.showDialog(dialogo);
    return {};
}

}  // namespace zol
