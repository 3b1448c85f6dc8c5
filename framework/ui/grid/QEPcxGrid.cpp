#include "framework/ui/grid/QEPcxGrid.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "framework/data/QEPConnection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/routines/DataSetRoutines.h"
#include "framework/data/table/DecimalPrecision.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "framework/ui/fields/LookupSupport.h"
#include "framework/ui/grid/GridHeaderMenu.h"
#include "framework/ui/grid/GridLayout_p.h"
#include "framework/ui/grid/QEPcxGrid_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/core/Clock.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"
#include "platform/shell/Shell.h"

namespace zol {
namespace {

QString& enderecoTreinamentoGrade()
{
    static QString endereco;
    return endereco;
}

const QString kPromptPadraoPesquisa = QStringLiteral("Enter text to search...");
const QString kPromptPesquisa = QStringLiteral("Digite um texto para filtrar...");

bool editando(const platform::DataSet& ds)
{
    const auto s = ds.state();
    return s == platform::DataSetState::Edit || s == platform::DataSetState::Insert ||
           s == platform::DataSetState::SetKey;
}

// The read-only flag of an in-place editor, whatever its kind.
void editorSomenteLeitura(QWidget* editor, bool somenteLeitura)
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setReadOnly(somenteLeitura);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
        spin->setReadOnly(somenteLeitura);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
        memo->setReadOnly(somenteLeitura);
    else if (auto* combo = qobject_cast<QComboBox*>(editor); combo && !combo->isEditable())
        combo->setEnabled(!somenteLeitura);
    else if (auto* inner = editor->findChild<QLineEdit*>())
        inner->setReadOnly(somenteLeitura);
}

bool tipoNumericoDicionario(const QString& tipo)
{
    const QString t = tipo.toUpper();
    return t == QLatin1String("FTFLOAT") || t == QLatin1String("FTCURRENCY") ||
           t == QLatin1String("FTBCD") || t == QLatin1String("FTFMTBCD") ||
           t.startsWith(QLatin1String("FTSISTEMAFLOAT")) ||
           t == QLatin1String("FTSISTEMAFATORCONVERSAO");
}

QString mascaraDoTipo(const QString& tipo)
{
    const QString t = tipo.toUpper();
    if (t == QLatin1String("FTSISTEMAFLOATVLUNITARIO"))
        return XMascaraValor;
    if (t == QLatin1String("FTSISTEMAFLOATPERCENTUAL"))
        return XMascaraPercentual;
    if (t == QLatin1String("FTSISTEMAFLOATQUANTIDADE"))
        return XMascaraQuantidade;
    if (t == QLatin1String("FTSISTEMAFATORCONVERSAO"))
        return XMascaraFatorConversao;
    if (t == QLatin1String("FTCURRENCY"))
        return QStringLiteral(",0.00;-,0.00");
    if (t == QLatin1String("FTSISTEMAFLOATDECIMAL4"))
        return XMascaraDecimal4;
    return {};
}

}  // namespace

// ================================================================ life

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
    auto st = std::make_unique<ViewState>();
    auto* v = new GridTableView(name, tabs_);
    st->view = v;
    st->parentLevel = parentLevel;
    if (parentLevel)
        parentLevel->addChildLevel(v);
    tabs_->addTab(v, name);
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

// ================================================================ columns from the dictionary

QStringList TQEPcxGrid::tabelasDicionarioDaView(GridTableView* v, bool& deControleCases) const
{
    deControleCases = false;
    if (const auto* tb = dynamic_cast<const TTB*>(v->dataSet());
        tb && TQEPConnection::PosTabela(tb->TabelaSemDB()) >= 0)
        return {tb->TabelaSemDB()};
    deControleCases = true;
    QStringList tabelas;
    for (const QString& t : FTabelasControleCases.split(QRegularExpression(QStringLiteral("[,;]")),
                                                        Qt::SkipEmptyParts))
        if (!t.trimmed().isEmpty())
            tabelas << t.trimmed();
    return tabelas;
}

