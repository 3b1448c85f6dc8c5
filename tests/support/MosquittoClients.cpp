#include "tests/support/MosquittoClients.h"

#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <QTest>
#include <QUuid>
#include <csignal>
#include <stdexcept>

namespace testsupport {
namespace {

QStringList connectionArguments(quint16 port, const QString& user, const QString& password)
{
    QStringList arguments{"-h", "127.0.0.1", "-p", QString::number(port)};
    if (!user.isEmpty())
        arguments << "-u" << user << "-P" << password;
    return arguments;
}

}  // namespace

MosquittoSubscriber::MosquittoSubscriber(quint16 port, const QString& topicFilter,
                                         const QString& user, const QString& password)
    : process_(std::make_unique<QProcess>()),
      probeTopic_(QStringLiteral("test-probe/%1").arg(QUuid::createUuid().toString(QUuid::Id128)))
{
    process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_->start("mosquitto_sub", connectionArguments(port, user, password)
                                         << "-t" << topicFilter << "-t" << probeTopic_ << "-v");
    if (!process_->waitForStarted(5000))
        throw std::runtime_error("MosquittoSubscriber: mosquitto_sub did not start");
    // Ready once a probe of our own comes back: mosquitto_sub says nothing on its own
    // through a pipe before the first message.
    QDeadlineTimer deadline(10'000);
    while (!probed_) {
        if (deadline.hasExpired() || process_->state() != QProcess::Running)
            throw std::runtime_error("MosquittoSubscriber: not subscribed: " +
                                     process_->readAllStandardError().toStdString());
        mosquittoPublish(port, probeTopic_, "probe", user, password);
        process_->waitForReadyRead(200);
        readOutput();
    }
}

MosquittoSubscriber::~MosquittoSubscriber()
{
    process_->kill();
    process_->waitForFinished(5000);
}

void MosquittoSubscriber::readOutput()
{
    pending_ += process_->readAllStandardOutput();
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(pending_.left(end));
        pending_.remove(0, end + 1);
        if (line.startsWith(probeTopic_ + QLatin1Char(' ')))
            probed_ = true;
        else
            messages_.append(line);
    }
}

QStringList MosquittoSubscriber::messages()
{
    process_->waitForReadyRead(0);
    readOutput();
    return messages_;
}

bool MosquittoSubscriber::waitFor(const std::function<bool(const QString&)>& predicate,
                                  int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            for (const QString& message : messages())
                if (predicate(message))
                    return true;
            return false;
        },
        timeoutMs);
}

void mosquittoPublish(quint16 port, const QString& topic, const QString& payload,
                      const QString& user, const QString& password)
{
    QProcess process;
    process.start("mosquitto_pub", connectionArguments(port, user, password)
                                       << "-t" << topic << "-m" << payload);
    if (!process.waitForFinished(10'000) || process.exitCode() != 0)
        throw std::runtime_error("mosquitto_pub failed: " +
                                 process.readAllStandardError().toStdString());
}

}  // namespace testsupport
