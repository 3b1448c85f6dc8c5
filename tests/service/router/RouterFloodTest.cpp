// Floods from one client: what it can make the router hold is bounded, and bursts of the
// commands that walk the route tables cost one walk per interval.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <csignal>

#include "service/messages/ZOLFDTransport.h"
#include "tests/service/router/RouterHarness.h"
#include "tests/support/QtPrinters.h"

using namespace routertest;
using namespace vardeck;
using std::chrono::milliseconds;

namespace {

TRouterProtocol::Options options(const std::function<void(TRouterProtocol::Options&)>& change)
{
    TRouterProtocol::Options o = Router::fastOptions();
    change(o);
    return o;
}

// Runs of a burst of requests that came over `elapsed` ms: the first at once, then at most
// one for each interval that passed, and one for the requests that waited at the end.
int mostRunsFor(qint64 elapsedMs, milliseconds interval)
{
    return 2 + int(elapsedMs / interval.count());
}

QList<TransportTable::Row> rowsOf(const Publication& answer)
{
    TransportTable table;
    TZOLFDTransport::ConvertFromString(table, answer.message().Mensagem);
    return table.rows();
}

}  // namespace

TEST(RouterFlood, AnnouncementsStopAtTheRouteLimitAndAtTheFieldLength)
{
    MosquittoBroker local;
    Capture cs(local);
    Router r(options([](auto& o) {
        o.maxRoutesPerConnection = 50;
        o.maxDescriptionField = 64;
    }));
    ASSERT_TRUE(r.connectTo(cs));

    // Fields of every length up to the limit are taken; one character more is refused.
    TProClienteDescricao longest = description("L");
    longest.Propriedades = QString(64, 'p');
    longest.Descricao = QString(64, 'd');
    cs.send(announcement(longest));
    for (const auto& [field, set] :
         std::initializer_list<std::pair<const char*, void (*)(TProClienteDescricao&)>>{
             {"ID", [](TProClienteDescricao& d) { d.ID = QString(65, 'I'); }},
             {"Propriedades", [](TProClienteDescricao& d) { d.Propriedades = QString(65, 'p'); }},
             {"Descricao", [](TProClienteDescricao& d) { d.Descricao = QString(100'000, 'd'); }},
             {"RouterID", [](TProClienteDescricao& d) {
                  d.RouterID = QString(65, 'R');
                  d.NomeDeInstanciaUnica = true;
              }}}) {
        TProClienteDescricao d = description(QStringLiteral("X") + field);
        set(d);
        cs.send(message(d.ID, "ROUTER", "sys.router", "add", d.ToText()));
    }
    ASSERT_TRUE(r.sync(cs));
    EXPECT_EQ(r.engine.RetornarQtdeRotas(), 1);
    EXPECT_TRUE(r.hasLine(ltWarning,
                          "[AdicionarRota] Rota de XPropriedades recusada: "
                          "Propriedades com 65 caracteres (o limite é 64)"));
    EXPECT_TRUE(r.hasLine(ltWarning,
                          "[AdicionarRota] Rota de XDescricao recusada: Descricao com "
                          "100000 caracteres (o limite é 64)"));
    EXPECT_EQ(r.lineTexts().filter("recusada").size(), 4);

    // A flood of new identifiers fills the table to its limit and no further.
    for (int i = 0; i < 500; ++i)
        cs.send(announcement(description(QStringLiteral("F%1").arg(i))));
    ASSERT_TRUE(r.sync(cs));
    EXPECT_EQ(r.engine.Conexao(0).Rotas.size(), 50);
    EXPECT_TRUE(r.hasLine(ltWarning,
                          "[AdicionarRota] Rota de F49 recusada: a conexão 0 já tem 50 rotas (o "
                          "limite)"));
    EXPECT_EQ(r.lineTexts().filter("já tem 50 rotas").size(), 451);

    // A full table still takes announcements of the routes it holds, and room made by a
    // departure.
    TProClienteDescricao again = description("F10");
    again.Versao = "2.0";
    cs.send(announcement(again));
    cs.send(message("F20", "ROUTER", "sys.router", "del", description("F20").ToText()));
    cs.send(announcement(description("NOVA")));
    ASSERT_TRUE(r.sync(cs));
    const RouteTable& table = r.engine.Conexao(0).Rotas;
    EXPECT_EQ(table.size(), 50);
    EXPECT_EQ(table.at(table.firstById("F10")).Versao, "2.0");
    EXPECT_EQ(table.firstById("F20"), RouteTable::npos);
    EXPECT_NE(table.firstById("NOVA"), RouteTable::npos);
}

TEST(RouterFlood, ResetarClientsFloodRunsOneResetAndEveryRequestIsAnswered)
{
    MosquittoBroker local;
    Capture cs(local);
    // Long enough for the whole flood to arrive while the first reset waits.
    Router r(options([](auto& o) { o.resetDelay = milliseconds(3000); }));
    ASSERT_TRUE(r.connectTo(cs));
    const QString old = r.engine.RouterID();

    constexpr int kFlood = 300;
    for (int i = 0; i < kFlood; ++i)
        cs.send(message("C", old, "sys.router", "resetarclients"));
    ASSERT_TRUE(cs.waitForTopic(topic(old, "C"), kFlood, 10'000))
        << cs.withTopic(topic(old, "C")).size();
    EXPECT_EQ(r.engine.ThreadsDeResetPendentes(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.engine.RouterID() != old; }, 10'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.engine.ThreadsDeResetPendentes() == 0; }, 5000));
    EXPECT_EQ(r.countLines("trocando id... "), 1);

    // Once it has run, the next request resets again.
    const QString second = r.engine.RouterID();
    ASSERT_TRUE(cs.waitFor([&] {  // subscribed again under the new identifier
        return !cs.where([&](const Publication& p) {
                      return p.topic == "/CREDENCIAL" && p.message().IDOrigem == second;
                  }).isEmpty();
    }));
    cs.send(message("C", second, "sys.router", "resetarclients"));
    ASSERT_TRUE(cs.waitForTopic(topic(second, "C")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.engine.RouterID() != second; }, 10'000));
    EXPECT_EQ(r.countLines("trocando id... "), 2);
}

namespace {

// A router on one local broker whose commands that walk the tables run once per half second.
struct RouterBursts : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(r.connectTo(cs));
        id = r.engine.RouterID();
    }
    const milliseconds interval{500};
    MosquittoBroker local;
    Capture cs{local};
    Router r{options([this](auto& o) { o.commandInterval = interval; })};
    QString id;
};

}  // namespace

TEST_F(RouterBursts, ZerarRotasAndRequisitarRotasRunOncePerInterval)
{
    cs.send(announcement(description("A")));
    ASSERT_TRUE(r.sync(cs));

    constexpr int kBurst = 200;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < kBurst; ++i) {
        cs.send(message("C", id, "sys.router", "zerarrotas"));
        cs.send(message("C", id, "sys.router", "requisitarrotas"));
    }
    // Every request is answered at once.
    ASSERT_TRUE(cs.waitForTopic(topic(id, "C"), 2 * kBurst, 10'000));
    const qint64 burstMs = elapsed.elapsed();
    // The runs that waited come at the end of their interval.
    QTest::qWait(int(2 * interval.count()));
    const auto runs = [&](const char* line) { return r.countLines(QString::fromUtf8(line)); };
    const int zerar = runs("[TRouterProtocol.ZerarTodasRotas] Zerando todas as rotas...");
    const int requisitar = runs("[TRouterProtocol.RequisitarRotas] Requisitando todas as rotas...");
    EXPECT_GE(zerar, 2);
    EXPECT_LE(zerar, mostRunsFor(burstMs, interval)) << burstMs << " ms";
    EXPECT_GE(requisitar, 2);
    EXPECT_LE(requisitar, mostRunsFor(burstMs, interval)) << burstMs << " ms";
    // Each run of requisitarrotas asked the clients once.
    EXPECT_EQ(cs.where([&](const Publication& p) {
                    return p.topic == "/CREDENCIAL" && p.message().IDOrigem == id;
                }).size(),
              requisitar);
    EXPECT_EQ(r.engine.RetornarQtdeRotas(), 0);
}

TEST_F(RouterBursts, ListsAreAnsweredWholeByOneWalkPerInterval)
{
    TProClienteDescricao other = description("B");
    other.Grupo = "Outro";
    cs.send(announcement(description("A")));
    cs.send(announcement(other));
    cs.send(announcement(description("C")));
    ASSERT_TRUE(r.sync(cs));
    const int walksBefore = r.engine.VarredurasDeTabelas();

    // Three filters among the lists; online users among them.
    TProClienteDescricao fiscal, outro, none;
    fiscal.Grupo = "Fiscal";
    outro.Grupo = "Outro";
    const TProClienteDescricao* filters[] = {&fiscal, &outro, &none};
    constexpr int kBurst = 150;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < kBurst; ++i) {
        const QString asker = QStringLiteral("Q%1").arg(i);
        if (i % 5 == 4)
            cs.send(message(asker, "ROUTER", "usuarios.online", "solicitacao"));
        else
            cs.send(message(asker, "ROUTER", "sys.router", "pesq.lista", filters[i % 3]->ToText()));
    }
    const auto answered = [&] {
        int n = 0;
        for (int i = 0; i < kBurst; ++i) {
            const QString asker = QStringLiteral("Q%1").arg(i);
            n += cs.withTopic(i % 5 == 4 ? topic("ROUTER", asker) : topic(id, asker)).size();
        }
        return n;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered() >= kBurst; }, 10'000)) << answered();
    const qint64 burstMs = elapsed.elapsed();
    ASSERT_TRUE(r.sync(cs));
    EXPECT_EQ(answered(), kBurst);
    const int walks = r.engine.VarredurasDeTabelas() - walksBefore;
    EXPECT_GE(walks, 2);
    EXPECT_LE(walks, mostRunsFor(burstMs, interval)) << burstMs << " ms";

    // Each answer is the list its request asked for.
    for (int i = 0; i < kBurst; ++i) {
        const QString asker = QStringLiteral("Q%1").arg(i);
        SCOPED_TRACE(asker.toStdString());
        if (i % 5 == 4) {
            EXPECT_EQ(rowsOf(cs.withTopic(topic("ROUTER", asker)).first()).size(), 3);
            continue;
        }
        const auto rows = rowsOf(cs.withTopic(topic(id, asker)).first());
        const int expected[] = {2, 1, 3};
        ASSERT_EQ(rows.size(), expected[i % 3]);
        if (i % 3 == 1)
            EXPECT_EQ(rows[0][0].toString(), other.ToText());
    }
}

// The upper broker stops reading (a slow link does the same): what the router forwards to it
// waits up to the bound, beyond which the oldest messages go, told in the log once per
// interval. The router itself carries on.
TEST(RouterFlood, SlowUpperBrokerCostsTheOldestMessagesNotTheRouter)
{
    MosquittoBroker local, upper;
    Capture cs(local), cm(upper);
    constexpr qint64 kBound = 1024 * 1024;
    const milliseconds interval(200);
    Router r(options([&](auto& o) {
        o.maxQueuedBytes = kBound;
        o.commandInterval = interval;
    }));
    ASSERT_TRUE(r.connectTo(cs, {&cm}));
    const QString id = r.engine.RouterID();

    constexpr int kCount = 3000;  // 30 MB: far more than the kernel's buffers take
    const QString filler(10'000, QLatin1Char('x'));
    QElapsedTimer elapsed;
    elapsed.start();
    ::kill(pid_t(upper.pid()), SIGSTOP);
    qint64 mostQueued = 0;
    for (int i = 0; i < kCount; ++i) {
        cs.publish(topic("A", id),
                   message("A", "NINGUEM", "chat", "msg.envio", QString::number(i) + ' ' + filler)
                       .ToText());
        if (i % 10 == 0) {
            QTest::qWait(1);
            mostQueued = std::max(mostQueued, r.engine.Conexao(1).Cliente->QueuedBytes());
        }
    }
    // Once the router answers, it has read what came before. (On a busy machine the local
    // broker may itself drop some of a flood of QoS 0, the ping too: it is asked again.)
    QElapsedTimer syncing;
    syncing.start();
    bool synced = false;
    while (!synced && syncing.elapsed() < 60'000)
        synced = r.sync(cs, 2000);
    mostQueued = std::max(mostQueued, r.engine.Conexao(1).Cliente->QueuedBytes());
    ::kill(pid_t(upper.pid()), SIGCONT);
    ASSERT_TRUE(synced);
    EXPECT_LE(mostQueued, kBound + 512 * 1024);

    // What the router kept goes up in order once the broker reads again, and after it a chat
    // sent now.
    const QString onUpper = topic("A", "NINGUEM");
    cs.publish(topic("A", id), message("A", "NINGUEM", "chat", "msg.envio", "fim").ToText());
    ASSERT_TRUE(cm.waitFor(
        [&] {
            const auto got = cm.withTopic(onUpper);
            return !got.isEmpty() && got.last().message().Mensagem == "fim";
        },
        20'000))
        << cm.withTopic(onUpper).size() << " arrived";
    auto arrived = cm.withTopic(onUpper);
    arrived.removeLast();
    ASSERT_FALSE(arrived.isEmpty());
    int previous = -1;
    for (const Publication& p : arrived) {
        const int n = p.message().Mensagem.section(' ', 0, 0).toInt();
        ASSERT_GT(n, previous);
        previous = n;
    }

    // The log told how many went, in few lines.
    QTest::qWait(int(2 * interval.count()));
    const QStringList told =
        r.lineTexts().filter("descartadas na conexão 1 (" + upper.hostAndPort());
    ASSERT_FALSE(told.isEmpty());
    EXPECT_LE(told.size(), 2 + elapsed.elapsed() / interval.count());
    int dropped = 0;
    static const QRegularExpression count("^(\\d+) mensagens \\((\\d+) bytes\\)");
    for (const QString& line : told)
        dropped += count.match(line).captured(1).toInt();
    EXPECT_GT(dropped, 0);
    EXPECT_LE(int(arrived.size()) + dropped, kCount);
    EXPECT_EQ(r.engine.RouterID(), id);
    EXPECT_TRUE(r.statuses.isEmpty());
}
