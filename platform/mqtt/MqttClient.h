#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>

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
};

struct MqttLastWillSettings {
    QString Topic;  // no will when empty
    QString WillMessage;
    int QoS = 0;
    bool Retain = false;
};

// An MQTT 3.1.1 client. It lives in the thread that created it (the main thread) and raises
// every event there. The settings are read when Connect is called.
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
    qint64 MaxPacketSize = 16 * 1024 * 1024;  // larger incoming packets drop the connection

    void Connect(bool cleanSession = true);
    void Disconnect();
    bool IsConnected() const;
    MqttConnectionStatus Status() const;
    QString LastError() const;  // why the connection last ended or was refused

    // Each returns the packet identifier used (0 for QoS 0 publications).
    int Publish(const QString& topic, const QString& payload, int qos = 0, bool retain = false);
    int Subscribe(const QString& topicFilter, int qos = 0);
    int Unsubscribe(const QString& topicFilter);
    void Ping();

signals:
    void OnConnectedStatusChanged(platform::MqttClient* sender, bool connected,
                                  platform::MqttConnectionStatus status);
    void OnPublishReceived(platform::MqttClient* sender, quint16 packetId, const QString& topic,
                           const QByteArray& payload);
    void OnPingResponse(platform::MqttClient* sender);
};

}  // namespace platform
