#include "platform/core/WorkBatch.h"

#include <QtGlobal>
#include <exception>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct Pending {
    int depth = 0;
    std::vector<std::pair<const void*, std::function<void()>>> flushes;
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

}  // namespace

WorkBatch::WorkBatch()
{
    ++tPending.depth;
}

WorkBatch::~WorkBatch()
{
    if (--tPending.depth > 0)
        return;
    // A flush may write through code that opens a batch of its own: it finds the list empty.
    while (!tPending.flushes.empty()) {
        auto flushes = std::exchange(tPending.flushes, {});
        for (const auto& [owner, flush] : flushes)
            run(flush);
    }
}

bool WorkBatch::active()
{
    return tPending.depth > 0;
}

bool WorkBatch::registered(const void* owner)
{
    for (const auto& registered : tPending.flushes)
        if (registered.first == owner)
            return true;
    return false;
}

void WorkBatch::atEnd(const void* owner, std::function<void()> flush, Order order)
{
    if (tPending.depth == 0) {
        run(flush);
        return;
    }
    if (registered(owner))
        return;
    auto& flushes = tPending.flushes;
    if (order == Order::First)
        flushes.emplace(flushes.begin(), owner, std::move(flush));
    else
        flushes.emplace_back(owner, std::move(flush));
}

}  // namespace platform
