/*
 * Builds the surroundings of a network benchmark and measures one run of load in them. Brokers are
 * created with a shared user name and turned into endpoints, which MainClient and RouterProcess
 * use to connect. The router runs as a child process in a temporary folder holding its own copy of
 * the program, settings and logs. Its identifier, learnt from its first message, can go into the
 * topics of pairAddresses, and measure then charges the CPU time of the given processes to the
 * messages received. Waits on MQTT traffic and on log lines go through waitEvents, which runs the
 * event loop of the calling thread.
 */
#include "bench/network/BenchSetup.h"

#include <sys/prctl.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "bench/network/ProcessStats.h"
#include "service/messages/Identifiers.h"
#include "service/messages/ProtMsg.h"

namespace netbench {

using namespace std::chrono_literals;
using testsupport::MosquittoBroker;

namespace {
// Shared by makeBroker, endpointOf and bridgeConfig; the three must agree or the logins fail.
const QString kUser = QStringLiteral("bench");
}  // namespace

// Gives 24 letters from a to z, drawn from the system's generator. Letters alone need no quoting
// or escaping in a broker's configuration or an ini file.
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
    // The condition is tested before the limit, so one that is already true returns at once, and
    // one that comes true in the last pass still counts.
    while (!done()) {
        if (elapsed.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Keeps the polling from occupying a whole core, at the price of noticing a change about a
        // millisecond late.
        QThread::msleep(1);
    }
    return true;
}

std::unique_ptr<MosquittoBroker> makeBroker(const QString& password, const QString& extra,
                                            const QStringList& environment)
{
    MosquittoBroker::Options options;
    options.user = kUser;
    options.password = password;
    // Latency matters to every peer: no Nagle delay on the connections a broker accepts. Its
    // bridge's own link is another matter (see the bridge-nodelay path).
    options.extraConfig = QStringLiteral("set_tcp_nodelay true\n") + extra;
    options.environment = environment;
    return std::make_unique<MosquittoBroker>(options);
}

Endpoint endpointOf(const MosquittoBroker& broker, const QString& password)
{
    return {broker.hostAndPort(), kUser, password};
}

// Gives the lines that make a broker forward /MSG/# to `master`; `password` is the master's. The
// direction is `out`, so nothing comes back over the bridge, and QoS 0 adds no acknowledgements.
QString bridgeConfig(const MosquittoBroker& master, const QString& password)
{
    return QStringLiteral(
               "connection ponte\naddress %1\nremote_username %2\nremote_password %3\n"
               "remote_clientid bench-ponte\ntopic /MSG/# out 0\ncleansession true\n"
               "bridge_protocol_version mqttv311\nnotifications false\n")
        .arg(master.hostAndPort(), kUser, password);
}

MainClient::MainClient(const Endpoint& endpoint, const QString& id)
{
    client_.ClientID = id;
    client_.BrokerHostName = endpoint.host;
    client_.Credentials = {endpoint.user, endpoint.password};
    QObject::connect(
        &client_, &platform::MqttClient::OnPublishReceived, &client_,
        [this](platform::MqttClient*, quint16, const QString& topic, const QByteArray& payload) {
            received_.push_back({topic, QString::fromUtf8(payload)});
        });
    QObject::connect(&client_, &platform::MqttClient::OnSubscribed, &client_,
                     [this](platform::MqttClient*, quint16, int) { ++subscribed_; });
    client_.Connect(true);
    if (!waitEvents([this] { return client_.IsConnected(); }, 10s))
        throw std::runtime_error("bench client could not connect: " +
                                 client_.LastError().toStdString());
}

void MainClient::subscribe(const QString& filter)
{
    // Waits for one acknowledgement more than before the call, so an earlier one cannot satisfy
    // it: with 1 counted it needs 2. The packet identifier is not compared, so subscriptions have
    // to be made one at a time.
    const int before = subscribed_;
    client_.Subscribe(filter);
    if (!waitEvents([&] { return subscribed_ > before; }, 10s))
        throw std::runtime_error("no SUBACK for " + filter.toStdString());
}

RouterProcess::RouterProcess(const QString& executable, const Endpoint& slave,
                             const Endpoint& master)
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
    // The stream is declared after the file and so destroyed first, which flushes its text before
    // the file closes. The file is not opened in text mode, and the line endings are written as
    // given.
    QTextStream out(&ini);
    out << "[Mensageria]\r\n"
        << "cSHost=" << slave.host << "\r\ncSUser=" << slave.user
        << "\r\ncSPassword=" << slave.password << "\r\n"
        << "cMHost=" << master.host << "\r\ncMUser=" << master.user
        << "\r\ncMPassword=" << master.password << "\r\n";
}

