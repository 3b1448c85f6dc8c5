#include "tests/support/framework/RecordingSearchWindows.h"

#include "framework/data/table/TTB.h"

namespace testsupport {
namespace {

class Janela : public zol::TJanelaPesquisa {
public:
    Janela(zol::TTB& tabela, bool abre, const std::function<bool(zol::TTB&)>& usuario)
        : tabela_(tabela), abre_(abre), usuario_(usuario)
    {
    }
    void ShowModal() override
    {
        // Only the searched table is opened here; a list given through `escolhas` is used in the
        // state the test left it. The flag is cleared first so that the table does not open empty.
        if (abre_ && !tabela_.active()) {
            tabela_._TabelaVaziaPrimeiraExecucao = false;
            tabela_.open();
        }
        ok_ = usuario_ ? usuario_(tabela_) : true;
    }
    bool xIgnorarPesquisa() const override { return false; }
    bool XOK() const override { return ok_; }
    platform::DataSet* DSXTB() override { return &tabela_; }

private:
    zol::TTB& tabela_;
    bool abre_;
    std::function<bool(zol::TTB&)> usuario_;
    // Stays false until ShowModal has run, so a window never shown counts as cancelled.
    bool ok_ = false;
};

class JanelaAvancada : public zol::TJanelaPesquisaAvancada {
public:
    bool ShowModal() override { return true; }
    bool FMudouVisao() const override { return true; }
};

}  // namespace

std::unique_ptr<zol::TJanelaPesquisa> RecordingSearchWindows::criaPesquisa(
    zol::TTB& tabela, const zol::TParametrosPesquisa& p)
{
    vistos << p;
    filtros << tabela.Filter();
    // Noted now because the window's ShowModal may clear this flag.
    vaziasNaPrimeira << tabela._TabelaVaziaPrimeiraExecucao;
    // The window keeps a reference to the table but a copy of `usuario`, so changing `usuario`
    // later does not affect a window already made.
    return std::make_unique<Janela>(escolhas ? *escolhas : tabela, !escolhas, usuario);
}

std::unique_ptr<zol::TJanelaPesquisaAvancada> RecordingSearchWindows::criaPesquisaAvancada(
    zol::TTB&, const QString& visao)
{
    visoes << visao;
    return std::make_unique<JanelaAvancada>();
}

std::unique_ptr<QObject> RecordingSearchWindows::criaPesquisaTela(int tipoTela,
                                                                  zol::TConnection* conexao,
                                                                  zol::TTB* empresa)
{
    telas << Tela{tipoTela, conexao, empresa};
    auto componente = std::make_unique<RecordingSearchComponent>();
    // Copied at creation: a key set afterwards reaches only the components made next.
    componente->chave = chaveDaTela;
    return componente;
}

}  // namespace testsupport
