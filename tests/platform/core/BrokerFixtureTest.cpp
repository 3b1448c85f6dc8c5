#include <gtest/gtest.h>

#include <QProcess>

#include "tests/support/MosquittoBroker.h"
#include "tests/support/Network.h"

using testsupport::MosquittoBroker;

namespace {
// Publishes one message with the broker's own client and tells whether the broker took it.
bool publishWith(const MosquittoBroker& broker, QStringList credentials)
{
    QProcess pub;
    pub.start("mosquitto_pub", QStringList{"-h", "127.0.0.1", "-p", QString::number(broker.port()),
                                           "-t", "t", "-m", "x"} +
                                   credentials);
    return pub.waitForFinished(10000) && pub.exitCode() == 0;
}
}  // namespace

TEST(BrokerFixture, StartsStopsAndRestartsOnTheSamePort)
{
    MosquittoBroker broker;
    const quint16 port = broker.port();
    EXPECT_TRUE(testsupport::isListening(port));
    EXPECT_TRUE(publishWith(broker, {}));
    broker.stop();
    EXPECT_FALSE(testsupport::isListening(port));
    broker.start();
    EXPECT_EQ(broker.port(), port);
    EXPECT_TRUE(testsupport::isListening(port));
}

TEST(BrokerFixture, PasswordVariantRefusesAnonymousClients)
{
    MosquittoBroker broker({.user = "zol", .password = "s3cret"});
    EXPECT_FALSE(publishWith(broker, {}));
    EXPECT_TRUE(publishWith(broker, {"-u", "zol", "-P", "s3cret"}));
}
