// The grid's navigator: the buttons each mode shows, the grid's extra buttons and what
// they do, and the full screen one of them opens.

#include <QBoxLayout>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "framework/ui/grid/GridImages.h"
#include "framework/ui/grid/QEPcxGrid_p.h"
#include "platform/shell/Shell.h"

namespace zol {

// A new mode takes effect at once on the views the grid already has.
void TQEPcxGrid::set_NavegadorBotoes(TNavegadorBotoes modo)
{
    FNavegadorBotoes = modo;
    aplicaNavegador();
}

void TQEPcxGrid::aplicaNavegador()
{
    for (const auto& st : views_)
        if (st->view)
            aplicaNavegadorView(*st->view);
}

// Turns the mode into view options and visible buttons. With nbSomenteEdicao, crud is false while
// edicao and navegacao are true: the four move buttons, Edit, Post and Cancel show, Insert and
// Delete do not, and the options refuse new and deleted rows. nbDefinidoView leaves the view's own
// options and buttons as they are.
void TQEPcxGrid::aplicaNavegadorView(GridTableView& v)
{
    const TNavegadorBotoes modo = FNavegadorBotoes;
    if (modo != nbDefinidoView) {
        const bool crud = modo == nbCRUD || modo == nbCRUDComLinhaInsercao;
        const bool edicao = crud || modo == nbSomenteEdicao;
        const bool navegacao = modo != nbNenhum;
        GridTableView::Options& o = v.options();
        o.newItemRowVisible = modo == nbCRUDComLinhaInsercao;
        o.appending = o.inserting = o.deleting = crud;
        o.editing = edicao;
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
        // No mode set here shows these; only a view under nbDefinidoView can keep them.
        for (NavigatorButton b :
             {NavigatorButton::PriorPage, NavigatorButton::NextPage, NavigatorButton::Append,
              NavigatorButton::Refresh, NavigatorButton::SaveBookmark,
              NavigatorButton::GotoBookmark, NavigatorButton::Filter})
            mostra(b, false);
        v.navigatorButton(int(NavigatorButton::Insert)).enabled = crud;
        v.setNavigatorVisible(navegacao);
        v.setNavigatorInfoPanelVisible(true);
        v.applyOptions();
    }
    // The extra buttons are added in every mode, nbDefinidoView included, and before
    // updateNavigator so that it takes them in.
    adicionaBotoesExtras(v);
    // Auto edit follows the same modes as the editing option, so the data source and the view
    // agree on whether typing may start an edit.
    if (platform::DataSource* source = v.dataSource(); source && modo != nbDefinidoView)
        source->setAutoEdit(modo == nbCRUD || modo == nbCRUDComLinhaInsercao ||
                            modo == nbSomenteEdicao);
    v.updateNavigator();
}

void TQEPcxGrid::adicionaBotoesExtras(GridTableView& v)
{
    // The pictures are the library's grid images; the grid's own stand in for a list the
    // host did not give.
    const TImagensGrid& imagens = gridImages();
    // Adds a button only if its property is on and its flag is still down, which keeps a repeated
    // call, as on a change of mode, from adding it twice. Returns true only on the call that adds
    // it.
    auto adiciona = [&v, &imagens](bool propriedade, bool& criado, const QString& hint, int imagem,
                                   GridPicture figura) {
        if (!propriedade || criado)
            return false;
        criado = true;
        v.addNavigatorButton(hint, libraryIcon(imagens.Imagens, imagem, figura), imagem);
        return true;
    };
    adiciona(_BotaoVisualizarGrupo, XCriadoBotaoVisualizarGrupo, kHintAgrupar,
             imagens.IndiceAgrupar, GridPicture::GroupPanel);
    adiciona(_BotaoVisualizarPainelPesquisa, XCriadoBotaoVisualizarPainelPesquisa, kHintFiltro,
             imagens.IndiceFiltro, GridPicture::FindPanel);
    adiciona(_BotaoExpandirTelaCheia, XCriadoBotaoExpandir, kHintTelaCheia, imagens.IndiceTelaCheia,
             GridPicture::FullScreen);
    adiciona(_BotaoExportar, XCriadoBotaoExportar, kHintExportar, imagens.IndiceExportar,
             GridPicture::Export);
    adiciona(_BotaoImprimir, XCriadoBotaoImprimir, kHintImprimir, imagens.IndiceImprimir,
             GridPicture::Print);
    // Multiple selection and check boxes are switched on only with the button's creation, so later
    // calls do not override what has been set since.
    if (adiciona(_BotaoSelecionarTodos, XCriadoBotaoSelecionarTodos, kHintSelecionarTodos,
                 imagens.IndiceSelecionarTodos, GridPicture::SelectAll)) {
        v.options().multiSelect = true;
        v.options().checkBoxSelection = true;
        v.applyOptions();
    }
    adiciona(_FuncaoDuplicarRegistro, xCriadoBotaoDuplicarRegistro, kHintDuplicar,
             imagens.IndiceDuplicar, GridPicture::Duplicate);
    adiciona(_BotaoRecursosUteis, XCriadoRecursosUteis, kHintTreinamento, imagens.IndiceTreinamento,
             GridPicture::Training);
}

// Buttons are told apart by their hint, not their index, so the hints must stay distinct and equal
// to the constants given to adicionaBotoesExtras.
void TQEPcxGrid::cliqueNavegador(GridTableView& v, int index, bool& done)
{
    const QString hint = v.navigatorButton(index).hint;
    // The refusal does not end the method: the handlers below still run and receive done already
    // true.
    if (hint == kHintApagar && SelectedRecordCount() > 1 && !_PermitirExclusaoMultiplasLinhas) {
        MsgInfo(QStringLiteral("Não é possível excluir mais de uma linha simultâneamente."));
        done = true;
    }
    if (hint == kHintTelaCheia) {
        TelaCheia(&v, index);
    } else if (hint == kHintExportar) {
        ExportGridData();
    } else if (hint == kHintImprimir) {
        ImprimirGrid();
    } else if (hint == kHintSelecionarTodos) {
        v.selectAll();
    } else if (hint == kHintAgrupar) {
        v.setGroupByBoxVisible(!v.groupByBoxVisible());
    } else if (hint == kHintFiltro) {
        // Any mode other than Always becomes Always, so the first click shows the panel and the
        // next one hides it.
        v.setFindPanelDisplayMode(v.findPanelDisplayMode() == FindPanelDisplayMode::Always
                                      ? FindPanelDisplayMode::Never
                                      : FindPanelDisplayMode::Always);
    } else if (hint == kHintDuplicar) {
        // The guard lasts until the end of this branch and covers the whole duplication.
        UpdateGuard<TQEPcxGrid> update(*this);
        Duplicar(&v);
    } else if (hint == kHintTreinamento) {
        if (!enderecoTreinamento().isEmpty())
            platform::shell().openUrl(QUrl(enderecoTreinamento()));
    } else if (const int i = indexOfView(&v);
               i >= 0 && views_[std::size_t(i)]->xOnClickNavigatorButtonOriginal) {
        // A hint that is none of the extras goes to the handler kept for this view, if the view is
        // in the list and has one.
        views_[std::size_t(i)]->xOnClickNavigatorButtonOriginal(v, index, done);
    }
    DepoisClickNavegador(v, index, done);
}

// Does nothing here; cliqueNavegador calls it last on every click, after the button's action.
void TQEPcxGrid::DepoisClickNavegador(GridTableView&, int, bool&) {}

// ================================================================ full screen

void TQEPcxGrid::TelaCheia(GridTableView* v, int botao)
{
    // The grid itself moves into the dialog, not a copy of it, so its parent, geometry and place
    // in the layout are read before anything is changed.
    QWidget* pai = parentWidget();
    const QRect geometria = geometry();
    // Where the grid sat in its parent's layout, to put it back there.
    QLayout* layoutPai = pai ? pai->layout() : nullptr;
    auto* caixa = qobject_cast<QBoxLayout*>(layoutPai);
    auto* grade = qobject_cast<QGridLayout*>(layoutPai);
    // A posicao still at -1 means the grid was in neither a box nor a grid layout, and it then
    // goes back by its geometry alone.
    int posicao = -1, esticar = 0, linha = 0, coluna = 0, linhas = 1, colunas = 1;
    if (caixa) {
        posicao = caixa->indexOf(this);
        if (posicao >= 0)
            esticar = caixa->stretch(posicao);
    } else if (grade) {
        posicao = grade->indexOf(this);
        if (posicao >= 0)
            grade->getItemPosition(posicao, &linha, &coluna, &linhas, &colunas);
    }

    // The button stays disabled while the full screen is open, so it cannot open a second one from
    // inside. A negative botao means that no button started it.
    if (v && botao >= 0) {
        v->navigatorButton(botao).enabled = false;
        v->updateNavigator();
    }
    std::unique_ptr<QDialog> form(new QDialog(nullptr));
    xTelaCheia = form.get();
    form->setObjectName(QStringLiteral("telaCheia"));
    form->setWindowTitle(QGuiApplication::applicationDisplayName());
    const QWidget* janela = window();
    QScreen* tela =
        janela && janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    // With no screen to ask, 1024 by 768 is assumed. A third of that, rounded, gives a minimum
    // size of 341 by 256.
    const QRect monitor = tela ? tela->geometry() : QRect(0, 0, 1024, 768);
    const int altura = int(std::lround(monitor.height() / 3.0));
    form->setMinimumHeight(altura);
    form->setMinimumWidth(int(std::lround(monitor.width() / 3.0)));
    form->setGeometry(0, 0, form->minimumWidth(), altura);
    auto* layout = new QVBoxLayout(form.get());
    layout->setContentsMargins(0, 0, 0, 0);

    // Puts the grid back from a destructor, so it also happens when exec() throws. The object is
    // declared after form and is therefore destroyed first: the grid has left the dialog by the
    // time the dialog is deleted, and is not deleted with it as its child.
    struct Devolve {
        TQEPcxGrid& grid;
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
    } devolve{*this, v, botao, [&] {
                  setParent(pai);
                  // The saved index is valid because the grid was taken out first. With the grid
                  // at 1 of three items, its removal moves the last one from 2 to 1, and inserting
                  // at 1 pushes that one back to 2.
                  if (caixa && posicao >= 0)
                      caixa->insertWidget(posicao, this, esticar);
                  else if (grade && posicao >= 0)
                      grade->addWidget(this, linha, coluna, linhas, colunas);
                  else
                      setGeometry(geometria);
                  // Qt hides a widget when its parent changes, so it has to be shown again.
                  show();
              }};
    if (caixa && posicao >= 0)
        caixa->removeWidget(this);
    else if (grade && posicao >= 0)
        grade->removeWidget(this);
    layout->addWidget(this);
    // A third of a small monitor may be narrower than the grid's navigator: never cut it.
    form->setMinimumSize(form->minimumSize().expandedTo(layout->totalMinimumSize()));
    form->resize(form->size().expandedTo(form->minimumSize()));
    form->setWindowState(Qt::WindowMaximized);
    // exec() waits until the dialog closes; leaving the method then runs devolve.
    form->exec();
}

}  // namespace zol
