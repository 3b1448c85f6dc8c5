#pragma once

#include <functional>

namespace platform {

// A stretch of work in one thread at whose end writers hand on what they gathered: the MQTT
// client opens one while it hands on what a read of its socket brought. A writer that finds
// itself inside one (the day log, the client that forwards) may keep its output and register a
// flush, which runs when the thread's outermost batch ends; flushes of Order::First (the
// network) run before the others (the disk). A flush that throws is reported on standard error
// and the others still run.
//
// A batch opened for what the thread's event loop delivered (Ends::WithTurn: a socket that
// signalled) keeps its flushes until that turn of the event loop is over, so that every socket
// that signalled in one turn adds to the same writes: a turn that brought many packets writes
// them in one call, a turn that brought one writes it as soon as the turn ends. Nothing waits
// on a timer. In a thread without an event loop such a batch ends like any other.
class WorkBatch {
public:
    enum class Ends { WithScope, WithTurn };
    explicit WorkBatch(Ends ends = Ends::WithScope);
    ~WorkBatch();
    WorkBatch(const WorkBatch&) = delete;
    WorkBatch& operator=(const WorkBatch&) = delete;

    enum class Order { Last, First };

    static bool active();  // this thread is inside one
    // The flush of `owner` is already registered with this thread's batch: a writer that calls
    // this first spares itself building a flush for every piece it gathers.
    static bool registered(const void* owner);
    // Registers the flush of `owner` once per batch; outside a batch it runs at once.
    static void atEnd(const void* owner, std::function<void()> flush, Order order = Order::Last);
    // Runs `flush` once the current turn of this thread's event loop is over (once per owner
    // and turn); at once in a thread without an event loop. For what was gathered outside a
    // batch, such as a burst of publications made in one go.
    static void atTurnEnd(const void* owner, std::function<void()> flush,
                          Order order = Order::Last);
};

}  // namespace platform
