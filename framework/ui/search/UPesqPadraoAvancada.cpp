/*
 * Lets the user build conditions over a table, lists the matching records and moves the caller's
 * table to the chosen one. The search works on TBPesquisa, a table object of the dialog's own on
 * the caller's connection, and FTabela is positioned only when the user confirms. The filter
 * control holds the conditions and hands its result columns to the grid through
 * ColunasDoResultado. Saved views are loaded, saved and deleted in the control and in the grid
 * under one name, and the menu is rebuilt after each such change. An adapter at the end offers the
 * dialog to the table layer.
 */
#include "framework/ui/search/UPesqPadraoAvancada.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/data/DS.h"
#include "framework/data/routines/SettingsTable.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "framework/ui/filter/ZOLcxFilterControl.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "framework/ui/grid/TFMGerenciarVisoes.h"
#include "framework/ui/search/BudgetColumns.h"
#include "framework/ui/search/Heading.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// Key of the setting that keeps the state of cbSomenteDadosTabelaPrincipal as "1" or "0"; its
// section comes from sessaoConfiguracao.
const QString kChaveTabelaPrincipal = QStringLiteral("PESQ_TAB_PRINCIPAL");

}  // namespace

// The filter control's result columns, put on the grid's view.
class TFMPesqPadraoAvancada::ColunasDoResultado : public TVisaoResultadoFiltro {
public:
    // Keeps only a reference to the view, so the object can be made no earlier than addView and
    // must not be used after the grid is deleted.
    explicit ColunasDoResultado(GridTableView& view) : view_(view) {}

    void RecriaColunas(const QList<TColunaResultado>& colunas) override
    {
        // Taking the last column each time keeps the index valid while the count shrinks; a view
        // without columns skips the loop.
        while (view_.columnCount() > 0)
            view_.removeColumn(view_.column(view_.columnCount() - 1));
        for (const TColunaResultado& c : colunas) {
            GridColumn* coluna = view_.addColumn(c.Nome, c.Nome);
            coluna->Caption = c.Caption;
            // A column is at least as wide as its caption plus 24 pixels: a 100 pixel caption over
            // a width of 64 gives 124, while a width of 200 stays as it is.
            coluna->Width =
                std::max(coluna->Width, view_.fontMetrics().horizontalAdvance(c.Caption) + 24);
            // Types other than the check box and the list keep the editor that addColumn gave
            // them.
            if (c.Tipo == TColunaResultado::tcCheckBox) {
                coluna->setEditor(GridEditorKind::CheckBox);
                coluna->CheckedValue = c.ValorMarcado;
                coluna->UncheckedValue = c.ValorDesmarcado;
            } else if (c.Tipo == TColunaResultado::tcLista) {
                coluna->setEditor(GridEditorKind::ImageComboBox);
                for (const auto& [texto, valor] : c.Itens)
                    coluna->ListItems.push_back(TSListaLookup{texto, valor});
            }
        }
        // Applied once, when all the columns have their captions, widths, editors and list items.
        view_.applyColumns();
    }

private:
    GridTableView& view_;
};

