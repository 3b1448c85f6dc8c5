#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/mqtt/MqttClient.h"
#include "service/messages/ProtMsg.h"
#include "service/router/RouterProtocol.h"
#include "tests/support/MosquittoBroker.h"

namespace routertest {

using testsupport::MosquittoBroker;
using vardeck::TProClienteDescricao;
using vardeck::TProtMsg;
using vardeck::TRouterProtocol;

struct Publication {
    QString topic;
    QString payload;
    TProtMsg message() const;
};

// A client of one broker that records every publication made there (its own included).
class Capture {
public:
    explicit Capture(const MosquittoBroker& broker, const QString& name = QString());
    ~Capture();

    void publish(const QString& topic, const QString& payload);
    // Kept by the broker and replayed to every subscription made later.
    void publishRetained(const QString& topic, const QString& payload);
    // Exact bytes, invalid UTF-8 included, through the broker's own publishing tool.
    void publishRaw(const QString& topic, const QByteArray& payload);
    // On "/MSG/" + IDOrigem + "/" + IDDestino, as a client would.
    void send(const TProtMsg& message);

    QString brokerHost() const;  // as a router's host setting names the capture's broker
    const QList<Publication>& received() const { return received_; }
    QList<Publication> withTopic(const QString& topic) const;
    QList<Publication> where(const std::function<bool(const Publication&)>& predicate) const;
    bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000) const;
    bool waitForTopic(const QString& topic, int count = 1, int milliseconds = 5000) const;
    void clear() { received_.clear(); }
    void forget(const std::function<bool(const Publication&)>& predicate)
    {
        received_.removeIf(predicate);
    }

private:
    std::unique_ptr<platform::MqttClient> client_;
    quint16 port_ = 0;
    bool ready_ = false;
    QList<Publication> received_;
};

// The engine under test with what it reported: log lines (without their time stamp),
// copies of the messages it raised OnReciveMessage with, and status events.
class Router {
public:
    explicit Router(TRouterProtocol::Options options = fastOptions());
    static TRouterProtocol::Options fastOptions();

    // Connects every connection and waits until each is subscribed: a slave has sent its
    // credential request, a master its own announcement (seen by the capture of that broker).
    bool connect(const std::vector<Capture*>& capturesByConnection);
    // Adds a slave connection to the broker of `slave` and a master connection to the broker
    // of each of `masters`, then connects them all.
    bool connectTo(Capture& slave, const std::vector<Capture*>& masters = {});
    // Sends a ping to the router from the capture's broker and waits for the answer: everything
    // the router sent on that broker before it has arrived by then.
    bool sync(Capture& capture, int milliseconds = 5000);

    bool hasLine(vardeck::TLogType type, const QString& text) const;
    int countLines(const QString& text) const;
    QStringList lineTexts() const;

    TRouterProtocol engine;
    std::vector<std::pair<vardeck::TLogType, QString>> lines;
    QList<TProtMsg> received;
    QList<std::pair<int, platform::MqttConnectionStatus>> statuses;

private:
    int syncCounter_ = 0;
};

TProClienteDescricao description(const QString& id, const QString& instance = QString(),
                                 bool unique = false, const QString& routerId = QString());
// A message from `from` to `to` of the given kind and action, carrying `payload`.
TProtMsg message(const QString& from, const QString& to, const QString& tipo, const QString& acao,
                 const QString& payload = QString());
TProtMsg announcement(const TProClienteDescricao& d, const QString& acao = "add",
                      const QString& to = "ROUTER");
QString topic(const QString& from, const QString& to);

}  // namespace routertest
