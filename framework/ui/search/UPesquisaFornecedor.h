#pragma once

#include <utility>
#include <vector>

#include "framework/ui/search/UPesquisa.h"

class QGroupBox;

namespace zol {

class TTBCustom;
class TTBLookupCombo;

// The search of TFORNECE, whose rows are suppliers, sellers and carriers (column tipo):
// the standard search window limited to the role the caller sets (none: every row). A
// supplier search also offers a filter box: suppliers of a product or of a family (and
// group), of an outsourced-service group (and subgroup), of a specific-material type (and
// format).
class TFMPesqFornecedor : public TFMPesquisa {
    Q_OBJECT
public:
    explicit TFMPesqFornecedor(QWidget* parent = nullptr);
    ~TFMPesqFornecedor() override;

    void setConexoes(TConnection* tabela, TConnection* consultas) override;

    // The role searched; at most one is set.
    bool XFornecedor = false;
    bool XVendedor = false;
    bool XTransportadora = false;
    bool xFornecedorTransportadora = false;

    QGroupBox* RGFornecedor;
    TTBLookupCombo* edFamilia;
    TTBLookupCombo* edGrupo;
    TTBCustom* TBCCodProduto;
    QLineEdit* Edit1;  // the product's name
    TTBLookupCombo* edGrupoServTerc;
    TTBLookupCombo* edSubGrupoServTerc;
    TTBLookupCombo* edTipoME;
    TTBLookupCombo* edFormatoME;
    TTB TBFamilia;
    TTB TBGrupo;
    TTB TBGrupoServTer;
    TTB TBSubGrupoServTer;
    TTB TBTipoMe;
    TTB TBFormatoME;
    // The product sub-groups (TFAMSUB), one table a level, for the drop-downs below; no
    // control of the window shows them.
    TTB TBSubGrupo1;
    TTB TBSubGrupo2;
    TTB TBSubGrupo3;
    TTB TBSubGrupo4;
    TTB TBSubGrupo5;
    TTB& TBSubGrupo(int nivel);  // 1 to 5; any other level raises std::out_of_range

    // Each list shows the company's rows (the groups: of the family chosen; the service
    // subgroups: of the service group chosen) when it drops down.
    void edFamiliaBeforeDropDown();
    void edGrupoBeforeDropDown();
    void edGrupoServTercBeforeDropDown();
    void edSubGrupoServTercBeforeDropDown();
    void edTipoMEBeforeDropDown();
    void edFormatoMEBeforeDropDown();
    // A sub-group level: the company's sub-groups of that level in the family and group
    // chosen and, below the first level, under the current sub-group of the level above.
    void edSub1BeforeDropDown() { filtraSubGrupo(1); }
    void edSub2BeforeDropDown() { filtraSubGrupo(2); }
    void edSub3BeforeDropDown() { filtraSubGrupo(3); }
    void edSub4BeforeDropDown() { filtraSubGrupo(4); }
    void edSub5BeforeDropDown() { filtraSubGrupo(5); }
    // Leaving the product code: the product's name, or the code cleared when there is none.
    void TBCCodProdutoExit();

protected:
    // The filter box for supplier searches only; the search editor takes the focus.
    void depoisDeMostrar() override;
    // Only opened filtered: the search runs and the result keeps the focus.
    void focaAoAtivar() override;
    void complementaConsulta(TConsultaPesquisa& consulta) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The company's rows of the table, with each (column, value) pair also equal.
    void filtraDaEmpresa(TTB& tabela,
                         const std::vector<std::pair<const char*, QVariant>>& iguais = {});
    void filtraSubGrupo(int nivel);
};

}  // namespace zol