void TQEPcxGrid::CarregarPropriedadeCases(int pView, bool pForcarDisplay)
{
    GridTableView* v = view(pView);
    if (!v)
        return;
    bool deControleCases = false;
    const QStringList tabelas = tabelasDicionarioDaView(v, deControleCases);
    if (tabelas.isEmpty())
        return;
    UpdateGuard<TQEPcxGrid> update(*this);
    UpdateGuard<GridTableView> updateView(*v);
    GridColumn* focada = v->focusedColumn();
    for (int i = 0; i < v->columnCount(); ++i) {
        GridColumn& c = *v->column(i);
        if (c.FieldName.isEmpty())
            continue;
        const TSatrib* campo = nullptr;
        for (const QString& tabela : tabelas) {
            int indiceTabela = -1;
            const int indiceCampo = TQEPConnection::PosCampo(tabela, c.FieldName, indiceTabela);
            if (indiceCampo >= 0) {
                campo =
                    &XTabelasSistema[std::size_t(indiceTabela)].Campos[std::size_t(indiceCampo)];
                break;
            }
        }
        if (!campo)
            continue;
        if (FCamposDisplayAbreviado.contains(c.FieldName, Qt::CaseInsensitive))
            c.Caption = campo->DisplayAbreviado;
        else if (deControleCases || pForcarDisplay)
            c.Caption = campo->Descricao;
        c.HeaderHint = campo->hint;
        if (c.CanFocus && &c != focada)
            c.CanFocus = !campo->SomenteLeitura;
        platform::DataSet* ds = v->dataSet();
        aplicaEditor(c, *campo, ds && ds->active() ? ds->findField(c.FieldName) : nullptr);
    }
}

void TQEPcxGrid::aplicaEditor(GridColumn& c, const TSatrib& campo, platform::Field* field)
{
    const QString& tipo = campo.TipoControle;
    if (tipo == QLatin1String("CheckBox")) {
        c.setEditor(GridEditorKind::CheckBox);
        const QStringList valores = campo.PropriedadeControle.split(QLatin1Char(';'));
        c.CheckedValue = valores.value(0);
        c.UncheckedValue = valores.value(1);
        c.ReadOnly = campo.SomenteLeitura;
    } else if (tipo.toUpper() == QLatin1String("LOOKUPCOMBOBOX")) {
        c.setEditor(GridEditorKind::ComboBox);
    } else if (tipo == QLatin1String("Pesquisa")) {
        c.setEditor(GridEditorKind::ButtonEdit);
        c.ButtonAction = xActionPesquisa;
        c.ReadOnly = campo.SomenteLeitura;
    } else if (tipo == QLatin1String("Memo")) {
        c.setEditor(GridEditorKind::Memo);
        c.ReadOnly = campo.SomenteLeitura;
    } else if (tipo == QLatin1String("Data")) {
        c.setEditor(GridEditorKind::Date);
    } else if (tipo == QLatin1String("DataHora")) {
        c.setEditor(GridEditorKind::DateTime);
    } else if (tipo == QLatin1String("Hora")) {
        c.setEditor(GridEditorKind::Time);
    } else if (tipo == QLatin1String("RTF")) {
        c.setEditor(GridEditorKind::RichEdit);
        c.ReadOnly = campo.SomenteLeitura;
    } else if (tipo == QLatin1String("Lista")) {
        c.setEditor(GridEditorKind::ImageComboBox);
        c.ListItems = campo.ValoresLista;
        c.ReadOnly = campo.SomenteLeitura;
    } else if (tipo == QLatin1String("Imagem")) {
        c.setEditor(GridEditorKind::Image);
        c.ImageFitMode = campo.PropriedadeControle;
    } else if (tipo.isEmpty() && (field ? field->dataType() == platform::FieldType::Float ||
                                              field->dataType() == platform::FieldType::Currency
                                        : tipoNumericoDicionario(campo.Tipo))) {
        c.setEditor(GridEditorKind::Calc);
        c.ReadOnly = campo.SomenteLeitura;
        const QString mascara = mascaraDoTipo(campo.Tipo);
        if (!mascara.isEmpty() || campo.Tipo.toUpper() == QLatin1String("FTCURRENCY"))
            c.DisplayFormat = mascara;
    }
    if (!c.HasEditor) {
        c.setEditor(GridEditorKind::Text);
        c.ReadOnly = campo.SomenteLeitura;
    } else if (c.Editor == GridEditorKind::Text && campo.SomenteLeitura) {
        // A column the set-up gave the plain editor before the data arrived still follows
        // the dictionary's read-only flag.
        c.ReadOnly = true;
    }
}

