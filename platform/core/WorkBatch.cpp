#include "platform/core/WorkBatch.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QtGlobal>
#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct Flush {
    const void* owner;
    std::function<void()> run;
    WorkBatch::Order order;
};
using Flushes = std::vector<Flush>;

struct Pending {
    int depth = 0;
    bool untilTurnEnds = false;  // a batch of the current nest was opened WithTurn
    Flushes flushes;             // of the current batch
    Flushes turnFlushes;         // waiting for the end of the event loop's turn
    QPointer<QAbstractEventDispatcher> hooked;
};

thread_local Pending tPending;

void run(const std::function<void()>& flush)
{
    try {
        flush();
    } catch (const std::exception& error) {
        qCritical("%s", error.what());
    } catch (...) {
        qCritical("a flush at the end of a work batch failed");
    }
}

void runInOrder(Flushes flushes)
{
    for (auto order : {WorkBatch::Order::First, WorkBatch::Order::Last})
        for (const Flush& flush : flushes)
            if (flush.order == order)
                run(flush.run);
}

bool holds(const Flushes& flushes, const void* owner)
{
    return std::any_of(flushes.begin(), flushes.end(),
                       [owner](const Flush& f) { return f.owner == owner; });
}

void endTurn()
{
    // A flush may write through code that gathers again: that waits for the next turn.
    if (!tPending.turnFlushes.empty())
        runInOrder(std::exchange(tPending.turnFlushes, {}));
}

// The turn of Qt's event loop ends when it next wakes up to look for work (after the sockets,
// timers and posted events of this turn were handled) or is about to sleep: both are signalled
// by the thread's event dispatcher, at no cost of a system call. False without a dispatcher.
bool hookTurnEnd()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return false;
    if (tPending.hooked != dispatcher) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, &endTurn,
                         Qt::DirectConnection);
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, &endTurn,
                         Qt::DirectConnection);
        tPending.hooked = dispatcher;
    }
    return true;
}

void addTo(Flushes& flushes, const void* owner, std::function<void()> flush, WorkBatch::Order order)
{
    if (!holds(flushes, owner))
        flushes.push_back({owner, std::move(flush), order});
}

}  // namespace

WorkBatch::WorkBatch(Ends ends)
{
    ++tPending.depth;
    if (ends == Ends::WithTurn)
        tPending.untilTurnEnds = true;
}

WorkBatch::~WorkBatch()
{
    if (--tPending.depth > 0)
        return;
    const bool untilTurnEnds = std::exchange(tPending.untilTurnEnds, false);
    if (untilTurnEnds && hookTurnEnd()) {
        for (Flush& flush : std::exchange(tPending.flushes, {}))
            addTo(tPending.turnFlushes, flush.owner, std::move(flush.run), flush.order);
        return;
    }
    // A flush may write through code that opens a batch of its own: it finds the list empty.
    while (!tPending.flushes.empty())
        runInOrder(std::exchange(tPending.flushes, {}));
}

bool WorkBatch::active()
{
    return tPending.depth > 0;
}

bool WorkBatch::registered(const void* owner)
{
    return holds(tPending.flushes, owner);
}

void WorkBatch::atEnd(const void* owner, std::function<void()> flush, Order order)
{
    if (tPending.depth == 0) {
        run(flush);
        return;
    }
    addTo(tPending.flushes, owner, std::move(flush), order);
}

void WorkBatch::atTurnEnd(const void* owner, std::function<void()> flush, Order order)
{
    if (!hookTurnEnd()) {
        run(flush);
        return;
    }
    addTo(tPending.turnFlushes, owner, std::move(flush), order);
}

}  // namespace platform
