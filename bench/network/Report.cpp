/*
 * Turns the finished measurements into the text report and a CSV table. The small helpers at the
 * top decide what counts as a carried rate and how figures are rounded, and the report then works
 * through the sweep, flat-out run, latency rounds, CPU comparison and memory phase, leaving out a
 * section that has no data. Each section prints its rows and then hands its per-topology figures
 * to one shared collector, which prints the ratio at that spot and keeps a verdict line for the
 * closing summary. The text is built in memory first, so the console and the file get the same
 * content.
 */
#include "bench/network/Report.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace netbench {

namespace {

// Loss as a share of what was sent: 5 lost of 2,000 sent gives 0.25. With nothing sent it gives 0,
// so callers check the ready flag first where 0 would read as a perfect run.
double lossPercent(const LoadResult& r)
{
    return r.sent > 0 ? 100.0 * double(r.lost) / double(r.sent) : 0;
}

// The rate is compared exactly, so a row matches only when its target is the very value asked for,
// not one close to it. The result points into the given vector and lasts only as long as that
// vector is left unchanged.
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

// The fraction is cut off, not rounded: 2500.9 reads as 2500. The C locale keeps the text the same
// whatever the machine's language settings.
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
    // On a combined row the losses and duplicates are sums and the achieved rate is the lowest of
    // the runs, so one lost message or one slow run is enough to fail the rate. At a target of
    // 10,000 the publishers must have reached at least 9,800. Reordered messages do not count
    // against it.
    return r.ready && r.lost == 0 && r.duplicates == 0 && r.achievedRate >= 0.98 * r.targetRate &&
           r.p99Us < kCarriedP99Us;
}

// Takes its own copy, because sorting would otherwise disturb the caller's round-by-round order.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An even count has no middle value, so the two around the middle are averaged: 1, 3, 5, 9
    // gives (3 + 5) / 2 = 4.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

namespace {

// An anchor of 0 stands for a topology that was not measured or carried nothing, and an added
// latency can even be negative; neither gives a meaningful ratio.
QString ratioText(double value, double anchor)
{
    return anchor > 0 ? QStringLiteral("x") + fmt(value / anchor, 2) : QStringLiteral("n/a");
}

// "met" or "not met" of a goal that holds the router's figure against the anchor's.
QString verdict(double router, double anchor, double limit, bool atMost)
{
    // The same guard as in ratioText, so the printed ratio and its verdict read n/a together.
    if (anchor <= 0)
        return QStringLiteral("n/a");
    const double ratio = router / anchor;
    // The limit itself passes in both directions: with a limit of 1.5 at most, 150 against 100 is
    // met and 151 is not.
    return (atMost ? ratio <= limit : ratio >= limit) ? QStringLiteral("met")
                                                      : QStringLiteral("not met");
}

// The goals: each the router's figure against the anchor's, printed in its section beside the
// plain bridge's ratio, and kept for the summary at the end.
class Goals {
public:
    explicit Goals(QTextStream& out) : out_(out) {}

    // Prints at the stream's current position, so call it after the section's own rows are
    // written. The figures are keyed by topology name, and a topology without an entry counts as
    // 0.
    void add(const QString& what, const std::map<QString, double>& figures, double limit,
             bool atMost)
    {
        const auto figure = [&](const QString& topology) {
            const auto it = figures.find(topology);
            return it != figures.end() ? it->second : 0.0;
        };
        const double router = figure(kRouter), anchor = figure(kAnchor);
        const QString goal = QStringLiteral("%1 %2").arg(atMost ? "<=" : ">=", fmt(limit, 2));
        out_ << QStringLiteral("  %1, router / %2: %3, router / bridge: %4   (goal %5)\n")
                    .arg(what, kAnchor, ratioText(router, anchor),
                         ratioText(router, figure(kBridge)), goal);
        lines_ << QStringLiteral("%1 %2 x: %3 (%4)")
                      .arg(what, goal, ratioText(router, anchor),
                           verdict(router, anchor, limit, atMost));
    }
    const QStringList& lines() const { return lines_; }

private:
    // Only a reference: the stream must outlive this object.
    QTextStream& out_;
    QStringList lines_;
};

// The heading and the rows use the same field widths and must be changed together. A negative
// width aligns to the left.
void writeRows(QTextStream& out, const std::vector<Row>& rows)
{
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
               .arg("topology", -15)
               .arg("rate", 8)
               .arg("achieved", 9)
               .arg("loss %", 8)
               .arg("p50", 8)
               .arg("p99", 9)
               .arg("p99.9", 9)
               .arg("cpu main", 9)
               .arg("cpu path", 9);
    for (const Row& row : rows) {
        const LoadResult& r = row.m.load;
        // A path that never passed its warm-up has no loss figure worth showing.
        const QString lossText = r.ready ? fmt(lossPercent(r), 3) : QStringLiteral("n/a");
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                   .arg(row.topology, -15)
                   .arg(rateText(r.targetRate), 8)
                   .arg(rateText(r.achievedRate), 9)
                   .arg(lossText, 8)
                   .arg(fmt(r.p50Us), 8)
                   .arg(fmt(r.p99Us), 9)
                   .arg(fmt(r.p999Us), 9)
                   .arg(fmt(row.mainCpuUs, 2), 9)
                   .arg(fmt(row.m.cpuTotalUs, 2), 9);
        if (!r.problem.isEmpty())
            out << "          " << r.problem << "\n";
    }
}

}  // namespace

