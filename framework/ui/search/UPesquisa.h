#pragma once

#include <QDialog>
#include <QString>
#include <memory>

#include "framework/data/Connection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/TTB.h"
#include "platform/dataset/DataSource.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zol {

class GridTableView;
class TQEPcxGrid;
class TRadioGroup;
class TTBData;

// The record search window a table opens when it has no search component of its own.
// It lists the table's saved search definitions (rows of spesq), runs one SELECT with the
// typed value bound as a parameter, shows the rows, and on OK leaves the searched table
// (DSXTB's dataset) on the chosen row for the caller. The user's last definition and
// options per table are kept in TINI.
class TFMPesquisa : public QDialog {
    Q_OBJECT
public:
    explicit TFMPesquisa(QWidget* parent = nullptr);
    ~TFMPesquisa() override;

    // The connections: the searched table's, and the one the definitions are read from.
    void setConexoes(TConnection* tabela, TConnection* consultas);

    // ---- Set by the caller before showing, or by the window itself
    QString Xtabela;
    QString XNomePesquisa;
    int XCodEmpresa = 0;
    QString Xfiltro2;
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
    // The first activation of this showing has prepared the window.
    bool ativada() const { return ativada_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void FormShow();
    void FormActivate();
    void FormCloseQuery();
    void FormClose();
    void MontaGradeResultado();
    void AjustaCampoPesquisa();
    void TBPesquisaAfterScroll();
    void focaEditor();
    QString sessao(const QString& prefixo, const QString& tabela) const;
    QString indiceAtual() const;
    QString arquivoAtual() const;

    QLabel* lbSelecione_;
    QLabel* lbProcurar_;
    TConnection* conexaoTabela_ = nullptr;
    bool mostrada_ = false;
    bool ativada_ = false;
    bool fechando_ = false;
};

}  // namespace zol
