// The engine's own watch over its connections, and the administrative resets.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <csignal>

#include "tests/service/router/RouterHarness.h"
#include "tests/support/QtPrinters.h"

using namespace routertest;
using namespace vardeck;
using std::chrono::milliseconds;

namespace {

// All three arguments are milliseconds: how often the watch looks, how long a connection may stay
// quiet before a ping, and how long an answer may take.
TRouterProtocol::Options pingOptions(int tick, int quiet, int answer)
{
    TRouterProtocol::Options options = Router::fastOptions();
    options.pingTick = milliseconds(tick);
    options.quietLimit = milliseconds(quiet);
    options.answerLimit = milliseconds(answer);
    return options;
}

// qWaitFor runs the event loop while it waits, which lets the engine's timers and sockets work in
// the meantime.
bool waitForLine(const Router& r, const QString& text, int milliseconds = 5000)
{
    return QTest::qWaitFor([&] { return r.countLines(text) > 0; }, milliseconds);
}

// Freezes a broker: it keeps its connections open but answers nothing.
class Frozen {
public:
    // SIGSTOP cannot be caught or ignored, so the broker halts at once while the kernel keeps its
    // sockets open; the router sees silence, not a disconnection.
    explicit Frozen(const MosquittoBroker& broker) : pid_(broker.pid()) { ::kill(pid_, SIGSTOP); }
    // Thaws the broker even when a failed ASSERT leaves the scope early. Declare a Frozen after
    // its broker, so that the broker runs again before it is torn down.
    ~Frozen() { ::kill(pid_, SIGCONT); }

private:
    qint64 pid_;
};

}  // namespace

TEST(RouterPing, QuietConnectionIsPingedAndTheAnswerNoted)
{
    MosquittoBroker local;
    Capture cs(local);
    Router r(pingOptions(30, 200, 5000));
    r.engine.AdicionarConexao(local.hostAndPort(), "", "", tcSlave);
    ASSERT_TRUE(r.connect({&cs}));

    ASSERT_TRUE(waitForLine(r, "PING - Response"));
    EXPECT_TRUE(r.hasLine(ltStatus, "PING"));
    EXPECT_TRUE(r.hasLine(ltStatus, "PING - Response"));
    EXPECT_EQ(r.countLines("PING - Lost Connection"), 0);
    // The next ping follows a quiet period after the previous one, not every tick.
    QTest::qWait(150);
    // The 150 ms wait spans five ticks of 30 ms but is shorter than the 200 ms quiet limit, so a
    // ping on every tick would exceed this bound.
    EXPECT_LE(r.countLines("PING"), 2);
}

TEST(RouterPing, BusyConnectionIsNeverPinged)
{
    MosquittoBroker local;
    Capture cs(local);
    Router r(pingOptions(30, 400, 5000));
    r.engine.AdicionarConexao(local.hostAndPort(), "", "", tcSlave);
    ASSERT_TRUE(r.connect({&cs}));

    QTimer traffic;
    // One message every 50 ms keeps each silence far below the 400 ms limit, and the 1200 ms run
    // is three limits long, so a watch that ignored traffic would have pinged. The topic addresses
    // the router, which therefore receives it, although the message names B.
    QObject::connect(&traffic, &QTimer::timeout, [&] {
        cs.publish(topic("A", r.engine.RouterID()), message("A", "B", "chat", "x").ToText());
    });
    traffic.start(50);
    QTest::qWait(1200);
    traffic.stop();
    EXPECT_EQ(r.countLines("PING"), 0);
}

TEST(RouterPing, UnansweredPingDropsTheClientAndTheNextTickReplacesIt)
{
    MosquittoBroker local;
    Capture cs(local);
    // A frozen broker leads to a ping after about 300 ms of silence and to the loss about 150 ms
    // later, well within the 5 s that waitForLine allows.
    Router r(pingOptions(30, 300, 150));
    r.engine.AdicionarConexao(local.hostAndPort(), "", "", tcSlave);
    ASSERT_TRUE(r.connect({&cs}));
    // Copied now, because the reconnection puts another client in this connection.
    const QString firstClient = r.engine.Conexao(0).Cliente->ClientID;

    {
        Frozen frozen(local);
        ASSERT_TRUE(waitForLine(r, "PING - Lost Connection"))
            << r.lineTexts().join(" / ").toStdString();
        ASSERT_TRUE(waitForLine(r, "PING - Force Connection"));
    }
    // QStringList::indexOf matches whole strings, so "PING" finds the bare ping line and not one
    // of the longer lines that begin with it.
    const QStringList lines = r.lineTexts();
    EXPECT_LT(lines.indexOf("PING"), lines.indexOf("PING - Lost Connection"));
    EXPECT_LT(lines.indexOf("PING - Lost Connection"), lines.indexOf("PING - Force Connection"));
    EXPECT_NE(r.engine.Conexao(0).Cliente->ClientID, firstClient);
    // Once the broker answers again the router is back on it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return r.engine.Conexao(0).Cliente->IsConnected(); }, 10000));
}

