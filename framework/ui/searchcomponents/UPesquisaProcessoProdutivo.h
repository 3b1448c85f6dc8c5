#pragma once

#include "framework/data/table/TTB.h"
#include "framework/ui/screen/Tela.h"
#include "platform/dataset/DataSource.h"

class QLineEdit;
class QPushButton;

namespace zol {

class TTBGrid;

// The production processes of a company, narrowed to those whose code begins with what
// the user typed (Enter), with the work orders of the current process below. The caller
// sets the tables up, shows the screen modally and reads xOk and the current row of Tabela.
class TFMPesquisaPRO_PRO : public TTTela {
    Q_OBJECT
public:
    explicit TFMPesquisaPRO_PRO(QWidget* owner = nullptr);
    ~TFMPesquisaPRO_PRO() override;

    bool xOk = false;

    TTB TBEmpresa;
    platform::DataSource DSEmpresa;
    TTB Tabela;
    platform::DataSource dsTabela;
    TTB TBOS;
    platform::DataSource DSOS;

    QLineEdit* EProcesso;
    TTBGrid* TBGrid1;
    TTBGrid* TBGrid2;
    QPushButton* btnOk;
    QPushButton* btnCancelar;

    // Enter in EProcesso: the processes whose code begins with the typed text, or all.
    void FiltraProcesso();

protected:
    void FormCreate(QObject* Sender) override;
    void FormActivate(QObject* Sender) override;
};

}  // namespace zol
