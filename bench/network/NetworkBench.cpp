// The router network side by side with mosquitto's own bridge, on loopback, in one run:
//   direct  publishers -> broker D -> subscribers                       (the floor)
//   bridge  publishers -> broker L =bridge=> broker M -> subscribers
//   router  publishers -> broker L -> vardeck (slave L, master M) -> broker M -> subscribers
// All brokers are the same mosquitto with the same settings; all topologies carry the same
// message texts. Rates are swept upwards, the three topologies taking turns at each rate.
// Then the router's memory per route and its forwarding cost with 1,000 and 100,000 routes,
// against mosquitto's memory per subscription.
//
// Addressing on the router path is what a client of a leaf router does for an addressee that
// sits on the upper broker: it sends to the router (topic "/MSG/<origin>/<router id>", the
// router's id learnt from its credential request) with the addressee as IDDestino; the router
// knows no route to it, so it goes up to the master as "/MSG/<origin>/<addressee>", where the
// addressee follows "/MSG/+/<its id>". On the bridge and direct paths the publisher sends on
// "/MSG/<origin>/<addressee>" itself.
//
// Run with bench/network/run.sh. Options: --vardeck PATH (required) --out DIR --pairs N
// --seconds S --rates R1,R2,... --routes N --payload BYTES --skip-sweep --skip-routes.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <sys/prctl.h>

#include "bench/network/LoadGenerator.h"
#include "bench/network/ProcessStats.h"
#include "platform/mqtt/MqttClient.h"
#include "service/messages/Identifiers.h"
#include "service/messages/ProtMsg.h"
#include "tests/support/MosquittoBroker.h"

using namespace std::chrono_literals;
using netbench::Endpoint;
using netbench::LoadOptions;
using netbench::LoadResult;
using netbench::PairAddress;
using testsupport::MosquittoBroker;

