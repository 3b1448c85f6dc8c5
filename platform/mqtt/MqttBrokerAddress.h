#pragma once

#include <QString>
#include <optional>

namespace platform {

constexpr quint16 kMqttDefaultPort = 1883;

struct MqttBrokerAddress {
    QString host;
    quint16 port = kMqttDefaultPort;
};

// Reads a broker host setting: "host", "host:port", "[ipv6]" or "[ipv6]:port"; a bare IPv6
// address ("::1") is a host without a port. Empty when the text names no host or the port is
// not a number from 1 to 65535.
std::optional<MqttBrokerAddress> parseMqttBrokerAddress(const QString& setting);

}  // namespace platform
