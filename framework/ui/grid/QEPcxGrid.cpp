/*
 * Builds the grid widget, adds its views as tabs or detail levels and configures each one once the
 * screen calls Loaded(). If any view lacks an open data set, Loaded() locks the grid and posts
 * WM_Loaded() to the event loop; otherwise it runs it directly. WM_Loaded() sends each view not
 * yet configured through configuraView(), which saves the screen's handlers, puts the grid's own
 * in their place and captures the designed layout. Views are known by their position in views_,
 * and a nesting counter decides when the locked panel appears and goes. Export and navigator calls
 * are passed on to two collaborators.
 */
#include "framework/ui/grid/QEPcxGrid.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/data/ZOLQuery.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Messages.h"
#include "framework/ui/editors/ZOLWord.h"
#include "framework/ui/fields/LookupSupport.h"
#include "framework/ui/grid/GridExporter.h"
#include "framework/ui/grid/GridHeaderMenu.h"
#include "framework/ui/grid/GridLayout_p.h"
#include "framework/ui/grid/GridNavigatorActions.h"
#include "framework/ui/grid/QEPcxGrid_p.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/skins/SkinRegistry.h"

namespace zol {
namespace {

// The first text is compared with a view's prompt during set-up: a view still showing it gets the
// second, while a prompt chosen by the screen stays.
const QString kPromptPadraoPesquisa = QStringLiteral("Enter text to search...");
const QString kPromptPesquisa = QStringLiteral("Digite um texto para filtrar...");

// The grid's locked state: while it is held in an update across the event loop (a set-up
// waiting for its data, a reload), what it showed last, darkened, under a word to wait.
class PainelAguarde final : public QWidget {
public:
    explicit PainelAguarde(QWidget* grid) : QWidget(grid)
    {
        setObjectName(QStringLiteral("painelAguarde"));
        // The panel takes the mouse itself, so clicks during a lock do not reach the views
        // underneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        hide();
    }
    static const QString& texto()
    {
        static const QString t = QStringLiteral("Por favor aguarde...");
        return t;
    }
    // What the grid showed when it stopped painting.
    void setFundo(const QPixmap& fundo) { fundo_ = fundo; }

protected:
    // The picture is drawn unscaled from the top left, so the base colour painted first fills
    // whatever the grid gained in size since it was taken. The dark layer has alpha 110 of 255,
    // about 43%, and goes on before the box so that the text keeps its full contrast.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Base));
        p.drawPixmap(0, 0, fundo_);
        p.fillRect(rect(), QColor(0, 0, 0, 110));
        QFont fonte = font();
        fonte.setPointSizeF(fonte.pointSizeF() * 1.3);
        fonte.setBold(true);
        p.setFont(fonte);
        const QFontMetrics medidas(fonte);
        // The box is the text's size plus 40 by 24, which leaves 20 pixels at each side and 12
        // above and below once it is centred.
        QRect caixa(QPoint(0, 0), medidas.size(0, texto()) + QSize(40, 24));
        caixa.moveCenter(rect().center());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::Window));
        p.drawRoundedRect(caixa, 6, 6);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(caixa, Qt::AlignCenter, texto());
    }

private:
    QPixmap fundo_;
};

}  // namespace

// ================================================================ life and set-up

