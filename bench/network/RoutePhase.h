#pragma once

// The router's memory per route and its forwarding cost with a small and a large route table,
// against mosquitto's memory per subscription.

#include <QString>

#include "bench/network/BenchSetup.h"

namespace netbench {

struct MemoryFigures {
    qint64 routerBase = 0, routerAfter = 0;
    int routes = 0;
    qint64 brokerBase = 0, brokerAfter = 0;
    int subscriptions = 0;
    Measured forward1k, forwardMany;
};

MemoryFigures routePhase(const Options& options, const QString& password);

}  // namespace netbench
