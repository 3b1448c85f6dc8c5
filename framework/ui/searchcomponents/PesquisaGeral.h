#pragma once

#include "framework/ui/fields/TTTelaPesquisa.h"
#include "framework/ui/searchcomponents/Pesquisa.h"

namespace zol {

// A search component with a choice of screen. On its own it opens only the chart of
// accounts (payable, receivable or all); for any other screen it finds nothing.
class TPesquisaGeral : public TPesquisa {
    Q_OBJECT
    // By its name ("tpPlanoContasPagar" ...); a name that is none leaves the screen as it was.
    Q_PROPERTY(QString TipoTelaPesquisa READ nomeTipoTelaPesquisa WRITE setNomeTipoTelaPesquisa)
    Q_PROPERTY(bool _SelecionaGrupoPlanoContas MEMBER _SelecionaGrupoPlanoContas)
public:
    explicit TPesquisaGeral(QObject* owner = nullptr);
    ~TPesquisaGeral() override;

    TTTelaPesquisa _TipoTelaPesquisa() const { return FTipoTelaPesquisa; }
    void setTipoTelaPesquisa(TTTelaPesquisa tipo) { FTipoTelaPesquisa = tipo; }
    int TipoTelaPesquisa() const override { return int(FTipoTelaPesquisa); }
    bool _SelecionaGrupoPlanoContas = false;

    TChavePesquisa ExecutaChave() override;

    static bool PlanoDeContas(TTTelaPesquisa tipo);

    QString nomeTipoTelaPesquisa() const;
    void setNomeTipoTelaPesquisa(const QString& nome);

private:
    TTTelaPesquisa FTipoTelaPesquisa = tpProduto;
};

}  // namespace zol