void TQEPcxGrid::set_CamposDisplayAbreviado(const QString& campos)
{
    FCamposDisplayAbreviadoTexto = campos;
    for (const QString& campo : campos.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!campo.trimmed().isEmpty())
            FCamposDisplayAbreviado << campo.trimmed();
    for (int i = 0; i < viewCount(); ++i)
        CarregarPropriedadeCases(i, true);
}

GridColumn* TQEPcxGrid::CriaCampo(const QString& pNomeCampo, bool pCarregarPropriedades, int pView,
                                  bool pBeginEndUpdate)
{
    GridTableView* v = view(pView);
    if (!v)
        return nullptr;
    if (pBeginEndUpdate)
        v->beginUpdate();
    struct End {
        GridTableView* v;
        bool on;
        ~End()
        {
            if (on)
                v->endUpdate();
        }
    } end{v, pBeginEndUpdate};
    const QString nome = objectName() + pNomeCampo;
    GridColumn* c = v->columnByName(nome);
    if (!c) {
        c = v->addColumn(pNomeCampo, nome);
    } else {
        c->FieldName = pNomeCampo;
        c->Name = nome;
    }
    if (!c->HasEditor && setUpDone_)
        c->setEditor(GridEditorKind::Text);
    if (pCarregarPropriedades)
        CarregarPropriedadeCases(pView, false);
    v->applyColumns();
    return c;
}

void TQEPcxGrid::RemoverCampo(const QString& pNomeCampo, int pView)
{
    GridTableView* v = view(pView);
    if (!v)
        return;
    UpdateGuard<GridTableView> update(*v);
    if (GridColumn* c = v->columnByName(objectName() + pNomeCampo)) {
        c->Visible = false;
        c->VisibleForCustomization = false;
    }
}

int TQEPcxGrid::SelectedRecordCount() const
{
    GridTableView* v = view(0);
    return v ? v->selectedRecordCount() : -1;
}

QVariant TQEPcxGrid::GetValueField(int pPosicaoRegistro, const QString& pNomeColuna) const
{
    GridTableView* v = view(0);
    if (!v)
        return {};
    GridColumn* c = nullptr;
    for (int i = 0; i < v->columnCount() && !c; ++i)
        if (v->column(i)->FieldName == pNomeColuna)
            c = v->column(i);
    const QList<int> registros = v->selectedRecords();
    platform::DataSet* ds = v->dataSet();
    if (!c || !ds || pPosicaoRegistro < 0 || pPosicaoRegistro >= registros.size())
        return {};
    platform::Field* f = v->model().fieldAt(v->indexOf(c));
    if (!f)
        return {};
    return platform::fieldvalue::toExternal(f->dataType(),
                                            ds->storedValueAt(registros[pPosicaoRegistro], *f));
}

// ================================================================ navigator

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
    adicionaBotoesExtras(v);
    if (platform::DataSource* source = v.dataSource(); source && modo != nbDefinidoView)
        source->setAutoEdit(modo == nbCRUD || modo == nbCRUDComLinhaInsercao ||
                            modo == nbSomenteEdicao);
    v.updateNavigator();
}