TQEPcxGrid::TQEPcxGrid(QWidget* owner)
    : QWidget(owner),
      exporter_(std::make_unique<GridExporter>(*this)),
      navegador_(std::make_unique<GridNavigatorActions>(*this))
{
    // One tab per top view; with a single one the tab bar stays out of the way.
    topViews_ = new QTabWidget(this);
    // The exporter and the navigator helper were constructed before the tab widget existed, so
    // their constructors must not use the grid's views.
    topViews_->setObjectName(QStringLiteral("visoes"));
    topViews_->setTabBarAutoHide(true);
    topViews_->setDocumentMode(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(topViews_);

    xPainelAguarde = new PainelAguarde(this);
    xcxGridPopupMenu = new TQEPcxGridPopupMenu(this);
    xActionPesquisa = new QAction(QStringLiteral("Pesquisar"), this);
    xActionPesquisa->setObjectName(QStringLiteral("xActionPesquisa"));
    // The error is shown here because an exception must not travel out of a slot into Qt's event
    // loop.
    connect(xActionPesquisa, &QAction::triggered, this, [this] {
        try {
            executaPesquisa();
        } catch (const std::exception& e) {
            MsgErro(platform::errorMessage(e), QStringLiteral("Erro!"));
        }
    });
    xAcRTF = new QAction(QStringLiteral("Editar texto"), this);
    xAcRTF->setObjectName(QStringLiteral("xAcRTF"));
    connect(xAcRTF, &QAction::triggered, this, [this] {
        try {
            editaRTF();
        } catch (const std::exception& e) {
            MsgErro(platform::errorMessage(e), QStringLiteral("Erro!"));
        }
    });
    set_CamposDisplayAbreviado(QString());
}

void TQEPcxGrid::editaRTF()
{
    GridTableView* v = activeView();
    GridColumn* c = v ? v->focusedColumn() : nullptr;
    if (!c)
        return;
    v->postEditor();
    // A view that edits automatically opens the text for editing, as typing in a cell would.
    platform::DataSource* fonte = v->dataSource();
    platform::DataSet* dados = fonte ? fonte->dataSet() : nullptr;
    // Only a data set that is merely browsing is switched to editing, and only if source, view,
    // column and data set all permit it. One already in another state is left as it is, so an
    // insert in progress goes on.
    if (dados && dados->active() && dados->state() == platform::DataSetState::Browse &&
        fonte->autoEdit() && v->options().editing && !c->ReadOnly && dados->canModify())
        dados->edit();
    TZOLWord word(this);
    word.SetDataSource(v->dataSource());
    word.SetDataField(c->FieldName);
    word.Execute();
}

TQEPcxGrid::~TQEPcxGrid()
{
    // A destructor that lets an exception out ends the program, so a failure to store the last
    // view stops here.
    try {
        BeforeDestruction();
    } catch (const std::exception& e) {
        // Nothing can be shown any more while the screen goes: the log keeps it.
        qWarning("The grid %s could not keep its last view: %s", qPrintable(objectName()),
                 e.what());
    }
    // The view widgets are Qt children, deleted by the QWidget base only after this class's
    // members are gone. They are cut off from their data while the grid is still whole.
    for (auto& st : views_)
        if (st->view)
            st->view->setDataSource(nullptr);
}

GridTableView* TQEPcxGrid::addView(const QString& name, GridTableView* parentLevel)
{
    return addViewOf(new GridTableView(name, topViews_), parentLevel);
}

GridBandedTableView* TQEPcxGrid::addBandedView(const QString& name, GridTableView* parentLevel)
{
    auto* v = new GridBandedTableView(name, topViews_);
    addViewOf(v, parentLevel);
    return v;
}

GridTableView* TQEPcxGrid::addViewOf(GridTableView* v, GridTableView* parentLevel)
{
    auto st = std::make_unique<ViewState>();
    st->view = v;
    st->parentLevel = parentLevel;
    // A detail level opens inside its master's rows; a top view is one of the grid's pages.
    if (parentLevel)
        parentLevel->addChildLevel(v);
    else
        topViews_->addTab(v, v->name());
    // Top views and detail levels share one numbering, in the order they were added. Set-up
    // handlers and popup menus keep that position, so an entry must not move once its view is
    // configured.
    views_.push_back(std::move(st));
    return v;
}

GridTableView* TQEPcxGrid::view(int index) const
{
    // A position out of range gives null, so view(0) can be asked of a grid without views.
    return index >= 0 && index < int(views_.size()) ? views_[std::size_t(index)]->view.data()
                                                    : nullptr;
}

int TQEPcxGrid::indexOfView(const GridTableView* v) const
{
    for (int i = 0; i < int(views_.size()); ++i)
        if (views_[std::size_t(i)]->view == v)
            return i;
    return -1;
}

GridTableView* TQEPcxGrid::activeView() const
{
    // The innermost view around the focus: a level inside its master before the master.
    if (const QWidget* foco = QApplication::focusWidget(); foco && isAncestorOf(foco))
        for (auto st = views_.rbegin(); st != views_.rend(); ++st)
            if ((*st)->view && (*st)->view->isAncestorOf(foco))
                return (*st)->view;
    // The backward walk above works because a level can only be added after its master and so
    // stands later in the list. With the focus elsewhere, the page shown is the answer, then the
    // first view, or null if there is none.
    if (auto* v = qobject_cast<GridTableView*>(topViews_->currentWidget()))
        return v;
    return view(0);
}

void TQEPcxGrid::setActiveView(GridTableView* v)
{
    // A detail level is not a page, so its index is -1 and the call changes nothing.
    if (v && topViews_->indexOf(v) >= 0)
        topViews_->setCurrentWidget(v);
}

bool TQEPcxGrid::PossuiNiveis() const
{
    return std::any_of(views_.begin(), views_.end(),
                       [](const auto& st) { return st->parentLevel != nullptr; });
}

QMenu* TQEPcxGrid::popupMenuOf(const GridTableView* v) const
{
    return xcxGridPopupMenu->menuOf(v);
}

void TQEPcxGrid::beginUpdate()
{
    // Calls nest: going from 0 to 1 locks the grid, going from 1 to 2 only counts. The picture is
    // therefore taken once, while the views can still paint.
    if (updateDepth_++ > 0)
        return;
    // The views stop painting; should the event loop run before the update ends, what they
    // showed appears darkened under the locked state's word.
    static_cast<PainelAguarde*>(xPainelAguarde)->setFundo(topViews_->grab());
    topViews_->setUpdatesEnabled(false);
    xPainelAguarde->setGeometry(rect());
    xPainelAguarde->raise();
    xPainelAguarde->show();
}

void TQEPcxGrid::endUpdate()
{
    // An end without a begin is ignored, so the depth never falls below zero. From 2 to 1 the grid
    // stays locked; from 1 to 0 it paints again.
    if (updateDepth_ == 0 || --updateDepth_ > 0)
        return;
    xPainelAguarde->hide();
    topViews_->setUpdatesEnabled(true);
}

QWidget* TQEPcxGrid::painelAguarde() const
{
    return xPainelAguarde;
}

void TQEPcxGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The panel belongs to no layout, so it has to follow the grid's size by hand.
    xPainelAguarde->setGeometry(rect());
}

