// The router's per-message work at 1,000, 10,000 and 100,000 routes: the forwarding decision
// of a message and the announcement and removal of a route, through the publish handler as a
// broker would deliver them. The clients are not connected, so what is measured is the
// decision and the table work, not the network. Each case should stay within a factor of two
// of its 1,000-route figure; the ratio is printed as "vs1k".
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <map>

#include "service/router/RouterProtocol.h"

using namespace vardeck;

namespace {

TProClienteDescricao route(int n, const QString& routerId = QString())
{
    TProClienteDescricao d;
    d.Grupo = "Fiscal";
    d.SubGrupo = "Fiscal.NFe";
    d.Nome = QString("Cliente %1").arg(n);
    d.NomeInstancia = QString("inst-%1").arg(n);
    d.ID = QString("C%1").arg(n, 9, 10, QChar('0'));
    d.RouterID = routerId;
    d.NomeDeInstanciaUnica = !routerId.isEmpty();
    return d;
}

QByteArray payload(const QString& from, const QString& to, const QString& acao,
                   const QString& mensagem, const QString& tipo = "sys.router")
{
    TProtMsg m;
    m.Create();
    m.IDOrigem = from;
    m.IDDestino = to;
    m.Tipo = tipo;
    m.Acao = acao;
    m.Mensagem = mensagem;
    return m.ToText().toUtf8();
}

// An engine with two local connections and one upper, the routes spread over the two local
// ones (half of the second behind another router).
struct Engine {
    explicit Engine(int routes)
    {
        TRouterProtocol::Options options;
        options.logFolder = QString();
        engine = std::make_unique<TRouterProtocol>(nullptr, options);
        engine->AdicionarConexao("127.0.0.1:1", "", "", tcSlave);
        engine->AdicionarConexao("127.0.0.1:2", "", "", tcSlave);
        engine->AdicionarConexao("127.0.0.1:3", "", "", tcMaster);
        for (int n = 0; n < routes; ++n) {
            const int connection = n % 2;
            const TProClienteDescricao d = route(n, connection == 1 && n % 4 == 1 ? "RX" : "");
            deliver(connection, payload(d.ID, "ROUTER", "add", d.ToText()));
        }
        if (engine->RetornarQtdeRotas() != routes)
            throw std::runtime_error("routes were not all added");
    }
    void deliver(int connection, const QByteArray& bytes)
    {
        engine->AoReceberPublicacao(engine->Conexao(connection).Cliente, 0, QString(), bytes);
    }
    std::unique_ptr<TRouterProtocol> engine;
};

std::map<std::string, double> baseline;  // ns per iteration at 1,000 routes, per case

void Forward(benchmark::State& state)
{
    const int routes = static_cast<int>(state.range(0));
    Engine e(routes);
    // From a client of the first local broker to one of the second, known there.
    const QByteArray chat = payload(route(0).ID, route(routes - 1).ID, "msg.envio", "olá", "chat");
    for (auto _ : state)
        e.deliver(0, chat);
    state.SetItemsProcessed(state.iterations());
}

void AddAndRemove(benchmark::State& state)
{
    const int routes = static_cast<int>(state.range(0));
    Engine e(routes);
    const TProClienteDescricao newcomer = route(routes + 1);
    const QByteArray add = payload(newcomer.ID, "ROUTER", "add", newcomer.ToText());
    // Relayed removal to this router's own topic: the route goes from the receiving table.
    const QByteArray remove = payload("RX", e.engine->RouterID(), "del", newcomer.ToText());
    for (auto _ : state) {
        e.deliver(0, add);
        e.deliver(0, remove);
    }
    if (e.engine->RetornarQtdeRotas() != routes)
        state.SkipWithError("the table did not return to its size");
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(Forward)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(AddAndRemove)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// Prints each case's time against its own 1,000-route time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Repetitions compare like with like: a median with the 1,000-route median.
            const std::string name = run.run_name.function_name + "/" + run.aggregate_name;
            const double ns = run.GetAdjustedRealTime();
            if (run.run_name.args == "1000")
                baseline[name] = ns;
            if (baseline.count(name))
                const_cast<Run&>(run).counters["vs1k"] = ns / baseline[name];
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
