/*
 * Adapts the grid's views to the chosen navigator mode and carries out the extra buttons.
 * applyMode sets a view's options and button states, then addExtraButtons appends the buttons the
 * grid's properties ask for, each guarded by a flag so that repeated calls do not add it again.
 * click recognises a button by its hint, not its index, and runs the matching action or passes the
 * click to the screen's own handler. fullScreen moves the grid itself into a modal dialog and puts
 * it back when the dialog closes.
 */
#include "framework/ui/grid/GridNavigatorActions.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <memory>

#include "framework/data/AliasFile.h"
#include "framework/data/routines/DataSetRoutines.h"
#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "framework/ui/grid/GridImages.h"
#include "framework/ui/grid/QEPcxGrid_p.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/Shell.h"

namespace zol {

// Keeps a reference, so the grid must outlive this object.
GridNavigatorActions::GridNavigatorActions(TQEPcxGrid& grid) : grid_(grid) {}

// Reads the address from the alias file. An alias file that cannot be located counts as no
// address, so the result is empty and no error reaches the caller.
QString GridNavigatorActions::trainingAddress()
{
    QString arquivo;
    try {
        arquivo = LocalizaArquivoAlias();
    } catch (const std::exception&) {
        return {};  // no alias file: nothing set
    }
    return platform::IniFile(arquivo)
        .ReadString(QStringLiteral("Grade"), QStringLiteral("EnderecoTreinamento"), QString())
        .trimmed();
}

void GridNavigatorActions::openTraining() const
{
    if (trainingAddress_.isEmpty())
        return;
    // Strict mode makes a malformed address an invalid URL instead of repairing it.
    const QUrl endereco(trainingAddress_, QUrl::StrictMode);
    // A refused address is reported with the name of the setting to correct, and nothing is
    // opened.
    if (!platform::isWebAddress(endereco)) {
        MsgInfo(
            QStringLiteral("O endereço do treinamento não foi aberto: somente endereços "
                           "http ou https são aceitos. Verifique EnderecoTreinamento na "
                           "seção [Grade] do ZOL.ini."));
        return;
    }
    platform::shell().openUrl(endereco);
}

void GridNavigatorActions::applyMode()
{
    for (int i = 0; i < grid_.viewCount(); ++i)
        if (GridTableView* v = grid_.view(i))
            applyMode(*v);
}

// Sets one view up for the grid's mode. With nbDefinidoView the view's own options, buttons and
// automatic editing stay as they are; the extra buttons are added in that mode too.
void GridNavigatorActions::applyMode(GridTableView& v)
{
    const TNavegadorBotoes modo = grid_._NavegadorBotoes();
    if (modo != nbDefinidoView) {
        // The modes nest: crud implies edicao, and navegacao holds for each mode but nbNenhum.
        // nbSomenteEdicao thus gives Edit, Post and Cancel, without Insert or Delete.
        const bool crud = modo == nbCRUD || modo == nbCRUDComLinhaInsercao;
        const bool edicao = crud || modo == nbSomenteEdicao;
        const bool navegacao = modo != nbNenhum;
        GridTableView::Options& o = v.options();
        o.newItemRowVisible = modo == nbCRUDComLinhaInsercao;
        o.appending = o.inserting = o.deleting = crud;
        o.editing = edicao;
        // Changes only the stored state; the widgets follow at updateNavigator below.
        auto mostra = [&v](NavigatorButton b, bool visivel) {
            v.navigatorButton(int(b)).visible = visivel;
        };
        for (NavigatorButton b : {NavigatorButton::First, NavigatorButton::Prior,
                                  NavigatorButton::Next, NavigatorButton::Last})
            mostra(b, navegacao);
        mostra(NavigatorButton::Insert, crud);
        mostra(NavigatorButton::Delete, crud);
        for (NavigatorButton b :
             {NavigatorButton::Edit, NavigatorButton::Post, NavigatorButton::Cancel})
            mostra(b, edicao);
        // Hidden in each mode handled here, CRUD included; records are added through the Insert
        // button.
        for (NavigatorButton b :
             {NavigatorButton::PriorPage, NavigatorButton::NextPage, NavigatorButton::Append,
              NavigatorButton::Refresh, NavigatorButton::SaveBookmark,
              NavigatorButton::GotoBookmark, NavigatorButton::Filter})
            mostra(b, false);
        v.navigatorButton(int(NavigatorButton::Insert)).enabled = crud;
        v.setNavigatorVisible(navegacao);
        v.setNavigatorInfoPanelVisible(true);
        // The options were written through a reference, so the view is told here to take them up.
        v.applyOptions();
    }
    addExtraButtons(v);
    // Automatic editing follows the same modes as edicao, so a view that may not edit does not
    // start an edit by itself. A view without a data source is skipped.
    if (platform::DataSource* source = v.dataSource(); source && modo != nbDefinidoView)
        source->setAutoEdit(modo == nbCRUD || modo == nbCRUDComLinhaInsercao ||
                            modo == nbSomenteEdicao);
    v.updateNavigator();
}

void GridNavigatorActions::addExtraButtons(GridTableView& v)
{
    // The pictures are the library's grid images; the grid's own stand in for a list the
    // host did not give.
    const TImagensGrid& imagens = gridImages();
    // Adds one button if its property is on and its flag still off, and returns true only when it
    // did. The flag is taken by reference, so setting it here is what stops the next call.
    auto adiciona = [&v, &imagens](bool propriedade, bool& criado, const QString& hint, int imagem,
                                   GridPicture figura) {
        if (!propriedade || criado)
            return false;
        criado = true;
        v.addNavigatorButton(hint, libraryIcon(imagens.Imagens, imagem, figura), imagem);
        return true;
    };
    adiciona(grid_._BotaoVisualizarGrupo, XCriadoBotaoVisualizarGrupo, kHintAgrupar,
             imagens.IndiceAgrupar, GridPicture::GroupPanel);
    adiciona(grid_._BotaoVisualizarPainelPesquisa, XCriadoBotaoVisualizarPainelPesquisa,
             kHintFiltro, imagens.IndiceFiltro, GridPicture::FindPanel);
    adiciona(grid_._BotaoExpandirTelaCheia, XCriadoBotaoExpandir, kHintTelaCheia,
             imagens.IndiceTelaCheia, GridPicture::FullScreen);
    adiciona(grid_._BotaoExportar, XCriadoBotaoExportar, kHintExportar, imagens.IndiceExportar,
             GridPicture::Export);
    adiciona(grid_._BotaoImprimir, XCriadoBotaoImprimir, kHintImprimir, imagens.IndiceImprimir,
             GridPicture::Print);
    if (adiciona(grid_._BotaoSelecionarTodos, XCriadoBotaoSelecionarTodos, kHintSelecionarTodos,
                 imagens.IndiceSelecionarTodos, GridPicture::SelectAll)) {
        // Selecting all needs multiple selection, so both options are switched on with the button,
        // and only when it is first added.
        v.options().multiSelect = true;
        v.options().checkBoxSelection = true;
        v.applyOptions();
    }
    adiciona(grid_._FuncaoDuplicarRegistro, xCriadoBotaoDuplicarRegistro, kHintDuplicar,
             imagens.IndiceDuplicar, GridPicture::Duplicate);
    // A button that would open nothing is left out until an address is set.
    if (grid_._BotaoRecursosUteis && !XCriadoRecursosUteis) {
        // Looked up again at each call until an address is found, so one set later still brings
        // the button. The value is kept for openTraining.
        trainingAddress_ = trainingAddress();
        if (!trainingAddress_.isEmpty())
            adiciona(true, XCriadoRecursosUteis, kHintTreinamento, imagens.IndiceTreinamento,
                     GridPicture::Training);
    }
}

// Has the form of the view's onNavigatorClick handler, where done = true keeps the standard action
// from running. The actions of the extra buttons do not touch done, as those buttons have no
// standard action. The screen's handler, own, gets the delete button and the buttons not
// recognised here.
void GridNavigatorActions::click(GridTableView& v, int index, bool& done,
                                 const TOnClickNavigatorButton& own)
{
    const QString hint = v.navigatorButton(index).hint;
    if (hint == kHintApagar) {
        // Several rows only with the grid's permission, and never without the user's yes.
        if (grid_.SelectedRecordCount() > 1 && !grid_._PermitirExclusaoMultiplasLinhas) {
            MsgInfo(QStringLiteral("Não é possível excluir mais de uma linha simultâneamente."));
            done = true;
        }
        if (own)
            own(v, index, done);
        // What the screen's own handler left to the standard action is asked first.
        platform::DataSet* ds = v.dataSet();
        // Asked only when the standard deletion is still to come and there is a record to delete;
        // answering no sets done and so cancels it.
        if (!done && ds && ds->active() && !ds->isEmpty() &&
            !MsgConfirmacao(QStringLiteral("Excluir registro?")))
            done = true;
        return;
    }
    if (hint == kHintTelaCheia) {
        fullScreen(&v, index);
    } else if (hint == kHintExportar) {
        grid_.ExportGridData();
    } else if (hint == kHintImprimir) {
        grid_.ImprimirGrid();
    } else if (hint == kHintSelecionarTodos) {
        v.selectAll();
    } else if (hint == kHintAgrupar) {
        v.setGroupByBoxVisible(!v.groupByBoxVisible());
    } else if (hint == kHintFiltro) {
        // Toggles between two modes: Always becomes Never, and both Never and Manual become
        // Always.
        v.setFindPanelDisplayMode(v.findPanelDisplayMode() == FindPanelDisplayMode::Always
                                      ? FindPanelDisplayMode::Never
                                      : FindPanelDisplayMode::Always);
    } else if (hint == kHintDuplicar) {
        // The guard lives to the end of this branch, so it covers the whole duplication, the two
        // events included.
        UpdateGuard<TQEPcxGrid> update(grid_);
        duplicate(&v);
    } else if (hint == kHintTreinamento) {
        openTraining();
    } else if (own) {
        own(v, index, done);
    }
}

// Duplicates the current record between the grid's before and after events. Either may be unset.
// If the duplication throws, OnDepoisDuplicacao is not called.
void GridNavigatorActions::duplicate(GridTableView* v)
{
    if (!v || !v->dataSet())
        return;
    const GridTableView::Options& o = v->options();
    // One of the three permissions is enough; a view that allows none returns before any event is
    // raised.
    if (!o.editing && !o.inserting && !o.appending)
        return;
    if (grid_.OnAntesDuplicacao)
        grid_.OnAntesDuplicacao(grid_);
    // Comes before the copy, so that the cell editor is dealt with before DuplicaRegistro reads
    // the record.
    v->postEditor();
    DuplicaRegistro(*v->dataSet(), grid_.camposIgnoradosAoDuplicar());
    if (grid_.OnDepoisDuplicacao)
        grid_.OnDepoisDuplicacao(grid_);
}

// ---------------------------------------------------------------- full screen

void GridNavigatorActions::fullScreen(GridTableView* v, int botao)
{
    TQEPcxGrid& grid = grid_;
    QWidget* pai = grid.parentWidget();
    // Used only when the parent has no box or grid layout holding the grid; otherwise the layout
    // sets the geometry.
    const QRect geometria = grid.geometry();
    // Where the grid sat in its parent's layout, to put it back there.
    QLayout* layoutPai = pai ? pai->layout() : nullptr;
    auto* caixa = qobject_cast<QBoxLayout*>(layoutPai);
    auto* grade = qobject_cast<QGridLayout*>(layoutPai);
    // A position of -1 means the grid was not directly in that layout. These values are read now
    // because removing the grid from the layout loses them.
    int posicao = -1, esticar = 0, linha = 0, coluna = 0, linhas = 1, colunas = 1;
    if (caixa) {
        posicao = caixa->indexOf(&grid);
        if (posicao >= 0)
            esticar = caixa->stretch(posicao);
    } else if (grade) {
        posicao = grade->indexOf(&grid);
        if (posicao >= 0)
            grade->getItemPosition(posicao, &linha, &coluna, &linhas, &colunas);
    }

    // The button stays disabled while the grid is in the dialog, so full screen cannot be opened
    // from within itself. A null view or a negative index means there is no button to handle.
    if (v && botao >= 0) {
        v->navigatorButton(botao).enabled = false;
        v->updateNavigator();
    }
    // Declared before devolve, and so destroyed after it: the grid has left the dialog by the time
    // the dialog deletes its children. Swapping the two would delete the grid as well.
    std::unique_ptr<QDialog> form(new QDialog(nullptr));
    fullScreen_ = form.get();
    form->setObjectName(QStringLiteral("telaCheia"));
    form->setWindowTitle(QGuiApplication::applicationDisplayName());
    const QWidget* janela = grid.window();
    QScreen* tela =
        janela && janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    const QRect monitor = tela ? tela->geometry() : QRect(0, 0, 1024, 768);
    // A 1920 by 1080 monitor gives a minimum of 640 by 360. This is the size when not maximised.
    const int altura = int(std::lround(monitor.height() / 3.0));
    form->setMinimumHeight(altura);
    form->setMinimumWidth(int(std::lround(monitor.width() / 3.0)));
    form->setGeometry(0, 0, form->minimumWidth(), altura);
    auto* layout = new QVBoxLayout(form.get());
    layout->setContentsMargins(0, 0, 0, 0);

    // Restores from its destructor, so the grid returns to its place whether exec() ends normally
    // or an exception leaves this method.
    struct Devolve {
        GridTableView* v;
        int botao;
        std::function<void()> restaura;
        ~Devolve()
        {
            if (v && botao >= 0) {
                v->navigatorButton(botao).enabled = true;
                v->updateNavigator();
            }
            restaura();
        }
    } devolve{v, botao, [&] {
                  // The lambda holds references to the locals above, which is valid because
                  // devolve is destroyed before them. Setting the parent takes the grid out of the
                  // dialog even when there was no parent and pai is null.
                  grid.setParent(pai);
                  if (caixa && posicao >= 0)
                      caixa->insertWidget(posicao, &grid, esticar);
                  else if (grade && posicao >= 0)
                      grade->addWidget(&grid, linha, coluna, linhas, colunas);
                  else
                      grid.setGeometry(geometria);
                  // Changing a widget's parent hides it, so it has to be shown again.
                  grid.show();
              }};
    // Taken out of the old layout explicitly, by the same test that puts it back. Adding it to the
    // dialog's layout below makes the dialog its parent.
    if (caixa && posicao >= 0)
        caixa->removeWidget(&grid);
    else if (grade && posicao >= 0)
        grade->removeWidget(&grid);
    layout->addWidget(&grid);
    // A third of a small monitor may be narrower than the grid's navigator: never cut it.
    form->setMinimumSize(form->minimumSize().expandedTo(layout->totalMinimumSize()));
    // The geometry was set from the smaller first estimate, so the dialog is enlarged to the new
    // minimum; this is the size it returns to from maximised.
    form->resize(form->size().expandedTo(form->minimumSize()));
    form->setWindowState(Qt::WindowMaximized);
    // Blocks in its own event loop until the dialog is closed; only then does devolve put the grid
    // back.
    form->exec();
}

}  // namespace zol
