#pragma once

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

    // Each list shows the company's rows (the groups: of the family chosen; the service
    // subgroups: of the service group chosen) when it drops down.
    void edFamiliaBeforeDropDown();
    void edGrupoBeforeDropDown();
    void edGrupoServTercBeforeDropDown();
    void edSubGrupoServTercBeforeDropDown();
    void edTipoMEBeforeDropDown();
    void edFormatoMEBeforeDropDown();
    // Leaving the product code: the product's name, or the code cleared when there is none.
    void TBCCodProdutoExit();

protected:
    void depoisDeMostrar() override;
    void complementaConsulta(TConsultaPesquisa& consulta) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void filtraDaEmpresa(TTB& tabela, const QString& condicao = QString(),
                         const QVariant& valor = QVariant());
};

}  // namespace zol
