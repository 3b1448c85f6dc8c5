#pragma once

// The benchmark's table: every run, the throughput each path carries and still delivers flat
// out, the latency it adds, the CPU it spends per message and the memory per route, the router
// set against the anchor (the bridge with TCP_NODELAY on its link) goal by goal; also written
// as text and CSV.

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "bench/network/BenchSetup.h"
#include "bench/network/RoutePhase.h"

namespace netbench {

// One rate of one topology: the median of its runs (loss and message counts summed).
struct Row {
    QString topology;
    Measured m;
    double mainCpuUs = 0;  // the router, the bridging broker, or the lone broker
};

// Latency rounds: per rate, per topology, one result per round, the rounds of the topologies
// taking turns so that a change in the machine's background load reaches all alike.
using Rounds = std::map<double, std::map<QString, std::vector<LoadResult>>>;

struct Results {
    std::vector<Row> rows;  // the sweep, rate by rate
    std::vector<Row> flatOut;
    Rounds rounds;
    std::optional<MemoryFigures> memory;
};

// A rate is carried when every message arrives, the publishers kept the pace and no backlog
// builds up (p99 under 100 ms).
bool carried(const LoadResult& r);
double median(std::vector<double> values);
QString fmt(double value, int decimals = 1);
QString rateText(double rate);

void report(const Options& options, const Results& results, const QString& header);

}  // namespace netbench
