/*
 * Runs a TRouterProtocol against real brokers and lets a test watch it from outside. A Capture is
 * a client subscribed to "#" on one broker; it stores what passes there and publishes in the name
 * of other clients. A Router holds the engine and records its log lines, messages and status
 * changes through callbacks. Tests first call connect or connectTo, which wait for the engine to
 * show itself on each connection and then clear the records, and later call sync as a barrier
 * before they look at them. The waits run the Qt event loop, which brings the traffic in.
 */
#include "tests/service/router/RouterHarness.h"

#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

#include "service/messages/Identifiers.h"

namespace routertest {

using platform::MqttClient;

// The payload is parsed anew at each call and the topic is not consulted, so the two can disagree
// and tests can check them separately.
TProtMsg Publication::message() const
{
    TProtMsg m;
    m.FromText(payload);
    return m;
}

// Returns only when the subscription is known to work and throws otherwise, so a test cannot miss
// early traffic. The handler below keeps a pointer to this object, which therefore has to stay at
// its address.
Capture::Capture(const MosquittoBroker& broker, const QString& name)
    : client_(std::make_unique<MqttClient>()), port_(broker.port())
{
    // A broker drops an existing client when another connects with the same identifier, so a
    // generated part follows the name.
    client_->ClientID =
        (name.isEmpty() ? QStringLiteral("capture") : name) + vardeck::GerarIDAgora();
    client_->BrokerHostName = broker.hostAndPort();
    QObject::connect(client_.get(), &MqttClient::OnPublishReceived,
                     [this](MqttClient*, quint16, const QString& topic, const QByteArray& payload) {
                         // Markers set the flag and are not stored. Several may be under way when
                         // the first comes back, and the later ones must not appear among a test's
                         // publications.
                         if (topic.startsWith(QLatin1String("capture/ready/")))
                             ready_ = true;
                         else
                             received_.append({topic, QString::fromUtf8(payload)});
                     });
    client_->Connect(true);
    if (!QTest::qWaitFor([&] { return client_->IsConnected(); }, 5000))
        throw std::runtime_error("capture client did not connect");
    client_->Subscribe(QStringLiteral("#"), 0);
    // Its own marker coming back proves the subscription is in place.
    const QString marker = QStringLiteral("capture/ready/") + client_->ClientID;
    // Subscribe returns before the broker has acted on it, and a marker published too early is
    // lost. A new one is therefore sent about every 50 ms until one arrives or 5 seconds pass.
    if (!QTest::qWaitFor(
            [&] {
                client_->Publish(marker, QStringLiteral("x"));
                return QTest::qWaitFor([&] { return ready_; }, 50);
            },
            5000))
        throw std::runtime_error("capture client did not subscribe");
}

Capture::~Capture() = default;

QString Capture::brokerHost() const
{
    return client_->BrokerHostName;
}

void Capture::publish(const QString& topic, const QString& payload)
{
    client_->Publish(topic, payload, 0, false);
}

void Capture::publishRetained(const QString& topic, const QString& payload)
{
    client_->Publish(topic, payload, 0, true);
}

// The bytes travel through a file, so content that is not valid UTF-8 reaches the broker unchanged
// instead of passing through a QString.
void Capture::publishRaw(const QString& topic, const QByteArray& payload)
{
    QTemporaryFile file;
    // Without the flush, mosquitto_pub could read the file before all the bytes are in it.
    if (!file.open() || file.write(payload) != payload.size() || !file.flush())
        throw std::runtime_error("cannot write the payload file");
    QProcess pub;
    pub.start("mosquitto_pub", {"-h", "127.0.0.1", "-p", QString::number(port_), "-t", topic, "-f",
                                file.fileName()});
    // The temporary file is deleted when this function returns, so the process has to finish
    // first.
    if (!pub.waitForFinished(10000) || pub.exitCode() != 0)
        throw std::runtime_error("mosquitto_pub failed");
}

void Capture::send(const TProtMsg& message)
{
    publish(topic(message.IDOrigem, message.IDDestino), message.ToText());
}

QList<Publication> Capture::withTopic(const QString& topic) const
{
    return where([&](const Publication& p) { return p.topic == topic; });
}

// The result holds copies in order of arrival, so it remains usable after the capture is cleared.
QList<Publication> Capture::where(const std::function<bool(const Publication&)>& predicate) const
{
    QList<Publication> result;
    for (const Publication& p : received_) {
        if (predicate(p))
            result.append(p);
    }
    return result;
}

bool Capture::waitFor(const std::function<bool()>& condition, int milliseconds) const
{
    return QTest::qWaitFor(condition, milliseconds);
}

// More publications than asked for also satisfy the wait. A test that needs an exact number has to
// check the size afterwards.
bool Capture::waitForTopic(const QString& topic, int count, int milliseconds) const
{
    return waitFor([&] { return withTopic(topic).size() >= count; }, milliseconds);
}

Router::Router(TRouterProtocol::Options options) : engine(nullptr, std::move(options))
{
    // The stamp and the space after it take 24 characters, so "14/12/2026 18:53:07.250 texto" is
    // stored as "texto" and tests can compare whole lines without knowing the time.
    engine.OnLog = [this](vardeck::TLogType type, const QString& line) {
        lines.emplace_back(type, line.mid(24));  // "dd/mm/yyyy hh:nn:ss.zzz "
    };
    engine.OnReciveMessage = [this](MqttClient*, TProtMsg& m) { received.append(m); };
    engine.OnStatusChanged = [this](MqttClient* client, platform::MqttConnectionStatus status) {
        statuses.append({client->Tag, status});
    };
}

TRouterProtocol::Options Router::fastOptions()
{
    TRouterProtocol::Options options;
    options.resetDelay = std::chrono::milliseconds(100);
    options.commandInterval = std::chrono::milliseconds(100);
    options.clientReconnectInterval = std::chrono::milliseconds(100);
    options.logFolder = QString();
    return options;
}

// The captures have to be in the order of the engine's connections, one for each; with too few,
// at() throws. On a timeout the records are left uncleared.
bool Router::connect(const std::vector<Capture*>& captures)
{
    engine.Connect(false);
    for (int i = 0; i < engine.QuantidadeConexoes(); ++i) {
        Capture* capture = captures.at(static_cast<std::size_t>(i));
        const bool ready = capture->waitFor([&] {
            // The identifier is read at each check, so the wait follows a change that happens
            // while connecting.
            const QString id = engine.RouterID();
            // A slave shows that it is ready by its credential request and a master by announcing
            // the router to "ROUTER".
            if (engine.Conexao(i).Tipo == vardeck::tcSlave) {
                return !capture
                            ->where([&](const Publication& p) {
                                return p.topic == "/CREDENCIAL" && p.message().IDOrigem == id;
                            })
                            .isEmpty();
            }
            return !capture->withTopic(topic(id, "ROUTER")).isEmpty();
        });
        if (!ready)
            return false;
    }
    for (Capture* capture : captures)
        capture->clear();
    received.clear();
    lines.clear();
    statuses.clear();
    return true;
}

// The slave becomes connection 0 and the masters follow from 1, the indexes that tests use with
// Conexao.
bool Router::connectTo(Capture& slave, const std::vector<Capture*>& masters)
{
    engine.AdicionarConexao(slave.brokerHost(), "", "", vardeck::tcSlave);
    std::vector<Capture*> captures = {&slave};
    for (Capture* master : masters) {
        engine.AdicionarConexao(master->brokerHost(), "", "", vardeck::tcMaster);
        captures.push_back(master);
    }
    return connect(captures);
}

// Works as a barrier: the ping follows the capture's earlier messages through the same broker, so
// its answer means that the router has handled those before it. The first call sends
// /MSG/SYNC1/<id> and waits for /MSG/<id>/SYNC1. It says nothing about traffic on other brokers,
// which need a sync of their own.
bool Router::sync(Capture& capture, int milliseconds)
{
    const QString asker = QStringLiteral("SYNC%1").arg(++syncCounter_);
    const QString id = engine.RouterID();
    capture.send(message(asker, id, "sys.router", "ping"));
    const bool answered = capture.waitForTopic(topic(id, asker), 1, milliseconds);
    // The barrier's own traffic is no part of what the test looks at.
    received.removeIf(
        [&](const TProtMsg& m) { return m.IDOrigem == asker || m.IDDestino == asker; });
    capture.forget([&](const Publication& p) {
        return p.topic.startsWith("/MSG/" + asker + "/") || p.topic.endsWith("/" + asker);
    });
    return answered;
}

bool Router::hasLine(vardeck::TLogType type, const QString& text) const
{
    for (const auto& [t, line] : lines) {
        if (t == type && line == text)
            return true;
    }
    return false;
}

int Router::countLines(const QString& text) const
{
    int n = 0;
    for (const auto& [t, line] : lines)
        n += line == text ? 1 : 0;
    return n;
}

QStringList Router::lineTexts() const
{
    QStringList result;
    for (const auto& [t, line] : lines)
        result << line;
    return result;
}

TProClienteDescricao description(const QString& id, const QString& instance, bool unique,
                                 const QString& routerId)
{
    TProClienteDescricao d;
    d.Grupo = "Fiscal";
    d.SubGrupo = "Fiscal.NFe";
    d.Nome = "Cliente " + id;
    // With no instance given, the name is derived from the identifier, so "A1" gets "inst-A1" and
    // different clients do not clash.
    d.NomeInstancia = instance.isEmpty() ? "inst-" + id : instance;
    d.ID = id;
    d.Versao = "1.0";
    d.RouterID = routerId;
    d.NomeDeInstanciaUnica = unique;
    return d;
}

TProtMsg message(const QString& from, const QString& to, const QString& tipo, const QString& acao,
                 const QString& payload)
{
    TProtMsg m;
    // Create comes before the assignments, so whatever it sets cannot overwrite them.
    m.Create();
    m.IDOrigem = from;
    m.IDDestino = to;
    m.Tipo = tipo;
    m.Acao = acao;
    m.Mensagem = payload;
    return m;
}

// The origin is the description's own ID, so sending the result for U1 to "ROUTER" publishes it on
// /MSG/U1/ROUTER.
TProtMsg announcement(const TProClienteDescricao& d, const QString& acao, const QString& to)
{
    return message(d.ID, to, "sys.router", acao, d.ToText());
}

QString topic(const QString& from, const QString& to)
{
    return QStringLiteral("/MSG/") + from + QChar('/') + to;
}

}  // namespace routertest
