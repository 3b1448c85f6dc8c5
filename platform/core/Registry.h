#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>

namespace platform {

// Replaceable behaviour kept by name (classes a script may create, search screens, menus
// of a view kind): the layer that needs it keeps a Registry, the layers above add entries.
// Names are compared without regard to case, as the framework's names are. Adding returns
// a token; when it goes, the name gets back what it had before (or none), so registrations
// nest like scopes, as Hook's installations do. Main thread only.
template <typename T>
class Registry {
public:
    class [[nodiscard]] Registration {
    public:
        Registration() = default;
        Registration(Registration&& other) noexcept
            : registry_(std::exchange(other.registry_, nullptr)),
              key_(std::move(other.key_)),
              previous_(std::move(other.previous_))
        {
        }
        Registration& operator=(Registration&& other) noexcept
        {
            if (this != &other) {
                remove();
                registry_ = std::exchange(other.registry_, nullptr);
                key_ = std::move(other.key_);
                previous_ = std::move(other.previous_);
            }
            return *this;
        }
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration() { remove(); }

        // Gives the name back what it had before this registration (once).
        void remove()
        {
            if (!registry_)
                return;
            if (previous_)
                registry_->entries_.insert_or_assign(key_, std::move(*previous_));
            else
                registry_->entries_.erase(key_);
            registry_ = nullptr;
        }

    private:
        friend class Registry;
        Registration(Registry* registry, QString key, std::optional<std::pair<QString, T>> previous)
            : registry_(registry), key_(std::move(key)), previous_(std::move(previous))
        {
        }

        Registry* registry_ = nullptr;
        QString key_;
        std::optional<std::pair<QString, T>> previous_;
    };

    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    Registration add(const QString& name, T value)
    {
        QString key = name.toUpper();
        std::optional<std::pair<QString, T>> previous;
        if (auto it = entries_.find(key); it != entries_.end())
            previous = std::move(it->second);
        entries_.insert_or_assign(key, std::pair<QString, T>(name, std::move(value)));
        return Registration(this, std::move(key), std::move(previous));
    }

    // The entry of that name, or null.
    const T* find(const QString& name) const
    {
        const auto it = entries_.find(name.toUpper());
        return it == entries_.end() ? nullptr : &it->second.second;
    }

    // The names as they were registered, in the order of their upper-case forms.
    QStringList names() const
    {
        QStringList result;
        for (const auto& [key, entry] : entries_)
            result << entry.first;
        return result;
    }

private:
    std::map<QString, std::pair<QString, T>> entries_;  // upper-case name -> (name, value)
};

}  // namespace platform