void report(const Options& options, const Results& results, const QString& header)
{
    const std::vector<Row>& rows = results.rows;
    QString text;
    QTextStream out(&text);
    Goals goals(out);
    out << header << "\n\n";

    if (!rows.empty()) {
        out << "Every rate: medians of its runs (latency in us from publish to receive; CPU in us "
               "per delivered\n"
               "message, of the compared process and of the whole path); the loss summed over the "
               "runs\n";
        writeRows(out, rows);
        out << "\n";

        std::map<QString, double> zeroLoss;
        out << "Zero-loss rate: highest rate carried (every message delivered, the pace kept, p99 "
               "under 100 ms)\n";
        for (const QString& topology : options.topologies) {
            double best = 0;
            QStringList above;
            for (const Row& row : rows) {
                if (row.topology != topology)
                    continue;
                // The first rate that fails fixes the result, so the rows have to come in rising
                // order of rate. With 10,000 carried, 20,000 failed and 50,000 carried, the result
                // stays 10,000, since a later success may be luck.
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
                       .arg(topology, -15)
                       .arg(rateText(best), 8)
                       .arg(above.isEmpty() ? QStringLiteral("carried up to the highest rate tried")
                                            : above.join("; "));
        }
        // The false asks for at least the limit: the router has to carry no less than the anchor.
        goals.add(QStringLiteral("zero-loss rate"), zeroLoss, 1.0, false);
        out << "\n";
    }

    if (!results.flatOut.empty()) {
        std::map<QString, double> delivered;
        out << QStringLiteral(
                   "Flat out: publishers asking for %1 msg/s, more than any path carries; what "
                   "each path delivers\n")
                   .arg(rateText(options.flatOutRate));
        for (const Row& row : results.flatOut) {
            const LoadResult& r = row.m.load;
            delivered[row.topology] = r.deliveredRate;
            // Whether the compared process itself was saturated, or the machine.
            const QString process = row.topology == kDirect   ? QStringLiteral("broker")
                                    : row.topology == kRouter ? QStringLiteral("router")
                                                              : QStringLiteral("bridging broker");
            // The CPU share is microseconds per message times messages per second, divided by 1e6
            // for a fraction and multiplied by 100 for percent, hence 1e4. For example, 20 us at
            // 40,000 msg/s is 800,000 us each second, or 80%. A process with several busy threads
            // can exceed 100%.
            out << QStringLiteral(
                       "  %1 sent %2 msg/s, delivered %3 msg/s, lost %4%, p50 %5 ms, "
                       "cpu path %6 us/msg, %7 %8% of a CPU\n")
                       .arg(row.topology, -15)
                       .arg(rateText(r.achievedRate), 7)
                       .arg(rateText(r.deliveredRate), 7)
                       .arg(fmt(lossPercent(r), 2), 6)
                       .arg(fmt(r.p50Us / 1000, 0))
                       .arg(fmt(row.m.cpuTotalUs, 2))
                       .arg(process)
                       .arg(fmt(row.mainCpuUs * r.deliveredRate / 1e4, 0));
        }
        goals.add(QStringLiteral("flat-out delivery"), delivered, 1.0, false);
        out << "\n";
    }

    if (!results.rounds.empty()) {
        out << QStringLiteral(
                   "Added latency: the path's percentile minus the direct path's, round by round "
                   "(%1 rounds of\n"
                   "%2 s, the topologies taking turns), median over the rounds and the range of "
                   "the p50 (us)\n")
                   .arg(options.rounds)
                   .arg(options.roundSeconds);
        for (const auto& [rate, byTopology] : results.rounds) {
            // Added latency is defined against the direct path, so a rate without direct rounds
            // has nothing to subtract and is skipped.
            const auto direct = byTopology.find(kDirect);
            if (direct == byTopology.end())
                continue;
            std::map<QString, double> p50Added;
            for (const QString& topology : options.topologies) {
                const auto it = byTopology.find(topology);
                if (topology == kDirect || it == byTopology.end())
                    continue;
                std::vector<double> p50, p99, p999;
                // Round i is set against direct round i because the two ran close together and
                // shared the machine's state. Path p50s of 180, 200, 190 against 100, 130, 100 add
                // 80, 70, 90, with a median of 80; subtracting the two medians would give 90 and
                // let the disturbed round in.
                for (size_t i = 0; i < it->second.size() && i < direct->second.size(); ++i) {
                    const LoadResult& r = it->second[i];
                    const LoadResult& d = direct->second[i];
                    p50.push_back(r.p50Us - d.p50Us);
                    p99.push_back(r.p99Us - d.p99Us);
                    p999.push_back(r.p999Us - d.p999Us);
                }
                p50Added[topology] = median(p50);
                out << QStringLiteral("  %1 msg/s %2  p50 %3  p99 %4  p99.9 %5   (p50 %6 .. %7)\n")
                           .arg(rateText(rate), 6)
                           .arg(topology, -15)
                           .arg(fmt(median(p50)), 8)
                           .arg(fmt(median(p99)), 8)
                           .arg(fmt(median(p999)), 8)
                           .arg(fmt(*std::min_element(p50.begin(), p50.end())))
                           .arg(fmt(*std::max_element(p50.begin(), p50.end())));
            }
            goals.add(rateText(rate) + QStringLiteral(" msg/s, median added latency"), p50Added,
                      1.5, true);
        }
        out << "\n";
    }

    // Shown only when the router has a sweep row at one of the goal rates.
    if (std::any_of(std::begin(kCpuGoals), std::end(kCpuGoals),
                    [&](const CpuGoal& g) { return find(rows, kRouter, g.rate) != nullptr; })) {
        out << "CPU time per delivered message over the whole path (us)\n";
        for (const CpuGoal& goal : kCpuGoals) {
            std::map<QString, double> path;
            for (const QString& topology : options.topologies) {
                const Row* row = find(rows, topology, goal.rate);
                if (!row)
                    continue;
                QStringList parts;
                for (const auto& [name, value] : row->m.cpuUsPerMessage)
                    parts << QStringLiteral("%1 %2").arg(name, fmt(value, 2));
                path[topology] = row->m.cpuTotalUs;
                out << QStringLiteral("  %1 msg/s %2 %3   (path %4)\n")
                           .arg(rateText(goal.rate), 6)
                           .arg(topology, -15)
                           .arg(parts.join(", "))
                           .arg(fmt(row->m.cpuTotalUs, 2));
            }
            if (!path.count(kRouter) || !path.count(kAnchor))
                continue;
            // Here goal.atMost is the numeric limit on the ratio, while the final true sets the
            // direction.
            goals.add(rateText(goal.rate) + QStringLiteral(" msg/s, CPU per message over the path"),
                      path, goal.atMost, true);
        }
        out << "\n";
    }

    if (results.memory) {
        const MemoryFigures& f = *results.memory;
        // Only the growth is divided, so what the process held before the first route is left out:
        // 51,200,000 bytes more over 100,000 routes is 512 per route. This goal is printed in
        // place and does not reach the summary.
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
            out << QStringLiteral("  ratio: x%1   (goal: flat)\n\n")
                       .arg(fmt(f.forwardMany.cpuTotalUs / f.forward1k.cpuTotalUs, 2));
    }

    if (!goals.lines().isEmpty())
        out << QStringLiteral("Goals, the router against %1\n  ").arg(kAnchor)
            << goals.lines().join(QStringLiteral("\n  ")) << "\n";

    // The text goes through "%s" because it contains percent signs that printf would otherwise
    // take for conversions. Printing comes before the files, so the result is on screen whatever
    // happens to them.
    std::printf("%s", qPrintable(text));
    std::fflush(stdout);
    if (options.out.isEmpty())
        return;
    QDir().mkpath(options.out);
    QFile file(QDir(options.out).filePath(QStringLiteral("network.txt")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
    QFile csv(QDir(options.out).filePath(QStringLiteral("network.csv")));
    // The emptiness test stands before the open, which truncates: a run with only the route phase
    // leaves an existing network.csv as it was.
    if ((rows.empty() && results.flatOut.empty()) ||
        !csv.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream c(&csv);
    c << "run,topology,rate,achieved,delivered,sent,received,lost,p50_us,p99_us,p999_us,max_us,"
         "cpu_path_us\n";
    const auto csvRows = [&](const char* run, const std::vector<Row>& list) {
        for (const Row& row : list) {
            const LoadResult& r = row.m.load;
            // A lost value of -1 marks a path that was not ready, to tell it from a run that lost
            // nothing. Rates are written as whole numbers.
            c << run << ',' << row.topology << ',' << qint64(r.targetRate) << ','
              << qint64(r.achievedRate) << ',' << qint64(r.deliveredRate) << ',' << r.sent << ','
              << r.received << ',' << (r.ready ? r.lost : -1) << ',' << fmt(r.p50Us) << ','
              << fmt(r.p99Us) << ',' << fmt(r.p999Us) << ',' << fmt(r.maxUs) << ','
              << fmt(row.m.cpuTotalUs, 3) << '\n';
        }
    };
    csvRows("sweep", rows);
    csvRows("flat-out", results.flatOut);
}

}  // namespace netbench