void TQEPcxGrid::aplicaSkin()
{
    LookAndFeel.SkinName = XSkin;
    LookAndFeel.NativeStyle = false;
    // A skin name the registry does not know leaves palette and style sheet untouched, though
    // LookAndFeel already carries the name.
    if (const platform::Skin* skin = platform::skinRegistry().find(XSkin)) {
        setPalette(skin->Palette);
        if (!skin->StyleSheet.isEmpty())
            setStyleSheet(skin->StyleSheet);
    }
}

void TQEPcxGrid::Loaded()
{
    if (!XSkin.isEmpty())
        aplicaSkin();
    // One view without data source, data set or open data is enough to postpone the set-up of all.
    // The loop stops there so that beginUpdate() runs once, matching the single endUpdate() in
    // WM_Loaded(). A grid without views is set up at once.
    for (const auto& st : views_) {
        platform::DataSet* ds = st->view ? st->view->dataSet() : nullptr;
        if (!st->view || !st->view->dataSource() || !ds || !ds->active()) {
            beginUpdate();
            XAtrasarChamadaLoaded = true;
            break;
        }
    }
    if (!XAtrasarChamadaLoaded) {
        WM_Loaded();
        return;
    }
    // The screen opens its tables after loading its components: the set-up waits for the
    // event loop, as a posted message would.
    QTimer::singleShot(0, this, [this] {
        // On this path Loaded() has already returned and no caller can catch the error, so it is
        // shown. On the direct path it reaches the caller of Loaded().
        try {
            WM_Loaded();
        } catch (const std::exception& e) {
            MsgErro(platform::errorMessage(e), QStringLiteral("Erro!"));
        }
    });
}

