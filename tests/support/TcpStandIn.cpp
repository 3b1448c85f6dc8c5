#include "tests/support/TcpStandIn.h"

#include <QTest>
#include <stdexcept>

namespace testsupport {

TcpStandIn::TcpStandIn()
{
    if (!server_.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("TcpStandIn: cannot listen on 127.0.0.1");
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            if (client_)
                client_->abort();
            client_ = socket;
            received_.clear();
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket] { received_ += socket->readAll(); });
        }
    });
}

QString TcpStandIn::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

bool TcpStandIn::waitForClient(std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor([this] { return !client_.isNull(); }, int(timeout.count()));
}

bool TcpStandIn::waitForReceived(qsizetype size, std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor([this, size] { return received_.size() >= size; }, int(timeout.count()));
}

void TcpStandIn::send(const QByteArray& bytes)
{
    if (!client_)
        throw std::logic_error("TcpStandIn: no client to send to");
    client_->write(bytes);
    client_->flush();
}

void TcpStandIn::closeClient()
{
    if (client_) {
        client_->flush();
        client_->disconnectFromHost();
    }
}

bool TcpStandIn::clientConnected() const
{
    return client_ && client_->state() == QAbstractSocket::ConnectedState;
}

}  // namespace testsupport