void TQEPcxGrid::adicionaBotoesExtras(GridTableView& v)
{
    auto adiciona = [&v](bool propriedade, bool& criado, const QString& hint, int imagem,
                         const char* glifo) {
        if (!propriedade || criado)
            return false;
        criado = true;
        v.addNavigatorButton(hint, QIcon(), imagem, QString::fromUtf8(glifo));
        return true;
    };
    adiciona(_BotaoVisualizarGrupo, XCriadoBotaoVisualizarGrupo, kHintAgrupar,
             XImagensGrid.IndiceAgrupar, "☰");
    adiciona(_BotaoVisualizarPainelPesquisa, XCriadoBotaoVisualizarPainelPesquisa, kHintFiltro,
             XImagensGrid.IndiceFiltro, "⌕");
    adiciona(_BotaoExpandirTelaCheia, XCriadoBotaoExpandir, kHintTelaCheia,
             XImagensGrid.IndiceTelaCheia, "⤢");
    adiciona(_BotaoExportar, XCriadoBotaoExportar, kHintExportar, XImagensGrid.IndiceExportar, "⇪");
    adiciona(_BotaoImprimir, XCriadoBotaoImprimir, kHintImprimir, XImagensGrid.IndiceImprimir, "⎙");
    if (adiciona(_BotaoSelecionarTodos, XCriadoBotaoSelecionarTodos, kHintSelecionarTodos,
                 XImagensGrid.IndiceSelecionarTodos, "☑")) {
        v.options().multiSelect = true;
        v.options().checkBoxSelection = true;
        v.applyOptions();
    }
    adiciona(_FuncaoDuplicarRegistro, xCriadoBotaoDuplicarRegistro, kHintDuplicar,
             XImagensGrid.IndiceDuplicar, "⧉");
    adiciona(_BotaoRecursosUteis, XCriadoRecursosUteis, kHintTreinamento,
             XImagensGrid.IndiceTreinamento, "?");
}

void TQEPcxGrid::cliqueNavegador(GridTableView& v, int index, bool& done)
{
    const QString hint = v.navigatorButton(index).hint;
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
        v.setFindPanelDisplayMode(v.findPanelDisplayMode() == FindPanelDisplayMode::Always
                                      ? FindPanelDisplayMode::Never
                                      : FindPanelDisplayMode::Always);
    } else if (hint == kHintDuplicar) {
        UpdateGuard<TQEPcxGrid> update(*this);
        Duplicar(&v);
    } else if (hint == kHintTreinamento) {
        if (!enderecoTreinamento().isEmpty())
            platform::shell().openUrl(QUrl(enderecoTreinamento()));
    } else if (const int i = indexOfView(&v);
               i >= 0 && views_[std::size_t(i)]->xOnClickNavigatorButtonOriginal) {
        views_[std::size_t(i)]->xOnClickNavigatorButtonOriginal(v, index, done);
    }
    DepoisClickNavegador(v, index, done);
}

void TQEPcxGrid::DepoisClickNavegador(GridTableView&, int, bool&) {}

// ================================================================ full screen

void TQEPcxGrid::TelaCheia(GridTableView* v, int botao)
{
    QWidget* pai = parentWidget();
    const QRect geometria = geometry();
    // Where the grid sat in its parent's layout, to put it back there.
    QLayout* layoutPai = pai ? pai->layout() : nullptr;
    auto* caixa = qobject_cast<QBoxLayout*>(layoutPai);
    auto* grade = qobject_cast<QGridLayout*>(layoutPai);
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
    const QRect monitor = tela ? tela->geometry() : QRect(0, 0, 1024, 768);
    const int altura = int(std::lround(monitor.height() / 3.0));
    form->setMinimumHeight(altura);
    form->setMinimumWidth(int(std::lround(monitor.width() / 3.0)));
    form->setGeometry(0, 0, form->minimumWidth(), altura);
    auto* layout = new QVBoxLayout(form.get());
    layout->setContentsMargins(0, 0, 0, 0);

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
                  if (caixa && posicao >= 0)
                      caixa->insertWidget(posicao, this, esticar);
                  else if (grade && posicao >= 0)
                      grade->addWidget(this, linha, coluna, linhas, colunas);
                  else
                      setGeometry(geometria);
                  show();
              }};
    if (caixa && posicao >= 0)
        caixa->removeWidget(this);
    else if (grade && posicao >= 0)
        grade->removeWidget(this);
    layout->addWidget(this);
    form->setWindowState(Qt::WindowMaximized);
    form->exec();
}