RouterProcess::~RouterProcess()
{
    stop();
}

// Makes a new QProcess each time, so the router can be started again after stop() in the same
// folder. Its pid then differs and has to be read again.
void RouterProcess::start()
{
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setWorkingDirectory(dir_.path());
    // Runs in the child before the program is loaded: the kernel kills the router if the benchmark
    // dies without reaching the destructor. Linux ties this to the thread that started the child,
    // so that thread must outlive the router.
    process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_->start(executable_, {});
    if (!process_->waitForStarted(5000))
        throw std::runtime_error("the router did not start");
}

// Asks first and kills after 10 seconds; the last wait collects the killed process. Does nothing
// if the router is not running, so the destructor may follow an explicit call.
void RouterProcess::stop()
{
    if (!process_ || process_->state() != QProcess::Running)
        return;
    process_->terminate();
    if (!process_->waitForFinished(10000))
        process_->kill();
    process_->waitForFinished(5000);
}

bool RouterProcess::running() const
{
    return process_ && process_->state() == QProcess::Running;
}

qint64 RouterProcess::pid() const
{
    return process_ ? process_->processId() : 0;
}

void RouterProcess::emptyLogs()
{
    QDir logs(dir_.filePath(QStringLiteral("Log")));
    for (const QString& name : logs.entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile file(logs.filePath(name));
        file.resize(0);
    }
}

int RouterProcess::nextMemoryLine()
{
    // Emptying the logs first means that a line found below was written after this call. Whatever
    // they held before is lost.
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
    // The second group is the number after "Rotas": a line with "memória: 5120 Rotas: 40" returns
    // 40.
    return match.captured(2).toInt();
}

// Starts the router and learns its identifier from the credential request it publishes on its
// local broker when it connects there, as its clients do.
QString startRouterAndLearnId(RouterProcess& router, const Endpoint& slave)
{
    MainClient listener(slave, QStringLiteral("bench-credencial-") + vardeck::GerarIDAgora());
    // The subscription must stand before the router starts, or its request could pass before
    // anyone listens.
    listener.subscribe(QStringLiteral("/CREDENCIAL"));
    router.start();
    // Also ends when the router exits, so a failed start is reported at once and not after 20
    // seconds.
    if (!waitEvents([&] { return !listener.received().empty() || !router.running(); }, 20s) ||
        !router.running())
        throw std::runtime_error("the router sent no credential request on its local broker");
    vardeck::TProtMsg request;
    request.FromText(listener.received().front().second);
    return request.IDOrigem;
}

// Numbers are padded to 12 digits, so pair 3 is PUB000000000003 and SUB000000000003. Without a
// router identifier the publisher addresses its subscriber directly; with one, the router takes
// the last place in the topic. The filter accepts any sender.
std::vector<PairAddress> pairAddresses(int pairs, const QString& routerId)
{
    std::vector<PairAddress> result;
    for (int i = 0; i < pairs; ++i) {
        PairAddress a;
        a.origem = QStringLiteral("PUB%1").arg(i, 12, 10, QChar('0'));
        a.destino = QStringLiteral("SUB%1").arg(i, 12, 10, QChar('0'));
        a.publishTopic =
            QStringLiteral("/MSG/%1/%2").arg(a.origem, routerId.isEmpty() ? a.destino : routerId);
        a.subscribeFilter = QStringLiteral("/MSG/+/") + a.destino;
        result.push_back(a);
    }
    return result;
}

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
        // Nanoseconds become microseconds and are divided by the messages received, not sent:
        // 3,000,000,000 ns over 100,000 messages are 30 us each. A run that received nothing gives
        // 0 instead of a division by zero.
        const double perMessage = m.load.received > 0 ? used / double(m.load.received) : 0;
        m.cpuUsPerMessage[name] = perMessage;
        // Despite its name this is also per message: processes at 30 and 12 us add up to 42.
        m.cpuTotalUs += perMessage;
    }
    return m;
}
}  // namespace netbench
