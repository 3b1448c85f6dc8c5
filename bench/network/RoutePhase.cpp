#include "bench/network/RoutePhase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <stdexcept>

#include "bench/network/ProcessStats.h"
#include "bench/network/Report.h"
#include "service/messages/Identifiers.h"
#include "service/messages/ProtMsg.h"

namespace netbench {

using namespace std::chrono_literals;

namespace {

vardeck::TProClienteDescricao announcedClient(int n)
{
    vardeck::TProClienteDescricao d;
    d.Create();
    d.Grupo = QStringLiteral("Mensageria");
    d.SubGrupo = QStringLiteral("Mensageria.Chat");
    d.Nome = QStringLiteral("Usuario %1").arg(n);
    d.NomeInstancia = QStringLiteral("estacao-%1").arg(n);
    d.ID = QStringLiteral("CLI%1").arg(n, 12, 10, QChar('0'));
    d.Versao = QStringLiteral("3.2.1");
    d.Descricao = QStringLiteral("Estacao de trabalho");
    d.Propriedades = QStringLiteral("Propriedades");
    d.Metodos = QStringLiteral("Metodos");
    d.Eventos = QStringLiteral("Eventos");
    d.Disponibilidade = 1;
    return d;
}

// Announces clients [from, to) on the router's local broker, paced so that the broker never
// has to drop what the router has not read yet, then asks the router for a sample of them
// ("pesq"): every answer proves the announcement was taken, and since one connection's
// publications are handled in order, an answer for the last one proves all before it arrived.
void announce(MainClient& client, int from, int to)
{
    vardeck::TProtMsg add;
    add.Create();
    add.IDDestino = QStringLiteral("ROUTER");
    add.Tipo = QStringLiteral("sys.router");
    add.Acao = QStringLiteral("add");
    QElapsedTimer elapsed;
    elapsed.start();
    constexpr double kRate = 20'000;
    for (int n = from; n < to;) {
        const int due = from + int(kRate * double(elapsed.nsecsElapsed()) / 1e9) + 1;
        for (; n < std::min(due, to); ++n) {
            const vardeck::TProClienteDescricao d = announcedClient(n);
            add.ID = vardeck::GerarIDAgora();
            add.IDOrigem = d.ID;
            add.Mensagem = d.ToText();
            client.client().Publish(QStringLiteral("/MSG/%1/ROUTER").arg(d.ID), add.ToText());
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }

    const QString asker = QStringLiteral("ASK") + vardeck::GerarIDAgora().left(12);
    client.subscribe(QStringLiteral("/MSG/+/") + asker);
    std::vector<int> sample = {to - 1};
    for (int i = 0; i < 50; ++i)
        sample.push_back(from + int(QRandomGenerator::global()->bounded(to - from)));
    client.received().clear();
    for (int n : sample) {
        vardeck::TProClienteDescricao wanted;
        wanted.Create();
        wanted.NomeInstancia = announcedClient(n).NomeInstancia;
        vardeck::TProtMsg pesq;
        pesq.Create();
        pesq.IDOrigem = asker;
        pesq.IDDestino = QStringLiteral("ROUTER");
        pesq.Tipo = QStringLiteral("sys.router");
        pesq.Acao = QStringLiteral("pesq");
        pesq.Mensagem = wanted.ToText();
        client.client().Publish(QStringLiteral("/MSG/%1/ROUTER").arg(asker), pesq.ToText());
    }
    if (!waitEvents([&] { return client.received().size() >= sample.size(); }, 120s))
        throw std::runtime_error(
            QStringLiteral(
                "the router answered %1 of %2 route queries after announcing clients %3..%4")
                .arg(client.received().size())
                .arg(sample.size())
                .arg(from)
                .arg(to - 1)
                .toStdString());
}

// mosquitto's resident size before and after 100 clients take 1,000 subscriptions each.
void measureBrokerSubscriptions(MemoryFigures& f, const QString& password, int total)
{
    auto broker = makeBroker(password);
    const Endpoint endpoint = endpointOf(*broker, password);
    constexpr int kClients = 100;
    std::vector<std::unique_ptr<MainClient>> clients;
    for (int i = 0; i < kClients; ++i)
        clients.push_back(
            std::make_unique<MainClient>(endpoint, QStringLiteral("bench-subs-%1").arg(i)));
    waitEvents([] { return false; }, 500ms);
    f.brokerBase = netbench::processRssBytes(broker->pid());
    const int perClient = total / kClients;
    for (int i = 0; i < kClients; ++i)
        for (int k = 0; k < perClient; ++k)
            clients[size_t(i)]->client().Subscribe(
                QStringLiteral("/MSG/+/CLI%1").arg(i * perClient + k, 12, 10, QChar('0')));
    const auto acknowledged = [&] {
        int n = 0;
        for (const auto& c : clients)
            n += c->subscribed();
        return n;
    };
    if (!waitEvents([&] { return acknowledged() >= kClients * perClient; }, 120s))
        throw std::runtime_error("the broker did not acknowledge every subscription");
    waitEvents([] { return false; }, 500ms);
    f.brokerAfter = netbench::processRssBytes(broker->pid());
    f.subscriptions = kClients * perClient;
}

}  // namespace

MemoryFigures routePhase(const Options& options, const QString& password)
{
    MemoryFigures f;
    auto local = makeBroker(password);
    auto master = makeBroker(password);
    const Endpoint l = endpointOf(*local, password), m = endpointOf(*master, password);
    RouterProcess router(options.vardeck, l, m);
    const QString routerId = startRouterAndLearnId(router, l);
    say(QStringLiteral("route phase: router %1 (pid %2)").arg(routerId).arg(router.pid()));

    LoadOptions load;
    load.publishAt = l;
    load.subscribeAt = m;
    load.pairs = pairAddresses(options.pairs, routerId);
    load.rate = 10'000;
    load.duration = std::chrono::seconds(options.seconds);
    load.payloadBytes = options.payload;
    const std::map<QString, qint64> processes = {{QStringLiteral("router"), router.pid()}};

    // A first run brings the router's buffers to their working size before the base is taken.
    measure(load, processes);
    router.nextMemoryLine();
    f.routerBase = netbench::processRssBytes(router.pid());

    MainClient announcer(l, QStringLiteral("bench-announcer"));
    const int first = std::min(1000, options.routes);
    announce(announcer, 0, first);
    f.forward1k = measure(load, processes);
    router.emptyLogs();
    say(QStringLiteral("  %1 routes: %2 us/message")
            .arg(first)
            .arg(fmt(f.forward1k.cpuTotalUs, 2)));

    announce(announcer, first, options.routes);
    f.routes = router.nextMemoryLine();
    f.routerAfter = netbench::processRssBytes(router.pid());
    if (f.routes != options.routes)
        throw std::runtime_error(QStringLiteral("the router holds %1 routes, not %2")
                                     .arg(f.routes)
                                     .arg(options.routes)
                                     .toStdString());
    f.forwardMany = measure(load, processes);
    router.emptyLogs();
    say(QStringLiteral("  %1 routes: %2 us/message, rss %3 -> %4")
            .arg(options.routes)
            .arg(fmt(f.forwardMany.cpuTotalUs, 2))
            .arg(f.routerBase)
            .arg(f.routerAfter));
    router.stop();

    measureBrokerSubscriptions(f, password, options.routes);
    return f;
}

}  // namespace netbench