void TQEPcxGrid::WM_Loaded()
{
    // Releases the lock taken by Loaded() on every way out, an exception included, or the grid
    // would stay darkened. The flag limits this to the postponed path, where there is a lock to
    // release.
    struct DeferredUpdate {
        TQEPcxGrid& grid;
        ~DeferredUpdate()
        {
            if (grid.XAtrasarChamadaLoaded) {
                grid.XAtrasarChamadaLoaded = false;
                grid.endUpdate();
            }
        }
    } deferred{*this};

    // Only the first view gets the grid's key handler, and only once: a second pass would save
    // that handler as if it were the screen's own.
    if (!XJaProcessadoOnKeyDown && !views_.empty() && views_[0]->view) {
        XJaProcessadoOnKeyDown = true;
        views_[0]->xKeyDown = views_[0]->view->onKeyDown;
        views_[0]->view->onKeyDown = [this](GridTableView& v, QKeyEvent* key) {
            teclaView(v, key);
        };
    }
    // Views already configured are skipped, so running this again after adding views sets up just
    // the new ones.
    for (int i = 0; i < int(views_.size()); ++i)
        if (views_[std::size_t(i)]->view && !views_[std::size_t(i)]->configurada)
            configuraView(i);
    setUpDone_ = true;
    // Runs in a later turn of the event loop and goes over the columns again, which also catches
    // validation handlers assigned after configuraView() had passed.
    QTimer::singleShot(0, this, [this] { WM_AtivarValidate(); });
}

void TQEPcxGrid::WM_AtivarValidate()
{
    for (const auto& st : views_) {
        if (!st->view)
            continue;
        for (int c = 0; c < st->view->columnCount(); ++c)
            if (st->view->column(c)->OnValidateDrawValue)
                st->view->column(c)->ShowsValidationIcon = true;
    }
}

// Must run once per view, since it saves the current handlers before replacing them and a second
// run would save the grid's own. The view must still exist: WM_Loaded() checks both conditions
// first.
void TQEPcxGrid::configuraView(int index)
{
    ViewState& st = *views_[std::size_t(index)];
    GridTableView& v = *st.view;
    UpdateGuard<TQEPcxGrid> update(*this);

    // A second data source on the view's data set, owned by the view's state, serves only to
    // listen for changes; the screen's own source and its handlers stay as they are.
    st.xDataSource = std::make_unique<platform::DataSource>(v.dataSet());
    st.carregarCasesPendente = true;
    // The first change of a whole record (the data arriving) loads the column editors once.
    st.xDataSource->onDataChange = [this, index](platform::DataSource&, platform::Field* field) {
        // A change that names a field is a single value and is passed over. The flag is cleared
        // before loading, so a change signalled by the load itself does not start another.
        ViewState& s = *views_[std::size_t(index)];
        if (field || !s.carregarCasesPendente)
            return;
        s.carregarCasesPendente = false;
        if (_CarregarPropriedadeCamposCases)
            CarregarPropriedadeCases(index, false);
    };

    st.xOnClickNavigatorButtonOriginal = v.onNavigatorClick;
    v.onNavigatorClick = [this](GridTableView& view, int button, bool& done) {
        cliqueNavegador(view, button, done);
    };
    // A screen that handles errors itself keeps its handler; the message box is only the fallback.
    if (!v.onError)
        v.onError = [](const QString& message) { MsgErro(message, QStringLiteral("Erro!")); };
    // Data that is already open may signal no arrival, so the column properties are loaded now
    // instead of waiting for the handler above.
    if (v.dataSet() && v.dataSet()->active() && _CarregarPropriedadeCamposCases)
        CarregarPropriedadeCases(index, false);

    // These settings replace whatever the screen chose for them before Loaded(). Changes made to
    // them here count from applyOptions() on.
    GridTableView::Options& o = v.options();
    o.focusCellOnTab = true;
    o.focusFirstCellOnNewRecord = true;
    o.goToNextCellOnEnter = true;
    o.navigatorHints = true;
    o.cellHints = true;
    o.quickCustomization = true;
    if (auto* banded = qobject_cast<GridBandedTableView*>(&v))
        banded->quickBandCustomization = true;
    o.indicator = true;
    o.cellAutoHeight = true;
    o.cellTextMaxLineCount = _CellTextMaxLineCount;
    v.applyOptions();

    QMenu* menu = v.popupMenu();
    // A menu supplied by the screen is kept and extended; otherwise the grid creates one and owns
    // it.
    if (!menu)
        menu = new QMenu(this);
    menu->setProperty("view", index);
    st.xPopupMenuViews = menu;
    xcxGridPopupMenu->registerMenu(&v, menu);
    v.setPopupMenu(menu);

    if (v.findPanelPrompt() == kPromptPadraoPesquisa)
        v.setFindPanelPrompt(kPromptPesquisa);
    v.findExtendedSyntax = true;

    navegador_->applyMode(v);

    // The count is added only if no default summary has that kind in any letter case: an existing
    // "count" is enough to leave the list alone.
    if (std::none_of(v.defaultGroupSummaries.begin(), v.defaultGroupSummaries.end(),
                     [](const GridSummary& s) {
                         return s.Kind.compare(QLatin1String("COUNT"), Qt::CaseInsensitive) == 0;
                     }))
        v.defaultGroupSummaries.push_back(GridSummary{QString(), QStringLiteral("COUNT")});

    // The screen's editing handlers are kept in the view's state before the grid's take over, so
    // that they are not lost.
    st.InitEdit = v.onInitEdit;
    st.EditKeyDown = v.onEditKeyDown;
    v.onInitEdit = [this](GridTableView& view, GridColumn& column, QWidget* editor) {
        inicioEdicao(view, column, editor);
    };
    v.onEditKeyDown = [this](GridTableView& view, QKeyEvent* key) {
        return teclaEdicao(view, key);
    };

    for (int c = 0; c < v.columnCount(); ++c) {
        GridColumn& column = *v.column(c);
        // Columns that were given an editor by the screen or by the loading above keep it; plain
        // text fills in for the others.
        if (!column.HasEditor)
            column.setEditor(GridEditorKind::Text);
        if (column.OnValidateDrawValue)
            column.ShowsValidationIcon = true;
    }
    v.applyColumns();
    // Marked before the layout and menu steps, so that an error in those does not lead a later
    // pass to wrap the handlers twice.
    st.configurada = true;

    // The designed layout is taken before any saved view is loaded.
    st.XVisoesPadroesDoSitema = gravaLayout(v);
    if (_CarregarMenuVisoesLayout)
        VisaoCriaMenuPopup(index, true);
}

