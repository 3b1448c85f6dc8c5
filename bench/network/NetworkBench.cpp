// The router network side by side with mosquitto's own bridge, on loopback, in one run:
//   direct  publishers -> broker D -> subscribers                       (the floor)
//   bridge  publishers -> broker L =bridge=> broker M -> subscribers
//   router  publishers -> broker L -> vardeck (slave L, master M) -> broker M -> subscribers
// All brokers are the same mosquitto with the same settings; all topologies carry the same
// message texts. Rates are swept upwards, each rate run a few times with the topologies taking
// turns, so that what the rest of the machine does reaches all three alike; then rounds at
// 1,000 and 10,000 msg/s for the latency each path adds; then the router's memory per route and
// its forwarding cost with 1,000 and 100,000 routes, against mosquitto's memory per
// subscription.
//
// Addressing on the router path is what a client of a leaf router does for an addressee that
// sits on the upper broker: it sends to the router (topic "/MSG/<origin>/<router id>", the
// router's id learnt from its credential request) with the addressee as IDDestino; the router
// knows no route to it, so it goes up to the master as "/MSG/<origin>/<addressee>", where the
// addressee follows "/MSG/+/<its id>". On the bridge and direct paths the publisher sends on
// "/MSG/<origin>/<addressee>" itself.
//
// Run with bench/network/run.sh. Options: --vardeck PATH (required) --out DIR --pairs N
// --seconds S --sweep-rounds N --rates R1,R2,... --rounds N --round-seconds S --routes N
// --payload BYTES --topologies direct,bridge,router --skip-sweep --skip-routes.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

#include "bench/network/BenchSetup.h"
#include "bench/network/Report.h"
#include "bench/network/RoutePhase.h"

using namespace netbench;

namespace {

struct Topology {
    QString name;
    Endpoint publishAt, subscribeAt;
    QString routerId;
    std::map<QString, qint64> processes;  // the processes of the path, by role
    QString mainProcess;                  // the one compared: the router, or the bridging broker
    RouterProcess* router = nullptr;
    int overloadedInARow = 0;
};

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
        else if (a == "--sweep-rounds")
            o.sweepRounds = value().toInt();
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
    const bool needsRouter =
        o.routesPhase || (o.sweep && o.topologies.contains(QStringLiteral("router")));
    if (needsRouter && (o.vardeck.isEmpty() || !QFile::exists(o.vardeck)))
        throw std::runtime_error("--vardeck PATH: the router executable is needed");
    if (o.pairs < 1 || o.seconds < 1 || o.sweepRounds < 1 || o.rounds < 1 || o.roundSeconds < 1 ||
        o.routes < 1000)
        throw std::runtime_error(
            "--pairs, --seconds and the rounds must be positive, --routes at least 1000");
    return o;
}

QString machineLine()
{
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    loadavg.open(QIODevice::ReadOnly);
    QProcess version;
    version.start(QStringLiteral("mosquitto"), {QStringLiteral("-h")});
    version.waitForFinished(5000);
    const QString mosquitto =
        QString::fromUtf8(version.readAllStandardOutput()).section('\n', 0, 0).trimmed();
    return QStringLiteral("%1; %2 CPUs; load average %3")
        .arg(mosquitto)
        .arg(QThread::idealThreadCount())
        .arg(QString::fromUtf8(loadavg.readAll()).section(' ', 0, 2));
}

LoadOptions loadFor(const Options& options, const Topology& t, double rate, int seconds)
{
    LoadOptions load;
    load.publishAt = t.publishAt;
    load.subscribeAt = t.subscribeAt;
    load.pairs = pairAddresses(options.pairs, t.routerId);
    load.rate = rate;
    load.duration = std::chrono::seconds(seconds);
    load.payloadBytes = options.payload;
    return load;
}

