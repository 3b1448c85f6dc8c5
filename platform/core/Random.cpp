#include "platform/core/Random.h"

#include <QRandomGenerator>

namespace platform {
namespace {
std::function<int(int)>& randomSource()
{
    static std::function<int(int)> source;
    return source;
}
}  // namespace

int randomBelow(int bound)
{
    if (bound <= 0)
        return 0;
    const auto& source = randomSource();
    return source ? source(bound) : static_cast<int>(QRandomGenerator::global()->bounded(bound));
}

void setRandomSourceForTesting(std::function<int(int)> source)
{
    randomSource() = std::move(source);
}

}  // namespace platform