namespace {

struct Options {
    QString vardeck;
    QString out;
    int pairs = 4;
    int seconds = 10;
    std::vector<double> rates = {1000,  2000,  5000,  10000, 15000, 20000, 25000, 30000,  35000,
                                 40000, 45000, 50000, 60000, 70000, 80000, 100000, 120000};
    int routes = 100'000;
    int payload = 256;
    int rounds = 7;         // latency rounds at 1,000 and 10,000 msg/s, topologies taking turns
    int roundSeconds = 4;
    bool sweep = true;
    bool routesPhase = true;
    QStringList topologies = {QStringLiteral("direct"), QStringLiteral("bridge"), QStringLiteral("router")};
};

const QString kUser = QStringLiteral("bench");

QString randomSecret()
{
    QString secret;
    for (int i = 0; i < 24; ++i)
        secret += QChar('a' + QRandomGenerator::system()->bounded(26));
    return secret;
}

void say(const QString& line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
}

// Runs the main thread's event loop until done() or the limit.
bool waitEvents(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

std::unique_ptr<MosquittoBroker> makeBroker(const QString& password, const QString& extra = {})
{
    MosquittoBroker::Options options;
    options.user = kUser;
    options.password = password;
    // Latency matters to both peers: no Nagle delay on any broker's sockets.
    options.extraConfig = QStringLiteral("set_tcp_nodelay true\n") + extra;
    return std::make_unique<MosquittoBroker>(options);
}

Endpoint endpointOf(const MosquittoBroker& broker, const QString& password)
{
    return {broker.hostAndPort(), kUser, password};
}

// A client of the bench in the main thread, keeping what it receives.
class MainClient {
public:
    MainClient(const Endpoint& endpoint, const QString& id)
    {
        client_.ClientID = id;
        client_.BrokerHostName = endpoint.host;
        client_.Credentials = {endpoint.user, endpoint.password};
        QObject::connect(&client_, &platform::MqttClient::OnPublishReceived, &client_,
                         [this](platform::MqttClient*, quint16, const QString& topic, const QByteArray& payload) {
                             received_.push_back({topic, QString::fromUtf8(payload)});
                         });
        QObject::connect(&client_, &platform::MqttClient::OnSubscribed, &client_,
                         [this](platform::MqttClient*, quint16, int) { ++subscribed_; });
        client_.Connect(true);
        if (!waitEvents([this] { return client_.IsConnected(); }, 10s))
            throw std::runtime_error("bench client could not connect: " + client_.LastError().toStdString());
    }

    void subscribe(const QString& filter)
    {
        const int before = subscribed_;
        client_.Subscribe(filter);
        if (!waitEvents([&] { return subscribed_ > before; }, 10s))
            throw std::runtime_error("no SUBACK for " + filter.toStdString());
    }

    platform::MqttClient& client() { return client_; }
    std::vector<std::pair<QString, QString>>& received() { return received_; }
    int subscribed() const { return subscribed_; }

private:
    platform::MqttClient client_;
    std::vector<std::pair<QString, QString>> received_;
    int subscribed_ = 0;
};

// The vardeck executable in a folder of its own: settings file, marker file and log beside it.
class RouterProcess {
public:
    RouterProcess(const QString& executable, const Endpoint& slave, const Endpoint& master)
    {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder for the router");
        executable_ = dir_.filePath(QStringLiteral("vardeck"));
        if (!QFile::copy(executable, executable_))
            throw std::runtime_error("cannot copy " + executable.toStdString());
        QFile::setPermissions(executable_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile marker(dir_.filePath(QStringLiteral("Router.zol")));
        marker.open(QIODevice::WriteOnly);
        QFile ini(dir_.filePath(QStringLiteral("vardeck.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the router's settings");
        QTextStream out(&ini);
        out << "[Mensageria]\r\n"
            << "cSHost=" << slave.host << "\r\ncSUser=" << slave.user << "\r\ncSPassword=" << slave.password << "\r\n"
            << "cMHost=" << master.host << "\r\ncMUser=" << master.user << "\r\ncMPassword=" << master.password
            << "\r\n";
    }
    ~RouterProcess() { stop(); }

    void start()
    {
        process_ = std::make_unique<QProcess>();
        process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_->setStandardOutputFile(QProcess::nullDevice());
        process_->setWorkingDirectory(dir_.path());
        process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process_->start(executable_, {});
        if (!process_->waitForStarted(5000))
            throw std::runtime_error("the router did not start");
    }

    void stop()
    {
        if (!process_ || process_->state() != QProcess::Running)
            return;
        process_->terminate();
        if (!process_->waitForFinished(10000))
            process_->kill();
        process_->waitForFinished(5000);
    }

    bool running() const { return process_ && process_->state() == QProcess::Running; }
    qint64 pid() const { return process_ ? process_->processId() : 0; }

    // The day log grows by a line per message; emptied between runs to spare the disk.
    void emptyLogs()
    {
        QDir logs(dir_.filePath(QStringLiteral("Log")));
        for (const QString& name : logs.entryList({QStringLiteral("*.log")}, QDir::Files)) {
            QFile file(logs.filePath(name));
            file.resize(0);
        }
    }

    // Empties the log and waits for the router's next memory line (every 30 s): it gives the
    // heap back first, so the resident size read right after is what the router holds. The
    // line's route count.
    int nextMemoryLine()
    {
        emptyLogs();
        const QRegularExpression line(QStringLiteral("memória: (\\d+) Rotas: (\\d+)"));
        QRegularExpressionMatch match;
        waitEvents(
            [&] {
                QDir logs(dir_.filePath(QStringLiteral("Log")));
                for (const QString& name : logs.entryList({QStringLiteral("*.log")}, QDir::Files)) {
                    QFile file(logs.filePath(name));
                    if (file.open(QIODevice::ReadOnly))
                        match = line.match(QString::fromUtf8(file.readAll()));
                    if (match.hasMatch())
                        return true;
                }
                return false;
            },
            40s);
        if (!match.hasMatch())
            throw std::runtime_error("the router wrote no memory line");
        return match.captured(2).toInt();
    }

private:
    QTemporaryDir dir_;
    QString executable_;
    std::unique_ptr<QProcess> process_;
};

// Starts the router and learns its identifier from the credential request it publishes on its
// local broker when it connects there, as its clients do.
QString startRouterAndLearnId(RouterProcess& router, const Endpoint& slave)
{
    MainClient listener(slave, QStringLiteral("bench-credencial-") + vardeck::GerarIDAgora());
    listener.subscribe(QStringLiteral("/CREDENCIAL"));
    router.start();
    if (!waitEvents([&] { return !listener.received().empty() || !router.running(); }, 20s) || !router.running())
        throw std::runtime_error("the router sent no credential request on its local broker");
    vardeck::TProtMsg request;
    request.FromText(listener.received().front().second);
    return request.IDOrigem;
}

std::vector<PairAddress> pairAddresses(int pairs, const QString& routerId)
{
    std::vector<PairAddress> result;
    for (int i = 0; i < pairs; ++i) {
        PairAddress a;
        a.origem = QStringLiteral("PUB%1").arg(i, 12, 10, QChar('0'));
        a.destino = QStringLiteral("SUB%1").arg(i, 12, 10, QChar('0'));
        a.publishTopic = QStringLiteral("/MSG/%1/%2").arg(a.origem, routerId.isEmpty() ? a.destino : routerId);
        a.subscribeFilter = QStringLiteral("/MSG/+/") + a.destino;
        result.push_back(a);
    }
    return result;
}

struct Measured {
    LoadResult load;
    std::map<QString, double> cpuUsPerMessage;  // per process of the path
    double cpuTotalUs = 0;
};

// One run of the load with the CPU time of the path's processes measured around it.
Measured measure(const LoadOptions& options, const std::map<QString, qint64>& processes)
{
    std::map<QString, qint64> before;
    for (const auto& [name, pid] : processes)
        before[name] = netbench::processCpuNs(pid);
    Measured m;
    m.load = netbench::runLoad(options);
    for (const auto& [name, pid] : processes) {
        const double used = double(netbench::processCpuNs(pid) - before[name]) / 1e3;
        const double perMessage = m.load.received > 0 ? used / double(m.load.received) : 0;
        m.cpuUsPerMessage[name] = perMessage;
        m.cpuTotalUs += perMessage;
    }
    return m;
}

struct Topology {
    QString name;
    Endpoint publishAt, subscribeAt;
    QString routerId;
    std::map<QString, qint64> processes;  // the processes of the path, by role
    QString mainProcess;                  // the one compared: the router, or the bridging broker
    RouterProcess* router = nullptr;
    int overloadedInARow = 0;
};

struct Row {
    QString topology;
    Measured m;
    double mainCpuUs = 0;  // the router, the bridging broker, or the lone broker
};

QString fmt(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

QString rateText(double rate)
{
    return QLocale::c().toString(qint64(rate));
}

double lossPercent(const LoadResult& r)
{
    return r.sent > 0 ? 100.0 * double(r.lost) / double(r.sent) : 0;
}

// A rate is carried when every message arrives, the publishers kept the pace and no backlog
// builds up. QoS 0 publishers and the router buffer what they cannot hand on yet, so an
// overload shows first as latency that climbs through the run (into seconds), and as loss only
// once a broker's queue for a slow connection overflows; a p99 under 100 ms tells the two
// apart.
constexpr double kCarriedP99Us = 100'000;

bool clean(const LoadResult& r)
{
    return r.ready && r.lost == 0 && r.duplicates == 0 && r.achievedRate >= 0.98 * r.targetRate &&
           r.p99Us < kCarriedP99Us;
}

// Latency rounds: per rate, per topology, one result per round, the rounds of the three
// topologies taking turns so that a change in the machine's background load reaches all alike.
using Rounds = std::map<double, std::map<QString, std::vector<LoadResult>>>;

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

const Row* find(const std::vector<Row>& rows, const QString& topology, double rate)
{
    for (const Row& row : rows)
        if (row.topology == topology && row.m.load.targetRate == rate)
            return &row;
    return nullptr;
}

// ----- route phase ------------------------------------------------------------------------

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
        throw std::runtime_error(QStringLiteral("the router answered %1 of %2 route queries after announcing clients %3..%4")
                                     .arg(client.received().size())
                                     .arg(sample.size())
                                     .arg(from)
                                     .arg(to - 1)
                                     .toStdString());
}

struct MemoryFigures {
    qint64 routerBase = 0, routerAfter = 0;
    int routes = 0;
    qint64 brokerBase = 0, brokerAfter = 0;
    int subscriptions = 0;
    Measured forward1k, forwardMany;
};

// mosquitto's resident size before and after 100 clients take 1,000 subscriptions each.
void measureBrokerSubscriptions(MemoryFigures& f, const QString& password, int total)
{
    auto broker = makeBroker(password);
    const Endpoint endpoint = endpointOf(*broker, password);
    constexpr int kClients = 100;
    std::vector<std::unique_ptr<MainClient>> clients;
    for (int i = 0; i < kClients; ++i)
        clients.push_back(std::make_unique<MainClient>(endpoint, QStringLiteral("bench-subs-%1").arg(i)));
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
    say(QStringLiteral("  %1 routes: %2 us/message").arg(first).arg(fmt(f.forward1k.cpuTotalUs, 2)));

    announce(announcer, first, options.routes);
    f.routes = router.nextMemoryLine();
    f.routerAfter = netbench::processRssBytes(router.pid());
    if (f.routes != options.routes)
        throw std::runtime_error(QStringLiteral("the router holds %1 routes, not %2").arg(f.routes).arg(options.routes).toStdString());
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

// ----- report -----------------------------------------------------------------------------

void report(const Options& options, const std::vector<Row>& rows, const Rounds& rounds,
            const std::optional<MemoryFigures>& memory, const QString& header)
{
    QString text;
    QTextStream out(&text);
    out << header << "\n\n";

    if (!rows.empty()) {
        out << "All runs (latency in us from publish to receive; CPU in us per delivered message)\n";
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                   .arg("topology", -9)
                   .arg("rate", 8)
                   .arg("achieved", 9)
                   .arg("loss %", 8)
                   .arg("p50", 8)
                   .arg("p99", 8)
                   .arg("p99.9", 9)
                   .arg("cpu main", 9)
                   .arg("cpu path", 9);
        for (const Row& row : rows) {
            const LoadResult& r = row.m.load;
            const QString lossText = r.ready ? fmt(lossPercent(r), 3) : QStringLiteral("n/a");
            const double mainCpu = row.mainCpuUs;
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                       .arg(row.topology, -9)
                       .arg(rateText(r.targetRate), 8)
                       .arg(rateText(r.achievedRate), 9)
                       .arg(lossText, 8)
                       .arg(fmt(r.p50Us), 8)
                       .arg(fmt(r.p99Us), 8)
                       .arg(fmt(r.p999Us), 9)
                       .arg(fmt(mainCpu, 2), 9)
                       .arg(fmt(row.m.cpuTotalUs, 2), 9);
            if (!r.problem.isEmpty())
                out << "          " << r.problem << "\n";
        }
        out << "\n";

        std::map<QString, double> zeroLoss;
        out << "Throughput: highest rate carried (every message delivered, the pace kept, p99 under 100 ms)\n";
        for (const QString& topology : {QStringLiteral("direct"), QStringLiteral("bridge"), QStringLiteral("router")}) {
            double best = 0;
            QStringList above;
            for (const Row& row : rows) {
                if (row.topology != topology)
                    continue;
                if (clean(row.m.load) && above.isEmpty())
                    best = row.m.load.targetRate;
                else if (!clean(row.m.load))
                    above << QStringLiteral("%1: %2").arg(rateText(row.m.load.targetRate),
                                                          row.m.load.ready
                                                              ? fmt(lossPercent(row.m.load), 2) + "% lost, p99 " +
                                                                    fmt(row.m.load.p99Us / 1000, 0) + " ms"
                                                              : QStringLiteral("no path"));
            }
            zeroLoss[topology] = best;
            out << QStringLiteral("  %1 %2 msg/s   above it: %3\n")
                       .arg(topology, -7)
                       .arg(rateText(best), 8)
                       .arg(above.isEmpty() ? QStringLiteral("carried up to the highest rate tried") : above.join("; "));
        }
        if (zeroLoss["bridge"] > 0)
            out << QStringLiteral("  router / bridge: x%1   (goal >= 1.00)\n").arg(fmt(zeroLoss["router"] / zeroLoss["bridge"], 2));
        out << "\n";

        out << QStringLiteral("Added latency: the path's percentile minus the direct path's, round by round (%1 rounds of\n"
                              "%2 s, the topologies taking turns), median over the rounds and the range of the p99 (us)\n")
                   .arg(options.rounds)
                   .arg(options.roundSeconds);
        for (const auto& [rate, byTopology] : rounds) {
            const auto direct = byTopology.find("direct");
            if (direct == byTopology.end())
                continue;
            std::map<QString, double> p99Added;
            for (const QString& topology : {QStringLiteral("bridge"), QStringLiteral("router")}) {
                const auto it = byTopology.find(topology);
                if (it == byTopology.end())
                    continue;
                std::vector<double> p50, p99, p999;
                for (size_t i = 0; i < it->second.size() && i < direct->second.size(); ++i) {
                    const LoadResult& r = it->second[i];
                    const LoadResult& d = direct->second[i];
                    p50.push_back(r.p50Us - d.p50Us);
                    p99.push_back(r.p99Us - d.p99Us);
                    p999.push_back(r.p999Us - d.p999Us);
                }
                p99Added[topology] = median(p99);
                out << QStringLiteral("  %1 msg/s %2  p50 %3  p99 %4  p99.9 %5   (p99 %6 .. %7)\n")
                           .arg(rateText(rate), 6)
                           .arg(topology, -7)
                           .arg(fmt(median(p50)), 8)
                           .arg(fmt(median(p99)), 8)
                           .arg(fmt(median(p999)), 8)
                           .arg(fmt(*std::min_element(p99.begin(), p99.end())))
                           .arg(fmt(*std::max_element(p99.begin(), p99.end())));
            }
            if (p99Added["bridge"] > 0)
                out << QStringLiteral("  %1 msg/s p99 added, router / bridge: x%2   (goal <= 1.50)\n")
                           .arg(rateText(rate), 6)
                           .arg(fmt(p99Added["router"] / p99Added["bridge"], 2));
        }
        out << "\n";

        out << "CPU time per delivered message, at 10,000 msg/s (us)\n";
        for (const QString& topology : {QStringLiteral("direct"), QStringLiteral("bridge"), QStringLiteral("router")}) {
            const Row* row = find(rows, topology, 10000);
            if (!row)
                continue;
            QStringList parts;
            for (const auto& [name, value] : row->m.cpuUsPerMessage)
                parts << QStringLiteral("%1 %2").arg(name, fmt(value, 2));
            out << QStringLiteral("  %1 %2   (path total %3)\n").arg(topology, -7).arg(parts.join(", ")).arg(fmt(row->m.cpuTotalUs, 2));
        }
        const Row* bridge10k = find(rows, "bridge", 10000);
        const Row* router10k = find(rows, "router", 10000);
        if (bridge10k && router10k) {
            const double bridgeCpu = bridge10k->m.cpuUsPerMessage.at("L (bridge)");
            const double routerCpu = router10k->m.cpuUsPerMessage.at("router");
            out << QStringLiteral("  router process / bridging broker: x%1\n").arg(fmt(routerCpu / bridgeCpu, 2));
        }
        out << "\n";
    }

    if (memory) {
        const MemoryFigures& f = *memory;
        const double perRoute = double(f.routerAfter - f.routerBase) / double(f.routes);
        const double perSubscription = double(f.brokerAfter - f.brokerBase) / double(f.subscriptions);
        out << "Memory\n";
        out << QStringLiteral("  router: resident %1 KiB before, %2 KiB after %3 announcements: %4 bytes per route   (goal <= 1024)\n")
                   .arg(f.routerBase / 1024)
                   .arg(f.routerAfter / 1024)
                   .arg(rateText(f.routes))
                   .arg(fmt(perRoute, 0));
        out << QStringLiteral("  mosquitto: resident %1 KiB before, %2 KiB after %3 subscriptions: %4 bytes per subscription\n")
                   .arg(f.brokerBase / 1024)
                   .arg(f.brokerAfter / 1024)
                   .arg(rateText(f.subscriptions))
                   .arg(fmt(perSubscription, 0));
        out << QStringLiteral("  router / mosquitto: x%1\n\n").arg(fmt(perRoute / perSubscription, 2));
        out << "Forwarding cost against the size of the route table, at 10,000 msg/s\n";
        const auto line = [&](const QString& label, const Measured& m) {
            out << QStringLiteral("  %1  router CPU %2 us/message  p50 %3 us  p99 %4 us  loss %5%\n")
                       .arg(label, -14)
                       .arg(fmt(m.cpuTotalUs, 2))
                       .arg(fmt(m.load.p50Us))
                       .arg(fmt(m.load.p99Us))
                       .arg(fmt(lossPercent(m.load), 3));
        };
        line(QStringLiteral("1,000 routes"), f.forward1k);
        line(rateText(f.routes) + QStringLiteral(" routes"), f.forwardMany);
        if (f.forward1k.cpuTotalUs > 0)
            out << QStringLiteral("  ratio: x%1   (goal: flat)\n").arg(fmt(f.forwardMany.cpuTotalUs / f.forward1k.cpuTotalUs, 2));
    }

    std::printf("%s", qPrintable(text));
    std::fflush(stdout);
    if (!options.out.isEmpty()) {
        QDir().mkpath(options.out);
        QFile file(QDir(options.out).filePath(QStringLiteral("network.txt")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
        QFile csv(QDir(options.out).filePath(QStringLiteral("network.csv")));
        if (!rows.empty() && csv.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QTextStream c(&csv);
            c << "topology,rate,achieved,sent,received,lost,p50_us,p99_us,p999_us,max_us,cpu_path_us\n";
            for (const Row& row : rows) {
                const LoadResult& r = row.m.load;
                c << row.topology << ',' << qint64(r.targetRate) << ',' << qint64(r.achievedRate) << ',' << r.sent << ','
                  << r.received << ',' << (r.ready ? r.lost : -1) << ',' << fmt(r.p50Us) << ',' << fmt(r.p99Us) << ','
                  << fmt(r.p999Us) << ',' << fmt(r.maxUs) << ',' << fmt(row.m.cpuTotalUs, 3) << '\n';
            }
        }
    }
}

Options parseOptions(const QStringList& args)
{
    Options o;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                throw std::runtime_error("missing value after " + a.toStdString());
            return args[++i];
        };
        if (a == "--vardeck")
            o.vardeck = value();
        else if (a == "--out")
            o.out = value();
        else if (a == "--pairs")
            o.pairs = value().toInt();
        else if (a == "--seconds")
            o.seconds = value().toInt();
        else if (a == "--routes")
            o.routes = value().toInt();
        else if (a == "--payload")
            o.payload = value().toInt();
        else if (a == "--rounds")
            o.rounds = value().toInt();
        else if (a == "--round-seconds")
            o.roundSeconds = value().toInt();
        else if (a == "--skip-sweep")
            o.sweep = false;
        else if (a == "--skip-routes")
            o.routesPhase = false;
        else if (a == "--topologies")
            o.topologies = value().split(',', Qt::SkipEmptyParts);
        else if (a == "--rates") {
            o.rates.clear();
            for (const QString& r : value().split(',', Qt::SkipEmptyParts))
                o.rates.push_back(r.toDouble());
        } else
            throw std::runtime_error("unknown option " + a.toStdString());
    }
    const bool needsRouter = o.routesPhase || (o.sweep && o.topologies.contains(QStringLiteral("router")));
    if (needsRouter && (o.vardeck.isEmpty() || !QFile::exists(o.vardeck)))
        throw std::runtime_error("--vardeck PATH: the router executable is needed");
    if (o.pairs < 1 || o.seconds < 1 || o.routes < 1000)
        throw std::runtime_error("--pairs and --seconds must be positive, --routes at least 1000");
    return o;
}

QString machineLine()
{
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    loadavg.open(QIODevice::ReadOnly);
    QProcess version;
    version.start(QStringLiteral("mosquitto"), {QStringLiteral("-h")});
    version.waitForFinished(5000);
    const QString mosquitto = QString::fromUtf8(version.readAllStandardOutput()).section('\n', 0, 0).trimmed();
    return QStringLiteral("%1; %2 CPUs; load average %3")
        .arg(mosquitto)
        .arg(QThread::idealThreadCount())
        .arg(QString::fromUtf8(loadavg.readAll()).section(' ', 0, 2));
}

}  // namespace

int main(int argc, char** argv)
{
    // The load generator's clients wake up for every message; Qt's own dispatcher does that with
    // fewer system calls than GLib's, as in the router.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    try {
        const Options options = parseOptions(app.arguments());
        const QString password = randomSecret();
        const QString header =
            QStringLiteral("Router network against mosquitto's bridge, on loopback: %1 pairs, %2 s per run, %3-byte message texts, QoS 0\n%4")
                .arg(options.pairs)
                .arg(options.seconds)
                .arg(options.payload)
                .arg(machineLine());
        say(header);

        std::vector<Row> rows;
        Rounds rounds;
        if (options.sweep) {
            auto d = makeBroker(password);
            auto mb = makeBroker(password);
            const QString bridge = QStringLiteral(
                                       "connection ponte\naddress %1\nremote_username %2\nremote_password %3\n"
                                       "remote_clientid bench-ponte\ntopic /MSG/# out 0\ncleansession true\n"
                                       "bridge_protocol_version mqttv311\nnotifications false\n")
                                       .arg(mb->hostAndPort(), kUser, password);
            auto lb = makeBroker(password, bridge);
            auto mr = makeBroker(password);
            auto lr = makeBroker(password);
            std::unique_ptr<RouterProcess> router;
            std::vector<Topology> topologies;
            if (options.topologies.contains(QStringLiteral("direct")))
                topologies.push_back({QStringLiteral("direct"), endpointOf(*d, password), endpointOf(*d, password), {},
                                      {{QStringLiteral("D"), d->pid()}}, QStringLiteral("D")});
            if (options.topologies.contains(QStringLiteral("bridge")))
                topologies.push_back({QStringLiteral("bridge"), endpointOf(*lb, password), endpointOf(*mb, password), {},
                                      {{QStringLiteral("L (bridge)"), lb->pid()}, {QStringLiteral("M"), mb->pid()}},
                                      QStringLiteral("L (bridge)")});
            if (options.topologies.contains(QStringLiteral("router"))) {
                router = std::make_unique<RouterProcess>(options.vardeck, endpointOf(*lr, password), endpointOf(*mr, password));
                const QString routerId = startRouterAndLearnId(*router, endpointOf(*lr, password));
                say(QStringLiteral("router %1 (pid %2)").arg(routerId).arg(router->pid()));
                topologies.push_back({QStringLiteral("router"), endpointOf(*lr, password), endpointOf(*mr, password), routerId,
                                      {{QStringLiteral("L"), lr->pid()}, {QStringLiteral("router"), router->pid()},
                                       {QStringLiteral("M"), mr->pid()}},
                                      QStringLiteral("router"), router.get()});
            }

            for (double rate : options.rates) {
                for (Topology& t : topologies) {
                    if (t.overloadedInARow >= 2)
                        continue;
                    LoadOptions load;
                    load.publishAt = t.publishAt;
                    load.subscribeAt = t.subscribeAt;
                    load.pairs = pairAddresses(options.pairs, t.routerId);
                    load.rate = rate;
                    load.duration = std::chrono::seconds(options.seconds);
                    load.payloadBytes = options.payload;
                    Measured m = measure(load, t.processes);
                    if (t.router) {
                        t.router->emptyLogs();
                        if (!t.router->running())
                            throw std::runtime_error("the router ended during the run");
                    }
                    t.overloadedInARow = clean(m.load) ? 0 : t.overloadedInARow + 1;
                    say(QStringLiteral("%1 %2/s: sent %3 received %4 p50 %5 p99 %6 p99.9 %7 us, cpu %8 (path %9) us/msg %10")
                            .arg(t.name, -7)
                            .arg(rateText(rate))
                            .arg(m.load.sent)
                            .arg(m.load.received)
                            .arg(fmt(m.load.p50Us))
                            .arg(fmt(m.load.p99Us))
                            .arg(fmt(m.load.p999Us))
                            .arg(fmt(m.cpuUsPerMessage[t.mainProcess], 2))
                            .arg(fmt(m.cpuTotalUs, 2))
                            .arg(m.load.problem));
                    rows.push_back({t.name, m, m.cpuUsPerMessage[t.mainProcess]});
                }
            }

            for (double rate : {1000.0, 10000.0}) {
                for (int round = 0; round < options.rounds; ++round) {
                    for (Topology& t : topologies) {
                        LoadOptions load;
                        load.publishAt = t.publishAt;
                        load.subscribeAt = t.subscribeAt;
                        load.pairs = pairAddresses(options.pairs, t.routerId);
                        load.rate = rate;
                        load.duration = std::chrono::seconds(options.roundSeconds);
                        load.payloadBytes = options.payload;
                        const LoadResult r = netbench::runLoad(load);
                        if (t.router)
                            t.router->emptyLogs();
                        say(QStringLiteral("round %1 %2 %3/s: p50 %4 p99 %5 p99.9 %6 us, lost %7")
                                .arg(round + 1)
                                .arg(t.name, -7)
                                .arg(rateText(rate))
                                .arg(fmt(r.p50Us))
                                .arg(fmt(r.p99Us))
                                .arg(fmt(r.p999Us))
                                .arg(r.lost));
                        rounds[rate][t.name].push_back(r);
                    }
                }
            }
        }

        std::optional<MemoryFigures> memory;
        if (options.routesPhase)
            memory = routePhase(options, password);
        QFile loadavg(QStringLiteral("/proc/loadavg"));
        loadavg.open(QIODevice::ReadOnly);
        report(options, rows, rounds, memory,
               header + QStringLiteral("; at the end %1").arg(QString::fromUtf8(loadavg.readAll()).section(' ', 0, 2)));
        return 0;
    } catch (const std::exception& error) {
        say(QStringLiteral("bench_network: %1").arg(QString::fromUtf8(error.what())));
        return 1;
    }
}