// ================================================================ keys and duplicate

void TQEPcxGrid::teclaView(GridTableView& v, QKeyEvent* key)
{
    if (XProcessandoOnkeyDown)
        return;
    XProcessandoOnkeyDown = true;
    struct Fim {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{XProcessandoOnkeyDown};
    if (!views_.empty() && views_[0]->xKeyDown)
        views_[0]->xKeyDown(v, key);
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    if ((key->modifiers() & ctrlShift) != ctrlShift)
        return;
    // The hint of the print button promises Ctrl+Shift+P as well.
    try {
        if (key->key() == Qt::Key_E) {
            key->accept();
            ExportGridData();
        } else if (key->key() == Qt::Key_P) {
            key->accept();
            ImprimirGrid();
        }
    } catch (const std::exception& e) {
        MsgErro(platform::errorMessage(e), QStringLiteral("Erro!"));
    }
}

bool TQEPcxGrid::teclaEdicao(GridTableView& v, QKeyEvent* key)
{
    const int i = indexOfView(&v);
    if (i >= 0 && views_[std::size_t(i)]->EditKeyDown &&
        views_[std::size_t(i)]->EditKeyDown(v, key))
        return true;
    GridColumn* c = v.focusedColumn();
    platform::DataSet* ds = v.dataSet();
    const bool ligada = c && !c->FieldName.isEmpty() && ds;
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    QPointer<GridTableView> alvo(&v);
    try {
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            v.focusedRecordIndex() == -1) {
            // The last column that takes input in the new-item row: the record is posted and
            // the next one starts.
            bool ultima = true;
            bool depois = false;
            for (GridColumn* outra : v.columnsInDisplayOrder()) {
                if (outra == c) {
                    depois = true;
                    continue;
                }
                if (depois && outra->Visible && !(outra->HasEditor && outra->ReadOnly) &&
                    outra->CanFocus)
                    ultima = false;
            }
            if (!ultima || !ligada)
                return false;
            v.postEditor();
            if (editando(*ds))
                ds->post();
            if (ds->state() == platform::DataSetState::Browse)
                QTimer::singleShot(0, this, [this, alvo] { BotaoInsert(alvo); });
            return true;
        }
        if (ctrl && key->key() == Qt::Key_S && ligada) {
            v.postEditor();
            if (editando(*ds))
                ds->post();
            QTimer::singleShot(0, this, [this, alvo] { BotaoInsert(alvo); });
            return true;
        }
        if (ctrl && key->key() == Qt::Key_D && ligada && _FuncaoDuplicarRegistro) {
            UpdateGuard<TQEPcxGrid> update(*this);
            Duplicar(&v);
            return true;
        }
    } catch (const platform::SilentAbort&) {
        return true;
    } catch (const std::exception& e) {
        if (v.onError)
            v.onError(platform::errorMessage(e));
        return true;
    }
    return false;
}

void TQEPcxGrid::BotaoInsert(GridTableView* v)
{
    if (!v)
        return;
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QCoreApplication::sendEvent(v->tableView(), &insert);
}

void TQEPcxGrid::set_CamposIgnoradosAoDuplicar(const QString& campos)
{
    FCamposIgnoradosAoDuplicar = campos.trimmed();
    const QChar separador =
        FCamposIgnoradosAoDuplicar.contains(QLatin1Char(',')) ? QLatin1Char(',') : QLatin1Char(';');
    xCamposIgnoradosAoDuplicar.clear();
    if (!FCamposIgnoradosAoDuplicar.isEmpty())
        xCamposIgnoradosAoDuplicar = FCamposIgnoradosAoDuplicar.split(separador);
}

