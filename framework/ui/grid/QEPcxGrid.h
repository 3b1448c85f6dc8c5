#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <vector>

#include "framework/data/FrameworkConnection.h"
#include "framework/library/Globals.h"
#include "framework/ui/grid/GridBandedTableView.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/GridTypes.h"

class QAction;

class QKeyEvent;
class QTabWidget;

namespace zol {

class GridExporter;
class GridNavigatorActions;
class TQEPcxGridPopupMenu;
class TTB;
class TZOLQuery;
struct TSatrib;

// The framework's data grid. A screen creates it, adds its views (addView) and their
// columns, gives each view a data source, sets the properties below and then calls
// Loaded(), as a form does once it has read its components. From then on every view is
// configured from the framework's conventions and the data dictionary: navigator and
// extra buttons, keys, the popup menu, column editors by the dictionary's control types,
// decimal masks, search buttons and lookup combos.
//
// Every dialog goes through seams (message presenter, shell), so screens and tests drive
// the grid without a person. The first view added is the grid's first view (keys,
// SelectedRecordCount); a view added under a parent level is a detail of it (PossuiNiveis)
// and opens inside its master's rows. Several top views are tabs, one shown at a time (the
// first until the user or setActiveView picks another). Main thread only.
//
// Two jobs have collaborators of their own, which the grid's methods of those jobs forward
// to: GridExporter (export and printing) and GridNavigatorActions (the navigators' modes,
// buttons and clicks, full screen, duplicating). The grid's own sources: QEPcxGrid.cpp
// (life, set-up and the forwards), QEPcxGridColumns.cpp (columns from the dictionary),
// QEPcxGridEditing.cpp (keys, cell editors), QEPcxGridLookups.cpp (search and lookup
// columns), QEPcxGridViews.cpp (saved views).
class TQEPcxGrid : public QWidget {
    Q_OBJECT
public:
    explicit TQEPcxGrid(QWidget* owner = nullptr);
    ~TQEPcxGrid() override;

    // ---- Views
    GridTableView* addView(const QString& name, GridTableView* parentLevel = nullptr);
    // A banded view: the same, with bands over its columns.
    GridBandedTableView* addBandedView(const QString& name, GridTableView* parentLevel = nullptr);
    int viewCount() const { return int(views_.size()); }
    GridTableView* view(int index) const;
    int indexOfView(const GridTableView* view) const;
    // The view the user works in: the one holding the focus (a detail level inside its
    // master included), else the top view shown.
    GridTableView* activeView() const;
    void setActiveView(GridTableView* view);  // a top view: the one shown
    bool PossuiNiveis() const;

    // ---- Life
    // Set-up after the screen built the grid: at once when every view's dataset is open,
    // otherwise deferred to the event loop with the grid held in update state until then.
    void Loaded();
    bool setUpDone() const { return setUpDone_; }
    bool isUpdating() const { return updateDepth_ > 0; }
    // While updating, the views do not paint and the grid shows its locked state: itself
    // darkened under "Por favor aguarde...".
    void beginUpdate();
    void endUpdate();
    QWidget* painelAguarde() const;
    // Its look: the library's skin (XSkin), taken when it loads.
    TLayoutLookAndFeel LookAndFeel;
    // Stores the last view of every view (or removes it); the destructor does it when the
    // screen did not.
    void BeforeDestruction();

