// Text form of a routed message that carries a client description: what every publication
// the router receives or sends goes through. The peer is a bare split and join of the same
// text, the least any pipe format can cost.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "platform/core/Clock.h"
#include "service/messages/ProtMsg.h"

using namespace vardeck;

namespace {

TProtMsg announcement()
{
    TProClienteDescricao d;
    d.Grupo = "Fiscal";
    d.SubGrupo = "Fiscal.NFe";
    d.Nome = "EmissorNFe";
    d.NomeInstancia = "EmissorNFe.Loja042";
    d.ID = "9K3F2A0B1C2D3E4";
    d.Versao = "2.4.1";
    d.Descricao = "Emissor de notas fiscais eletrônicas";
    d.Propriedades = "Propriedades";
    d.Dominio = "zol.local";
    d.Metodos = "emitir,cancelar,consultar";
    d.Eventos = "emitida,cancelada";
    d.RouterID = "9K3F29ZZ0000AB1";
    d.Disponibilidade = 9;
    d.DtUltimaMsg = platform::now();
    d.TipoComunicacao = ctMaiorDisponibilidade;
    d.NomeDeInstanciaUnica = true;

    TProtMsg m;
    m.Create();
    m.IDOrigem = d.ID;
    m.IDDestino = "ROUTER";
    m.Tipo = "sys.router";
    m.Acao = "add";
    m.Mensagem = d.ToText();
    return m;
}

void MessageRoundTrip(benchmark::State& state)
{
    const TProtMsg message = announcement();
    TProtMsg read;
    for (auto _ : state) {
        const QString text = message.ToText();
        read.FromText(text);
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MessageRoundTrip);

// What the router does with a received announcement: the message and then its description.
void MessageAndDescriptionRoundTrip(benchmark::State& state)
{
    const TProtMsg message = announcement();
    TProClienteDescricao description;
    description.FromText(message.Mensagem);
    TProtMsg read;
    for (auto _ : state) {
        read.Mensagem = description.ToText();
        const QString text = message.ToText();
        read.FromText(text);
        description.FromText(read.Mensagem);
        benchmark::DoNotOptimize(description);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MessageAndDescriptionRoundTrip);

void PeerSplitAndJoin(benchmark::State& state)
{
    const QString text = announcement().ToText();
    for (auto _ : state) {
        const QStringList fields = text.split('|');
        const QString again = fields.join('|');
        benchmark::DoNotOptimize(again);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PeerSplitAndJoin);

}  // namespace

BENCHMARK_MAIN();