TEST(RouterPing, StoppedEngineNeitherPingsNorReconnects)
{
    MosquittoBroker local;
    Capture cs(local);
    Router r(pingOptions(100, 150, 120));
    r.engine.AdicionarConexao(local.hostAndPort(), "", "", tcSlave);
    ASSERT_TRUE(r.connect({&cs})) << r.lineTexts().join(" / ").toStdString();
    r.engine.Disconnect();
    // Drops what connecting and disconnecting logged, so that a line found later can only come
    // from activity after the stop.
    r.lines.clear();
    // Three ticks of 100 ms and twice the quiet limit: a watch still running would have had time
    // to ping.
    QTest::qWait(300);
    EXPECT_TRUE(r.lines.empty()) << r.lineTexts().join(" / ").toStdString();
    EXPECT_FALSE(r.engine.Conexao(0).Cliente->IsConnected());
}

TEST(RouterPing, ResetarTimerThreadRunsThePingEvenWhenStopped)
{
    Router r;
    EXPECT_FALSE(r.engine.PingAtivo());
    r.engine.ResetarTimerThread();
    EXPECT_TRUE(r.engine.PingAtivo());
    EXPECT_TRUE(
        r.hasLine(ltInfo, "[TRouterProtocol.ResetarTimerThread] resetando timer thread..."));
}

TEST(RouterPing, ResetarClientsAnswersFirstThenReconnectsUnderANewIdentifier)
{
    MosquittoBroker local, upper;
    Capture cs(local), cm(upper);
    Router r;
    r.engine.AdicionarConexao(local.hostAndPort(), "", "", tcSlave);
    r.engine.AdicionarConexao(upper.hostAndPort(), "", "", tcMaster);
    ASSERT_TRUE(r.connect({&cs, &cm}));
    const QString old = r.engine.RouterID();
    // The identifiers are taken as text before the reset, since Conexao(n).Cliente is a different
    // client afterwards.
    const QString oldClients[] = {r.engine.Conexao(0).Cliente->ClientID,
                                  r.engine.Conexao(1).Cliente->ClientID};

    cs.send(message("C", old, "sys.router", "resetarclients"));
    ASSERT_TRUE(cs.waitForTopic(topic(old, "C")));
    EXPECT_EQ(cs.withTopic(topic(old, "C")).first().message().Mensagem,
              "Resetar Clients efetuado com sucesso!");
    // Holds only while the reset is put off until the answer has travelled back; a reset inside
    // the handler would already have changed the identifier.
    EXPECT_EQ(r.engine.RouterID(), old);  // the answer came before the reset

    ASSERT_TRUE(QTest::qWaitFor([&] { return r.engine.RouterID() != old; }, 5000));
    const QString fresh = r.engine.RouterID();
    // QString compares as text, so a new identifier must also sort after the old one character by
    // character.
    EXPECT_GT(fresh, old);
    EXPECT_NE(r.engine.Conexao(0).Cliente->ClientID, oldClients[0]);
    EXPECT_NE(r.engine.Conexao(1).Cliente->ClientID, oldClients[1]);
    // The new clients announce themselves under the new identifier.
    ASSERT_TRUE(cm.waitForTopic(topic(fresh, "ROUTER")));
    EXPECT_EQ(cm.withTopic(topic(fresh, "ROUTER")).first().message().Acao, "add");
    EXPECT_TRUE(r.hasLine(ltInfo, "[TRouterProtocol.ResetarClients] resetando clients..."));
    EXPECT_TRUE(r.hasLine(ltWarning, "trocando id... "));
    EXPECT_TRUE(r.hasLine(ltWarning, "Novo id: " + fresh));
    // The old clients went without status events; the reset thread did not stay behind.
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.engine.ThreadsDeResetPendentes() == 0; }, 5000));
    // The list is not cleared during the test, so this covers the first connection as well as the
    // reset.
    for (const auto& [connection, status] : r.statuses)
        EXPECT_NE(status, platform::csNotConnected);
    EXPECT_TRUE(r.engine.PingAtivo());
}

// One reset at a time: a request that comes while one waits is answered and served by it.
TEST(RouterPing, ResetRequestsWhileOneWaitsAreServedByItAndNoneLingers)
{
    MosquittoBroker local;
    Capture cs(local);
    Router r;
    r.engine.AdicionarConexao(local.hostAndPort(), "", "", tcSlave);
    ASSERT_TRUE(r.connect({&cs}));
    const QString old = r.engine.RouterID();
    // Both requests go out back to back on the old identifier's topic, so the second arrives while
    // the first reset is still waiting. Each gets its own answer, hence the count of 2, but the
    // identifier changes once.
    cs.send(message("C", old, "sys.router", "resetarclients"));
    cs.send(message("C", old, "sys.router", "resetarclients"));
    ASSERT_TRUE(cs.waitForTopic(topic(old, "C"), 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.engine.RouterID() != old; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.engine.ThreadsDeResetPendentes() == 0; }, 5000));
    // Three delays leave room for a second reset to show itself, had one been scheduled.
    QTest::qWait(3 * int(Router::fastOptions().resetDelay.count()));  // no second reset comes
    EXPECT_EQ(r.countLines("trocando id... "), 1);
}
