#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace testsupport {

// What a broker delivers, seen through mosquitto_sub: an observer independent of our own
// MQTT client. The constructor returns once the subscription delivers.
class MosquittoSubscriber {
public:
    MosquittoSubscriber(quint16 port, const QString& topicFilter, const QString& user = {},
                        const QString& password = {});
    ~MosquittoSubscriber();
    MosquittoSubscriber(const MosquittoSubscriber&) = delete;
    MosquittoSubscriber& operator=(const MosquittoSubscriber&) = delete;

    // Every publication so far as "topic payload".
    QStringList messages();
    // Polls (running the event loop) until some message satisfies the predicate.
    bool waitFor(const std::function<bool(const QString&)>& predicate, int timeoutMs = 10'000);

private:
    void readOutput();

    std::unique_ptr<QProcess> process_;
    QString probeTopic_;
    bool probed_ = false;
    QByteArray pending_;
    QStringList messages_;
};

// Publishes one message with mosquitto_pub (QoS 0); throws std::runtime_error when it fails.
void mosquittoPublish(quint16 port, const QString& topic, const QString& payload,
                      const QString& user = {}, const QString& password = {});

}  // namespace testsupport
