// The router network side by side with mosquitto's own bridge, on loopback, in one run:
//   direct          publishers -> broker D -> subscribers                       (the floor)
//   bridge          publishers -> broker L =bridge=> broker M -> subscribers
//   bridge-nodelay  the same, the bridge's link with TCP_NODELAY                 (the anchor)
//   router          publishers -> broker L -> vardeck (slave L, master M) -> broker M ->
//   subscribers
// All brokers are the same mosquitto with the same settings; all topologies carry the same
// message texts. mosquitto gives TCP_NODELAY only to the connections it accepts, so its bridge
// link keeps Nagle's algorithm unless a small preloaded library sets the option when the bridge
// connects: that is the bridge a latency-minded user would run, and the one the router is held
// against. Rates are swept upwards, each rate run a few times with the topologies taking turns,
// so that what the rest of the machine does reaches all of them alike; then a flat-out run
// (publishers asking for more than any path carries); then latency rounds at a few rates for
// the latency each path adds to the direct one; then the router's memory per route and its
// forwarding cost with 1,000 and 100,000 routes, against mosquitto's memory per subscription.
//
// Addressing on the router path is what a client of a leaf router does for an addressee that
// sits on the upper broker: it sends to the router (topic "/MSG/<origin>/<router id>", the
// router's id learnt from its credential request) with the addressee as IDDestino; the router
// knows no route to it, so it goes up to the master as "/MSG/<origin>/<addressee>", where the
// addressee follows "/MSG/+/<its id>". On the other paths the publisher sends on
// "/MSG/<origin>/<addressee>" itself.
//
// Run with bench/network/run.sh. Options: --vardeck PATH (required) --out DIR --pairs N
// --seconds S --sweep-rounds N --rates R1,R2,... --flat-out RATE (0: none) --rounds N
// --round-seconds S --latency-rates R1,R2,... --routes N --payload BYTES
// --topologies direct,bridge,bridge-nodelay,router --skip-sweep --skip-routes.

#include <QCoreApplication>
#include <QDir>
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

std::vector<double> rateList(const QString& text)
{
    std::vector<double> rates;
    for (const QString& r : text.split(',', Qt::SkipEmptyParts))
        rates.push_back(r.toDouble());
    return rates;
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
        else if (a == "--rates")
            o.rates = rateList(value());
        else if (a == "--latency-rates")
            o.latencyRates = rateList(value());
        else if (a == "--flat-out")
            o.flatOutRate = value().toDouble();
        else
            throw std::runtime_error("unknown option " + a.toStdString());
    }
    for (const QString& t : o.topologies)
        if (!QStringList{kDirect, kBridge, kBridgeNodelay, kRouter}.contains(t))
            throw std::runtime_error("unknown topology " + t.toStdString());
    const bool needsRouter = o.routesPhase || (o.sweep && o.topologies.contains(kRouter));
    if (needsRouter && (o.vardeck.isEmpty() || !QFile::exists(o.vardeck)))
        throw std::runtime_error("--vardeck PATH: the router executable is needed");
    o.nodelayPreload =
        QDir(QCoreApplication::applicationDirPath()).filePath("bench_nodelay_preload.so");
    if (o.sweep && o.topologies.contains(kBridgeNodelay) && !QFile::exists(o.nodelayPreload))
        throw std::runtime_error("bench_nodelay_preload.so is not beside bench_network");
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

double mainCpu(const Topology& t, const Measured& m)
{
    const auto it = m.cpuUsPerMessage.find(t.mainProcess);
    return it != m.cpuUsPerMessage.end() ? it->second : 0;
}

// The runs of one rate and topology as one row: medians of the latencies and of the CPU
// times, message counts and losses summed.
Row combine(const Topology& t, const std::vector<Measured>& runs)
{
    Row row{t.name, {}, 0};
    LoadResult& r = row.m.load;
    std::vector<double> p50, p99, p999, achieved, delivered, path, main;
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
        delivered.push_back(m.load.deliveredRate);
        path.push_back(m.cpuTotalUs);
        main.push_back(mainCpu(t, m));
        for (const auto& [name, value] : m.cpuUsPerMessage)
            row.m.cpuUsPerMessage[name] += value / double(runs.size());
    }
    r.p50Us = median(p50);
    r.p99Us = median(p99);
    r.p999Us = median(p999);
    r.achievedRate = *std::min_element(achieved.begin(), achieved.end());
    r.deliveredRate = median(delivered);
    row.m.cpuTotalUs = median(path);
    row.mainCpuUs = median(main);
    return row;
}

// The topologies, their brokers and the router, started once for the whole sweep.
struct Paths {
    std::vector<std::unique_ptr<testsupport::MosquittoBroker>> brokers;
    std::unique_ptr<RouterProcess> router;
    std::vector<Topology> topologies;

    testsupport::MosquittoBroker& broker(const QString& password, const QString& extra = {},
                                         const QStringList& environment = {})
    {
        brokers.push_back(makeBroker(password, extra, environment));
        return *brokers.back();
    }
};

