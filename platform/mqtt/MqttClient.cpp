#include "platform/mqtt/MqttClient.h"

#include <sys/socket.h>

#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <limits>

#include "platform/core/WorkBatch.h"
#include "platform/mqtt/MqttBrokerAddress.h"
#include "platform/mqtt/MqttPacket.h"
#include "platform/mqtt/MqttPacketDecoder.h"
#include "platform/mqtt/MqttSendBacklog.h"

namespace platform {

namespace {

using namespace std::chrono_literals;

// The decoder gets the socket's bytes in slices of at most this size, which bounds what it
// holds beyond one unfinished packet.
constexpr qint64 kReadSlice = 64 * 1024;
// After DISCONNECT the socket waits this long for the broker to close its side, so that the
// broker reads the DISCONNECT before any reset reaches it.
constexpr auto kGracefulCloseTimeout = 2000ms;
// Answers to PINGREQs that the broker owes; beyond this the oldest are forgotten.
constexpr size_t kMaxPingsInFlight = 1024;
// QoS 1 and 2 publications sent and not yet acknowledged. Brokers drop what a client sends
// beyond their window (mosquitto: 20), so the rest waits here for acknowledgements.
constexpr qsizetype kMaxOutgoingInFlight = 20;
// What the client sends is written once per turn of its thread's event loop when it can: while
// it hands on what a read brought (a router forwarding), and in a burst (a packet sent this
// soon after the previous one), packets are gathered and written when the turn ends, in one
// call however many there are, or as soon as kGatherBytes wait or the first of them has waited
// kGatherMaxWaitNs. A lone packet is written at once. Nothing waits on a timer: under load the
// turns simply bring more packets each.
constexpr qint64 kBurstGapNs = 10'000;
constexpr qsizetype kGatherBytes = 64 * 1024;
constexpr qint64 kGatherMaxWaitNs = 200'000;
// With a bound on what may wait for the broker, the socket's own buffer is kept to this much;
// further packets wait in the backlog, where old publications can be dropped whole.
constexpr qint64 kSocketBacklog = 256 * 1024;

QString refusalText(int returnCode)
{
    switch (returnCode) {
        case 1:
            return QStringLiteral("unacceptable protocol version");
        case 2:
            return QStringLiteral("identifier rejected");
        case 3:
            return QStringLiteral("server unavailable");
        case 4:
            return QStringLiteral("bad user name or password");
        case 5:
            return QStringLiteral("not authorized");
        default:
            return QStringLiteral("unknown reason");
    }
}

// What Connect captured: the settings as they were then, so that later edits of the public
// fields, possibly from another thread, never reach a running session.
struct SessionSettings {
    QString brokerHost;
    QByteArray connectPacket;
    QString connectProblem;  // why connectPacket could not be built
    bool keepAlive = false;
    std::chrono::milliseconds keepAliveInterval{0};
    std::chrono::milliseconds pingResponseTimeout{0};
    bool autoReconnect = false;
    std::chrono::milliseconds reconnectInterval{0};
    std::chrono::milliseconds connectTimeout{0};
    qint64 maxPacketSize = 0;
    qint64 maxQueuedBytes = 0;
};

int clampedMs(std::chrono::milliseconds value)
{
    return int(std::clamp<qint64>(value.count(), 1, std::numeric_limits<int>::max()));
}

}  // namespace

QString mqttConnectionStatusName(MqttConnectionStatus status)
{
    switch (status) {
        case csNotConnected:
            return QStringLiteral("csNotConnected");
        case csConnectionRejected_InvalidProtocolVersion:
            return QStringLiteral("csConnectionRejected_InvalidProtocolVersion");
        case csConnectionRejected_InvalidIdentifier:
            return QStringLiteral("csConnectionRejected_InvalidIdentifier");
        case csConnectionRejected_ServerUnavailable:
            return QStringLiteral("csConnectionRejected_ServerUnavailable");
        case csConnectionRejected_InvalidCredentials:
            return QStringLiteral("csConnectionRejected_InvalidCredentials");
        case csConnectionRejected_ClientNotAuthorized:
            return QStringLiteral("csConnectionRejected_ClientNotAuthorized");
        case csConnectionLost:
            return QStringLiteral("csConnectionLost");
        case csConnecting:
            return QStringLiteral("csConnecting");
        case csReconnecting:
            return QStringLiteral("csReconnecting");
        case csConnected:
            return QStringLiteral("csConnected");
    }
    return QStringLiteral("status %1").arg(int(status));
}

struct MqttClient::Private {
    explicit Private(MqttClient* owner);

