#pragma once

#include <QDialog>
#include <QString>
#include <memory>

#include "framework/data/table/SearchWindows.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;

namespace zol {

class GridTableView;
class TDS;
class TQEPcxGrid;
class TTB;
class TZOLcxFilterControl;

// The advanced search of a framework table: conditions over the table and its descendant
// tables in the filter control, the matches in the result grid, and the chosen one
// positions the caller's table. Named views keep the conditions and the grid's layout
// under the same name.
class TFMPesqPadraoAvancada : public QDialog {
    Q_OBJECT
public:
    TFMPesqPadraoAvancada(QWidget* AOwner, TTB& Tabela, const QString& pNomeVisao);
    ~TFMPesqPadraoAvancada() override;

    void MontaMenuVisoes(bool pExecutaPadrao, const QString& pNomeVisao);
    static QString NomeSessaoNomePesquisa();
    // The saved views changed while the window was open.
    bool FMudouVisao() const { return xMudouVisao; }

    // Handlers, public so that a screen (or a test) can act as the user.
    void acPesquisarExecute();
    void acExpandeTelaExecute();
    void BtnOkClick();
    void BitBtn2Click();
    void bOpcaoClick();
    void SalvarClick();
    void GerenciarClick();
    void Limpar1Click();
    void VisaoClick(QAction* item);
    void cxTableViewDblClick();
    // Each time the window becomes active: the focus on the first condition, depth first.
    void FormActivate();

    // Components by name.
    QLabel* lbTitulo = nullptr;
    QGroupBox* grpCondicao = nullptr;
    TZOLcxFilterControl* ZOLcxFilterControl1 = nullptr;
    QAction* acPesquisar = nullptr;
    QAction* acExpandeTela = nullptr;
    QToolButton* btnPesquisa = nullptr;
    QCheckBox* cbSomenteDadosTabelaPrincipal = nullptr;
    QSplitter* Splitter1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    TQEPcxGrid* QEPcxGrid1 = nullptr;
    GridTableView* cxTableView = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QToolButton* bOpcao = nullptr;
    QMenu* popMVisoes = nullptr;
    QMenu* mSelecionar = nullptr;
    QAction* mBarra = nullptr;
    QAction* Salvar = nullptr;
    QAction* Gerenciar = nullptr;
    QAction* N1 = nullptr;
    QAction* Limpar1 = nullptr;
    std::unique_ptr<TTB> TBPesquisa;
    std::unique_ptr<TDS> DSPesquisa;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

public:
    void done(int resultado) override;

private:
    QString sessaoConfiguracao() const;
    void carregaVisao(const QString& nome);

    class ColunasDoResultado;
    std::unique_ptr<ColunasDoResultado> xColunas;
    TTB& FTabela;
    bool xMudouVisao = false;
    QActionGroup* xGrupoVisoes = nullptr;
};

// The advanced search window registered with the table layer; the standard search and the
// specialised screens stay with whatever was registered before (the table reports that
// none is available when nothing was). Destroying it puts the earlier registration back.
class TRegistroPesquisaAvancada : public TCamadaJanelasPesquisa {
public:
    std::unique_ptr<TJanelaPesquisaAvancada> criaPesquisaAvancada(
        TTB& tabela, const QString& nomeVisao) override;
};
std::unique_ptr<TRegistroPesquisaAvancada> registraPesquisaAvancada();

}  // namespace zol
