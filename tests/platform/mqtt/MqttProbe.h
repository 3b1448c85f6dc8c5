/*
 * Collects the signals of an MqttClient so that a test can wait for them and inspect them
 * afterwards. The constructor makes the connections, so the probe has to exist before the client
 * raises anything of interest. Status changes are recorded directly in the raising thread, under a
 * mutex; the other signals reach the probe in its own thread. The wait functions run the event
 * loop until a condition on the recorded data holds or the time is up, and return whether it held.
 */
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTest>
#include <QThread>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/mqtt/MqttClient.h"

namespace mqtttest {

using namespace platform;

// Records what a client raises, in the thread that raises it, and waits for it with bounded
// polls of the event loop.
class MqttProbe {
public:
    struct Status {
        MqttConnectionStatus status;
        bool connected;
        // The thread that raised the signal, so a test can check where status changes come from.
        QThread* thread;
    };
    struct Publication {
        quint16 packetId;
        QString topic;
        QByteArray payload;
        bool retained = false;
    };

    explicit MqttProbe(MqttClient& client) : client_(client)
    {
        // A direct connection calls the handler in whichever thread emits, possibly while the test
        // reads statuses_, hence the lock.
        QObject::connect(
            &client, &MqttClient::OnConnectedStatusChanged, &context_,
            [this](MqttClient*, bool connected, MqttConnectionStatus status) {
                std::lock_guard lock(mutex_);
                statuses_.push_back({status, connected, QThread::currentThread()});
            },
            Qt::DirectConnection);
        QObject::connect(
            &client, &MqttClient::OnPublishReceived, &context_,
            [this](MqttClient*, quint16 id, const QString& topic, const QByteArray& payload) {
                // The signal has no argument for the retain flag, so the client is asked while the
                // signal is being handled.
                publications.push_back({id, topic, payload, client_.PublishReceivedRetained()});
            });
        QObject::connect(&client, &MqttClient::OnPublicationSkipped, &context_,
                         [this](MqttClient*, const QString& topic, qint64 size) {
                             skipped.push_back({topic, size});
                         });
        QObject::connect(&client, &MqttClient::OnPingResponse, &context_,
                         [this](MqttClient*) { ++pingResponses; });
        QObject::connect(&client, &MqttClient::OnSubscribed, &context_,
                         [this](MqttClient*, quint16 id, int qos) {
                             subscribed.push_back({id, qos});
                         });
        QObject::connect(&client, &MqttClient::OnUnsubscribed, &context_,
                         [this](MqttClient*, quint16 id) { unsubscribed.push_back(id); });
    }

    std::vector<Status> statusEvents() const
    {
        std::lock_guard lock(mutex_);
        // Returns a copy, so callers go through it without holding the lock.
        return statuses_;
    }
    std::vector<MqttConnectionStatus> statuses() const
    {
        std::vector<MqttConnectionStatus> result;
        for (const Status& s : statusEvents())
            result.push_back(s.status);
        return result;
    }
    bool sawStatus(MqttConnectionStatus status) const
    {
        for (const Status& s : statusEvents())
            if (s.status == status)
                return true;
        return false;
    }

    bool waitForStatus(MqttConnectionStatus status, int timeoutMs = 5000)
    {
        // A status recorded earlier satisfies this at once. To wait for a second connection, call
        // clearStatuses() before starting it.
        return QTest::qWaitFor([&] { return sawStatus(status); }, timeoutMs);
    }
    bool waitForConnected(int timeoutMs = 5000) { return waitForStatus(csConnected, timeoutMs); }
    bool waitForPublications(size_t count, int timeoutMs = 5000)
    {
        // Counts all publications since the probe was made, not those that arrive during the wait.
        return QTest::qWaitFor([&] { return publications.size() >= count; }, timeoutMs);
    }
    // Subscribes and waits for the broker's SUBACK, so a publication that follows is routed.
    bool subscribe(const QString& filter, int qos = 0)
    {
        const int id = client_.Subscribe(filter, qos);
        // An id of zero or less counts as failure without any wait. The acknowledgement is matched
        // by packet identifier alone.
        return id > 0 && QTest::qWaitFor(
                             [&] {
                                 for (const auto& [ackId, granted] : subscribed)
                                     if (ackId == id)
                                         return true;
                                 return false;
                             },
                             5000);
    }
    void clearStatuses()
    {
        std::lock_guard lock(mutex_);
        statuses_.clear();
    }

    // These need no lock: their handlers run in the thread of context_, and a signal from another
    // thread is queued until the event loop runs there.
    std::vector<Publication> publications;
    std::vector<std::pair<QString, qint64>> skipped;  // topic, size
    int pingResponses = 0;
    std::vector<std::pair<quint16, int>> subscribed;
    std::vector<quint16> unsubscribed;

private:
    MqttClient& client_;
    // The receiver of all the connections, which end when it is destroyed.
    QObject context_;
    mutable std::mutex mutex_;
    std::vector<Status> statuses_;
};

inline std::unique_ptr<MqttClient> makeClient(const QString& host, const QString& id)
{
    auto client = std::make_unique<MqttClient>();
    client->BrokerHostName = host;
    client->ClientID = id;
    return client;
}

}  // namespace mqtttest

// Lets GoogleTest print statuses by name.
namespace platform {
// GoogleTest finds PrintTo by argument-dependent lookup, so it must be in the namespace of the
// enum.
inline void PrintTo(MqttConnectionStatus status, std::ostream* out)
{
    *out << mqttConnectionStatusName(status).toStdString();
}
}  // namespace platform