    // --- any thread ---
    bool inOwnerThread() const { return QThread::currentThread() == q->thread(); }
    void runInOwnerThread(std::function<void()> work);
    quint64 currentGeneration() const;
    // Sets the status when no Connect or Disconnect came since `generation`; true when it
    // changed and must be raised.
    bool changeStatus(quint64 generation, MqttConnectionStatus next, const QString* error);
    void raiseStatus(MqttConnectionStatus status);
    quint16 nextPacketId();

    // --- the owner thread ---
    void beginSession(quint64 generation, SessionSettings settings);
    void endSession(quint64 generation);
    void openLink(quint64 generation);
    void closeLink(bool graceful);
    void freeSocket(QTcpSocket* old);
    // Wraps the handler of a socket's signal: while one runs, no socket is deleted at once, as
    // the one handled is still in use further up the stack.
    template <typename Handler>
    auto handling(Handler handler)
    {
        return [this, handler] {
            QPointer<MqttClient> alive(q);
            ++socketsHandling;
            handler();
            if (alive)
                --socketsHandling;
        };
    }
    void releaseSockets();
    void linkFailed(const QString& reason);
    void reconnectDue();
    void send(const QByteArray& packet);
    bool holdBack(const QByteArray& packet);
    void releaseBacklog();
    void gather(const QByteArray& packet, bool inBatch);
    void writeGathered();
    void sendIfLinked(quint64 generation, const QByteArray& packet);
    void sendPing(bool askedByOwner);
    void sendPublication(quint16 packetId, const QByteArray& packet);
    void publicationAcknowledged(quint16 packetId);
    void keepAliveDue();
    void socketConnected();
    void readAvailable();
    void socketGone();
    void handlePacket(const MqttIncomingPacket& packet);
    void skipPublication(const MqttIncomingPacket& packet);
    void handleConnack(const MqttIncomingPacket& packet);

    MqttClient* const q;

    mutable QMutex mutex;
    std::atomic<MqttConnectionStatus> status{csNotConnected};
    quint64 generation = 0;  // guarded by mutex: a new value with every Connect and Disconnect
    QString lastError;       // guarded by mutex
    std::atomic<quint32> packetIdCounter{0};

