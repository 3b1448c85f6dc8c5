#pragma once

#include <functional>

namespace platform {

// A stretch of work in one thread at whose end writers hand on what they gathered: the MQTT
// client opens one while it hands on a batch of received packets. A writer that finds itself
// inside one (the day log) may keep its output and register a flush; the flushes run, in the
// order they were registered, when the thread's outermost batch ends. A flush that throws is
// reported on standard error and the others still run.
class WorkBatch {
public:
    WorkBatch();
    ~WorkBatch();
    WorkBatch(const WorkBatch&) = delete;
    WorkBatch& operator=(const WorkBatch&) = delete;

    enum class Order { Last, First };

    static bool active();  // this thread is inside one
    // The flush of `owner` is already registered with this thread's batch: a writer that calls
    // this first spares itself building a flush for every piece it gathers.
    static bool registered(const void* owner);
    // Registers the flush of `owner` once per batch, after those registered so far or, for
    // what must not wait behind them (the network before the disk), before; outside a batch
    // it runs at once.
    static void atEnd(const void* owner, std::function<void()> flush, Order order = Order::Last);
};

}  // namespace platform
