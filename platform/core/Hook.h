#pragma once

#include <utility>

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
    class [[nodiscard]] Installation {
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
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;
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
            if (later_) {
                later_->previous_ = std::move(previous_);
                later_->earlier_ = earlier_;
            } else {
                hook_->value_ = std::move(previous_);
                hook_->latest_ = earlier_;
            }
            if (earlier_)
                earlier_->later_ = later_;
            hook_ = nullptr;
            earlier_ = later_ = nullptr;
        }

    private:
        friend class Hook;
        Installation(Hook* hook, T previous)
            : hook_(hook), previous_(std::move(previous)), earlier_(hook->latest_)
        {
            if (earlier_)
                earlier_->later_ = this;
            hook_->latest_ = this;
        }

        // Takes the place of `other` among the hook's installations.
        void take(Installation& other)
        {
            hook_ = std::exchange(other.hook_, nullptr);
            previous_ = std::move(other.previous_);
            earlier_ = std::exchange(other.earlier_, nullptr);
            later_ = std::exchange(other.later_, nullptr);
            if (!hook_)
                return;
            if (earlier_)
                earlier_->later_ = this;
            if (later_)
                later_->earlier_ = this;
            else
                hook_->latest_ = this;
        }

        Hook* hook_ = nullptr;
        T previous_{};
        Installation* earlier_ = nullptr;  // the live installation made just before this one
        Installation* later_ = nullptr;    // the live one made just after; it holds our value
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
