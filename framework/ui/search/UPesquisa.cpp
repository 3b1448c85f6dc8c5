/*
 * Runs the standard search: the upper grid lists the search definitions stored for a table, the
 * user types a value, and the matching rows appear in the lower grid. The first showing does the
 * setup in a fixed order: Pesquisa opens the definitions and picks one, MontaGradeResultado builds
 * the result columns and select list, and FormActivate sets the focus or searches at once.
 * EPesquisaKeyDown is the centre of the search: keys, buttons and automatic searches all lead to
 * it. Every closing passes through done, which stores the user's choices. The methods reach the
 * searched table through DSXTB, because a caller may have put its own there.
 */
#include "framework/ui/search/UPesquisa.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "framework/data/Dialect.h"
#include "framework/data/routines/SettingsTable.h"
#include "framework/data/table/BusyCursor.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/MessagePresenter.h"
#include "framework/library/Messages.h"
#include "framework/library/TextRoutines.h"
#include "framework/ui/dataaware/TBData.h"
#include "framework/ui/dataaware/TBSupport.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "framework/ui/routines/Screens.h"
#include "framework/ui/search/BudgetColumns.h"
#include "framework/ui/search/RadioGroup.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"

namespace zol {
namespace {

// Lists the result columns of a table: the dictionary fields marked as visible in searches, united
// with those named for it in SPESQAUX. Main fields come first. A field without SEQUENCIA_PESQUISA
// counts as 1000, which places it after the fields numbered below that; SEQUENCIA settles ties.
const QString kColunasPesquisa = QStringLiteral(
    "SELECT DISTINCT * FROM (  SELECT COALESCE(SEQUENCIA_PESQUISA,1000) AS "
    "SEQUENCIA_PESQUISA,SEQUENCIA,NOME,TAMANHO, "
    "PRINCIPAL FROM SATRIB WHERE ARQUIVO = :arquivo  AND PESQUISA_VISIVEL = 1  UNION  SELECT "
    "COALESCE(SEQUENCIA_PESQUISA,1000) AS SEQUENCIA_PESQUISA,SEQUENCIA,SATRIB.NOME,TAMANHO, "
    "PRINCIPAL FROM SPESQAUX "
    "INNER JOIN SATRIB ON (SATRIB.ARQUIVO = SPESQAUX.ARQUIVO AND SATRIB.NOME = SPESQAUX.CAMPOS AND "
    "SPESQAUX.ARQUIVO = "
    ":arquivo) )  AS T ORDER BY  PRINCIPAL DESC, SEQUENCIA_PESQUISA,SEQUENCIA ");

const QString kHintFonetica = QStringLiteral(
    "Executa a pesquisa pela fonética da palavra. Exemplos \"Luiz\"e \"Luis\", \"Brasil\" e "
    "\"Brazil\". OBS: Ao ativar "
    "essa pesquisa a performance poderá ser prejudicada.");

// Widest a result column may start, in pixels.
constexpr int kLarguraMaximaColuna = 400;
// Characters accepted by the text editor when the dictionary gives no length for a text field.
constexpr int kTamanhoPadrao = 30;

// The dictionary's record of a field, or null.
const TSatrib* campoDicionario(const QString& tabela, const QString& campo)
{
    // The lookup yields two positions, the field's as its result and the table's in indiceTabela;
    // a negative one means that the dictionary does not have it. The pointer returned leads into
    // the global dictionary, so callers use it at once and do not keep it.
    int indiceTabela = -1;
    const int indiceCampo = TQEPConnection::PosCampo(tabela, campo, indiceTabela);
    if (indiceCampo < 0 || indiceTabela < 0)
        return nullptr;
    return &XTabelasSistema[std::size_t(indiceTabela)].Campos[std::size_t(indiceCampo)];
}

// Reads a stored number leniently: " 2 " gives 2, while an empty or damaged setting gives 0, the
// first choice of an option group.
int inteiro(const QString& texto)
{
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    return ok ? valor : 0;
}

// Handlers of buttons, keys and data events run inside the event loop: a failure is
// reported to the user instead of leaving it.
void protegido(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const std::exception& erro) {
        MsgErro(QString::fromUtf8(erro.what()), QStringLiteral("Erro"));
    }
}

// QDialog makes push buttons automatic defaults, which Enter would press. That is switched off
// because Enter in this window belongs to the search editors and the grids.
QPushButton* botao(const QString& texto, QWidget* parent)
{
    auto* b = new QPushButton(texto, parent);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Builds the widgets and links them to data sources without opening any table. What depends on the
// searched table waits for FormShow, because the caller sets Xtabela, the connections and the
// button captions after construction.
TFMPesquisa::TFMPesquisa(QWidget* parent)
    : QDialog(parent),
      TBPesquisa(nullptr, QStringLiteral("TBPesquisa")),
      TBPesqAux(nullptr, QStringLiteral("TBPesqAux")),
      qPequisa(nullptr, QStringLiteral("qPequisa")),
      XTB(QStringLiteral("XTB"))
{
    setObjectName(QStringLiteral("FMPesquisa"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    QFont fonte(QStringLiteral("Verdana"));
    fonte.setPointSize(8);
    setFont(fonte);
    setAutoFillBackground(true);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, QColor(0xE9, 0xE7, 0xE9));  // 15329769 as BGR
    setPalette(paleta);

    lbSelecione_ = new QLabel(QStringLiteral("Selecione a pesquisa desejada:"), this);
    QEPcxGrid1 = new TQEPcxGrid(this);
    QEPcxGrid1->setObjectName(QStringLiteral("QEPcxGrid1"));
    QEPcxGrid1->set_NavegadorBotoes(nbNavegacao);
    QEPcxGrid1->_CarregarMenuVisoesLayout = false;
    QEPcxGrid1->_SalvarAutomaticamenteUltimoLayout = false;
    QEPcxGrid1->_BotaoVisualizarGrupo = false;
    QEPcxGrid1->_BotaoVisualizarPainelPesquisa = false;
    QEPcxGrid1->_BotaoExpandirTelaCheia = false;
    QEPcxGrid1->_BotaoExportar = false;
    QEPcxGrid1->_BotaoImprimir = false;
    QEPcxGrid1->_BotaoRecursosUteis = false;
    QEPcxGrid1DBTableView1 = QEPcxGrid1->addView(QStringLiteral("QEPcxGrid1DBTableView1"));
    QEPcxGrid1DBTableView1->setDataSource(&DSPesquisa);
    GridColumn* titulo = QEPcxGrid1DBTableView1->addColumn(
        QStringLiteral("Titulo"), QStringLiteral("QEPcxGrid1DBTableView1Titulo"));
    titulo->Caption = QStringLiteral("Pesquisar por");
    titulo->Width = 359;
    auto& opcoesDefinicoes = QEPcxGrid1DBTableView1->options();
    opcoesDefinicoes.inserting = opcoesDefinicoes.deleting = opcoesDefinicoes.appending =
        opcoesDefinicoes.editing = false;
    QEPcxGrid1DBTableView1->setNavigatorInfoPanelVisible(true);
    DSPesquisa.setDataSet(&TBPesquisa);

    RGOpcao = new TRadioGroup(
        QStringLiteral("Opções"),
        {QStringLiteral("Iniciando com"), QStringLiteral("Exato"), QStringLiteral("Contendo")},
        this);
    RGOpcao->setObjectName(QStringLiteral("RGOpcao"));
    RGOpcao->setItemIndex(0);
    RGAtivos = new TRadioGroup(
        QStringLiteral("Ativo/Inativo"),
        {QStringLiteral("Ativo"), QStringLiteral("Inativo"), QStringLiteral("Todos")}, this);
    RGAtivos->setObjectName(QStringLiteral("RGAtivos"));
    RGAtivos->setItemIndex(0);
    cbBuscaFonetica = new QCheckBox(QStringLiteral("Busca Fonética"), this);
    cbBuscaFonetica->setObjectName(QStringLiteral("cbBuscaFonetica"));

    lbProcurar_ = new QLabel(QStringLiteral("Procurar por"), this);
    QFont negrito = lbProcurar_->font();
    negrito.setBold(true);
    lbProcurar_->setFont(negrito);
    EPesquisa = new QLineEdit(this);
    EPesquisa->setObjectName(QStringLiteral("EPesquisa"));
    entradaMaiuscula(*EPesquisa);
    TBData1 = new TTBData(this);
    TBData1->setObjectName(QStringLiteral("TBData1"));
    // The text editor and the date editor share one place in the layout; AjustaCampoPesquisa
    // decides which one shows.
    TBData1->setVisible(false);
    // The filter lets the window see Enter and the arrow keys before the editors do.
    EPesquisa->installEventFilter(this);
    TBData1->installEventFilter(this);

    BitBtn3 = botao(QStringLiteral("Pesq."), this);
    btnPesqAvancada = botao(QStringLiteral("Pesq. Avançada"), this);
    BtnUserButton1 = botao(QString(), this);
    BtnUserButton2 = botao(QString(), this);
    BitBtn1 = botao(QStringLiteral("&OK"), this);
    BitBtn2 = botao(QStringLiteral("&Cancelar"), this);
    connect(BitBtn1, &QPushButton::clicked, this,
            [this] { protegido([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this,
            [this] { protegido([this] { BitBtn3Click(); }); });
    connect(btnPesqAvancada, &QPushButton::clicked, this, [this] { btnPesqAvancadaClick(); });

    TBGridPesq = new TQEPcxGrid(this);
    TBGridPesq->setObjectName(QStringLiteral("TBGridPesq"));
    TBGridPesq->set_NavegadorBotoes(nbNavegacao);
    TBGridPesq->_BotaoExpandirTelaCheia = false;
    // The views menu is built once the result columns exist, never from the designed grid.
    TBGridPesq->_CarregarMenuVisoesLayout = false;
    TBGridPesq->_SalvarAutomaticamenteUltimoLayout = true;
    TBGridPesqDBTableView1 = TBGridPesq->addView(QStringLiteral("TBGridPesqDBTableView1"));
    auto& opcoesResultado = TBGridPesqDBTableView1->options();
    opcoesResultado.inserting = opcoesResultado.deleting = opcoesResultado.appending =
        opcoesResultado.editing = false;
    TBGridPesqDBTableView1->setDataSource(&DSXTB);
    TBGridPesqDBTableView1->tableView()->installEventFilter(this);
    connect(TBGridPesqDBTableView1->tableView(), &QTableView::doubleClicked, this,
            [this] { protegido([this] { BitBtn1Click(); }); });
    DSXTB.setDataSet(&XTB);
    DSXTB.setAutoEdit(false);

    auto* principal = new QVBoxLayout(this);
    // Kept as a member because FormActivate has to force a new layout.
    principal_ = principal;
    auto* topo = new QHBoxLayout;
    auto* definicoes = new QVBoxLayout;
    definicoes->addWidget(lbSelecione_);
    definicoes->addWidget(QEPcxGrid1, 1);
    topo->addLayout(definicoes, 1);
    auto* opcoes = new QVBoxLayout;
    auto* grupos = new QHBoxLayout;
    grupos->addWidget(RGOpcao);
    grupos->addWidget(RGAtivos);
    opcoes->addLayout(grupos);
    opcoes->addWidget(cbBuscaFonetica);
    opcoes->addWidget(lbProcurar_);
    auto* procura = new QHBoxLayout;
    procura->addWidget(EPesquisa, 1);
    procura->addWidget(TBData1, 1);
    procura->addWidget(BitBtn3);
    procura->addWidget(btnPesqAvancada);
    opcoes->addLayout(procura);
    opcoes->addStretch(1);
    topo->addLayout(opcoes);
    principal->addLayout(topo);
    principal->addWidget(TBGridPesq, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(BtnUserButton1);
    rodape->addWidget(BtnUserButton2);
    rodape->addStretch(1);
    rodape->addWidget(BitBtn1);
    rodape->addWidget(BitBtn2);
    principal->addLayout(rodape);
}

// The data sets and data sources are members and are destroyed before the child widgets. The views
// are therefore detached first, and the scroll handler, which captures this window, is removed so
// that closing the definitions cannot call into it.
TFMPesquisa::~TFMPesquisa()
{
    TBPesquisa.afterScroll = nullptr;
    QEPcxGrid1DBTableView1->setDataSource(nullptr);
    TBGridPesqDBTableView1->setDataSource(nullptr);
}

// To be called before the window is shown: FormShow opens the definitions at once. The searched
// table has its own connection; definitions, column list and auxiliary query share the other.
void TFMPesquisa::setConexoes(TConnection* tabela, TConnection* consultas)
{
    conexaoTabela_ = tabela;
    XTB.setConnection(tabela);
    qPequisa.setConnection(consultas);
    TBPesquisa.setConnection(consultas);
    TBPesqAux.setConnection(consultas);
}

// Gives null when DSXTB has no data set or one that is not a TTB, so callers test the result.
// Using XTB directly would miss a table supplied by the caller.
TTB* TFMPesquisa::tabelaPesquisada() const
{
    return dynamic_cast<TTB*>(DSXTB.dataSet());
}

QString TFMPesquisa::indiceAtual() const
{
    // Empty when the definitions are closed or there are none; EPesquisaKeyDown takes that as "no
    // search registered".
    return TBPesquisa.active() && !TBPesquisa.isEmpty()
               ? TBPesquisa.fieldByName(QStringLiteral("indice")).asString()
               : QString();
}

QString TFMPesquisa::arquivoAtual() const
{
    return TBPesquisa.active() && !TBPesquisa.isEmpty()
               ? TBPesquisa.fieldByName(QStringLiteral("arquivo")).asString().trimmed()
               : QString();
}

QString TFMPesquisa::campoPesquisa() const
{
    return campoDaPesquisa(indiceAtual());
}

// Section name of a stored preference. Prefix "X", company 3, user 7 and TCLIENTE give
// "X_3;7TCLIENTE"; with XSessaoSemEmpresa it is "X_7TCLIENTE".
QString TFMPesquisa::sessao(const QString& prefixo, const QString& tabela) const
{
    const QString escopo = XSessaoSemEmpresa ? QString::number(XCodUsuario)
                                             : QString::number(XCodEmpresa) + QLatin1Char(';') +
                                                   QString::number(XCodUsuario);
    return prefixo + QLatin1Char('_') + escopo + tabela;
}

// ---------------------------------------------------------------- showing

QString TFMPesquisa::erroDeProjeto() const
{
    // These conditions hold only before the first showing: FormShow itself installs afterScroll
    // and MontaGradeResultado turns the views menu on, so a second showing must not be refused for
    // them.
    if (mostrada_)
        return QString();
    if (TBGridPesq->_CarregarMenuVisoesLayout)
        return QStringLiteral("Deve inicar sem visão para não criar menu errado");
    if (TBPesquisa.afterScroll)
        return QStringLiteral("TBPesquisa.AfterScroll deve ser informado via programacao");
    return QString();
}

int TFMPesquisa::exec()
{
    // Raised before the modal loop starts: no Qt code lies between the caller and the throw.
    if (const QString erro = erroDeProjeto(); !erro.isEmpty())
        throw Exception(erro);
    return QDialog::exec();
}

void TFMPesquisa::setVisible(bool visible)
{
    // Qt calls this from its own code as well (show(), open(), the system showing the
    // window), where nothing may be thrown: the error is reported and the window stays hidden.
    if (visible) {
        if (const QString erro = erroDeProjeto(); !erro.isEmpty()) {
            MsgErro(erro, QStringLiteral("Erro"));
            return;
        }
    }
    QDialog::setVisible(visible);
}

void TFMPesquisa::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (mostrada_)
        return;
    // Set before FormShow, so a further show event, such as the one after a minimise, does not set
    // up the window again.
    mostrada_ = true;
    // Showing runs inside the toolkit's own code, where nothing may be thrown.
    protegido([this] { FormShow(); });
    // Activation may not be reported where there is no window manager.
    QTimer::singleShot(0, this, [this] {
        if (!ativada_)
            FormActivate();
    });
}

void TFMPesquisa::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && mostrada_ && !ativada_)
        FormActivate();
}

void TFMPesquisa::FormShow()
{
    // A filter that cannot be prepared is reported; the search itself still works.
    protegido([this] { preparaJanela(); });
    // The order matters. Pesquisa scrolls through the definitions while looking for one, so
    // afterScroll is installed only after it. The result grid's Loaded waits until
    // MontaGradeResultado has created the columns and enabled the views menu.
    Pesquisa(Xtabela, XNomePesquisa);
    TBPesquisa.afterScroll = [this](platform::DataSet&) { TBPesquisaAfterScroll(); };
    QEPcxGrid1->Loaded();
    MontaGradeResultado();
    TBGridPesq->Loaded();

    BtnUserButton1->setVisible(!BtnUserButton1->text().isEmpty());
    BtnUserButton2->setVisible(!BtnUserButton2->text().isEmpty());
    if (XOcultarBotoesUsuario) {
        // This step can only hide. A button survives XOcultarBotoesUsuario if the window honours
        // forced buttons and the table forces that one, but a button without a caption was already
        // hidden above and stays so.
        TTB* tb = botoesForcados_ ? tabelaPesquisada() : nullptr;
        if (!(tb && tb->ForcarUserButton1))
            BtnUserButton1->setVisible(false);
        if (!(tb && tb->ForcarUserButton2))
            BtnUserButton2->setVisible(false);
    }
    if (posicionaAoMostrar_)
        poeNaTela();
    btnPesqAvancada->setVisible(XTB.PossuiPesquisaAvancada(Xtabela));
    cbBuscaFonetica->setToolTip(kHintFonetica);
    depoisDeMostrar();
    emit mostrada();
}

// Runs on the first activation only. Activation comes back whenever the window regains the
// focus (its own message boxes included): rebuilding then would close the searched table and
// lose the rows found, an automatic search that finds nothing would ask again without end,
// and moving the focus would undo where the user, or the search after its own message box,
// had put it.
void TFMPesquisa::FormActivate()
{
    // Set before the work, because the automatic search may open a message box whose closing
    // activates the window again while this call is still running.
    ativada_ = true;
    protegido([this] {
        if (larguraOpcoes_ && RGAtivos->isHidden()) {
            // Widening alone stretches the group past the column it sits in until the
            // window is laid out again: lay it out now.
            RGOpcao->setMinimumWidth(*larguraOpcoes_);
            principal_->activate();
        }
        focaAoAtivar();
    });
}

// A visible date editor gets the focus and no search starts, even with xFiltrado set. Otherwise
// xFiltrado searches at once and leaves the user in the result grid.
void TFMPesquisa::focaAoAtivar()
{
    if (TBData1->isVisible())
        TBData1->setFocus();
    else if (xFiltrado)
        pesquisaAoAtivar(TBGridPesq);
    else
        EPesquisa->setFocus();
}

void TFMPesquisa::pesquisaAoAtivar(QWidget* foco)
{
    if (!xFiltrado)
        return;
    // Acts as if Enter had been pressed. The search moves the focus by itself, to the grid or the
    // editor, so the focus wanted here is set after it.
    EPesquisaKeyDown(Qt::Key_Return);
    foco->setFocus();
}

void TFMPesquisa::poeNaTela()
{
    if (QScreen* tela = screen()) {
        const QRect area = tela->geometry();
        // Takes nearly the full width and a share of the height, centred vertically. On a 1920 by
        // 1080 screen with alturaRelativa_ at 0.8 the window is 1880 by 864, placed at 20 from the
        // left and 540 - 432 = 108 from the top.
        const int altura = int(std::lround(alturaRelativa_ * area.height()));
        resize(area.width() - 40, altura);
        move(area.left() + 20, area.top() + area.height() / 2 - altura / 2);
    }
}

void TFMPesquisa::Pesquisa(const QString& Tabela, const QString& NomePesquisa)
{
    // Company 0 becomes 1 before anything is read, since sessao puts the number into the names of
    // the stored preferences.
    if (XCodEmpresa == 0)
        XCodEmpresa = 1;
    TBPesquisa.close();
    TBPesquisa.setCommandText(
        QStringLiteral("select * from spesq where arquivo = :arquivo order by seq"));
    TBPesquisa.paramByName(QStringLiteral("arquivo")).setAsString(Xtabela);
    TBPesquisa.open();

    // Leaves the cursor on the definition found, comparing without regard to case or outer spaces.
    // After a miss the cursor is at the end, which is why the first row is selected again below.
    const auto localiza = [this](const QString& nome) {
        for (TBPesquisa.first(); !TBPesquisa.eof(); TBPesquisa.next())
            if (TBPesquisa.fieldByName(QStringLiteral("NomePesquisa"))
                    .asString()
                    .trimmed()
                    .compare(nome, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    bool achou = false;
    // A name given by the caller is tried first, then the window's fallback definition. Without a
    // name the user's last definition is used, and XGravarNomePesquisa lets FormCloseQuery store
    // the one chosen this time. With nothing stored, TCLIENTE starts from "TCLIENTE_P_NOME".
    if (!NomePesquisa.isEmpty()) {
        achou = localiza(nomeDaDefinicao(Tabela, NomePesquisa));
        const QString reserva = definicaoReserva();
        if (!achou && !reserva.isEmpty())
            achou = localiza(reserva);
    } else {
        XGravarNomePesquisa = true;
        XNomePesquisaSalva =
            lePreferencia(preferencias_.nome, QStringLiteral("NOME_PESQUISA"), QString());
        if (XNomePesquisaSalva.isEmpty())
            XNomePesquisaSalva = Tabela + QStringLiteral("_P_") + QStringLiteral("NOME");
        achou = localiza(XNomePesquisaSalva);
    }
    if (!achou)
        TBPesquisa.first();

    // The last options come back after the definition is chosen; a preference that is missing or
    // not a number selects entry 0.
    RGOpcao->setItemIndex(
        inteiro(lePreferencia(preferencias_.opcao, QStringLiteral("INDEX"), QStringLiteral("0"))));
    RGAtivos->setItemIndex(
        inteiro(lePreferencia(preferencias_.ativo, QStringLiteral("INDEX"), QStringLiteral("0"))));
    cbBuscaFonetica->setChecked(
        inteiro(lePreferencia(preferencias_.fonetica, QStringLiteral("BUSCA_FONETICA"),
                              QStringLiteral("0"))) != 0);
}

QString TFMPesquisa::nomeDaDefinicao(const QString& Tabela, const QString& NomePesquisa) const
{
    // Full name of a definition: table TCLIENTE and search CODIGO give "TCLIENTE_P_CODIGO".
    return Tabela + QStringLiteral("_P_") + NomePesquisa;
}

QString TFMPesquisa::lePreferencia(const QString& prefixo, const QString& chave,
                                   const QString& padrao) const
{
    // An empty prefix means that the window does not keep this preference: reading gives the
    // default and gravaPreferencia writes nothing.
    if (prefixo.isEmpty())
        return padrao;
    return INILeStringBanco(sessao(prefixo, Xtabela), chave, padrao, XTB.Connection());
}

void TFMPesquisa::gravaPreferencia(const QString& prefixo, const QString& tabela,
                                   const QString& chave, const QString& valor)
{
    if (!prefixo.isEmpty())
        INIGravaStringBanco(sessao(prefixo, tabela), chave, valor, XTB.Connection());
}

// ---------------------------------------------------------------- the result grid

void TFMPesquisa::MontaGradeResultado()
{
    // Prepares the lower grid for the definitions' table: it empties the view, points the table at
    // that name, creates one column for each dictionary field, composes XCamposSelect and at last
    // fits the editor to the current definition. EPesquisaKeyDown depends on XCamposSelect, so
    // this has to succeed before the first search.
    TTB* tb = tabelaPesquisada();
    if (!tb)
        throw Exception(QStringLiteral("Tabela de pesquisa não informada"));
    const QString arquivo = arquivoAtual();
    // A table without search definitions has nothing to list.
    if (arquivo.isEmpty())
        return;
    // The name comes from a database row and is used as a table name, so it must be a plain
    // identifier before the table receives it.
    if (!dialeto::identificadorValido(arquivo))
        throw Exception(
            QStringLiteral("Nome inválido para a pesquisa (tabela): \"%1\"").arg(arquivo));
    GridTableView* view = TBGridPesqDBTableView1;
    const auto removeColunas = [view] {
        while (view->columnCount() > 0)
            view->removeColumn(view->column(view->columnCount() - 1));
    };
    removeColunas();
    tb->_IgnoraQueryOnBeforeOpen = false;
    tb->setIndexFieldNames(QString());
    // The table is closed and renamed only if it is not on this name already; the dictionary name
    // is compared in capitals.
    if (tb->TableName() != arquivo.toUpper()) {
        tb->close();
        tb->setTableName(arquivo);
    }
    // The layout is stored by table, so the same window keeps separate column arrangements for
    // different tables.
    TBGridPesq->_NomeFormINI = prefixoLayout_ + arquivo;
    tb->setPacketRecords(0);
    tb->close();
    removeColunas();

    TBPesqAux.close();
    TBPesqAux.setCommandText(kColunasPesquisa);
    TBPesqAux.paramByName(QStringLiteral("arquivo")).setAsString(arquivo.toUpper());
    TBPesqAux.open();

    QStringList campos;
    // Accepts lists separated by commas or semicolons and drops blanks and repeated names:
    // "codigo, nome;CODIGO" adds CODIGO and NOME once each.
    const auto acrescenta = [&campos](const QString& lista) {
        QStringList itens;
        SeparaValorStringTStrings(QString(lista).replace(QLatin1Char(','), QLatin1Char(';')), itens,
                                  false);
        for (const QString& item : itens)
            if (!item.trimmed().isEmpty() && !campos.contains(item.trimmed().toUpper()))
                campos << item.trimmed().toUpper();
    };
    // The primary key and the caller's additional fields are selected even if the dictionary does
    // not list them for display. No column is created for them here, but the result rows carry
    // their values.
    acrescenta(tb->IndicePrimario());
    acrescenta(tb->_CamposAdicionaisParaPesquisa);

    TBGridPesq->beginUpdate();
    // The checks below may throw; the destructor ends the grid's update in that case too.
    struct FimAtualizacao {
        TQEPcxGrid* grid;
        ~FimAtualizacao() { grid->endUpdate(); }
    } fim{TBGridPesq};
    for (TBPesqAux.first(); !TBPesqAux.eof(); TBPesqAux.next()) {
        const QString nome =
            TBPesqAux.fieldByName(QStringLiteral("NOME")).asString().trimmed().toUpper();
        // Checked before the column is created, because the name also becomes part of the select
        // list.
        if (!dialeto::identificadorValido(nome))
            throw Exception(
                QStringLiteral("Nome inválido para a pesquisa (campo): \"%1\"").arg(nome));
        TBGridPesq->CriaCampo(nome, false, 0, false);
        if (!campos.contains(nome))
            campos << nome;
    }
    // The names from the key and the additional fields have not been checked yet, so the whole
    // list is tested before it is joined into SQL text such as "CODIGO, NOME".
    conferirCampos(campos);
    for (const QString& campo : campos)
        if (!dialeto::identificadorValido(campo))
            throw Exception(
                QStringLiteral("Nome inválido para a pesquisa (campo): \"%1\"").arg(campo));
    XCamposSelect = campos.join(QStringLiteral(", "));

    QString indiceEmpresa;
    // Tables starting with "U_" have their own name for the company column. For the others the
    // database is asked, and a table without COD_EMPRESA gets no company index; neither does one
    // without a connection.
    if (Xtabela.startsWith(QLatin1String("U_"))) {
        indiceEmpresa = QStringLiteral("u_cod_empresa");
    } else if (TConnection* conexao = tb->Connection()) {
        QStringList colunas;
        conexao->GetFieldNames(QString(), QString(), tb->TabelaSemDB(), QString(), colunas);
        if (colunas.contains(QStringLiteral("COD_EMPRESA"), Qt::CaseInsensitive))
            indiceEmpresa = QStringLiteral("cod_empresa");
    }
    tb->setIndexFieldNames(indiceEmpresa);
    if (!tb->active()) {
        tb->set_CamposSlq(XCamposSelect);
        tb->TabelaVazia();
        // The active/inactive choice shows only if this window offers it and the dictionary has an
        // INATIVO field. Hidden, it reaches the query as -1 and adds no condition.
        RGAtivos->setVisible(
            ofereceAtivos_ &&
            TQEPConnection::PosCampo(tb->TabelaSemDB(), QStringLiteral("INATIVO")) >= 0);
    }

    TBGridPesq->CarregarPropriedadeCases(0, false);
    // The cap comes after the column properties are loaded, as those may set the width: 650
    // becomes 400 and 120 stays.
    for (int i = 0; i < view->columnCount(); ++i)
        if (view->column(i)->Width > kLarguraMaximaColuna)
            view->column(i)->Width = kLarguraMaximaColuna;
    view->applyColumns();
    // Turned on now that the columns exist; FormShow calls the grid's Loaded right after this
    // method.
    TBGridPesq->_CarregarMenuVisoesLayout = true;
    view->onNavigatorClick = nullptr;
    AjustaCampoPesquisa();
}

void TFMPesquisa::AjustaCampoPesquisa()
{
    try {
        const QString indice = indiceAtual();
        // The editor follows the second field of the index, since the first is often the company:
        // "COD_EMPRESA;DT_EMISSAO" looks at DT_EMISSAO. An index of one field, such as "NOME", has
        // no second part and falls back to the first; a blank first part falls back to the third.
        // value() gives an empty text for a missing part.
        const QStringList partes = indice.split(QLatin1Char(';')).mid(0, 99);
        QString campoEditor = partes.value(1);
        if (campoEditor.isEmpty())
            campoEditor = partes.value(0);
        if (campoEditor.trimmed().isEmpty())
            campoEditor = partes.value(2);
        TTB* tb = tabelaPesquisada();
        // The field is looked up in the searched table, so the choice follows its actual type
        // there; an unknown field counts as not being a date.
        const platform::Field* campo = tb ? tb->findField(campoEditor.trimmed()) : nullptr;
        const bool data = campo && (campo->dataType() == platform::FieldType::Date ||
                                    campo->dataType() == platform::FieldType::DateTime);
        // A window without the date editor shows no editor for a date definition.
        TBData1->setVisible(data && editorData_);
        EPesquisa->setVisible(!data);

        const QString f = campoDaPesquisa(indice);
        int tamanho = kTamanhoPadrao;
        // The input length follows the field being compared: a text field of 60 accepts 60
        // characters, while a number, a field without a size or one missing from the dictionary
        // accepts 30. padraoPesquisa uses this same limit to decide whether its wildcards fit.
        if (const TSatrib* s = campoDicionario(arquivoAtual(), f)) {
            const bool texto = s->Tipo.toLower() == QLatin1String("ftstring") ||
                               s->Tipo == QLatin1String("ftGUID");
            if (texto && s->Tamanho > 0)
                tamanho = s->Tamanho;
        }
        EPesquisa->setMaxLength(tamanho);
        if (EPesquisa->text().size() > tamanho)
            EPesquisa->setText(EPesquisa->text().left(tamanho));
    } catch (const std::exception&) {
        // A failure here is not reported: the date editor is hidden and the window goes on.
        TBData1->setVisible(false);
    }
}

void TFMPesquisa::TBPesquisaAfterScroll()
{
    // Reacts only while the definitions grid has the focus, that is, when the user moves through
    // it; scrolling done by the code itself is ignored.
    if (!mostrada_ || !QEPcxGrid1DBTableView1->tableView()->hasFocus())
        return;
    try {
        AjustaCampoPesquisa();
        // In a pre-filtered window each change of definition searches again. The focus then goes
        // to the text editor, as the search may have left it in the result grid.
        if (xFiltrado) {
            EPesquisaKeyDown(Qt::Key_Return);
            EPesquisa->setFocus();
        }
    } catch (const std::exception&) {
    }
}

// ---------------------------------------------------------------- the search

void TFMPesquisa::focaEditor()
{
    if (TBData1->isVisible())
        TBData1->setFocus();
    else
        EPesquisa->setFocus();
}

// Handles a key of the search editors. Up and Down move through the rows found while the focus
// stays in the editor; Enter searches, and other keys do nothing. The search gathers the window's
// choices, composes the statement, closes the table, binds the values and opens it again.
// Exceptions are left to the callers, which report them.
void TFMPesquisa::EPesquisaKeyDown(int key)
{
    TTB* tb = tabelaPesquisada();
    if (!tb)
        return;
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        if (tb->active())
            key == Qt::Key_Up ? tb->prior() : tb->next();
        focaEditor();
        return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;

    if (indiceAtual().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("Não há pesquisa cadastrada para a tabela ") + Xtabela);
        return;
    }
    TConnection* conexao = tb->Connection();
    if (!conexao)
        throw Exception(QStringLiteral("Connection não definido para ") + tb->name());
    const QString tabelaDicionario = tb->TabelaSemDB();
    TConsultaPesquisa consulta;
    consulta.tipoBanco = conexao->TipoBanco();
    consulta.tabela = Xtabela;
    consulta.camposSelect = XCamposSelect;
    consulta.indice = indiceAtual();
    consulta.campo = campoPesquisa();
    const TSatrib* campo = campoDicionario(tabelaDicionario, consulta.campo);
    consulta.campoTexto = campo && campo->Tipo == QLatin1String("ftString");
    // isHidden is asked, not isVisible: it tells whether the editor itself was hidden, whatever
    // the state of the window around it. The active/inactive group is read in the same way.
    consulta.data = !TBData1->isHidden();
    consulta.fonetica = cbBuscaFonetica->isChecked();
    consulta.ativos = RGAtivos->isHidden() ? -1 : RGAtivos->ItemIndex();
    consulta.filtro2 = Xfiltro2;
    consulta.empresaNoDicionario =
        TQEPConnection::PosCampo(Xtabela, QStringLiteral("COD_EMPRESA")) >= 0;
    // The specialised windows' additions have to be in place before the statement is composed.
    // sqlPesquisa throws on a bad name, and since the table has not been closed yet, the rows of
    // the last search survive.
    complementaConsulta(consulta);
    const QString sql = sqlPesquisa(consulta);
    // The statement calls this database function, so it has to exist before the table opens. Dates
    // are not compared phonetically and do without it.
    if (consulta.fonetica && !consulta.data)
        conexao->CriaFuncaoBuscaFonetica();

    if (!tb->active())
        MsgInfo(QStringLiteral("tabela fechada"));
    // Dates are compared exactly, so the option is moved to "Exato"; the choice of value below
    // relies on that index.
    if (consulta.data)
        RGOpcao->setItemIndex(1);
    tb->close();
    // Stays set while the window is in use, as each search opens the table with the statement
    // composed here; FormClose clears it.
    tb->_IgnoraQueryOnBeforeOpen = true;
    tb->set_IgnoraCalcFields(true);
    tb->DataSet().setCommandText(sql);
    // The company and the extra parameters have placeholders only in the company-scoped statement,
    // so they are bound only then.
    if (pesquisaPorEmpresa(consulta)) {
        tb->DataSet().paramByName(QStringLiteral("cod_empresa")).setAsInteger(XCodEmpresa);
        for (const auto& [nome, valorParametro] : consulta.parametros)
            tb->DataSet().paramByName(nome).setValue(valorParametro);
    }
    QVariant valor;
    if (consulta.data && RGOpcao->ItemIndex() == 1)
        valor = valorData(consulta.tipoBanco, TBData1->date());
    else
        valor = padraoPesquisa(RGOpcao->ItemIndex(), EPesquisa->text(), EPesquisa->maxLength());
    // The parameter outlives the statement: its type follows this search's value, so a text
    // searched after a date is bound as a text.
    platform::Param& pesquisa = tb->DataSet().paramByName(QStringLiteral("pesquisa"));
    pesquisa.setDataType(platform::FieldType::Unknown);
    pesquisa.setValue(valor);
    // Values of the caller's own condition. A name that the statement does not contain is skipped,
    // whereas paramByName above expects its parameter to be there.
    for (const auto& [nome, valorFiltro] : Xfiltro2Valores)
        if (platform::Param* p = tb->DataSet().params().find(nome))
            p->setValue(valorFiltro);
    // Budget values stay hidden from the users the application marks as technical estimators.
    if (Xtabela.compare(QLatin1String("TORCAMENTO"), Qt::CaseInsensitive) == 0)
        EsconderColunasValorOrcamento(*TBGridPesqDBTableView1, TBPesqAux.Connection(), false);

    {
        // The busy cursor covers only the opening and is restored at the end of this block, before
        // a message can appear.
        TCursorEspera espera;
        // Rows arrive in packets of 10, so a broad search shows its first matches without fetching
        // them all. The definition's index gives the order.
        tb->setPacketRecords(10);
        tb->set_IgnoraCalcFields(false);
        tb->setIndexFieldNames(consulta.indice);
        tb->open();
    }
    tb->first();
    // With no rows the user is told and returned to the text editor, if it can take the focus: for
    // a date definition it is hidden. With rows the focus goes to the grid, where Enter accepts
    // the current one.
    if (tb->isEmpty()) {
        messagePresenter().showSystemMessage(QCoreApplication::applicationName(),
                                             QStringLiteral("Pesquisa não encontrada"));
        if (PodeTerFoco(EPesquisa))
            EPesquisa->setFocus();
    } else if (TBGridPesq->isVisible()) {
        TBGridPesqDBTableView1->tableView()->setFocus();
    }
}

// ---------------------------------------------------------------- keys and buttons

bool TFMPesquisa::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Returning true swallows the key, so the editors do not act on the arrows or on Enter
    // themselves. editoresDePesquisa_ holds further editors that are to behave like the two built
    // in.
    if (watched == EPesquisa || watched == TBData1 || editoresDePesquisa_.contains(watched)) {
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return ||
            key == Qt::Key_Enter) {
            teclaDePesquisa(key);
            return true;
        }
    } else if (watched == TBGridPesqDBTableView1->tableView() &&
               (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // In the result grid Enter accepts the row, as a double click does; the arrows are left to
        // the grid.
        protegido([this] { BitBtn1Click(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Entry for keys pressed by the user: this runs inside the event loop, so a failed search is shown
// as a message.
void TFMPesquisa::teclaDePesquisa(int key)
{
    protegido([this, key] { EPesquisaKeyDown(key); });
}

void TFMPesquisa::keyPressEvent(QKeyEvent* event)
{
    // reject leads to done, so Escape saves the options as the buttons do.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Enter belongs to the editors and grids, never to a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void TFMPesquisa::BitBtn1Click()
{
    // The dialog is accepted even when the result is empty; XOK is what tells the caller whether
    // there is a row to take.
    XOK = TBGridPesqDBTableView1->rowCount() > 0;
    accept();
}

void TFMPesquisa::BitBtn2Click()
{
    reject();
}

void TFMPesquisa::BitBtn3Click()
{
    EPesquisaKeyDown(Qt::Key_Return);
}

void TFMPesquisa::btnPesqAvancadaClick()
{
    // The standard window is hidden first, so only the advanced one is on screen. That one works
    // on the same table, and its outcome becomes this window's: Accepted if a record was chosen,
    // Rejected if not or if it failed.
    hide();
    try {
        TTB* tb = tabelaPesquisada();
        XOK = tb && tb->PesquisaAvancada(QString());
    } catch (const std::exception& erro) {
        // The window is finished before the error is shown, so it does not stay hidden and
        // unfinished behind the message.
        done(QDialog::Rejected);
        MsgErro(QString::fromUtf8(erro.what()), QStringLiteral("Erro"));
        return;
    }
    done(XOK ? QDialog::Accepted : QDialog::Rejected);
}

// ---------------------------------------------------------------- closing

void TFMPesquisa::done(int result)
{
    // The closing work runs once, even if done is called again. A preference that cannot be
    // written is reported and does not keep the window open; FormClose still runs after it.
    if (!fechando_) {
        fechando_ = true;
        protegido([this] { FormCloseQuery(); });
        FormClose();
    }
    QDialog::done(result);
}

void TFMPesquisa::FormCloseQuery()
{
    TTB* tb = tabelaPesquisada();
    const QString tabela = tb ? tb->TabelaSemDB() : Xtabela;
    // The definition is stored only if the user was free to choose it, meaning the caller gave no
    // name, and if it differs from the one read at the start. The options below are written at
    // each closing.
    if (XGravarNomePesquisa && TBPesquisa.active() && !TBPesquisa.isEmpty()) {
        const QString nome =
            TBPesquisa.fieldByName(QStringLiteral("NomePesquisa")).asString().trimmed();
        if (nome != XNomePesquisaSalva)
            gravaPreferencia(preferencias_.nome, tabela, QStringLiteral("NOME_PESQUISA"), nome);
    }
    gravaPreferencia(preferencias_.opcao, tabela, QStringLiteral("INDEX"),
                     QString::number(RGOpcao->ItemIndex()));
    // Both option groups use the key "INDEX"; their prefixes keep them in separate sections.
    gravaPreferencia(preferencias_.ativo, tabela, QStringLiteral("INDEX"),
                     QString::number(RGAtivos->ItemIndex()));
    gravaPreferencia(preferencias_.fonetica, tabela, QStringLiteral("BUSCA_FONETICA"),
                     cbBuscaFonetica->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TFMPesquisa::FormClose()
{
    // The table may belong to the caller, so the flag set for the searches is cleared before
    // control returns to it.
    if (TTB* tb = tabelaPesquisada())
        tb->_IgnoraQueryOnBeforeOpen = false;
}

}  // namespace zol