    // ---- Published properties
    TOnConEnter OnColEnter;
    TAntesInicarPesquisa OnAntesInicarPesquisa;
    TDepoisPesquisa OnDepoisPesquisa;
    TAntesExportar OnAntesExportar;
    TDepoisExportar OnDepoisExportar;
    TNotifyGrid OnAntesImprimir, OnDepoisImprimir;
    bool _FuncaoDuplicarRegistro = false;
    QString _CamposIgnoradosAoDuplicar() const { return FCamposIgnoradosAoDuplicar; }
    void set_CamposIgnoradosAoDuplicar(const QString& campos);
    const QStringList& camposIgnoradosAoDuplicar() const { return xCamposIgnoradosAoDuplicar; }
    bool _PermitirExclusaoMultiplasLinhas = false;
    QString _CamposDisplayAbreviado() const { return FCamposDisplayAbreviadoTexto; }
    void set_CamposDisplayAbreviado(const QString& campos);  // items accumulate; views reloaded
    TNavegadorBotoes _NavegadorBotoes() const { return FNavegadorBotoes; }
    void set_NavegadorBotoes(TNavegadorBotoes modo);  // re-applied to every view
    bool _CarregarPropriedadeCamposCases = true;
    bool _BotaoRecursosUteis = true;
    bool _BotaoExpandirTelaCheia = true;
    bool _BotaoSelecionarTodos = false;
    bool _BotaoVisualizarGrupo = true;
    bool _BotaoVisualizarPainelPesquisa = true;
    bool _BotaoExportar = true;
    bool _BotaoImprimir = true;
    bool _NaoAbreSaveDialog = false;  // export to _NomeArquivoExportacao without asking
    QString _NomeArquivoExportacao;   // export file name; the PDF's title
    QString _TituloImpressao;         // title of the printed report
    QString _TabelasControleCases() const { return FTabelasControleCases; }
    void set_TabelasControleCases(const QString& tabelas)
    {
        FTabelasControleCases = tabelas.toUpper();
    }
    int _CellTextMaxLineCount = 3;
    TNotifyGrid OnAntesDuplicacao, OnDepoisDuplicacao;
    bool _CarregarMenuVisoesLayout = true;
    bool _SalvarAutomaticamenteUltimoLayout = true;
    QString _NomeFormINI;  // replaces the form part of the views' settings section
    TDepoisCarregarVisao OnDepoisCarregarVisao, OnAntesCarregarVisao;
    // The main table: it names the views' settings section in the advanced search window,
    // and keeps the older views per main table (below) on its connection.
    TTB* TabelaPrincipal() const { return FTabelaPrincipal; }
    void SetTabelaPrincipal(TTB* Value);

    // ---- Columns from the dictionary
    GridColumn* CriaCampo(const QString& pNomeCampo, bool pCarregarPropriedades = true,
                          int pView = 0, bool pBeginEndUpdate = true);
    void RemoverCampo(const QString& pNomeCampo, int pView = 0);
    void CarregarPropriedadeCases(int pView, bool pForcarDisplay);
    void CarregarPropriedadeCasesBotoesCadastro(int) {}
    void CarregarTipoCampos(int) {}
    int SelectedRecordCount() const;
    // The value of field pNomeColuna in the pPosicaoRegistro-th selected record (0-based);
    // an invalid QVariant when no column shows it or the position is outside the selection.
    QVariant GetValueField(int pPosicaoRegistro, const QString& pNomeColuna) const;

    // ---- Saved views (rows of the settings table TINI through XConexao)
    static const QString cstUltimaVisao;  // "LG_ULTIMA_VISAO", the layout left on closing
    QString NomeSessaoVisao(GridTableView* view);
    void VisaoViewSalvar(GridTableView* view, const QString& pNomeVisao);
    void VisaoViewCarregar(GridTableView* view, const QString& pNomeVisao);
    // The saved view names (the last view left out); loads the default or the last view
    // when asked.
    void VisaoViewListar(GridTableView* view, QStringList* pVisoes, bool pCarregarLayoutPadrao);
    bool VisaoViewExcluir(GridTableView* view, const QString& pNomeVisao);
    void VisaoViewDefinirPadrao(GridTableView* view, const QString& pNomeVisao);
    bool VisaoViewExitePadrao(GridTableView* view);
    void VisaoCriaMenuPopup(int pView, bool pCarregarLayoutPadrao);
    // The layout as designed, taken at set-up before any saved view was loaded.
    QString visaoPadraoDoSistema(int pView) const;
    // What the items of the views menu do.
    void carregaPadraoDoSistema(GridTableView* view);
    void salvarVisaoPerguntando(GridTableView* view);
    void gerenciarVisoes(GridTableView* view);
    void exportarVisao(GridTableView* view);
    void importarVisao(GridTableView* view);

    // ---- Older views: the first view's layouts per main table and user (section "GRID;")
    void SalvaVisao(const QString& pNomeVisao);
    bool CarregaVisao(const QString& pNomeVisao);
    void ExcluirVisao(const QString& pNomeVisao);
    // The list of the user's views of the main table (rows SESSAO, CHAVE, VALOR of TINI),
    // opened again and on its first row; the grid owns it.
    TTB& ListaVisoes();
    void GerenciarVisoes();
    void DefinirVisaoPadrao(const QString&) {}  // this family has no default view

