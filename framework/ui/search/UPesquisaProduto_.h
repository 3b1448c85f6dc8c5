#pragma once

#include "framework/data/DS.h"
#include "framework/ui/search/UPesquisa.h"

namespace zol {

class TFrame_SubGrupos;

// The product search: the standard search window over TPRODUTO with the classification
// frame on top. A family path (family, group and the sub-group levels down to the first
// blank one) and a material class each narrow the search; chosen together, a product must
// match both.
class TFMPesquisa_ : public TFMPesquisa {
    Q_OBJECT
public:
    explicit TFMPesquisa_(QWidget* parent = nullptr);
    ~TFMPesquisa_() override;

    void setConexoes(TConnection* tabela, TConnection* consultas) override;

    TFrame_SubGrupos* Frame_SubGrupos1;
    TTB TBEmpresa;
    TDS DSEmpresa;
    TTB TBClaMaterial;  // the material classes the frame's classification list offers
    TDS DSClaMaterial;

protected:
    void preparaJanela() override;
    // The search editor starts empty; opened filtered the result has the focus, else the editor.
    void depoisDeMostrar() override;
    // Only opened filtered: the search runs and the result keeps the focus.
    void focaAoAtivar() override;
    QString nomeDaDefinicao(const QString& Tabela, const QString& NomePesquisa) const override;
    QString definicaoReserva() const override;
    void complementaConsulta(TConsultaPesquisa& consulta) override;
};

}  // namespace zol
