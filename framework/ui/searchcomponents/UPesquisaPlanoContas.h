#pragma once

#include <QDialog>

#include "framework/data/table/TTB.h"
#include "platform/dataset/DataSource.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zol {

class TdxDBTreeView;
class TRadioGroup;
class TTBComboBox;
class TTBEdit;

// The chart of accounts of a company as a tree: the user finds an account by number, name
// or integration code while typing, and confirms it. Only accounts that take entries may
// be chosen unless xPesquisa allows any. The caller sets the tables up, shows the window
// modally and reads xOk and the current row of Tabela.
class TFMPesquisaPlanoContas : public QDialog {
    Q_OBJECT
public:
    explicit TFMPesquisaPlanoContas(QWidget* parent = nullptr);
    ~TFMPesquisaPlanoContas() override;

    bool xOk = false;
    bool xPesquisa = false;  // group accounts may be chosen too
    bool XSelecionaGrupoPlanoContas = false;

    TTB TBEmpresa;
    platform::DataSource DSEmpresa;
    TTB Tabela;
    platform::DataSource dsTabela;

    QWidget* Panel1;  // the tree's panel
    QWidget* Panel2;  // the search edits
    TdxDBTreeView* dxDBTreeView1;
    QLineEdit* edNumeroConta;
    QLineEdit* edNomeConta;
    QLineEdit* edCodIntegracao;
    QGroupBox* gbItemSelecionado;
    TTBEdit* edNome;
    TTBComboBox* cbTipoConta;
    TTBEdit* edNumero;
    TTBEdit* edIntegracao;
    TRadioGroup* RGAtivos;
    QPushButton* btnOk;
    QPushButton* btnCancelar;
    QPushButton* btnPesqPadrao;

    void RGAtivosClick();
    void OkClick();
    void PesqPadraoClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void procura(const QString& campo, QLineEdit& edit);
};

}  // namespace zol
