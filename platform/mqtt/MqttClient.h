#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

namespace platform {

// Connection statuses in the order the router names them; the five rejections stand for the
// CONNACK return codes 1 to 5.
enum MqttConnectionStatus {
    csNotConnected,
    csConnectionRejected_InvalidProtocolVersion,
    csConnectionRejected_InvalidIdentifier,
    csConnectionRejected_ServerUnavailable,
    csConnectionRejected_InvalidCredentials,
    csConnectionRejected_ClientNotAuthorized,
    csConnectionLost,
    csConnecting,
    csReconnecting,
    csConnected,
};

QString mqttConnectionStatusName(MqttConnectionStatus status);  // "csConnected" ...

struct MqttCredentials {
    QString Username;
    QString Password;
};

struct MqttKeepAliveSettings {
    bool KeepConnectionAlive = false;
    bool AutoReconnect = false;
    std::chrono::seconds KeepAliveInterval{120};
    std::chrono::milliseconds AutoReconnectInterval{30'000};
    // With KeepConnectionAlive, a PINGREQ left unanswered this long means the connection is
    // lost even though the socket still looks open (a broker or a network that went silent).
    std::chrono::milliseconds PingResponseTimeout{30'000};
};

struct MqttLastWillSettings {
    QString Topic;  // no will when empty
    QString WillMessage;
    int QoS = 0;
    bool Retain = false;
};

// An MQTT 3.1.1 client. It lives in the thread that created it (the main thread), which must
// run an event loop, and raises every event there. Connect and Disconnect raise their own
// status (csConnecting, csNotConnected) in the thread that calls them; the other methods and
// the destructor may also be called from another thread, and then hand the socket work to the
// client's thread. The settings are read when Connect is called.
//
// Statuses: Connect gives csConnecting, then csConnected on the broker's acceptance or one of
// the rejections. A connection that drops or cannot be made gives csConnectionLost, LastError()
// saying why; with AutoReconnect, csReconnecting follows after AutoReconnectInterval and the
// client retries at that interval, quietly, until the broker answers (csConnected) or
// Disconnect is called. A rejection is final: no automatic retry.
class MqttClient : public QObject {
    Q_OBJECT
public:
    explicit MqttClient(QObject* parent = nullptr);
    // Closes the socket without DISCONNECT: the broker ends the session as a lost one and
    // publishes the will.
    ~MqttClient() override;

    QString ClientID;
    QString BrokerHostName;  // "host" or "host:port"; port 1883 when absent
    MqttCredentials Credentials;
    MqttKeepAliveSettings KeepAliveSettings;
    MqttLastWillSettings LastWillSettings;
    int Tag = 0;
    // Larger incoming publications are read past (OnPublicationSkipped); any other packet that
    // large drops the connection.
    qint64 MaxPacketSize = 16 * 1024 * 1024;
    std::chrono::milliseconds ConnectTimeout{30'000};  // from the TCP connect to the CONNACK
    // Bytes that may wait for a broker that reads slower than the client sends. Beyond it the
    // oldest publications of QoS 0 are dropped, whole (OnPublicationsDropped); 0: no bound.
    qint64 MaxQueuedBytes = 0;

    void Connect(bool cleanSession = true);
    void Disconnect();
    bool IsConnected() const;
    MqttConnectionStatus Status() const;
    QString LastError() const;  // why the connection last ended or was refused

    // Each returns the packet identifier used (0 for QoS 0 publications), or -1 when nothing was
    // sent: the client is not connected (nothing is queued), or the topic, filter or QoS is one
    // that MQTT cannot carry.
    int Publish(const QString& topic, const QString& payload, int qos = 0, bool retain = false);
    // The same with the topic and the payload already in UTF-8, as they go on the wire.
    int PublishUtf8(QByteArrayView topic, QByteArrayView payload, int qos = 0, bool retain = false);
    int Subscribe(const QString& topicFilter, int qos = 0);
    int Unsubscribe(const QString& topicFilter);
    void Ping();

    // Inside a handler of OnPublishReceived (connected directly, in the client's thread): the
    // retain flag of the publication being raised. A broker sets it only on a publication it
    // kept and sends again because a new subscription matched it: a replay, not news.
    bool PublishReceivedRetained() const;
    // What waits for the broker (in the client's thread): the socket's unsent bytes and the
    // packets held back behind them.
    qint64 QueuedBytes() const;

signals:
    void OnConnectedStatusChanged(platform::MqttClient* sender, bool connected,
                                  platform::MqttConnectionStatus status);
    void OnPublishReceived(platform::MqttClient* sender, quint16 packetId, const QString& topic,
                           const QByteArray& payload);
    // A publication longer than MaxPacketSize (`size`: its remaining length): its payload was
    // dropped as it arrived, it was acknowledged as its QoS asks, and the connection stays.
    void OnPublicationSkipped(platform::MqttClient* sender, const QString& topic, qint64 size);
    // Publications of QoS 0 dropped, oldest first, so that no more than MaxQueuedBytes wait.
    void OnPublicationsDropped(platform::MqttClient* sender, int count, qint64 bytes);
    // Answers to Ping() only; the client's own keep-alive pings raise nothing.
    void OnPingResponse(platform::MqttClient* sender);
    // The broker's answer to Subscribe: the QoS it granted, or -1 when it refused the filter.
    void OnSubscribed(platform::MqttClient* sender, quint16 packetId, int grantedQoS);
    void OnUnsubscribed(platform::MqttClient* sender, quint16 packetId);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace platform