TFMPesqPadraoAvancada::TFMPesqPadraoAvancada(QWidget* AOwner, TTB& Tabela,
                                             const QString& pNomeVisao)
    : QDialog(AOwner), FTabela(Tabela)
{
    setObjectName(QStringLiteral("FMPesqPadraoAvancada"));
    setWindowTitle(QStringLiteral("Pesquisa Avançada"));

    // With a table object of its own, the window can search and scroll while the caller's record
    // stays where it is until BtnOkClick.
    TBPesquisa = std::make_unique<TTB>(QStringLiteral("TBPesquisa"));
    TBPesquisa->DataBaseName = QStringLiteral("sistema");
    TBPesquisa->_IgnoraQueryOnBeforeOpen = true;
    TBPesquisa->_VerificaSeCamposObrigatorios = true;
    TBPesquisa->setConnection(Tabela.Connection());
    TBPesquisa->setTableName(Tabela.TabelaSemDB());
    DSPesquisa = std::make_unique<TDS>(TBPesquisa.get());

    lbTitulo = CriaTitulo(QStringLiteral("Pesquisa Avançada"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));

    // ---- Condition
    grpCondicao = new QGroupBox(QStringLiteral("Condição"));
    grpCondicao->setObjectName(QStringLiteral("grpCondicao"));
    ZOLcxFilterControl1 = new TZOLcxFilterControl(grpCondicao);
    ZOLcxFilterControl1->setObjectName(QStringLiteral("ZOLcxFilterControl1"));
    acPesquisar = new QAction(QStringLiteral("&Pesquisar (F3)"), this);
    acPesquisar->setObjectName(QStringLiteral("acPesquisar"));
    acPesquisar->setShortcut(QKeySequence(Qt::Key_F3));
    // With the window as its context, F3 searches whichever widget of the dialog has the focus.
    acPesquisar->setShortcutContext(Qt::WindowShortcut);
    addAction(acPesquisar);
    connect(acPesquisar, &QAction::triggered, this, &TFMPesqPadraoAvancada::acPesquisarExecute);
    btnPesquisa = new QToolButton(grpCondicao);
    btnPesquisa->setObjectName(QStringLiteral("btnPesquisa"));
    btnPesquisa->setDefaultAction(acPesquisar);
    btnPesquisa->setToolButtonStyle(Qt::ToolButtonTextOnly);
    cbSomenteDadosTabelaPrincipal = new QCheckBox(
        QStringLiteral("Resultado da pesquisa somente com dados da tabela principal"), grpCondicao);
    cbSomenteDadosTabelaPrincipal->setObjectName(QStringLiteral("cbSomenteDadosTabelaPrincipal"));
    cbSomenteDadosTabelaPrincipal->setChecked(true);
    auto* barraCondicao = new QHBoxLayout;
    barraCondicao->addWidget(btnPesquisa);
    barraCondicao->addWidget(cbSomenteDadosTabelaPrincipal);
    barraCondicao->addStretch();
    auto* layoutCondicao = new QVBoxLayout(grpCondicao);
    layoutCondicao->addWidget(ZOLcxFilterControl1);
    layoutCondicao->addLayout(barraCondicao);

    // ---- Result
    GroupBox2 = new QGroupBox(QStringLiteral("Resultado"));
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    acExpandeTela = new QAction(this);
    acExpandeTela->setObjectName(QStringLiteral("acExpandeTela"));
    acExpandeTela->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    acExpandeTela->setToolTip(QStringLiteral("Expandir o resultado"));
    connect(acExpandeTela, &QAction::triggered, this, &TFMPesqPadraoAvancada::acExpandeTelaExecute);
    SpeedButton1 = new QToolButton(GroupBox2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setDefaultAction(acExpandeTela);
    auto* layoutResultado = new QVBoxLayout(GroupBox2);
    auto* barraResultado = new QHBoxLayout;
    barraResultado->addWidget(SpeedButton1);
    barraResultado->addStretch();
    layoutResultado->addLayout(barraResultado);
    QEPcxGrid1 = new TQEPcxGrid(GroupBox2);
    QEPcxGrid1->setObjectName(QStringLiteral("QEPcxGrid1"));
    QEPcxGrid1->set_NavegadorBotoes(nbNavegacao);
    QEPcxGrid1->_CarregarPropriedadeCamposCases = false;
    cxTableView = QEPcxGrid1->addView(QStringLiteral("cxTableView"));
    cxTableView->setDataSource(DSPesquisa.get());
    cxTableView->setNavigatorInfoPanelVisible(true);
    cxTableView->tableView()->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(cxTableView->tableView(), &QTableView::doubleClicked, this,
            &TFMPesqPadraoAvancada::cxTableViewDblClick);
    layoutResultado->addWidget(QEPcxGrid1, 1);
    xColunas = std::make_unique<ColunasDoResultado>(*cxTableView);

    Splitter1 = new QSplitter(Qt::Vertical);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(grpCondicao);
    Splitter1->addWidget(GroupBox2);
    // Neither half can be dragged shut, and the condition keeps at least 180 pixels;
    // acExpandeTelaExecute is the way to hide it.
    Splitter1->setChildrenCollapsible(false);
    grpCondicao->setMinimumHeight(180);

    // ---- Views menu and buttons
    popMVisoes = new QMenu(this);
    popMVisoes->setObjectName(QStringLiteral("popMVisoes"));
    mSelecionar = popMVisoes->addMenu(QStringLiteral("Selecionar visão"));
    mSelecionar->setObjectName(QStringLiteral("mSelecionar"));
    mBarra = popMVisoes->addSeparator();
    mBarra->setObjectName(QStringLiteral("mBarra"));
    Salvar = popMVisoes->addAction(QStringLiteral("Salvar visão"), this,
                                   &TFMPesqPadraoAvancada::SalvarClick);
    Salvar->setObjectName(QStringLiteral("Salvar"));
    Gerenciar = popMVisoes->addAction(QStringLiteral("Gerenciar visões "), this,
                                      &TFMPesqPadraoAvancada::GerenciarClick);
    Gerenciar->setObjectName(QStringLiteral("Gerenciar"));
    N1 = popMVisoes->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Limpar1 = popMVisoes->addAction(QStringLiteral("Limpar condição"), this,
                                    &TFMPesqPadraoAvancada::Limpar1Click);
    Limpar1->setObjectName(QStringLiteral("Limpar1"));
    ZOLcxFilterControl1->setPopupMenu(popMVisoes);
    xGrupoVisoes = new QActionGroup(this);
    // Ticking one view unticks the one before. The group's signal also serves the items that
    // MontaMenuVisoes adds later, so they need no connection of their own.
    xGrupoVisoes->setExclusive(true);
    connect(xGrupoVisoes, &QActionGroup::triggered, this, &TFMPesqPadraoAvancada::VisaoClick);

    BtnOk = new QPushButton(QStringLiteral("&OK"));
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    connect(BtnOk, &QPushButton::clicked, this, &TFMPesqPadraoAvancada::BtnOkClick);
    BitBtn2 = new QPushButton(QStringLiteral("&Cancelar"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn2, &QPushButton::clicked, this, &TFMPesqPadraoAvancada::BitBtn2Click);
    bOpcao = new QToolButton;
    bOpcao->setObjectName(QStringLiteral("bOpcao"));
    bOpcao->setText(QStringLiteral("Opções"));
    bOpcao->setPopupMode(QToolButton::MenuButtonPopup);
    bOpcao->setMenu(popMVisoes);
    connect(bOpcao, &QToolButton::clicked, this, &TFMPesqPadraoAvancada::bOpcaoClick);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(bOpcao);
    rodape->addStretch();
    rodape->addWidget(BtnOk);
    rodape->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbTitulo);
    layout->addWidget(Splitter1, 1);
    layout->addLayout(rodape);

    // ---- Built for the table
    ZOLcxFilterControl1->setCodEmpresa(XCodEmpresa);
    ZOLcxFilterControl1->setLinkComponent(xColunas.get());
    ZOLcxFilterControl1->setDataSet(TBPesquisa.get());
    // The grid keeps this window's layouts under the table's name.
    QEPcxGrid1->SetTabelaPrincipal(&FTabela);
    QEPcxGrid1->Loaded();
    MontaMenuVisoes(true, pNomeVisao);
    setWindowState(windowState() | Qt::WindowMaximized);
    xMudouVisao = false;
    // The saved choice replaces the tick set when the box was created; where nothing was saved,
    // the default "1" keeps it ticked.
    cbSomenteDadosTabelaPrincipal->setChecked(
        INILeStringBanco(sessaoConfiguracao(), kChaveTabelaPrincipal, QStringLiteral("1"),
                         TBPesquisa->Connection()) == QLatin1String("1"));
}

// C++ destroys the members before the QWidget base deletes its child widgets. Left to that order,
// the grid and the filter control would outlive TBPesquisa, DSPesquisa and xColunas, to which they
// are linked. Deleting the splitter here takes both group boxes, and all they contain, while those
// members still exist.
TFMPesqPadraoAvancada::~TFMPesqPadraoAvancada()
{
    // The widgets use the search table and its data source: they go first.
    delete Splitter1;
}

// Start of the settings section for the current user. With company 3 and user 7 it gives
// "NOME_PESQ_PADRAO_AVANCADO_3;7"; when XSessaoSemEmpresa is set the company is left out and it
// gives "NOME_PESQ_PADRAO_AVANCADO_7".
QString TFMPesqPadraoAvancada::NomeSessaoNomePesquisa()
{
    return QStringLiteral("NOME_PESQ_PADRAO_AVANCADO") +
           (XSessaoSemEmpresa ? QLatin1Char('_') + QString::number(XCodUsuario)
                              : QLatin1Char('_') + QString::number(XCodEmpresa) + QLatin1Char(';') +
                                    QString::number(XCodUsuario));
}

// The table name is appended without a separator, so each table keeps its own choice: company 3,
// user 7 and TCLIENTE end in "_3;7TCLIENTE". The constructor reads under this name and done writes
// under it.
QString TFMPesqPadraoAvancada::sessaoConfiguracao() const
{
    return NomeSessaoNomePesquisa() + FTabela.TabelaSemDB();
}

// Conditions and grid layout are stored apart but share the view's name, so both have to be loaded
// for a view to be complete.
void TFMPesqPadraoAvancada::carregaVisao(const QString& nome)
{
    ZOLcxFilterControl1->CarregaVisao(nome);
    QEPcxGrid1->VisaoViewCarregar(cxTableView, nome);
}

// Rebuilds the submenu from the filter control's list and loads at most one view. A name in
// pNomeVisao decides alone: if no view has it, none is loaded, not even the default one. Only with
// a blank name and pExecutaPadrao set is the first view whose SESSAO contains "PESQPADRAO" taken.
// The calls made after saving or managing views pass false and no name, so they leave every item
// unticked and the current conditions alone.
void TFMPesqPadraoAvancada::MontaMenuVisoes(bool pExecutaPadrao, const QString& pNomeVisao)
{
    // The loop runs over the list that actions() returned, so items can be taken out of the menu
    // meanwhile. They are deleted later, from the event loop, and not in the middle of a menu
    // event.
    for (QAction* item : mSelecionar->actions()) {
        xGrupoVisoes->removeAction(item);
        mSelecionar->removeAction(item);
        item->deleteLater();
    }
    TTB& lista = ZOLcxFilterControl1->ListaVisoes();
    const bool temVisoes = !lista.isEmpty();
    mSelecionar->menuAction()->setVisible(temVisoes);
    mBarra->setVisible(temVisoes);
    // CHAVE holds the table name, one separating character and the view name. For TCLIENTE, 8
    // characters long, the view name starts at position 9.
    const qsizetype inicioNome = ZOLcxFilterControl1->Tabela().size() + 1;
    int numero = 0;
    QAction* escolhida = nullptr;
    for (lista.first(); !lista.eof(); lista.next()) {
        ++numero;
        const QString nome = lista.fieldByName(QStringLiteral("CHAVE")).asString().mid(inicioNome);
        QString legenda = nome;
        // A single "&" would mark a shortcut letter in the menu, so "A&B" is written "A&&B" in the
        // caption. The item's data keeps the real name, which is what VisaoClick loads.
        auto* item =
            new QAction(legenda.replace(QLatin1Char('&'), QLatin1String("&&")), mSelecionar);
        item->setObjectName(QStringLiteral("Visao%1").arg(numero));
        item->setData(nome);
        item->setCheckable(true);
        xGrupoVisoes->addAction(item);
        mSelecionar->addAction(item);
        // The first match wins; the views after it are still added to the menu.
        if (escolhida)
            continue;
        if (!pNomeVisao.trimmed().isEmpty()) {
            if (nome == pNomeVisao)
                escolhida = item;
        } else if (pExecutaPadrao && lista.fieldByName(QStringLiteral("SESSAO"))
                                         .asString()
                                         .contains(QLatin1String("PESQPADRAO"))) {
            escolhida = item;
        }
    }
    if (escolhida) {
        // setChecked does not emit triggered, so VisaoClick does not run and the view has to be
        // loaded here.
        escolhida->setChecked(true);
        carregaVisao(escolhida->data().toString());
    }
}

// The exclusive group has already ticked the item when this runs. The tick is then set to what
// CarregaVisao returned, so a view whose conditions were not loaded does not stay marked; the grid
// layout is requested in both cases.
void TFMPesqPadraoAvancada::VisaoClick(QAction* item)
{
    const QString nome = item->data().toString();
    item->setChecked(ZOLcxFilterControl1->CarregaVisao(nome));
    QEPcxGrid1->VisaoViewCarregar(cxTableView, nome);
}

void TFMPesqPadraoAvancada::acPesquisarExecute()
{
    QEPcxGrid1->beginUpdate();
    // Ends the grid's update on every way out, an exception from the filter included; otherwise
    // the grid would stay locked.
    struct FimAtualizacao {
        TQEPcxGrid* grid;
        ~FimAtualizacao() { grid->endUpdate(); }
    } fim{QEPcxGrid1};
    // The check box is read at each search, so changing it has no effect on the rows already
    // listed.
    ZOLcxFilterControl1->setCamposRetorno(cbSomenteDadosTabelaPrincipal->isChecked()
                                              ? crCamposTabelaPrincipal
                                              : crTodosCamposTodasTabelas);
    ZOLcxFilterControl1->AplicaFiltro();
    // The budget table's value columns are dealt with after AplicaFiltro, because RecriaColunas
    // throws the old columns away and whatever was hidden on them would be lost.
    if (FTabela.TabelaSemDB().compare(QLatin1String("TORCAMENTO"), Qt::CaseInsensitive) == 0)
        EsconderColunasValorOrcamento(*cxTableView, FTabela.Connection(), true);
}

void TFMPesqPadraoAvancada::cxTableViewDblClick()
{
    BtnOk->click();
}

// The filter control turns the current result row into a condition, and the caller's table is
// positioned by it. The dialog is accepted only if PosicionaTB reports success, so Accepted tells
// the caller that its table stands on the chosen record.
void TFMPesqPadraoAvancada::BtnOkClick()
{
    const QString condicao = ZOLcxFilterControl1->RegistroPosicionado(FTabela);
    done(FTabela.PosicionaTB(condicao, false) ? QDialog::Accepted : QDialog::Rejected);
}

void TFMPesqPadraoAvancada::BitBtn2Click()
{
    done(QDialog::Rejected);
}

void TFMPesqPadraoAvancada::SalvarClick()
{
    QString nome;
    bool confirmou = false;
    // A blank name asks again, and only cancelling leaves the loop without a name. Each round
    // starts with an empty text.
    do {
        nome.clear();
        confirmou = InputQuery(QStringLiteral("Salvar visão"),
                               QStringLiteral("Digite o nome da visão:"), nome);
    } while (confirmou && nome.trimmed().isEmpty());
    if (!confirmou)
        return;
    ZOLcxFilterControl1->SalvaVisao(nome);
    QEPcxGrid1->VisaoViewSalvar(cxTableView, nome);
    // The new view must appear in the menu, but nothing is reloaded: the window already shows what
    // was just saved.
    MontaMenuVisoes(false, QString());
    xMudouVisao = true;
}

// Changes made in the manager are carried out only when it is accepted; cancelling it leaves the
// views and the menu as they were.
void TFMPesqPadraoAvancada::GerenciarClick()
{
    TFMGerenciarVisoes gerenciador(this, ZOLcxFilterControl1->ListaVisoes());
    if (gerenciador.exec() != QDialog::Accepted)
        return;
    platform::DataSet& visoes = gerenciador.memVisoes();
    for (visoes.first(); !visoes.eof(); visoes.next())
        if (visoes.fieldByName(QStringLiteral("padrao")).asInteger() == 1)
            ZOLcxFilterControl1->DefinirPadrao(
                visoes.fieldByName(QStringLiteral("visao")).asString());
    // A deleted view goes from both stores, conditions and layout, so that no layout is left
    // behind under a name that a later view may take. Each deletion also marks the views as
    // changed for FMudouVisao.
    for (const QString& visao : gerenciador.visoesExcluidas()) {
        xMudouVisao = true;
        ZOLcxFilterControl1->ExcluirVisao(visao);
        QEPcxGrid1->VisaoViewExcluir(cxTableView, visao);
    }
    MontaMenuVisoes(false, QString());
}

// Only the filter control is called here, not carregaVisao: the conditions go and the grid keeps
// its layout.
void TFMPesqPadraoAvancada::Limpar1Click()
{
    ZOLcxFilterControl1->CarregaVisao(QString());
}

// Hides the condition group to give the splitter's whole height to the result, or brings it back.
// Icon and hint describe what the next click will do, so they change together with the visibility.
void TFMPesqPadraoAvancada::acExpandeTelaExecute()
{
    const bool mostrar = !grpCondicao->isVisible();
    grpCondicao->setVisible(mostrar);
    acExpandeTela->setIcon(style()->standardIcon(mostrar ? QStyle::SP_TitleBarMaxButton
                                                         : QStyle::SP_TitleBarNormalButton));
    acExpandeTela->setToolTip(mostrar ? QStringLiteral("Expandir o resultado")
                                      : QStringLiteral("Mostrar a condição"));
}

void TFMPesqPadraoAvancada::bOpcaoClick()
{
    // In MenuButtonPopup mode only the arrow part opens the menu by itself; a click on the
    // button's text arrives here. The menu opens 7 pixels to the right of the button's corner and
    // 27 below it.
    popMVisoes->popup(bOpcao->mapToGlobal(QPoint(7, 27)));
}

void TFMPesqPadraoAvancada::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Activation may not be reported where there is no window manager.
    FormActivate();
}

