#pragma once

#include <memory>

#include "framework/data/table/SearchWindows.h"

namespace zol {

class TFMPesquisa;

// The standard search window as the table layer sees it: made from what the table gives
// (TParametrosPesquisa), shown modally, then read.
class TJanelaPesquisaPadrao : public TJanelaPesquisa {
public:
    TJanelaPesquisaPadrao(TTB& tabela, const TParametrosPesquisa& parametros);
    ~TJanelaPesquisaPadrao() override;
    void ShowModal() override;
    bool xIgnorarPesquisa() const override;
    bool XOK() const override;
    platform::DataSet* DSXTB() override;
    TFMPesquisa& janela() { return *janela_; }

private:
    std::unique_ptr<TFMPesquisa> janela_;
};

// The standard search window registered with the table layer; the advanced search and the
// specialised screens stay with whatever was registered before.
class TRegistroPesquisaPadrao : public TCamadaJanelasPesquisa {
public:
    std::unique_ptr<TJanelaPesquisa> criaPesquisa(TTB& tabela,
                                                  const TParametrosPesquisa& parametros) override;
};

std::unique_ptr<TRegistroPesquisaPadrao> registraPesquisaPadrao();

}  // namespace zol
