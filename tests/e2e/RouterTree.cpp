/*
 * Builds a messaging tree for end-to-end tests: three mosquitto brokers, three router processes
 * and three clients. A client publishes to "/MSG/<its id>/<router>", and what comes back is
 * stored, raw and parsed, in a list that only grows; route queries and waits are scans of that
 * list. Nothing arrives unless the Qt event loop runs, so the waits go through QTest::qWaitFor.
 * Start-up order matters: router settings need the broker addresses, and each client needs its
 * router connected before it announces itself.
 */
#include "tests/e2e/RouterTree.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTest>
#include <stdexcept>

#include "service/messages/Identifiers.h"

namespace e2e {

namespace {

// bounded(26) yields 0 to 25, so the text is always 20 letters from 'a' to 'z'.
QString randomPassword()
{
    QString text;
    for (int i = 0; i < 20; ++i)
        text += QChar('a' + QRandomGenerator::system()->bounded(26));
    return text;
}

// The tree's brokers queue far more for a router that has not read yet than mosquitto's
// default 1,000 messages: on a machine busy with other tests a router can fall that far
// behind for a moment, and the broker would then drop what the tests count on the router to
// carry. (0, "no bound", keeps this mosquitto from answering a client that publishes
// retained messages it may not write.)
constexpr auto kQueueBound = "max_queued_messages 1000000\n";

// The account "rede" is set even without access control, so broker M always has a login. "intruso"
// gets an account but no entry in the ACL.
testsupport::MosquittoBroker::Options withUser(const QString& password, bool accessControl)
{
    testsupport::MosquittoBroker::Options options;
    options.extraConfig = QString::fromLatin1(kQueueBound);
    options.user = QStringLiteral("rede");
    options.password = password;
    if (accessControl) {
        options.moreUsers = {{"admin", password}, {"intruso", password}};
        options.acl = QString::fromUtf8(RouterTree::kAcl);
    }
    return options;
}

// Options for the brokers of the lower routers. Without access control they name no user, and the
// constructor then hands out empty credentials to match.
testsupport::MosquittoBroker::Options local(const QString& password, bool accessControl)
{
    if (accessControl)
        return withUser(password, true);
    testsupport::MosquittoBroker::Options options;
    options.extraConfig = QString::fromLatin1(kQueueBound);
    return options;
}

// The destination "ROUTER" stands for whichever router listens, so a sender need not know its id.
// The body often carries the text form of another object.
vardeck::TProtMsg routerMessage(const QString& from, const QString& acao, const QString& mensagem)
{
    vardeck::TProtMsg m;
    m.Create();
    m.IDOrigem = from;
    m.IDDestino = QStringLiteral("ROUTER");
    m.Tipo = QStringLiteral("sys.router");
    m.Acao = acao;
    m.Mensagem = mensagem;
    return m;
}

}  // namespace

// The sender is a parameter, so a chat can be built without a TreeClient.
QString chatText(const QString& from, const QString& to, const QString& text,
                 const QString& parametro1)
{
    vardeck::TProtMsg m;
    m.Create();
    m.IDOrigem = from;
    m.IDDestino = to;
    m.Tipo = QStringLiteral("chat");
    m.Acao = QStringLiteral("msg.envio");
    m.Parametro1 = parametro1;
    m.Mensagem = text;
    return m.ToText();
}

// ----- TreeClient ---------------------------------------------------------------------------

TreeClient::TreeClient(const QString& host, const QString& user, const QString& password,
                       const QString& id, const QString& instance)
    : id_(id)
{
    // Filled once and resent unchanged by every announce(), so a repeated announcement names the
    // same id and instance.
    description_.Create();
    description_.Grupo = QStringLiteral("Mensageria");
    description_.SubGrupo = QStringLiteral("Mensageria.Chat");
    description_.Nome = QStringLiteral("Cliente ") + instance;
    description_.NomeInstancia = instance;
    description_.ID = id;
    description_.Versao = QStringLiteral("1.0");
    description_.Disponibilidade = 1;
    description_.NomeDeInstanciaUnica = true;

    client_.ClientID = id;
    client_.BrokerHostName = host;
    client_.Credentials = {user, password};
    int subscribed = 0;
    QObject::connect(&client_, &platform::MqttClient::OnSubscribed, &client_,
                     [&subscribed](platform::MqttClient*, quint16, int) { ++subscribed; });
    // Connected before Connect() so that no message is missed. Each one is stored before it is
    // reacted to. The append can move the vector, so references into received() do not survive a
    // turn of the event loop.
    QObject::connect(
        &client_, &platform::MqttClient::OnPublishReceived, &client_,
        [this](platform::MqttClient*, quint16, const QString& topic, const QByteArray& payload) {
            Received r{topic, payload, {}};
            r.message.FromText(QString::fromUtf8(payload));
            received_.push_back(r);
            if (topic == QLatin1String("/CREDENCIAL"))
                announce();
        });
    client_.Connect(true);
    if (!QTest::qWaitFor([&] { return client_.IsConnected(); }, kWaitMs))
        throw std::runtime_error("client " + id.toStdString() +
                                 " could not connect: " + client_.LastError().toStdString());
    // "+" matches exactly one topic level: any sender gets through, but the last level must be
    // this client's id.
    client_.Subscribe(QStringLiteral("/MSG/+/") + id);
    client_.Subscribe(QStringLiteral("/CREDENCIAL"));
    // Both subscriptions must be confirmed before the first announcement; a message published
    // earlier, unless retained, would not be delivered here.
    if (!QTest::qWaitFor([&] { return subscribed == 2; }, kWaitMs))
        throw std::runtime_error("client " + id.toStdString() + " could not subscribe");
    // The handler refers to the local counter, which dies with this constructor. A later Subscribe
    // through mqtt() would otherwise write to it.
    QObject::disconnect(&client_, &platform::MqttClient::OnSubscribed, &client_, nullptr);
    announce();
}

void TreeClient::announce()
{
    client_.Publish(QStringLiteral("/MSG/%1/ROUTER").arg(id_),
                    routerMessage(id_, "add", description_.ToText()).ToText());
}

// The body is a description with just the instance name filled in. The answer arrives later, among
// the received messages.
void TreeClient::ask(const QString& instance)
{
    vardeck::TProClienteDescricao wanted;
    wanted.Create();
    wanted.NomeInstancia = instance;
    client_.Publish(QStringLiteral("/MSG/%1/ROUTER").arg(id_),
                    routerMessage(id_, "pesq", wanted.ToText()).ToText());
}

// Returns matches in arrival order, so repeated queries can yield several routes for one instance.
// A `from` at or past the end gives an empty list.
std::vector<vardeck::TProClienteDescricao> TreeClient::answersFor(const QString& instance,
                                                                  size_t from) const
{
    std::vector<vardeck::TProClienteDescricao> routes;
    for (size_t i = from; i < received_.size(); ++i) {
        const vardeck::TProtMsg& m = received_[i].message;
        if (m.Tipo != QLatin1String("sys.router") || m.Acao != QLatin1String("add") ||
            m.IDDestino != id_)
            continue;
        // The instance name is inside the nested description, so it can be compared only after
        // parsing the body.
        vardeck::TProClienteDescricao route;
        route.FromText(m.Mensagem);
        if (route.NomeInstancia == instance)
            routes.push_back(route);
    }
    return routes;
}

std::optional<vardeck::TProClienteDescricao> TreeClient::find(const QString& instance,
                                                              int timeoutMs)
{
    // Answers received before this call do not count, so an old route cannot satisfy a new query.
    const size_t from = received_.size();
    QElapsedTimer elapsed;
    elapsed.start();
    // The limit is checked only before each query. With 2500 ms the queries go out at about 0,
    // 1000 and 2000 ms and the last wait ends near 3000; with 0 nothing is asked.
    while (elapsed.elapsed() < timeoutMs) {
        ask(instance);
        if (QTest::qWaitFor([&] { return !answersFor(instance, from).empty(); }, 1000))
            return answersFor(instance, from).front();
    }
    return std::nullopt;
}

// Two addresses are in play: the envelope names the final recipient, the topic names the router
// that takes the message first.
QString TreeClient::chat(const QString& to, const QString& router, const QString& text,
                         const QString& parametro1)
{
    const QString payload = chatText(id_, to, text, parametro1);
    client_.Publish(QStringLiteral("/MSG/%1/%2").arg(id_, router), payload);
    return payload;
}

void TreeClient::command(const QString& router, const QString& acao)
{
    vardeck::TProtMsg m = routerMessage(id_, acao, {});
    // Replaces the generic "ROUTER", so that envelope and topic name the same router.
    m.IDDestino = router;
    client_.Publish(QStringLiteral("/MSG/%1/%2").arg(id_, router), m.ToText());
}

bool TreeClient::waitFor(const std::function<bool(const Received&)>& predicate, int timeoutMs) const
{
    // Kept across the polls, so the predicate sees each message once. It starts at zero, so
    // messages that arrived before the call can match too.
    size_t checked = 0;
    return QTest::qWaitFor(
        [&] {
            for (; checked < received_.size(); ++checked)
                if (predicate(received_[checked]))
                    return true;
            return false;
        },
        timeoutMs);
}

// ----- RouterTree ---------------------------------------------------------------------------

// Only the messaging system's accounts reach its topics; any other account has none of them.
const char* const RouterTree::kAcl =
    "user rede\n"
    "topic readwrite /MSG/#\n"
    "topic readwrite /CREDENCIAL\n"
    "\n"
    "user admin\n"
    "topic readwrite /MSG/#\n"
    "topic readwrite /CREDENCIAL\n";

RouterTree::RouterTree() : RouterTree(Options{}) {}

// Members are initialised in the order the class declares them, so password must stay declared
// ahead of the brokers that use it.
RouterTree::RouterTree(Options options)
    : options(options),
      password(randomPassword()),
      M(withUser(password, options.accessControl)),
      A(local(password, options.accessControl)),
      B(local(password, options.accessControl)),
      R0(VARDECK_EXECUTABLE),
      R1(VARDECK_EXECUTABLE),
      R2(VARDECK_EXECUTABLE)
{
    const QString user = QStringLiteral("rede");
    // R0 gets only the "cS" settings, which is why connectionsOf() expects a single connection
    // from it.
    R0.setMarker();
    R0.set("cSHost", M.hostAndPort());
    R0.set("cSUser", user);
    R0.set("cSPassword", password);
    const QString localUser = options.accessControl ? user : QString();
    const QString localPassword = options.accessControl ? password : QString();
    for (auto [router, slave] : {std::pair{&R1, &A}, std::pair{&R2, &B}}) {
        router->setMarker();
        router->set("cSHost", slave->hostAndPort());
        router->set("cSUser", localUser);
        router->set("cSPassword", localPassword);
        router->set("cMHost", M.hostAndPort());
        router->set("cMUser", user);
        router->set("cMPassword", password);
    }
    // The upper router first, so that it hears the lower ones announce themselves.
    startRouter(R0);
    startRouter(R1);
    startRouter(R2);
    // Clients come last, since startRouter() returns only once the routers are connected and can
    // hear them.
    X = std::make_unique<TreeClient>(A.hostAndPort(), localUser, localPassword,
                                     vardeck::GerarIDUnico(), QStringLiteral("estacao-x"));
    Y = std::make_unique<TreeClient>(B.hostAndPort(), localUser, localPassword,
                                     vardeck::GerarIDUnico(), QStringLiteral("estacao-y"));
    W = std::make_unique<TreeClient>(M.hostAndPort(), user, password, vardeck::GerarIDUnico(),
                                     QStringLiteral("servidor-w"));
}

// The checks are EXPECT, not ASSERT, so a failure in one router still lets the others be stopped
// and examined.
RouterTree::~RouterTree()
{
    // Clients first: they are not to see the routers go.
    X.reset();
    Y.reset();
    W.reset();
    // Each router stops as systemd stops it, and has nothing alarming to say (in a sanitizer
    // build this is where memory errors and leaks would show).
    for (auto* router : {&R0, &R1, &R2}) {
        // A test may have stopped this router itself.
        if (!router->running())
            continue;
        EXPECT_EQ(router->terminate(), 0);
        const QString errors = router->standardError();
        for (const char* alarm : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
            EXPECT_FALSE(errors.contains(QLatin1String(alarm))) << errors.toStdString();
    }
}

QProcessEnvironment RouterTree::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Ping tick 200 ms, quiet limit 2 s, ping answers 600 ms, retries 600 ms.
    environment.insert(QStringLiteral("VARDECK_TIME_SCALE"), QStringLiteral("0.02"));
    return environment;
}

// Compares addresses, so the argument must be the tree's own member and not a copy.
int RouterTree::connectionsOf(const testsupport::VardeckProcess& router) const
{
    return &router == &R0 ? 1 : 2;
}

void RouterTree::startRouter(testsupport::VardeckProcess& router)
{
    // Counting from the present total allows restarts: if R1 has already logged 2 connections, the
    // next start waits for 4.
    const int before = router.countInLog(QStringLiteral("csConnected"));
    const QString idBefore = router.routerId();
    router.start({}, environment());
    // The id must also differ from the previous run's, or a test could address a router that no
    // longer exists.
    if (!router.waitForLog(QStringLiteral("csConnected"), before + connectionsOf(router),
                           kWaitMs) ||
        !QTest::qWaitFor(
            [&] { return !router.routerId().isEmpty() && router.routerId() != idBefore; }, kWaitMs))
        throw std::runtime_error("a router did not connect; its log:\n" +
                                 router.dayLog().toStdString());
}

}  // namespace e2e
