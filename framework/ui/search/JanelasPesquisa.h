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
// specialised screens stay with whatever was registered before. Destroying it puts the earlier registration back.
class TRegistroPesquisaPadrao : public TJanelasPesquisa {
public:
    TRegistroPesquisaPadrao();
    ~TRegistroPesquisaPadrao() override;
    std::unique_ptr<TJanelaPesquisa> criaPesquisa(TTB& tabela, const TParametrosPesquisa& parametros) override;
    std::unique_ptr<TJanelaPesquisaAvancada> criaPesquisaAvancada(TTB& tabela, const QString& nomeVisao) override;
    std::unique_ptr<QObject> criaPesquisaTela(int tipoTela, TConnection* conexao, TTB* tbEmpresa) override;

private:
    TJanelasPesquisa* anteriores_;
};

std::unique_ptr<TRegistroPesquisaPadrao> registraPesquisaPadrao();

}  // namespace zol