void TQEPcxGrid::Duplicar(GridTableView* v)
{
    if (!v || !v->dataSet())
        return;
    const GridTableView::Options& o = v->options();
    if (!o.editing && !o.inserting && !o.appending)
        return;
    if (OnAntesDuplicacao)
        OnAntesDuplicacao(*this);
    v->postEditor();
    DuplicaRegistro(*v->dataSet(), xCamposIgnoradosAoDuplicar);
    if (OnDepoisDuplicacao)
        OnDepoisDuplicacao(*this);
}

// ================================================================ cell editors

void TQEPcxGrid::inicioEdicao(GridTableView& v, GridColumn& c, QWidget* editor)
{
    if (editor) {
        QString nomeCampo = c.FieldName;
        bool somenteLeitura = c.ReadOnly;
        if (OnColEnter)
            OnColEnter(v, c, editor, nomeCampo, somenteLeitura);
        if (c.HasEditor && c.Editor == GridEditorKind::ComboBox) {
            QPointer<GridTableView> alvo(&v);
            QPointer<QWidget> combo(editor);
            c.OnComboCommit = [this, alvo, col = &c](const QString& texto) {
                if (alvo)
                    validaLookup(alvo, col, texto);
            };
            QTimer::singleShot(0, this, [this, alvo, combo] {
                try {
                    if (alvo && combo)
                        carregaLookup(alvo, combo);
                } catch (const std::exception& e) {
                    MsgErro(platform::errorMessage(e), QStringLiteral("Erro!"));
                }
            });
        }
        if (!c.FieldName.isEmpty()) {
            editorSomenteLeitura(editor, somenteLeitura);
            if (c.ButtonAction) {
                bool habilitada = !somenteLeitura;
                if (habilitada && v.dataSource())
                    habilitada = v.dataSource()->state() != platform::DataSetState::Browse ||
                                 v.dataSource()->autoEdit();
                c.ButtonAction->setEnabled(habilitada);
            }
        }
    }
    const int i = indexOfView(&v);
    if (i >= 0 && views_[std::size_t(i)]->InitEdit)
        views_[std::size_t(i)]->InitEdit(v, c, editor);
}

// ================================================================ search columns

void TQEPcxGrid::executaPesquisa()
{
    GridTableView* v = activeView();
    GridColumn* c = v ? v->focusedColumn() : nullptr;
    if (!c)
        return;
    const QString campo = c->FieldName;
    QString filtro;
    if (OnAntesInicarPesquisa)
        OnAntesInicarPesquisa(c, campo, filtro);
    auto* tabela = dynamic_cast<TTB*>(v->dataSet());
    if (!tabela)
        return;
    int indiceTabela = -1;
    const int indiceCampo = TQEPConnection::PosCampo(tabela->TabelaSemDB(), campo, indiceTabela);
    if (indiceCampo < 0)
        return;
    const QStringList partes = XTabelasSistema[std::size_t(indiceTabela)]
                                   .Campos[std::size_t(indiceCampo)]
                                   .PropriedadeControle.split(QLatin1Char('|'));
    const QRegularExpression pontoEVirgula(QStringLiteral(";"));

    TTB pesquisa(QStringLiteral("TBPesquisaGrade"));
    pesquisa.setConnection(XConexao);
    pesquisa.setTableName(partes.value(0).trimmed());
    pesquisa._Filtro2 = filtro;
    QString condicao = pesquisa.Filter();
    // Each filter pair compares a field of the search table with the grid record's value,
    // which is bound, never written into the statement.
    for (const auto& [campoPesquisa, campoGrade] : ParesDeCampos(partes.value(4), pontoEVirgula)) {
        const platform::Field* origem = tabela->findField(campoGrade);
        const QString valor = origem ? origem->asString() : QString();
        condicao = (condicao.isEmpty() ? QString() : condicao + QStringLiteral(" and ")) +
                   campoPesquisa + QStringLiteral(" = ") + pesquisa.ParametroCondicao(valor);
    }
    pesquisa.setFilter(condicao);
    pesquisa.setFiltered(true);
    pesquisa.setIndexFieldNames(pesquisa.IndicePrimario());
    pesquisa._TabelaVaziaPrimeiraExecucao = false;
    const QString nomePesquisa = partes.value(2).trimmed();
    if (nomePesquisa.isEmpty())
        return;
    if (!pesquisa.Pesquisa(nomePesquisa, XCodEmpresa))
        return;
    if (!editando(*tabela))
        tabela->edit();
    for (const auto& [campoGrade, campoPesquisa] : ParesDeCampos(partes.value(1), pontoEVirgula)) {
        const QVariant valor = pesquisa.fieldByName(campoPesquisa).value();
        tabela->fieldByName(campoGrade).setValue(valor);
        if (OnDepoisPesquisa)
            OnDepoisPesquisa(c, campo, valor.toString());
    }
}

