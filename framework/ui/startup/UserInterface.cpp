#include "framework/ui/startup/UserInterface.h"

#include <memory>

#include "framework/library/Globals.h"
#include "framework/library/MailEditor.h"
#include "framework/library/MessagePresenter.h"
#include "framework/library/Style.h"
#include "framework/ui/dialogs/WidgetMessagePresenter.h"
#include "framework/ui/editors/WidgetHtmlMailEditor.h"
#include "framework/ui/importexport/ImportExportScript.h"
#include "framework/ui/pesquisa/RegistroTelasPesquisa.h"
#include "framework/ui/routines/WidgetAnswers.h"
#include "framework/ui/search/JanelasPesquisa.h"
#include "framework/ui/search/PesquisaCampo.h"
#include "framework/ui/search/UPesqPadraoAvancada.h"
#include "platform/dialogs/DialogTexts.h"

namespace zol {
namespace {

int startUps = 0;
std::unique_ptr<WidgetAnswers> widgetAnswers;
std::unique_ptr<WidgetMessagePresenter> presenter;
std::unique_ptr<TRegistroPesquisaPadrao> pesquisaPadrao;
std::unique_ptr<TRegistroPesquisaAvancada> pesquisaAvancada;
std::unique_ptr<TRegistroTelasPesquisa> telasPesquisa;
platform::Hook<TDialogoPesquisaCampo>::Installation pesquisaCampo;

}  // namespace

void userInterfaceStartUp()
{
    if (startUps++ > 0)
        return;
    platform::installPortugueseDialogTexts();  // for the rest of the process
    widgetAnswers = std::make_unique<WidgetAnswers>();
    ConfiguraEstilo(XEstilo.isEmpty() ? QStringLiteral("ZOL") : XEstilo);  // now it can show
    presenter = std::make_unique<WidgetMessagePresenter>();
    setMessagePresenter(presenter.get());
    setHtmlMailEditorFactory([] { return std::make_unique<WidgetHtmlMailEditor>(); });
    // Each search registration wraps the one before and hands on what is not its own.
    pesquisaPadrao = registraPesquisaPadrao();
    pesquisaAvancada = registraPesquisaAvancada();
    telasPesquisa = registraTelasPesquisa();
    pesquisaCampo = registraPesquisaCampo();
    RegistraImportacaoExportacaoScript();
}

void userInterfaceShutDown()
{
    if (startUps == 0 || --startUps > 0)
        return;
    setHtmlMailEditorFactory({});
    pesquisaCampo.restore();
    telasPesquisa.reset();
    pesquisaAvancada.reset();
    pesquisaPadrao.reset();
    // A presenter put in its place since (a test's) stays where it is.
    if (&messagePresenter() == presenter.get())
        setMessagePresenter(nullptr);
    presenter.reset();
    widgetAnswers.reset();
}

}  // namespace zol
