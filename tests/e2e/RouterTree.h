#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/mqtt/MqttClient.h"
#include "service/messages/ProtMsg.h"
#include "tests/support/MosquittoBroker.h"
#include "tests/support/VardeckProcess.h"

namespace e2e {

constexpr int kWaitMs = 20'000;

// A client of the messaging system on one broker, as the real ones behave: it follows
// "/MSG/+/<its id>" and "/CREDENCIAL", announces itself to its router as a unique instance,
// and announces itself again whenever a router asks for credentials.
class TreeClient {
public:
    struct Received {
        QString topic;
        QByteArray payload;
        vardeck::TProtMsg message;
    };

    TreeClient(const QString& host, const QString& user, const QString& password, const QString& id,
               const QString& instance);

    const QString& id() const { return id_; }
    const QString& instance() const { return description_.NomeInstancia; }
    platform::MqttClient& mqtt() { return client_; }
    const std::vector<Received>& received() const { return received_; }

    void announce();
    // A route query for an instance name, sent to whichever router serves this broker.
    void ask(const QString& instance);
    // Asks (again every second) until a router answers; the route it gave, nothing when no
    // answer came within the limit.
    std::optional<vardeck::TProClienteDescricao> find(const QString& instance,
                                                      int timeoutMs = kWaitMs);
    // The routes the routers gave for that instance, from the received message `from` on.
    std::vector<vardeck::TProClienteDescricao> answersFor(const QString& instance,
                                                          size_t from = 0) const;
    // A chat to `to`, handed to the router named in its route; the text that was published.
    QString chat(const QString& to, const QString& router, const QString& text,
                 const QString& parametro1 = {});
    // An administrative command to a router; its answer comes back as a "chat".
    void command(const QString& router, const QString& acao);

    bool waitFor(const std::function<bool(const Received&)>& predicate,
                 int timeoutMs = kWaitMs) const;

private:
    QString id_;
    vardeck::TProClienteDescricao description_;
    platform::MqttClient client_;
    std::vector<Received> received_;
};

// The tree: broker M with router R0 (its slave is M); router R1 with slave A and master M;
// router R2 with slave B and master M. Clients X on A and Y on B; W sits on M itself. Every
// router runs the real executable with its intervals scaled down for the test.
//
// With access control every broker has accounts and the ACL below: "rede" for the routers
// and the clients of the messaging system, "admin" for an administrator, "intruso" for
// another program of the broker, all with the tree's password.
class RouterTree {
public:
    struct Options {
        bool accessControl = false;
    };
    static const char* const kAcl;

    RouterTree();
    explicit RouterTree(Options options);
    ~RouterTree();

    QProcessEnvironment environment() const;
    void startRouter(testsupport::VardeckProcess& router);  // waits for all its connections

    const Options options;
    const QString password;
    testsupport::MosquittoBroker M;
    testsupport::MosquittoBroker A;
    testsupport::MosquittoBroker B;
    testsupport::VardeckProcess R0;
    testsupport::VardeckProcess R1;
    testsupport::VardeckProcess R2;
    std::unique_ptr<TreeClient> X;
    std::unique_ptr<TreeClient> Y;
    std::unique_ptr<TreeClient> W;

private:
    int connectionsOf(const testsupport::VardeckProcess& router) const;
};

// The text form of a chat.
QString chatText(const QString& from, const QString& to, const QString& text,
                 const QString& parametro1 = {});

}  // namespace e2e
