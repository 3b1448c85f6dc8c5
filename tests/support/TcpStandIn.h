#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>

namespace testsupport {

// A plain TCP server on a free 127.0.0.1 port that plays a peer by hand: the test waits for
// what the client sent and answers with whatever bytes it likes (garbage, half a packet),
// or closes the connection. One client at a time; a new one replaces the last.
class TcpStandIn {
public:
    TcpStandIn();
    TcpStandIn(const TcpStandIn&) = delete;
    TcpStandIn& operator=(const TcpStandIn&) = delete;

    quint16 port() const { return server_.serverPort(); }
    QString hostAndPort() const;

    bool waitForClient(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Waits until the client has sent at least `size` bytes in all.
    bool waitForReceived(qsizetype size,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5));
    QByteArray received() const { return received_; }
    void send(const QByteArray& bytes);
    void closeClient();
    bool clientConnected() const;

private:
    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    QByteArray received_;
};

}  // namespace testsupport