// The runs of one rate and topology as one row: medians of the latencies and of the CPU
// times, message counts and losses summed.
Row combine(const Topology& t, const std::vector<Measured>& runs)
{
    Row row{t.name, {}, 0};
    LoadResult& r = row.m.load;
    std::vector<double> p50, p99, p999, achieved, path, main;
    for (const Measured& m : runs) {
        r.targetRate = m.load.targetRate;
        r.sent += m.load.sent;
        r.received += m.load.received;
        r.lost += m.load.lost;
        r.duplicates += m.load.duplicates;
        r.reordered += m.load.reordered;
        r.maxUs = std::max(r.maxUs, m.load.maxUs);
        r.ready = r.ready && m.load.ready;
        if (r.problem.isEmpty())
            r.problem = m.load.problem;
        p50.push_back(m.load.p50Us);
        p99.push_back(m.load.p99Us);
        p999.push_back(m.load.p999Us);
        achieved.push_back(m.load.achievedRate);
        path.push_back(m.cpuTotalUs);
        main.push_back(m.cpuUsPerMessage.count(t.mainProcess) ? m.cpuUsPerMessage.at(t.mainProcess)
                                                              : 0);
        for (const auto& [name, value] : m.cpuUsPerMessage)
            row.m.cpuUsPerMessage[name] += value / double(runs.size());
    }
    r.p50Us = median(p50);
    r.p99Us = median(p99);
    r.p999Us = median(p999);
    r.achievedRate = *std::min_element(achieved.begin(), achieved.end());
    row.m.cpuTotalUs = median(path);
    row.mainCpuUs = median(main);
    return row;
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
        const QString header = QStringLiteral(
                                   "Router network against mosquitto's bridge, on loopback: %1 "
                                   "pairs, %2 runs of %3 s per rate, "
                                   "%4-byte message texts, QoS 0\n%5")
                                   .arg(options.pairs)
                                   .arg(options.sweepRounds)
                                   .arg(options.seconds)
                                   .arg(options.payload)
                                   .arg(machineLine());
        say(header);

        std::vector<Row> rows;
        Rounds rounds;
        if (options.sweep) {
            auto d = makeBroker(password);
            auto mb = makeBroker(password);
            auto lb = makeBroker(password, bridgeConfig(*mb, password));
            auto mr = makeBroker(password);
            auto lr = makeBroker(password);
            std::unique_ptr<RouterProcess> router;
            std::vector<Topology> topologies;
            if (options.topologies.contains(QStringLiteral("direct")))
                topologies.push_back({QStringLiteral("direct"),
                                      endpointOf(*d, password),
                                      endpointOf(*d, password),
                                      {},
                                      {{QStringLiteral("D"), d->pid()}},
                                      QStringLiteral("D")});
            if (options.topologies.contains(QStringLiteral("bridge")))
                topologies.push_back(
                    {QStringLiteral("bridge"),
                     endpointOf(*lb, password),
                     endpointOf(*mb, password),
                     {},
                     {{QStringLiteral("L (bridge)"), lb->pid()}, {QStringLiteral("M"), mb->pid()}},
                     QStringLiteral("L (bridge)")});
            if (options.topologies.contains(QStringLiteral("router"))) {
                router = std::make_unique<RouterProcess>(options.vardeck, endpointOf(*lr, password),
                                                         endpointOf(*mr, password));
                const QString routerId = startRouterAndLearnId(*router, endpointOf(*lr, password));
                say(QStringLiteral("router %1 (pid %2)").arg(routerId).arg(router->pid()));
                topologies.push_back({QStringLiteral("router"),
                                      endpointOf(*lr, password),
                                      endpointOf(*mr, password),
                                      routerId,
                                      {{QStringLiteral("L"), lr->pid()},
                                       {QStringLiteral("router"), router->pid()},
                                       {QStringLiteral("M"), mr->pid()}},
                                      QStringLiteral("router"),
                                      router.get()});
            }
            const auto run = [&](Topology& t, double rate, int seconds) {
                Measured m = measure(loadFor(options, t, rate, seconds), t.processes);
                if (t.router) {
                    t.router->emptyLogs();
                    if (!t.router->running())
                        throw std::runtime_error("the router ended during the run");
                }
                return m;
            };

            for (double rate : options.rates) {
                std::map<QString, std::vector<Measured>> runs;
                for (int round = 0; round < options.sweepRounds; ++round) {
                    for (Topology& t : topologies) {
                        if (t.overloadedInARow >= 2)
                            continue;
                        const Measured m = run(t, rate, options.seconds);
                        say(QStringLiteral("%1 %2/s: sent %3 received %4 p50 %5 p99 %6 p99.9 %7 "
                                           "us, cpu %8 (path %9) us/msg %10")
                                .arg(t.name, -7)
                                .arg(rateText(rate))
                                .arg(m.load.sent)
                                .arg(m.load.received)
                                .arg(fmt(m.load.p50Us))
                                .arg(fmt(m.load.p99Us))
                                .arg(fmt(m.load.p999Us))
                                .arg(fmt(m.cpuUsPerMessage.count(t.mainProcess)
                                             ? m.cpuUsPerMessage.at(t.mainProcess)
                                             : 0,
                                         2))
                                .arg(fmt(m.cpuTotalUs, 2))
                                .arg(m.load.problem));
                        runs[t.name].push_back(m);
                    }
                }
                for (Topology& t : topologies) {
                    if (!runs.count(t.name))
                        continue;
                    rows.push_back(combine(t, runs[t.name]));
                    t.overloadedInARow = carried(rows.back().m.load) ? 0 : t.overloadedInARow + 1;
                }
            }

            for (double rate : {1000.0, 10000.0}) {
                for (int round = 0; round < options.rounds; ++round) {
                    for (Topology& t : topologies) {
                        const LoadResult r = run(t, rate, options.roundSeconds).load;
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
               header + QStringLiteral("; at the end %1")
                            .arg(QString::fromUtf8(loadavg.readAll()).section(' ', 0, 2)));
        return 0;
    } catch (const std::exception& error) {
        say(QStringLiteral("bench_network: %1").arg(QString::fromUtf8(error.what())));
        return 1;
    }
}