void TFMPesqPadraoAvancada::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Qt sends ActivationChange when the window loses activation too; isActiveWindow lets only the
    // gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFMPesqPadraoAvancada::FormActivate()
{
    ZOLcxFilterControl1->setFocus();
    ZOLcxFilterControl1->focusFirstCondition();
}

void TFMPesqPadraoAvancada::keyPressEvent(QKeyEvent* event)
{
    // Escape takes the Cancel button's path, so both end in the same handler.
    if (event->key() == Qt::Key_Escape) {
        BitBtn2->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// OK, Cancel, Escape and the window's close button all end here, so the check box is saved on each
// of them, a cancelled search included. It is written before QDialog::done ends the modal loop.
void TFMPesqPadraoAvancada::done(int resultado)
{
    INIGravaStringBanco(
        sessaoConfiguracao(), kChaveTabelaPrincipal,
        cbSomenteDadosTabelaPrincipal->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
        TBPesquisa->Connection());
    QDialog::done(resultado);
}

// ---------------------------------------------------------------- registration

namespace {

// Adapter between the table layer's interface and the dialog. It owns the dialog, which therefore
// still exists after ShowModal returns, so that FMudouVisao can be asked then. The window active
// at construction becomes the parent.
class JanelaAvancada : public TJanelaPesquisaAvancada {
public:
    JanelaAvancada(TTB& tabela, const QString& nomeVisao)
        : janela_(std::make_unique<TFMPesqPadraoAvancada>(QApplication::activeWindow(), tabela,
                                                          nomeVisao))
    {
    }
    bool ShowModal() override { return janela_->exec() == QDialog::Accepted; }
    bool FMudouVisao() const override { return janela_->FMudouVisao(); }

private:
    std::unique_ptr<TFMPesqPadraoAvancada> janela_;
};

}  // namespace

// The dialog keeps a reference to the table, so the table must outlive the window returned here.
std::unique_ptr<TJanelaPesquisaAvancada> TRegistroPesquisaAvancada::criaPesquisaAvancada(
    TTB& tabela, const QString& nomeVisao)
{
    return std::make_unique<JanelaAvancada>(tabela, nomeVisao);
}

// The caller has to hold on to the returned object, since the registration ends when it is
// destroyed.
std::unique_ptr<TRegistroPesquisaAvancada> registraPesquisaAvancada()
{
    return std::make_unique<TRegistroPesquisaAvancada>();
}

}  // namespace zol