// ================================================================ lookup columns

void TQEPcxGrid::carregaLookup(GridTableView* v, QWidget* editor)
{
    GridColumn* c = v->focusedColumn();
    XLookupColuna = c;
    auto* tabela = dynamic_cast<TTB*>(v->dataSet());
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!c || !tabela || !combo)
        return;
    int indiceTabela = -1;
    const int indiceCampo =
        TQEPConnection::PosCampo(tabela->TabelaSemDB(), c->FieldName.toUpper(), indiceTabela);
    if (indiceCampo < 0)
        return;
    const QString propriedade = XTabelasSistema[std::size_t(indiceTabela)]
                                    .Campos[std::size_t(indiceCampo)]
                                    .PropriedadeControle;
    if (propriedade.trimmed().isEmpty())
        return;
    const QString texto = combo->currentText();
    combo->clear();
    c->ComboItems.clear();
    const QStringList partes = propriedade.split(QLatin1Char('|'));
    if (partes.size() < 3)
        return;
    xLookupCampoPesquisa = partes[0].trimmed();
    XLookupQuery = partes[1];
    XLookupCamposRetorno = partes[2];
    if (!fdQueryLookup)
        fdQueryLookup = std::make_unique<TZOLQuery>(XConexao, QStringLiteral("fdQueryLookup"));
    const QStringList itens =
        AbreListaLookup(*fdQueryLookup, XLookupQuery, *tabela, xLookupCampoPesquisa);
    c->ComboItems = itens;
    combo->addItems(itens);
    combo->setEditText(texto);
}

QString TQEPcxGrid::validaLookup(GridTableView* v, GridColumn* c, const QString& editado)
{
    platform::DataSet* ds = v->dataSet();
    if (!ds || !c)
        return {};
    QString texto = c->ComboItems.contains(editado) ? editado : QString();
    const bool consulta =
        fdQueryLookup && fdQueryLookup->active() && !xLookupCampoPesquisa.isEmpty();
    if (!texto.isEmpty() && (!consulta || !fdQueryLookup->locate(xLookupCampoPesquisa, texto)))
        texto.clear();
    try {
        if (v->focusedRecordIndex() < 0 && ds->state() == platform::DataSetState::Browse)
            ds->append();
        else if (ds->state() == platform::DataSetState::Browse)
            ds->edit();
        const auto retorno =
            ParesDeCampos(XLookupCamposRetorno, QRegularExpression(QStringLiteral("[,;]")));
        for (const auto& [campoGrade, campoConsulta] : retorno) {
            platform::Field& destino = ds->fieldByName(campoGrade);
            if (!texto.isEmpty()) {
                const QVariant valor = fdQueryLookup->fieldByName(campoConsulta).value();
                if (destino.value() != valor)
                    destino.setValue(valor);
            } else {
                destino.clear();
            }
        }
        ds->fieldByName(c->FieldName).setAsString(texto);
    } catch (const platform::SilentAbort&) {
    } catch (const std::exception& e) {
        if (v->onError)
            v->onError(platform::errorMessage(e));
    }
    return texto;
}

}  // namespace zol