Paths startPaths(const Options& options, const QString& password)
{
    Paths p;
    const auto bridged = [&](const QString& name, const QStringList& environment) {
        auto& master = p.broker(password);
        auto& local = p.broker(password, bridgeConfig(master, password), environment);
        p.topologies.push_back(
            {name,
             endpointOf(local, password),
             endpointOf(master, password),
             {},
             {{QStringLiteral("L (bridge)"), local.pid()}, {QStringLiteral("M"), master.pid()}},
             QStringLiteral("L (bridge)")});
    };
    for (const QString& name : options.topologies) {
        if (name == kDirect) {
            auto& d = p.broker(password);
            p.topologies.push_back({name,
                                    endpointOf(d, password),
                                    endpointOf(d, password),
                                    {},
                                    {{QStringLiteral("D"), d.pid()}},
                                    QStringLiteral("D")});
        } else if (name == kBridge) {
            bridged(name, {});
        } else if (name == kBridgeNodelay) {
            bridged(name, {QStringLiteral("LD_PRELOAD=") + options.nodelayPreload});
        } else if (name == kRouter) {
            auto& master = p.broker(password);
            auto& local = p.broker(password);
            p.router = std::make_unique<RouterProcess>(options.vardeck, endpointOf(local, password),
                                                       endpointOf(master, password));
            const QString routerId = startRouterAndLearnId(*p.router, endpointOf(local, password));
            say(QStringLiteral("router %1 (pid %2)").arg(routerId).arg(p.router->pid()));
            p.topologies.push_back({name,
                                    endpointOf(local, password),
                                    endpointOf(master, password),
                                    routerId,
                                    {{QStringLiteral("L"), local.pid()},
                                     {QStringLiteral("router"), p.router->pid()},
                                     {QStringLiteral("M"), master.pid()}},
                                    QStringLiteral("router"),
                                    p.router.get()});
        }
    }
    return p;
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

        Results results;
        if (options.sweep) {
            Paths paths = startPaths(options, password);
            const auto run = [&](Topology& t, double rate, int seconds) {
                Measured m = measure(loadFor(options, t, rate, seconds), t.processes);
                if (t.router) {
                    t.router->emptyLogs();
                    if (!t.router->running())
                        throw std::runtime_error("the router ended during the run");
                }
                return m;
            };
            const auto progress = [](const Topology& t, const QString& what, const Measured& m) {
                say(QStringLiteral("%1 %2: sent %3 received %4 p50 %5 p99 %6 p99.9 %7 us, cpu %8 "
                                   "(path %9) us/msg %10")
                        .arg(t.name, -14)
                        .arg(what)
                        .arg(m.load.sent)
                        .arg(m.load.received)
                        .arg(fmt(m.load.p50Us))
                        .arg(fmt(m.load.p99Us))
                        .arg(fmt(m.load.p999Us))
                        .arg(fmt(mainCpu(t, m), 2))
                        .arg(fmt(m.cpuTotalUs, 2))
                        .arg(m.load.problem));
            };

            for (double rate : options.rates) {
                std::map<QString, std::vector<Measured>> runs;
                for (int round = 0; round < options.sweepRounds; ++round) {
                    for (Topology& t : paths.topologies) {
                        // A path that stopped carrying the load is spared the higher rates,
                        // except those its CPU is compared at.
                        const bool cpuGoalRate =
                            std::any_of(std::begin(kCpuGoals), std::end(kCpuGoals),
                                        [rate](const CpuGoal& g) { return g.rate == rate; });
                        if (t.overloadedInARow >= 2 && !cpuGoalRate)
                            continue;
                        const Measured m = run(t, rate, options.seconds);
                        progress(t, rateText(rate) + "/s", m);
                        runs[t.name].push_back(m);
                    }
                }
                for (Topology& t : paths.topologies) {
                    if (!runs.count(t.name))
                        continue;
                    results.rows.push_back(combine(t, runs[t.name]));
                    t.overloadedInARow =
                        carried(results.rows.back().m.load) ? 0 : t.overloadedInARow + 1;
                }
            }

            if (options.flatOutRate > 0) {
                std::map<QString, std::vector<Measured>> runs;
                for (int round = 0; round < options.sweepRounds; ++round)
                    for (Topology& t : paths.topologies) {
                        const Measured m = run(t, options.flatOutRate, options.seconds);
                        progress(t, QStringLiteral("flat out"), m);
                        runs[t.name].push_back(m);
                    }
                for (const Topology& t : paths.topologies)
                    results.flatOut.push_back(combine(t, runs[t.name]));
            }

            for (double rate : options.latencyRates) {
                for (int round = 0; round < options.rounds; ++round) {
                    for (Topology& t : paths.topologies) {
                        const LoadResult r = run(t, rate, options.roundSeconds).load;
                        say(QStringLiteral("round %1 %2 %3/s: p50 %4 p99 %5 p99.9 %6 us, lost %7")
                                .arg(round + 1)
                                .arg(t.name, -14)
                                .arg(rateText(rate))
                                .arg(fmt(r.p50Us))
                                .arg(fmt(r.p99Us))
                                .arg(fmt(r.p999Us))
                                .arg(r.lost));
                        results.rounds[rate][t.name].push_back(r);
                    }
                }
            }
        }

        if (options.routesPhase)
            results.memory = routePhase(options, password);
        QFile loadavg(QStringLiteral("/proc/loadavg"));
        loadavg.open(QIODevice::ReadOnly);
        report(options, results,
               header + QStringLiteral("; at the end %1")
                            .arg(QString::fromUtf8(loadavg.readAll()).section(' ', 0, 2)));
        return 0;
    } catch (const std::exception& error) {
        say(QStringLiteral("bench_network: %1").arg(QString::fromUtf8(error.what())));
        return 1;
    }
}
