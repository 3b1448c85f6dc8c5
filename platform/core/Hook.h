#pragma once

#include <utility>

namespace platform {

// One replaceable piece of behaviour of the process (a function, an object, a factory):
// the layer that needs it keeps a Hook, a layer above (the user interface's start-up, a
// test) installs what fills it. Installing returns a token; while the token lives its value
// is the hook's, and when it goes the value it replaced comes back, so installations nest
// like scopes. Main thread only, like everything that installs one.
template <typename T>
class Hook {
public:
    class [[nodiscard]] Installation {
    public:
        Installation() = default;
        Installation(Installation&& other) noexcept
            : hook_(std::exchange(other.hook_, nullptr)), previous_(std::move(other.previous_))
        {
        }
        Installation& operator=(Installation&& other) noexcept
        {
            if (this != &other) {
                restore();
                hook_ = std::exchange(other.hook_, nullptr);
                previous_ = std::move(other.previous_);
            }
            return *this;
        }
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;
        ~Installation() { restore(); }

        // Puts back the value this installation replaced (once; later calls do nothing).
        void restore()
        {
            if (hook_)
                hook_->value_ = std::move(previous_);
            hook_ = nullptr;
        }

    private:
        friend class Hook;
        Installation(Hook* hook, T previous) : hook_(hook), previous_(std::move(previous)) {}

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
};

}  // namespace platform