// ================================================================ navigator (forwards)

void TQEPcxGrid::set_NavegadorBotoes(TNavegadorBotoes modo)
{
    // The mode is stored first because applyMode() is not given it as an argument.
    FNavegadorBotoes = modo;
    navegador_->applyMode();
}

void TQEPcxGrid::cliqueNavegador(GridTableView& v, int index, bool& done)
{
    const int i = indexOfView(&v);
    // The screen's original handler goes along with the click; a view the grid does not know
    // brings an empty one. DepoisClickNavegador() then runs even if done was set, and receives the
    // same flag.
    navegador_->click(v, index, done,
                      i >= 0 ? views_[std::size_t(i)]->xOnClickNavigatorButtonOriginal
                             : TOnClickNavigatorButton());
    DepoisClickNavegador(v, index, done);
}

void TQEPcxGrid::DepoisClickNavegador(GridTableView&, int, bool&) {}

void TQEPcxGrid::TelaCheia(GridTableView* v, int botao)
{
    navegador_->fullScreen(v, botao);
}

QDialog* TQEPcxGrid::telaCheia() const
{
    return navegador_->fullScreenWindow();
}

void TQEPcxGrid::Duplicar(GridTableView* v)
{
    navegador_->duplicate(v);
}

// ================================================================ export (forwards)

QString TQEPcxGrid::filtroExportacao()
{
    return GridExporter::filterText();
}

void TQEPcxGrid::ExportGridData()
{
    // The exporter lives as long as the grid's other members, from the constructor on, so this and
    // the forwards around it need no null test, even before Loaded().
    exporter_->exportInteractively();
}

void TQEPcxGrid::ExportGridToPDF(const QString& pFileName, bool pExpandir)
{
    exporter_->exportToPdf(pFileName, pExpandir);
}

void TQEPcxGrid::ImprimirGrid()
{
    exporter_->printPreview();
}

void TQEPcxGrid::exportaArquivo(const QString& arquivo, int indiceFiltro)
{
    exporter_->writeFile(arquivo, indiceFiltro);
}

bool TQEPcxGrid::expandirNiveisAoExportar() const
{
    return exporter_->expandLevels();
}

}  // namespace zol
