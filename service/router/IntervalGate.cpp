#include "service/router/IntervalGate.h"

#include <algorithm>

namespace vardeck {

IntervalGate::IntervalGate(std::chrono::milliseconds interval, std::function<void()> work)
    : interval_(interval), work_(std::move(work))
{
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { run(); });
}

void IntervalGate::request()
{
    if (timer_.isActive())
        return;  // the run that waits serves this request too
    const qint64 since = sinceRun_.isValid() ? sinceRun_.elapsed() : interval_.count();
    if (since >= interval_.count()) {
        run();
        return;
    }
    timer_.start(std::chrono::milliseconds(std::max<qint64>(1, interval_.count() - since)));
}

void IntervalGate::run()
{
    sinceRun_.start();
    work_();
}

}  // namespace vardeck
