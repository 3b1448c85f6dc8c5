#pragma once

#include <utility>

#include "platform/core/TokenLinks.h"

namespace platform {

// One replaceable piece of behaviour of the process (a function, an object, a factory):
// the layer that needs it keeps a Hook, a layer above (the user interface's start-up, a
// test) installs what fills it. Installing returns a token; while the token lives its value
// is the hook's, and when it goes the value it replaced comes back, so installations nest
// like scopes. A token that goes while a later one still lives takes only its own value
// out: the later value stays, and gets back what the earlier one replaced when it goes.
// Main thread only, like everything that installs one; other threads may read a hook that
// nobody installs into meanwhile.
template <typename T>
class Hook {
public:
    class [[nodiscard]] Installation : public TokenLinks<Installation> {
    public:
        Installation() = default;
        Installation(Installation&& other) noexcept { take(other); }
        Installation& operator=(Installation&& other) noexcept
        {
            if (this != &other) {
                restore();
                take(other);
            }
            return *this;
        }
        ~Installation() { restore(); }

        // What comes back when this installation goes: the value it replaced, or what an
        // earlier installation that went meanwhile had replaced. A value that hands on what
        // it does not answer itself asks this.
        const T& replaced() const { return previous_; }

        // Puts back the value this installation replaced (once; later calls do nothing).
        void restore()
        {
            if (!hook_)
                return;
            if (Installation* later = this->later()) {
                later->previous_ = std::move(previous_);
            } else {
                hook_->value_ = std::move(previous_);
                hook_->latest_ = this->earlier();
            }
            this->leave();
            hook_ = nullptr;
        }

    private:
        friend class Hook;
        Installation(Hook* hook, T previous) : hook_(hook), previous_(std::move(previous))
        {
            this->follow(hook_->latest_);
            hook_->latest_ = this;
        }

        void take(Installation& other)
        {
            hook_ = std::exchange(other.hook_, nullptr);
            previous_ = std::move(other.previous_);
            if (hook_ && this->takePlaceOf(other))
                hook_->latest_ = this;
        }

        Hook* hook_ = nullptr;
        T previous_{};
    };

    Hook() = default;
    explicit Hook(T initial) : value_(std::move(initial)) {}
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    const T& get() const { return value_; }
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }

    Installation install(T value)
    {
        T previous = std::exchange(value_, std::move(value));
        return Installation(this, std::move(previous));
    }

private:
    T value_{};
    Installation* latest_ = nullptr;
};

}  // namespace platform
