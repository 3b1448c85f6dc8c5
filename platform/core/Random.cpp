#include "platform/core/Random.h"

#include <QRandomGenerator>

namespace platform {

Hook<std::function<int(int)>>& randomSourceHook()
{
    static Hook<std::function<int(int)>> hook;
    return hook;
}

int randomBelow(int bound)
{
    if (bound <= 0)
        return 0;
    const auto& source = randomSourceHook().get();
    return source ? source(bound) : static_cast<int>(QRandomGenerator::global()->bounded(bound));
}

}  // namespace platform
