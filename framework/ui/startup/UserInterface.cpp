#include "framework/ui/startup/UserInterface.h"

#include <memory>

#include "framework/library/Globals.h"
#include "framework/library/MailEditor.h"
#include "framework/library/MessagePresenter.h"
#include "framework/library/Style.h"
#include "framework/ui/controls/QEPControle.h"
#include "framework/ui/dialogs/WidgetMessagePresenter.h"
#include "framework/ui/editors/WidgetHtmlMailEditor.h"
#include "framework/ui/editors/ZOLWord.h"
#include "framework/ui/grid/GridImages.h"
#include "framework/ui/importexport/ImportExportScript.h"
#include "framework/ui/routines/WidgetAnswers.h"
#include "framework/ui/search/FieldSearchWindow.h"
#include "framework/ui/search/StandardSearchWindow.h"
#include "framework/ui/search/UPesqPadraoAvancada.h"
#include "framework/ui/searchcomponents/SearchScreenRegistry.h"
#include "platform/dialogs/DialogTexts.h"

namespace zol {
namespace {

// The word editor on a rich-text field, for the field-bound controls' "RTF" button.
void editaRTF(platform::DataSource* fonte, const QString& campo)
{
    TZOLWord editor;
    editor.SetDataSource(fonte);
    editor.SetDataField(campo);
    editor.Execute();
}

// The grid's pictures, unless the host gave its own lists; going, it takes back only its own.
struct GridPictures {
    GridPictures()
    {
        if (!XImagensGrid.Imagens)
            XImagensGrid = defaultGridImages();
        if (!XImagensMenuGrid)
            XImagensMenuGrid = defaultGridImages().Imagens;
    }
    ~GridPictures()
    {
        if (XImagensGrid.Imagens == defaultGridImages().Imagens)
            XImagensGrid = TImagensGrid();
        if (XImagensMenuGrid == defaultGridImages().Imagens)
            XImagensMenuGrid = nullptr;
    }
    GridPictures(const GridPictures&) = delete;
    GridPictures& operator=(const GridPictures&) = delete;
};

// What the start-up installs, in that order; going, it takes it all out again.
struct Interface {
    WidgetAnswers widgetAnswers;
    WidgetMessagePresenter presenter;
    platform::Hook<MessagePresenter*>::Installation presenterInstalled =
        messagePresenterHook().install(&presenter);
    platform::Hook<HtmlMailEditorFactory>::Installation mailEditor =
        htmlMailEditorHook().install([] { return std::make_unique<WidgetHtmlMailEditor>(); });
    platform::Hook<TEditorRTF>::Installation wordEditor = editorRTFHook().install(editaRTF);
    // Each search layer stands in front of the one before and hands on what is not its own.
    std::unique_ptr<TRegistroPesquisaPadrao> pesquisaPadrao = registraPesquisaPadrao();
    std::unique_ptr<TRegistroPesquisaAvancada> pesquisaAvancada = registraPesquisaAvancada();
    std::unique_ptr<TRegistroTelasPesquisa> telasPesquisa = registraTelasPesquisa();
    platform::Hook<TDialogoPesquisaCampo>::Installation pesquisaCampo = registraPesquisaCampo();
    RegistrosImportacaoExportacao importacaoExportacao = RegistraImportacaoExportacaoScript();
    GridPictures gridPictures;
};

int startUps = 0;
// Deleted by the last shut-down; a process that never shuts down keeps it to its end.
Interface* interface = nullptr;

}  // namespace

void userInterfaceStartUp()
{
    if (startUps++ > 0)
        return;
    platform::installPortugueseDialogTexts();  // for the rest of the process
    interface = new Interface;
    ConfiguraEstilo(XEstilo.isEmpty() ? QStringLiteral("ZOL") : XEstilo);  // now it can show
}

void userInterfaceShutDown()
{
    if (startUps == 0 || --startUps > 0)
        return;
    delete std::exchange(interface, nullptr);
}

}  // namespace zol
