#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

#include "framework/data/Connection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/TTB.h"
#include "framework/ui/search/SearchSql.h"
#include "platform/dataset/DataSource.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zol {

class GridTableView;
class TQEPcxGrid;
class TRadioGroup;
class TTBData;

// The record search window a table opens when it has no search component of its own.
// It lists the table's saved search definitions (rows of spesq), runs one SELECT with the
// typed value bound as a parameter, shows the rows, and on OK leaves the searched table
// (DSXTB's dataset) on the chosen row for the caller. The user's last definition and
// options per table are kept in TINI. The specialised searches (products, suppliers,
// invoices) are this window with their own filters: they derive from it and say only what
// differs, through the settings and steps under "protected".
class TFMPesquisa : public QDialog {
    Q_OBJECT
public:
    explicit TFMPesquisa(QWidget* parent = nullptr);
    ~TFMPesquisa() override;

    // The window is built for its own handlers: a results grid that loads a views menu before
    // its columns exist, or a handler of the definitions' scrolling set by someone else, is a
    // programming error, and the window is not shown. Shown modally it raises the error;
    // shown otherwise (show(), open()) it reports it in the error box, as nothing may be
    // thrown through Qt.
    int exec() override;
    void setVisible(bool visible) override;

    // The connections: the searched table's, and the one the definitions are read from.
    // A specialised search gives the table's to its own filter tables too.
    virtual void setConexoes(TConnection* tabela, TConnection* consultas);

    // ---- Set by the caller before showing, or by the window itself
    QString Xtabela;
    QString XNomePesquisa;
    int XCodEmpresa = 0;
    QString Xfiltro2;
    TValoresCondicao Xfiltro2Valores;  // the values Xfiltro2's placeholders stand for
    bool xFiltrado = false;
    bool XGravarNomePesquisa = false;
    QString XNomePesquisaSalva;
    QString XCamposSelect;
    bool XOK = false;
    bool xIgnorarPesquisa = false;

    // ---- Components
    QLineEdit* EPesquisa;
    TTBData* TBData1;
    TRadioGroup* RGOpcao;
    TRadioGroup* RGAtivos;
    QCheckBox* cbBuscaFonetica;
    QPushButton* BitBtn1;  // OK
    QPushButton* BitBtn2;  // Cancelar
    QPushButton* BitBtn3;  // Pesq.
    QPushButton* btnPesqAvancada;
    QPushButton* BtnUserButton1;
    QPushButton* BtnUserButton2;
    TQEPcxGrid* QEPcxGrid1;  // the definitions
    GridTableView* QEPcxGrid1DBTableView1;
    TQEPcxGrid* TBGridPesq;  // the result
    GridTableView* TBGridPesqDBTableView1;
    TZOLQuery TBPesquisa;  // the definitions of the table
    TZOLQuery TBPesqAux;   // the columns of the result
    TZOLQuery qPequisa;    // receives the caller's connection; nothing is read through it
    TTB XTB;               // searched unless the caller gives another table to DSXTB
    platform::DataSource DSXTB;
    platform::DataSource DSPesquisa;

    // Loads the definitions of `Tabela`, selects `NomePesquisa` (or the saved one) and
    // restores the saved options.
    void Pesquisa(const QString& Tabela, const QString& NomePesquisa);
    // A key in the search editor: Up and Down move the result, Enter searches.
    void EPesquisaKeyDown(int key);
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void btnPesqAvancadaClick();

    // The table the window searches: DSXTB's dataset.
    TTB* tabelaPesquisada() const;
    // The search field of the current definition.
    QString campoPesquisa() const;
    // The first activation after showing has prepared the window; later ones change nothing.
    bool ativada() const { return ativada_; }

signals:
    // The showing step has run: the definitions are loaded, the result grid is built and the
    // focus is placed. The activation step comes after it.
    void mostrada();

protected:
    // Where the user's choices are kept: TINI section prefixes (an empty prefix keeps nothing).
    struct TPreferencias {
        QString nome = QStringLiteral("NOME_PESQ_PADRAO");
        QString opcao = QStringLiteral("OPCAO_PESQ_PADRAO");
        QString ativo = QStringLiteral("ATIVO_PESQ_PADRAO");
        QString fonetica = QStringLiteral("BUSFONETICA_PESQ_PADRAO");
    };
    TPreferencias preferencias_;
    QString prefixoLayout_ =
        QStringLiteral("PESQ_PADRAO_");  // + the definition's table: the result grid's layout
    double alturaRelativa_ = 0.7;        // of the monitor's height
    // Placed on its monitor each time it shows; false: once, by the window's constructor
    // (poeNaTela), and a caller's own placing afterwards stays.
    bool posicionaAoMostrar_ = true;
    // A definition on a date or time-stamp field gets the date editor; false: the window has
    // none, and the text editor hides for such a definition.
    bool editorData_ = true;
    bool ofereceAtivos_ = true;  // the active/inactive choice, when the table has INATIVO
    // The match options' width once the choice is hidden (none: they keep their own).
    std::optional<int> larguraOpcoes_ = 250;
    // XOcultarBotoesUsuario spares a user button the searched table forces (ForcarUserButton1
    // and 2); false: it hides both.
    bool botoesForcados_ = true;
    QVBoxLayout* principal_;  // filter panels go in above the result grid

    // Steps of showing: the first, before the definitions load, and the last.
    virtual void preparaJanela() {}
    virtual void depoisDeMostrar() {}
    // The definition a caller's name selects, and the one taken when that is missing
    // (empty: the first of the list).
    virtual QString nomeDaDefinicao(const QString& Tabela, const QString& NomePesquisa) const;
    virtual QString definicaoReserva() const { return QString(); }
    // Where the first activation puts the focus: the date editor when it shows; else, opened
    // filtered, the result of the search it runs at once; else the search editor.
    virtual void focaAoAtivar();
    // Opened filtered: the search runs at once and `foco` takes the focus.
    void pesquisaAoAtivar(QWidget* foco);
    // Height from alturaRelativa_, the monitor's width less 40, left 20, centred vertically.
    void poeNaTela();
    // The select list before it is checked and used: a window may leave fields out.
    virtual void conferirCampos(QStringList& campos) { (void)campos; }
    // The window's own conditions of the search, with their values to bind.
    virtual void complementaConsulta(TConsultaPesquisa& consulta) { (void)consulta; }
    // The definition's table (empty without definitions).
    QString arquivoAtual() const;
    // Controls whose Up, Down and Enter keys work as in the search editor.
    QList<QObject*> editoresDePesquisa_;
    // A search key as the editor takes it: a failure is reported, not thrown.
    void teclaDePesquisa(int key);

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    // The design error that keeps the window from showing, or empty.
    QString erroDeProjeto() const;
    void FormShow();
    void FormActivate();
    void FormCloseQuery();
    void FormClose();
    void MontaGradeResultado();
    void AjustaCampoPesquisa();
    void TBPesquisaAfterScroll();
    void focaEditor();
    QString sessao(const QString& prefixo, const QString& tabela) const;
    void gravaPreferencia(const QString& prefixo, const QString& tabela, const QString& chave,
                          const QString& valor);
    QString lePreferencia(const QString& prefixo, const QString& chave,
                          const QString& padrao) const;
    QString indiceAtual() const;

    QLabel* lbSelecione_;
    QLabel* lbProcurar_;
    TConnection* conexaoTabela_ = nullptr;
    bool mostrada_ = false;
    bool ativada_ = false;
    bool fechando_ = false;
};

}  // namespace zol
