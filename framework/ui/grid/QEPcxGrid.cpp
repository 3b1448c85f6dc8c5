#include "framework/ui/grid/QEPcxGrid.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/data/ZOLQuery.h"
#include "framework/library/Messages.h"
#include "framework/ui/fields/LookupSupport.h"
#include "framework/ui/grid/GridHeaderMenu.h"
#include "framework/ui/grid/GridLayout_p.h"
#include "framework/ui/grid/QEPcxGrid_p.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/DataSet.h"

namespace zol {
namespace {

QString& enderecoTreinamentoGrade()
{
    static QString endereco;
    return endereco;
}

const QString kPromptPadraoPesquisa = QStringLiteral("Enter text to search...");
const QString kPromptPesquisa = QStringLiteral("Digite um texto para filtrar...");

}  // namespace

// ================================================================ life and set-up

TQEPcxGrid::TQEPcxGrid(QWidget* owner) : QWidget(owner)
{
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("niveis"));
    tabs_->setTabBarAutoHide(true);
    tabs_->setDocumentMode(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);

    xcxGridPopupMenu = new TQEPcxGridPopupMenu(this);
    xActionPesquisa = new QAction(QStringLiteral("Pesquisar"), this);
    xActionPesquisa->setObjectName(QStringLiteral("xActionPesquisa"));
    connect(xActionPesquisa, &QAction::triggered, this, [this] {
        try {
            executaPesquisa();
        } catch (const std::exception& e) {
            MsgErro(platform::errorMessage(e), QStringLiteral("Erro!"));
        }
    });
    set_CamposDisplayAbreviado(QString());
}

TQEPcxGrid::~TQEPcxGrid()
{
    try {
        BeforeDestruction();
    } catch (const std::exception& e) {
        // Nothing can be shown any more while the screen goes: the log keeps it.
        qWarning("The grid %s could not keep its last view: %s", qPrintable(objectName()),
                 e.what());
    }
    for (auto& st : views_)
        if (st->view)
            st->view->setDataSource(nullptr);
}

QString TQEPcxGrid::enderecoTreinamento()
{
    return enderecoTreinamentoGrade();
}

void TQEPcxGrid::setEnderecoTreinamento(const QString& endereco)
{
    enderecoTreinamentoGrade() = endereco.trimmed();
}

GridTableView* TQEPcxGrid::addView(const QString& name, GridTableView* parentLevel)
{
    return addViewOf(new GridTableView(name, tabs_), parentLevel);
}

GridBandedTableView* TQEPcxGrid::addBandedView(const QString& name, GridTableView* parentLevel)
{
    auto* v = new GridBandedTableView(name, tabs_);
    addViewOf(v, parentLevel);
    return v;
}

GridTableView* TQEPcxGrid::addViewOf(GridTableView* v, GridTableView* parentLevel)
{
    auto st = std::make_unique<ViewState>();
    st->view = v;
    st->parentLevel = parentLevel;
    if (parentLevel)
        parentLevel->addChildLevel(v);
    tabs_->addTab(v, v->objectName());
    views_.push_back(std::move(st));
    return v;
}

GridTableView* TQEPcxGrid::view(int index) const
{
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
    if (auto* v = qobject_cast<GridTableView*>(tabs_->currentWidget()))
        return v;
    return view(0);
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
    if (updateDepth_++ == 0)
        setUpdatesEnabled(false);
}

void TQEPcxGrid::endUpdate()
{
    if (updateDepth_ > 0 && --updateDepth_ == 0)
        setUpdatesEnabled(true);
}

void TQEPcxGrid::Loaded()
{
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
        try {
            WM_Loaded();
        } catch (const std::exception& e) {
            MsgErro(platform::errorMessage(e), QStringLiteral("Erro!"));
        }
    });
}

void TQEPcxGrid::WM_Loaded()
{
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

    if (!XJaProcessadoOnKeyDown && !views_.empty() && views_[0]->view) {
        XJaProcessadoOnKeyDown = true;
        views_[0]->xKeyDown = views_[0]->view->onKeyDown;
        views_[0]->view->onKeyDown = [this](GridTableView& v, QKeyEvent* key) {
            teclaView(v, key);
        };
    }
    for (int i = 0; i < int(views_.size()); ++i)
        if (views_[std::size_t(i)]->view && !views_[std::size_t(i)]->configurada)
            configuraView(i);
    setUpDone_ = true;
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

void TQEPcxGrid::configuraView(int index)
{
    ViewState& st = *views_[std::size_t(index)];
    GridTableView& v = *st.view;
    UpdateGuard<TQEPcxGrid> update(*this);

    st.xDataSource = std::make_unique<platform::DataSource>(v.dataSet());
    st.carregarCasesPendente = true;
    // The first change of a whole record (the data arriving) loads the column editors once.
    st.xDataSource->onDataChange = [this, index](platform::DataSource&, platform::Field* field) {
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
    if (!v.onError)
        v.onError = [](const QString& message) { MsgErro(message, QStringLiteral("Erro!")); };
    if (v.dataSet() && v.dataSet()->active() && _CarregarPropriedadeCamposCases)
        CarregarPropriedadeCases(index, false);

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
    if (!menu)
        menu = new QMenu(this);
    menu->setProperty("view", index);
    st.xPopupMenuViews = menu;
    xcxGridPopupMenu->registerMenu(&v, menu);
    v.setPopupMenu(menu);

    if (v.findPanelPrompt() == kPromptPadraoPesquisa)
        v.setFindPanelPrompt(kPromptPesquisa);
    v.findExtendedSyntax = true;

    aplicaNavegadorView(v);

    if (std::none_of(v.defaultGroupSummaries.begin(), v.defaultGroupSummaries.end(),
                     [](const GridSummary& s) {
                         return s.Kind.compare(QLatin1String("COUNT"), Qt::CaseInsensitive) == 0;
                     }))
        v.defaultGroupSummaries.push_back(GridSummary{QString(), QStringLiteral("COUNT")});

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
        if (!column.HasEditor)
            column.setEditor(GridEditorKind::Text);
        if (column.OnValidateDrawValue)
            column.ShowsValidationIcon = true;
    }
    v.applyColumns();
    st.configurada = true;

    // The designed layout is taken before any saved view is loaded.
    st.XVisoesPadroesDoSitema = gravaLayout(v);
    if (_CarregarMenuVisoesLayout)
        VisaoCriaMenuPopup(index, true);
}

}  // namespace zol
