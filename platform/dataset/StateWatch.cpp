#include "platform/dataset/StateWatch.h"

namespace platform {
namespace {

// Per thread: a dataset of another thread is never reported to a watch of this one.
thread_local StateWatch* innermost = nullptr;

}  // namespace

StateWatch::StateWatch(Observer observer) : observer_(std::move(observer)), outer_(innermost)
{
    innermost = this;
}

StateWatch::~StateWatch()
{
    innermost = outer_;
}

void StateWatch::notify(DataSet& dataSet, DataSetState before, DataSetState after)
{
    for (StateWatch* watch = innermost; watch; watch = watch->outer_)
        watch->observer_(dataSet, before, after);
}

}  // namespace platform