    SessionSettings session;
    quint64 linkGeneration = 0;  // the session the socket belongs to
    QTcpSocket* socket = nullptr;
    int socketsHandling = 0;  // socket signals being handled, see handling()
    bool tcpConnected = false;
    bool acknowledged = false;  // CONNACK accepted on this socket
    MqttPacketDecoder decoder;
    // Where a read lands while the decoder holds nothing of an earlier one: it decodes the
    // bytes in place, and copies only the unfinished end of a packet.
    QByteArray readSlice;
    QSet<quint16> qos2Received;       // QoS 2 publications delivered and not yet released
    bool deliveringRetained = false;  // of the publication OnPublishReceived raises
    MqttSendBacklog backlog;          // what waits behind the socket's buffer
    QSet<quint16> outgoingInFlight;
    std::deque<std::pair<quint16, QByteArray>> outgoingWaiting;
    std::deque<bool> pingsInFlight;  // true for those Ping() asked for
    QElapsedTimer sinceLastSend;
    QByteArray gathered;  // packets, in order, not yet handed to the socket
    QElapsedTimer gatheredSince;
    bool gatheredFlushDue = false;  // a flush of `gathered` is registered for this turn
    QTimer* connectTimer;
    QTimer* keepAliveTimer;
    QTimer* pingTimer;
    QTimer* reconnectTimer;
};

MqttClient::Private::Private(MqttClient* owner)
    : q(owner),
      connectTimer(new QTimer),
      keepAliveTimer(new QTimer),
      pingTimer(new QTimer),
      reconnectTimer(new QTimer)
{
    // No parent: when the client is destroyed from another thread, they are handed back to
    // their own thread instead of being deleted there.
    for (QTimer* timer : {connectTimer, keepAliveTimer, pingTimer, reconnectTimer})
        timer->setSingleShot(true);
    QObject::connect(connectTimer, &QTimer::timeout, q, [this] {
        linkFailed(tcpConnected ? QStringLiteral("no CONNACK from the broker within %1 ms")
                                      .arg(connectTimer->interval())
                                : QStringLiteral("could not reach %1 within %2 ms")
                                      .arg(session.brokerHost)
                                      .arg(connectTimer->interval()));
    });
    QObject::connect(keepAliveTimer, &QTimer::timeout, q, [this] { keepAliveDue(); });
    QObject::connect(pingTimer, &QTimer::timeout, q, [this] {
        linkFailed(QStringLiteral("no answer to PINGREQ within %1 ms").arg(pingTimer->interval()));
    });
    QObject::connect(reconnectTimer, &QTimer::timeout, q, [this] { reconnectDue(); });
}

void MqttClient::Private::runInOwnerThread(std::function<void()> work)
{
    if (inOwnerThread())
        work();
    else
        QMetaObject::invokeMethod(q, std::move(work), Qt::QueuedConnection);
}

quint64 MqttClient::Private::currentGeneration() const
{
    QMutexLocker lock(&mutex);
    return generation;
}

bool MqttClient::Private::changeStatus(quint64 forGeneration, MqttConnectionStatus next,
                                       const QString* error)
{
    QMutexLocker lock(&mutex);
    if (forGeneration != generation)
        return false;
    if (error)
        lastError = *error;
    return status.exchange(next) != next;
}

void MqttClient::Private::raiseStatus(MqttConnectionStatus value)
{
    emit q->OnConnectedStatusChanged(q, value == csConnected, value);
}

quint16 MqttClient::Private::nextPacketId()
{
    return quint16(packetIdCounter.fetch_add(1) % 65535 + 1);
}

void MqttClient::Private::beginSession(quint64 forGeneration, SessionSettings settings)
{
    if (forGeneration != currentGeneration())
        return;
    // A Connect on a live connection ends it in order, so the broker drops no will for it.
    closeLink(true);
    reconnectTimer->stop();
    session = std::move(settings);
    openLink(forGeneration);
}

void MqttClient::Private::endSession(quint64 forGeneration)
{
    // A Connect made after this Disconnect (its work ran first) keeps its link.
    if (linkGeneration > forGeneration)
        return;
    reconnectTimer->stop();
    closeLink(true);
}

void MqttClient::Private::openLink(quint64 forGeneration)
{
    closeLink(false);
    linkGeneration = forGeneration;
    decoder = MqttPacketDecoder(session.maxPacketSize);
    if (!session.connectProblem.isEmpty()) {
        linkFailed(session.connectProblem);
        return;
    }
    const auto address = parseMqttBrokerAddress(session.brokerHost);
    if (!address) {
        linkFailed(QStringLiteral("the broker host \"%1\" is not a host or host:port")
                       .arg(session.brokerHost));
        return;
    }
    // A child of the client: whatever of it is left goes with the client.
    socket = new QTcpSocket(q);
    tcpConnected = false;
    QObject::connect(socket, &QTcpSocket::connected, q, handling([this] { socketConnected(); }));
    QObject::connect(socket, &QTcpSocket::readyRead, q, handling([this] { readAvailable(); }));
    QObject::connect(socket, &QTcpSocket::disconnected, q, handling([this] { socketGone(); }));
    QObject::connect(socket, &QTcpSocket::errorOccurred, q, handling([this] { socketGone(); }));
    QObject::connect(socket, &QTcpSocket::bytesWritten, q, handling([this] { releaseBacklog(); }));
    connectTimer->start(clampedMs(session.connectTimeout));
    // Unbuffered: the socket hands each read straight to the descriptor instead of first asking
    // the kernel how much is waiting and copying it into a buffer of its own.
    socket->connectToHost(address->host, address->port,
                          QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void MqttClient::Private::closeLink(bool graceful)
{
    connectTimer->stop();
    keepAliveTimer->stop();
    pingTimer->stop();
    QTcpSocket* old = std::exchange(socket, nullptr);
    const QByteArray unsent = std::exchange(gathered, QByteArray()) + backlog.takeAll();
    const bool wasAcknowledged = std::exchange(acknowledged, false);
    tcpConnected = false;
    qos2Received.clear();
    outgoingInFlight.clear();
    outgoingWaiting.clear();
    pingsInFlight.clear();
    if (!old)
        return;
    QObject::disconnect(old, nullptr, q, nullptr);
    if (old->state() == QAbstractSocket::ConnectedState)
        old->write(unsent);
    if (graceful && wasAcknowledged && old->state() == QAbstractSocket::ConnectedState) {
        old->write(mqttDisconnectPacket());
        old->flush();
        // The socket outlives this link until the broker closes its side (or a short wait
        // passes), discarding whatever still arrives.
        QObject::connect(old, &QTcpSocket::readyRead, old, [old] { old->readAll(); });
        QObject::connect(old, &QTcpSocket::disconnected, old, &QObject::deleteLater);
        QTimer::singleShot(kGracefulCloseTimeout, old, [old] {
            old->abort();
            old->deleteLater();
        });
        return;
    }
    if (old->state() == QAbstractSocket::ConnectedState)
        old->flush();
    old->abort();
    freeSocket(old);
}

void MqttClient::Private::freeSocket(QTcpSocket* old)
{
    // While a socket's signal is handled the socket may still be in use further up: it goes
    // when the event loop turns again, or with the client. Otherwise at once, so that a client
    // reconnecting in a loop holds one socket.
    if (socketsHandling > 0)
        old->deleteLater();
    else
        delete old;
}

void MqttClient::Private::releaseSockets()
{
    // Those closing gracefully free themselves, the others are queued for deletion already.
    for (QTcpSocket* linkSocket : q->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
        linkSocket->setParent(nullptr);
}

void MqttClient::Private::linkFailed(const QString& reason)
{
    const quint64 forGeneration = linkGeneration;
    closeLink(false);
    MqttConnectionStatus next;
    bool changed;
    {
        QMutexLocker lock(&mutex);
        if (forGeneration != generation)
            return;
        lastError = reason;
        // Failed retries stay quiet: the owner heard of the loss once.
        next = status == csReconnecting ? csReconnecting : csConnectionLost;
        changed = status.exchange(next) != next;
    }
    if (session.autoReconnect)
        reconnectTimer->start(clampedMs(session.reconnectInterval));
    if (changed)
        raiseStatus(next);
}

void MqttClient::Private::reconnectDue()
{
    quint64 forGeneration;
    bool changed;
    {
        QMutexLocker lock(&mutex);
        if (status != csConnectionLost && status != csReconnecting)
            return;
        forGeneration = generation;
        changed = status.exchange(csReconnecting) != csReconnecting;
    }
    if (changed) {
        QPointer<MqttClient> alive(q);
        raiseStatus(csReconnecting);
        if (!alive || forGeneration != currentGeneration())
            return;
    }
    openLink(forGeneration);
}

void MqttClient::Private::send(const QByteArray& packet)
{
    if (holdBack(packet))
        return;
    const bool inBatch = WorkBatch::active();
    const bool burst =
        inBatch || (sinceLastSend.isValid() && sinceLastSend.nsecsElapsed() < kBurstGapNs);
    sinceLastSend.start();
    if (burst || !gathered.isEmpty()) {
        gather(packet, inBatch);
        return;
    }
    // Straight to the kernel while the socket holds nothing back: one system call, without the
    // socket's write-notifier round through the event loop, which would add to a lone
    // publication's latency. What the kernel does not take now queues in the socket, which
    // keeps the order and reports errors as usual.
    qsizetype sent = 0;
    if (socket->bytesToWrite() == 0) {
        const ssize_t n = ::send(int(socket->socketDescriptor()), packet.constData(),
                                 size_t(packet.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent = n;
    }
    if (sent < packet.size())
        socket->write(packet.constData() + sent, packet.size() - sent);
}

bool MqttClient::Private::holdBack(const QByteArray& packet)
{
    // Without it a broker that reads slower than the client sends (stopped, or on a slow
    // link) would make the socket's buffer grow without end.
    if (session.maxQueuedBytes <= 0 || !socket)
        return false;
    if (backlog.isEmpty() && socket->bytesToWrite() + gathered.size() < kSocketBacklog)
        return false;
    if (!gathered.isEmpty())
        writeGathered();  // older packets keep their place ahead
    const MqttSendBacklog::Dropped dropped = backlog.push(packet, session.maxQueuedBytes);
    if (dropped.count > 0)
        emit q->OnPublicationsDropped(q, dropped.count, dropped.bytes);
    return true;
}

void MqttClient::Private::releaseBacklog()
{
    while (socket && !backlog.isEmpty() && socket->bytesToWrite() < kSocketBacklog)
        socket->write(backlog.takeFront());
}

void MqttClient::Private::gather(const QByteArray& packet, bool inBatch)
{
    if (gathered.isEmpty()) {
        gathered.reserve(kGatherBytes + packet.size());
        gatheredSince.start();
    }
    gathered.append(packet);
    if (gathered.size() >= kGatherBytes || gatheredSince.nsecsElapsed() >= kGatherMaxWaitNs) {
        writeGathered();
        return;
    }
    if (gatheredFlushDue)
        return;
    gatheredFlushDue = true;
    auto flush = [this, alive = QPointer<MqttClient>(q)] {
        if (!alive)
            return;
        gatheredFlushDue = false;
        if (socket && !gathered.isEmpty())
            writeGathered();
    };
    // The network goes before what the handlers wrote to disk.
    if (inBatch)
        WorkBatch::atEnd(this, std::move(flush), WorkBatch::Order::First);
    else
        WorkBatch::atTurnEnd(this, std::move(flush), WorkBatch::Order::First);
}

void MqttClient::Private::writeGathered()
{
    // The socket keeps a large array as it is instead of copying it, so a new one is started.
    socket->write(std::exchange(gathered, QByteArray()));
    socket->flush();
}

void MqttClient::Private::sendIfLinked(quint64 forGeneration, const QByteArray& packet)
{
    if (socket && acknowledged && linkGeneration == forGeneration)
        send(packet);
}

void MqttClient::Private::sendPublication(quint16 packetId, const QByteArray& packet)
{
    if (packetId == 0) {
        send(packet);
    } else if (outgoingInFlight.size() < kMaxOutgoingInFlight) {
        outgoingInFlight.insert(packetId);
        send(packet);
    } else {
        outgoingWaiting.emplace_back(packetId, packet);
    }
}

void MqttClient::Private::publicationAcknowledged(quint16 packetId)
{
    if (!outgoingInFlight.remove(packetId))
        return;
    while (!outgoingWaiting.empty() && outgoingInFlight.size() < kMaxOutgoingInFlight) {
        auto [nextId, packet] = std::move(outgoingWaiting.front());
        outgoingWaiting.pop_front();
        outgoingInFlight.insert(nextId);
        send(packet);
    }
}

void MqttClient::Private::sendPing(bool askedByOwner)
{
    send(mqttPingreqPacket());
    pingsInFlight.push_back(askedByOwner);
    if (pingsInFlight.size() > kMaxPingsInFlight)
        pingsInFlight.pop_front();
    if (session.keepAlive && !pingTimer->isActive())
        pingTimer->start(clampedMs(session.pingResponseTimeout));
}

void MqttClient::Private::keepAliveDue()
{
    if (!socket || !acknowledged)
        return;
    const qint64 interval = session.keepAliveInterval.count();
    const qint64 idle = sinceLastSend.elapsed();
    if (idle >= interval) {
        sendPing(false);
        keepAliveTimer->start(int(interval));
    } else {
        keepAliveTimer->start(int(interval - idle));
    }
}

void MqttClient::Private::socketConnected()
{
    tcpConnected = true;
    // Without it, Nagle's algorithm holds a small publication back for up to 40 ms.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    send(session.connectPacket);
}

void MqttClient::Private::readAvailable()
{
    QPointer<MqttClient> alive(q);
    QTcpSocket* const current = socket;
    MqttIncomingPacket packet;
    // Everything the socket holds is read and handed on now; what the handlers write (a router's
    // forwards and its day log) goes out once, when this turn of the event loop is over.
    const WorkBatch batch(WorkBatch::Ends::WithTurn);
    for (;;) {
        // A decoder that keeps the unfinished end of the last slice may still be reading it
        // in place, so the next read goes elsewhere.
        const bool slicePending = decoder.bufferedBytes() > 0;
        QByteArray fresh;
        if (slicePending)
            fresh.resize(kReadSlice);
        else if (readSlice.size() != kReadSlice)
            readSlice.resize(kReadSlice);
        char* const target = slicePending ? fresh.data() : readSlice.data();
        const qint64 n = current->read(target, kReadSlice);
        if (n < 0) {
            // Closed or failed while reading: an unbuffered socket says so only here.
            socketGone();
            return;
        }
        if (n == 0)
            return;
        if (slicePending) {
            fresh.truncate(n);
            decoder.feed(std::move(fresh));
        } else {
            decoder.feed(QByteArray::fromRawData(readSlice.constData(), n));
        }
        for (;;) {
            const auto result = decoder.next(packet);
            if (result == MqttPacketDecoder::Result::NeedMore)
                break;
            if (result == MqttPacketDecoder::Result::Error) {
                linkFailed(QStringLiteral("protocol error: ") + decoder.error());
                return;
            }
            if (result == MqttPacketDecoder::Result::Skipped)
                skipPublication(packet);
            else
                handlePacket(packet);
            // A handler may have disconnected, reconnected or even destroyed the client.
            if (!alive || socket != current)
                return;
        }
        // A short read emptied the socket; a full one may have left more behind.
        if (n < kReadSlice)
            return;
    }
}

void MqttClient::Private::socketGone()
{
    if (!socket)
        return;
    // Whatever arrived before the close still counts.
    QTcpSocket* const current = socket;
    if (current->bytesAvailable() > 0) {
        QPointer<MqttClient> alive(q);
        readAvailable();
        if (!alive || socket != current)
            return;
    }
    QString reason;
    if (!tcpConnected)
        reason = QStringLiteral("cannot connect to %1: %2")
                     .arg(session.brokerHost, current->errorString());
    else if (decoder.bufferedBytes() > 0)
        reason = QStringLiteral(
                     "the broker closed the connection in the middle of a packet (%1 bytes of it "
                     "arrived)")
                     .arg(decoder.bufferedBytes());
    else if (current->error() == QAbstractSocket::RemoteHostClosedError ||
             current->error() == QAbstractSocket::UnknownSocketError)
        reason = acknowledged ? QStringLiteral("the broker closed the connection")
                              : QStringLiteral("the broker closed the connection before CONNACK");
    else
        reason = QStringLiteral("connection to %1 failed: %2")
                     .arg(session.brokerHost, current->errorString());
    linkFailed(reason);
}

void MqttClient::Private::handlePacket(const MqttIncomingPacket& packet)
{
    if (!acknowledged) {
        if (packet.type == MqttPacketType::Connack)
            handleConnack(packet);
        else
            linkFailed(QStringLiteral("protocol error: %1 before CONNACK")
                           .arg(mqttPacketTypeName(int(packet.type))));
        return;
    }
    switch (packet.type) {
        case MqttPacketType::Connack:
            linkFailed(QStringLiteral("protocol error: a second CONNACK"));
            return;
        case MqttPacketType::Publish:
            // Acknowledged before delivery: a handler may end the connection.
            if (packet.qos == 1) {
                send(mqttAckPacket(MqttPacketType::Puback, packet.packetId));
            } else if (packet.qos == 2) {
                send(mqttAckPacket(MqttPacketType::Pubrec, packet.packetId));
                // A repeated QoS 2 publication (the broker did not see our PUBREC) is delivered
                // once.
                if (qos2Received.contains(packet.packetId))
                    return;
                qos2Received.insert(packet.packetId);
            }
            deliveringRetained = packet.retain;
            emit q->OnPublishReceived(q, packet.packetId, packet.topic, packet.payload);
            return;
        case MqttPacketType::Pubrel:
            qos2Received.remove(packet.packetId);
            send(mqttAckPacket(MqttPacketType::Pubcomp, packet.packetId));
            return;
        case MqttPacketType::Pubrec:
            send(mqttAckPacket(MqttPacketType::Pubrel, packet.packetId));
            return;
        case MqttPacketType::Puback:
        case MqttPacketType::Pubcomp:
            publicationAcknowledged(packet.packetId);
            return;
        case MqttPacketType::Suback: {
            const int code = quint8(packet.grantedQos.at(0));
            emit q->OnSubscribed(q, packet.packetId, code == 0x80 ? -1 : code);
            return;
        }
        case MqttPacketType::Unsuback:
            emit q->OnUnsubscribed(q, packet.packetId);
            return;
        case MqttPacketType::Pingresp: {
            if (pingsInFlight.empty())
                return;
            const bool askedByOwner = pingsInFlight.front();
            pingsInFlight.pop_front();
            pingTimer->stop();
            if (!pingsInFlight.empty() && session.keepAlive)
                pingTimer->start(clampedMs(session.pingResponseTimeout));
            if (askedByOwner)
                emit q->OnPingResponse(q);
            return;
        }
        default:
            return;
    }
}

void MqttClient::Private::skipPublication(const MqttIncomingPacket& packet)
{
    if (!acknowledged) {
        linkFailed(QStringLiteral("protocol error: PUBLISH before CONNACK"));
        return;
    }
    // Acknowledged all the same, or the broker would send it again.
    if (packet.qos == 1)
        send(mqttAckPacket(MqttPacketType::Puback, packet.packetId));
    else if (packet.qos == 2)
        send(mqttAckPacket(MqttPacketType::Pubrec, packet.packetId));
    emit q->OnPublicationSkipped(q, packet.topic, packet.remainingLength);
}

void MqttClient::Private::handleConnack(const MqttIncomingPacket& packet)
{
    connectTimer->stop();
    const int code = packet.returnCode;
    if (code == 0) {
        acknowledged = true;
        if (session.keepAlive)
            keepAliveTimer->start(clampedMs(session.keepAliveInterval));
        if (changeStatus(linkGeneration, csConnected, nullptr))
            raiseStatus(csConnected);
        return;
    }
    if (code > 5) {
        linkFailed(
            QStringLiteral("protocol error: CONNACK with the unknown return code %1").arg(code));
        return;
    }
    const quint64 forGeneration = linkGeneration;
    closeLink(false);
    const QString error = QStringLiteral("the broker refused the connection: %1 (return code %2)")
                              .arg(refusalText(code))
                              .arg(code);
    const auto refusal = MqttConnectionStatus(csNotConnected + code);
    if (changeStatus(forGeneration, refusal, &error))
        raiseStatus(refusal);
}

MqttClient::MqttClient(QObject* parent) : QObject(parent), d(std::make_unique<Private>(this)) {}

MqttClient::~MqttClient()
{
    {
        QMutexLocker lock(&d->mutex);
        ++d->generation;
    }
    QTimer* timers[] = {d->connectTimer, d->keepAliveTimer, d->pingTimer, d->reconnectTimer};
    if (d->inOwnerThread()) {
        d->closeLink(false);
        // At once, as no event loop may be left to run a deferred deletion; even inside its
        // own timeout a timer is safe to delete, as nothing of it is used after the signal.
        for (QTimer* timer : timers)
            delete timer;
        // Destroyed inside one of its own signals: a socket may still be emitting, so the
        // sockets go with the event loop instead of with the client.
        if (d->socketsHandling > 0)
            d->releaseSockets();
        return;
    }
    d->releaseSockets();
    for (QTimer* timer : timers) {
        QObject::disconnect(timer, nullptr, this, nullptr);
        timer->deleteLater();
    }
    if (QTcpSocket* socket = std::exchange(d->socket, nullptr)) {
        QObject::disconnect(socket, nullptr, this, nullptr);
        QMetaObject::invokeMethod(
            socket,
            [socket, unsent = std::exchange(d->gathered, QByteArray())] {
                if (socket->state() == QAbstractSocket::ConnectedState) {
                    socket->write(unsent);
                    socket->flush();
                }
                socket->abort();
                socket->deleteLater();
            },
            Qt::QueuedConnection);
    }
}

void MqttClient::Connect(bool cleanSession)
{
    SessionSettings settings;
    settings.brokerHost = BrokerHostName;
    settings.keepAlive =
        KeepAliveSettings.KeepConnectionAlive && KeepAliveSettings.KeepAliveInterval.count() > 0;
    settings.keepAliveInterval =
        std::min<std::chrono::milliseconds>(KeepAliveSettings.KeepAliveInterval, 65535s);
    settings.pingResponseTimeout = KeepAliveSettings.PingResponseTimeout;
    settings.autoReconnect = KeepAliveSettings.AutoReconnect;
    settings.reconnectInterval = KeepAliveSettings.AutoReconnectInterval;
    settings.connectTimeout = ConnectTimeout;
    settings.maxPacketSize = MaxPacketSize;
    settings.maxQueuedBytes = MaxQueuedBytes;

    MqttConnectOptions options;
    options.clientId = ClientID.toUtf8();
    options.cleanSession = cleanSession;
    options.keepAliveSeconds =
        settings.keepAlive
            ? quint16(std::chrono::duration_cast<std::chrono::seconds>(settings.keepAliveInterval)
                          .count())
            : 0;
    // A password alone goes with an empty user name, which MQTT requires; the broker judges.
    options.hasUsername = !Credentials.Username.isEmpty() || !Credentials.Password.isEmpty();
    options.username = Credentials.Username.toUtf8();
    options.hasPassword = !Credentials.Password.isEmpty();
    options.password = Credentials.Password.toUtf8();
    options.hasWill = !LastWillSettings.Topic.isEmpty();
    options.willTopic = LastWillSettings.Topic.toUtf8();
    options.willMessage = LastWillSettings.WillMessage.toUtf8();
    options.willQos = LastWillSettings.QoS;
    options.willRetain = LastWillSettings.Retain;
    settings.connectProblem = mqttConnectProblem(options);
    if (settings.connectProblem.isEmpty())
        settings.connectPacket = mqttConnectPacket(options);

    quint64 forGeneration;
    {
        QMutexLocker lock(&d->mutex);
        forGeneration = ++d->generation;
        d->lastError.clear();
        d->status = csConnecting;
    }
    QPointer<MqttClient> alive(this);
    d->raiseStatus(csConnecting);
    if (!alive)
        return;
    d->runInOwnerThread([this, forGeneration, settings = std::move(settings)]() mutable {
        d->beginSession(forGeneration, std::move(settings));
    });
}

void MqttClient::Disconnect()
{
    quint64 forGeneration;
    bool changed;
    {
        QMutexLocker lock(&d->mutex);
        forGeneration = ++d->generation;
        d->lastError = QStringLiteral("closed by Disconnect");
        changed = d->status.exchange(csNotConnected) != csNotConnected;
    }
    d->runInOwnerThread([this, forGeneration] { d->endSession(forGeneration); });
    if (changed)
        d->raiseStatus(csNotConnected);
}

bool MqttClient::IsConnected() const
{
    return d->status == csConnected;
}

MqttConnectionStatus MqttClient::Status() const
{
    return d->status;
}

QString MqttClient::LastError() const
{
    QMutexLocker lock(&d->mutex);
    return d->lastError;
}

int MqttClient::Publish(const QString& topic, const QString& payload, int qos, bool retain)
{
    if (qos < 0 || qos > 2 || !IsConnected())
        return -1;
    return PublishUtf8(topic.toUtf8(), payload.toUtf8(), qos, retain);
}

int MqttClient::PublishUtf8(QByteArrayView topicBytes, QByteArrayView payloadBytes, int qos,
                            bool retain)
{
    if (qos < 0 || qos > 2 || !IsConnected())
        return -1;
    if (!mqttTopicNameProblem(topicBytes).isEmpty())
        return -1;
    if (2 + topicBytes.size() + 2 + payloadBytes.size() > kMqttMaxRemainingLength)
        return -1;
    const quint16 packetId = qos > 0 ? d->nextPacketId() : 0;
    QByteArray packet = mqttPublishPacket(topicBytes, payloadBytes, qos, retain, packetId);
    if (d->inOwnerThread()) {
        if (!d->socket || !d->acknowledged)
            return -1;
        d->sendPublication(packetId, packet);
    } else {
        const quint64 forGeneration = d->currentGeneration();
        d->runInOwnerThread([this, forGeneration, packetId, packet = std::move(packet)] {
            if (d->socket && d->acknowledged && d->linkGeneration == forGeneration)
                d->sendPublication(packetId, packet);
        });
    }
    return packetId;
}

int MqttClient::Subscribe(const QString& topicFilter, int qos)
{
    const QByteArray filter = topicFilter.toUtf8();
    if (qos < 0 || qos > 2 || !IsConnected() || !mqttTopicFilterProblem(filter).isEmpty())
        return -1;
    const quint16 packetId = d->nextPacketId();
    const quint64 forGeneration = d->currentGeneration();
    d->runInOwnerThread([this, forGeneration, packet = mqttSubscribePacket(packetId, filter, qos)] {
        d->sendIfLinked(forGeneration, packet);
    });
    return packetId;
}

int MqttClient::Unsubscribe(const QString& topicFilter)
{
    const QByteArray filter = topicFilter.toUtf8();
    if (!IsConnected() || !mqttTopicFilterProblem(filter).isEmpty())
        return -1;
    const quint16 packetId = d->nextPacketId();
    const quint64 forGeneration = d->currentGeneration();
    d->runInOwnerThread([this, forGeneration, packet = mqttUnsubscribePacket(packetId, filter)] {
        d->sendIfLinked(forGeneration, packet);
    });
    return packetId;
}

bool MqttClient::PublishReceivedRetained() const
{
    return d->deliveringRetained;
}

qint64 MqttClient::QueuedBytes() const
{
    return (d->socket ? d->socket->bytesToWrite() : 0) + d->gathered.size() + d->backlog.bytes();
}

void MqttClient::Ping()
{
    if (!IsConnected())
        return;
    const quint64 forGeneration = d->currentGeneration();
    d->runInOwnerThread([this, forGeneration] {
        if (d->socket && d->acknowledged && d->linkGeneration == forGeneration)
            d->sendPing(true);
    });
}

}  // namespace platform