    // ---- Export and printing
    // The export formats as the save chooser lists them ("text|mask" pairs joined by "|").
    static QString filtroExportacao();
    void ExportGridData();
    void ExportGridToPDF(const QString& pFileName, bool pExpandir);
    void ImprimirGrid();
    bool expandirNiveisAoExportar() const;
    // Writes the grid to a file in the format of a filter index (1 to 10, any other: HTML
    // with every level); what ExportGridData runs once the file and format are chosen.
    void exportaArquivo(const QString& arquivo, int indiceFiltro);

    // ---- Navigator, keys and full screen
    void TelaCheia(GridTableView* view, int botao);
    QDialog* telaCheia() const;
    void Duplicar(GridTableView* view);
    GridExporter& exporter() const { return *exporter_; }
    GridNavigatorActions& navigatorActions() const { return *navegador_; }

    TQEPcxGridPopupMenu& popupMenuComponent() const { return *xcxGridPopupMenu; }
    QMenu* popupMenuOf(const GridTableView* view) const;
    QAction* actionPesquisa() const { return xActionPesquisa; }
    // Opens the word editor on the focused "RTF" column's field (its button, Alt+Down).
    QAction* actionRTF() const { return xAcRTF; }

protected:
    // After every navigator click; nothing here.
    virtual void DepoisClickNavegador(GridTableView& Buttons, int AButtonIndex, bool& ADone);
    void resizeEvent(QResizeEvent* event) override;

private:
    GridTableView* addViewOf(GridTableView* view, GridTableView* parentLevel);
    struct ViewState;
    // set-up
    void aplicaSkin();
    void WM_Loaded();
    void WM_AtivarValidate();
    void configuraView(int index);
    QStringList tabelasDicionarioDaView(GridTableView* view, bool& deControleCases) const;
    void aplicaEditor(GridColumn& column, const TSatrib& campo, platform::Field* field);
    // navigator and keys
    void cliqueNavegador(GridTableView& view, int index, bool& done);
    void teclaView(GridTableView& view, QKeyEvent* key);
    bool teclaEdicao(GridTableView& view, QKeyEvent* key);
    void inicioEdicao(GridTableView& view, GridColumn& column, QWidget* editor);
    void BotaoInsert(GridTableView* view);
    // saved views
    void restauraLayout(GridTableView* view, const QString& layout);
    void limparCamposInexistentes(GridTableView* view);
    void WM_RESTOREFINDPANEL(GridTableView* view, int modo);
    void habilitaItensNavegador(QMenu* menu, GridTableView* view);
    // search and lookup columns
    void executaPesquisa();
    void editaRTF();
    void carregaLookup(GridTableView* view, QWidget* combo);
    QString validaLookup(GridTableView* view, GridColumn* column, const QString& texto);

    std::vector<std::unique_ptr<ViewState>> views_;
    QTabWidget* topViews_ = nullptr;
    std::unique_ptr<GridExporter> exporter_;
    std::unique_ptr<GridNavigatorActions> navegador_;
    TNavegadorBotoes FNavegadorBotoes = nbCRUDComLinhaInsercao;
    QString FCamposIgnoradosAoDuplicar;
    QStringList xCamposIgnoradosAoDuplicar;
    QString FCamposDisplayAbreviadoTexto;
    QStringList FCamposDisplayAbreviado;
    QString FTabelasControleCases;
    bool XAtrasarChamadaLoaded = false;
    bool XProcessandoOnkeyDown = false;
    bool XJaProcessadoOnKeyDown = false;
    bool setUpDone_ = false;
    int updateDepth_ = 0;
    bool destruido_ = false;
    TTB* FTabelaPrincipal = nullptr;
    std::unique_ptr<TTB> FTBVisoes;  // the older family's list of views
    QString FSessaoGrid;
    QAction* xActionPesquisa = nullptr;
    QAction* xAcRTF = nullptr;
    TQEPcxGridPopupMenu* xcxGridPopupMenu = nullptr;
    QWidget* xPainelAguarde = nullptr;
    std::unique_ptr<TZOLQuery> fdQueryLookup;
    // the lookup column being edited and its definition
    GridColumn* XLookupColuna = nullptr;
    QString xLookupCampoPesquisa, XLookupQuery, XLookupCamposRetorno;
};

}  // namespace zol
