#include "bench/network/Report.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace netbench {

namespace {

double lossPercent(const LoadResult& r)
{
    return r.sent > 0 ? 100.0 * double(r.lost) / double(r.sent) : 0;
}

const Row* find(const std::vector<Row>& rows, const QString& topology, double rate)
{
    for (const Row& row : rows)
        if (row.topology == topology && row.m.load.targetRate == rate)
            return &row;
    return nullptr;
}

}  // namespace

QString fmt(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString rateText(double rate)
{
    return QLocale::c().toString(qint64(rate));
}

// QoS 0 publishers and the router buffer what they cannot hand on yet, so an overload shows
// first as latency that climbs through the run (into seconds), and as loss only once a broker's
// queue for a slow connection overflows; a p99 under 100 ms tells a carried rate from that.
constexpr double kCarriedP99Us = 100'000;

bool carried(const LoadResult& r)
{
    return r.ready && r.lost == 0 && r.duplicates == 0 && r.achievedRate >= 0.98 * r.targetRate &&
           r.p99Us < kCarriedP99Us;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const Options& options, const std::vector<Row>& rows, const Rounds& rounds,
            const std::optional<MemoryFigures>& memory, const QString& header)
{
    QString text;
    QTextStream out(&text);
    out << header << "\n\n";

    if (!rows.empty()) {
        out << "Every rate: medians of its runs (latency in us from publish to receive; CPU in us "
               "per delivered\n"
               "message, of the compared process and of the whole path); the loss summed over the "
               "runs\n";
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
        out << "Throughput: highest rate carried (every message delivered, the pace kept, p99 "
               "under 100 ms)\n";
        for (const QString& topology :
             {QStringLiteral("direct"), QStringLiteral("bridge"), QStringLiteral("router")}) {
            double best = 0;
            QStringList above;
            for (const Row& row : rows) {
                if (row.topology != topology)
                    continue;
                if (carried(row.m.load) && above.isEmpty())
                    best = row.m.load.targetRate;
                else if (!carried(row.m.load))
                    above << QStringLiteral("%1: %2").arg(
                        rateText(row.m.load.targetRate),
                        row.m.load.ready ? fmt(lossPercent(row.m.load), 2) + "% lost, p99 " +
                                               fmt(row.m.load.p99Us / 1000, 0) + " ms"
                                         : QStringLiteral("no path"));
            }
            zeroLoss[topology] = best;
            out << QStringLiteral("  %1 %2 msg/s   above it: %3\n")
                       .arg(topology, -7)
                       .arg(rateText(best), 8)
                       .arg(above.isEmpty() ? QStringLiteral("carried up to the highest rate tried")
                                            : above.join("; "));
        }
        if (zeroLoss["bridge"] > 0)
            out << QStringLiteral("  router / bridge: x%1   (goal >= 1.00)\n")
                       .arg(fmt(zeroLoss["router"] / zeroLoss["bridge"], 2));
        out << "\n";

        out << QStringLiteral(
                   "Added latency: the path's percentile minus the direct path's, round by round "
                   "(%1 rounds of\n"
                   "%2 s, the topologies taking turns), median over the rounds and the range of "
                   "the p99 (us)\n")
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
                out << QStringLiteral(
                           "  %1 msg/s p99 added, router / bridge: x%2   (goal <= 1.50)\n")
                           .arg(rateText(rate), 6)
                           .arg(fmt(p99Added["router"] / p99Added["bridge"], 2));
        }
        out << "\n";

        out << "CPU time per delivered message, at 10,000 msg/s (us)\n";
        for (const QString& topology :
             {QStringLiteral("direct"), QStringLiteral("bridge"), QStringLiteral("router")}) {
            const Row* row = find(rows, topology, 10000);
            if (!row)
                continue;
            QStringList parts;
            for (const auto& [name, value] : row->m.cpuUsPerMessage)
                parts << QStringLiteral("%1 %2").arg(name, fmt(value, 2));
            out << QStringLiteral("  %1 %2   (path total %3)\n")
                       .arg(topology, -7)
                       .arg(parts.join(", "))
                       .arg(fmt(row->m.cpuTotalUs, 2));
        }
        const Row* bridge10k = find(rows, "bridge", 10000);
        const Row* router10k = find(rows, "router", 10000);
        if (bridge10k && router10k) {
            const double bridgeCpu = bridge10k->m.cpuUsPerMessage.at("L (bridge)");
            const double routerCpu = router10k->m.cpuUsPerMessage.at("router");
            out << QStringLiteral("  router process / bridging broker: x%1\n")
                       .arg(fmt(routerCpu / bridgeCpu, 2));
        }
        out << "\n";
    }

    if (memory) {
        const MemoryFigures& f = *memory;
        const double perRoute = double(f.routerAfter - f.routerBase) / double(f.routes);
        const double perSubscription =
            double(f.brokerAfter - f.brokerBase) / double(f.subscriptions);
        out << "Memory\n";
        out << QStringLiteral(
                   "  router: resident %1 KiB before, %2 KiB after %3 announcements: %4 bytes per "
                   "route   (goal <= 1024)\n")
                   .arg(f.routerBase / 1024)
                   .arg(f.routerAfter / 1024)
                   .arg(rateText(f.routes))
                   .arg(fmt(perRoute, 0));
        out << QStringLiteral(
                   "  mosquitto: resident %1 KiB before, %2 KiB after %3 subscriptions: %4 bytes "
                   "per subscription\n")
                   .arg(f.brokerBase / 1024)
                   .arg(f.brokerAfter / 1024)
                   .arg(rateText(f.subscriptions))
                   .arg(fmt(perSubscription, 0));
        out << QStringLiteral("  router / mosquitto: x%1\n\n")
                   .arg(fmt(perRoute / perSubscription, 2));
        out << "Forwarding cost against the size of the route table, at 10,000 msg/s\n";
        const auto line = [&](const QString& label, const Measured& m) {
            out << QStringLiteral(
                       "  %1  router CPU %2 us/message  p50 %3 us  p99 %4 us  loss %5%\n")
                       .arg(label, -14)
                       .arg(fmt(m.cpuTotalUs, 2))
                       .arg(fmt(m.load.p50Us))
                       .arg(fmt(m.load.p99Us))
                       .arg(fmt(lossPercent(m.load), 3));
        };
        line(QStringLiteral("1,000 routes"), f.forward1k);
        line(rateText(f.routes) + QStringLiteral(" routes"), f.forwardMany);
        if (f.forward1k.cpuTotalUs > 0)
            out << QStringLiteral("  ratio: x%1   (goal: flat)\n")
                       .arg(fmt(f.forwardMany.cpuTotalUs / f.forward1k.cpuTotalUs, 2));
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
            c << "topology,rate,achieved,sent,received,lost,p50_us,p99_us,p999_us,max_us,cpu_path_"
                 "us\n";
            for (const Row& row : rows) {
                const LoadResult& r = row.m.load;
                c << row.topology << ',' << qint64(r.targetRate) << ',' << qint64(r.achievedRate)
                  << ',' << r.sent << ',' << r.received << ',' << (r.ready ? r.lost : -1) << ','
                  << fmt(r.p50Us) << ',' << fmt(r.p99Us) << ',' << fmt(r.p999Us) << ','
                  << fmt(r.maxUs) << ',' << fmt(row.m.cpuTotalUs, 3) << '\n';
            }
        }
    }
}

}  // namespace netbench
