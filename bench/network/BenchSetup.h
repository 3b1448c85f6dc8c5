#pragma once

// What the network benchmark's parts share: its options, the brokers and the router it starts,
// the bench's own clients, and one measured run of the load.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "bench/network/LoadGenerator.h"
#include "platform/mqtt/MqttClient.h"
#include "tests/support/MosquittoBroker.h"

class QProcess;

namespace netbench {

// The paths compared. The bridge with TCP_NODELAY on its link is the anchor the router is held
// against; the plain bridge is mosquitto's as configured by default.
inline const QString kDirect = QStringLiteral("direct");
inline const QString kBridge = QStringLiteral("bridge");
inline const QString kBridgeNodelay = QStringLiteral("bridge-nodelay");
inline const QString kRouter = QStringLiteral("router");
inline const QString kAnchor = kBridgeNodelay;

// The rates at which the router path's CPU per message is held against the anchor's, and how
// many times the anchor's it may cost there.
struct CpuGoal {
    double rate;
    double atMost;
};
inline constexpr CpuGoal kCpuGoals[] = {{1000, 1.5}, {5000, 1.5}, {10000, 1.25}, {20000, 1.2}};

struct Options {
    QString vardeck;
    QString out;
    int pairs = 4;
    int seconds = 6;
    std::vector<double> rates = {1000,  2000,  5000,  10000, 15000, 20000, 25000,
                                 30000, 35000, 40000, 45000, 50000, 60000, 80000};
    int routes = 100'000;
    int payload = 256;
    int sweepRounds = 2;  // runs per rate and topology, the topologies taking turns
    // Latency rounds at these rates, likewise: the latency each path adds to the direct one.
    std::vector<double> latencyRates = {1000, 5000, 10000, 20000};
    int rounds = 5;
    int roundSeconds = 4;
    // Publishers asking for more than any path carries: what each path still delivers. 0: none.
    double flatOutRate = 80000;
    bool sweep = true;
    bool routesPhase = true;
    QStringList topologies = {kDirect, kBridge, kBridgeNodelay, kRouter};
    QString nodelayPreload;  // the library that gives the bridge's link TCP_NODELAY
};

QString randomSecret();
void say(const QString& line);  // a progress line on standard error
// Runs the main thread's event loop until done() or the limit.
bool waitEvents(const std::function<bool()>& done, std::chrono::milliseconds limit);

// The same mosquitto for every topology: a user and password, no Nagle delay on the connections
// it accepts. `environment` goes to the broker's process ("LD_PRELOAD=...").
std::unique_ptr<testsupport::MosquittoBroker> makeBroker(const QString& password,
                                                         const QString& extra = {},
                                                         const QStringList& environment = {});
Endpoint endpointOf(const testsupport::MosquittoBroker& broker, const QString& password);
// The bridge from a broker to `master`, as a user would write it.
QString bridgeConfig(const testsupport::MosquittoBroker& master, const QString& password);

// A client of the bench in the main thread, keeping what it receives.
class MainClient {
public:
    MainClient(const Endpoint& endpoint, const QString& id);
    void subscribe(const QString& filter);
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
    RouterProcess(const QString& executable, const Endpoint& slave, const Endpoint& master);
    ~RouterProcess();

    void start();
    void stop();
    bool running() const;
    qint64 pid() const;
    // The day log grows by a line per message; emptied between runs to spare the disk.
    void emptyLogs();
    // Empties the log and waits for the router's next memory line (every 30 s): it gives the
    // heap back first, so the resident size read right after is what the router holds. The
    // line's route count.
    int nextMemoryLine();

private:
    QTemporaryDir dir_;
    QString executable_;
    std::unique_ptr<QProcess> process_;
};

// Starts the router and learns its identifier from the credential request it publishes on its
// local broker when it connects there, as its clients do.
QString startRouterAndLearnId(RouterProcess& router, const Endpoint& slave);

// The pairs' addresses: with a router identifier, each publisher hands its messages to the
// router; without, it publishes straight to the addressee's topic.
std::vector<PairAddress> pairAddresses(int pairs, const QString& routerId);

struct Measured {
    LoadResult load;
    std::map<QString, double> cpuUsPerMessage;  // per process of the path
    double cpuTotalUs = 0;
};

// One run of the load with the CPU time of the path's processes measured around it.
Measured measure(const LoadOptions& options, const std::map<QString, qint64>& processes);

}  // namespace netbench
