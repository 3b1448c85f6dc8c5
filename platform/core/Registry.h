#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>

#include "platform/core/TokenLinks.h"

namespace platform {

// Replaceable behaviour kept by name (classes a script may create, search screens, menus
// of a view kind): the layer that needs it keeps a Registry, the layers above add entries.
// Names are compared without regard to case, as the framework's names are. Adding returns
// a token; when it goes, the name gets back what it had before (or none), so registrations
// nest like scopes, as Hook's installations do (also when one goes before a later one of
// the same name). Main thread only.
template <typename T>
class Registry {
public:
    class [[nodiscard]] Registration : public TokenLinks<Registration> {
    public:
        Registration() = default;
        Registration(Registration&& other) noexcept { take(other); }
        Registration& operator=(Registration&& other) noexcept
        {
            if (this != &other) {
                remove();
                take(other);
            }
            return *this;
        }
        ~Registration() { remove(); }

        // Gives the name back what it had before this registration (once). A later
        // registration of the name that still lives keeps its entry and gets that instead.
        void remove()
        {
            if (!registry_)
                return;
            if (Registration* later = this->later()) {
                later->previous_ = std::move(previous_);
            } else {
                if (previous_)
                    registry_->entries_.insert_or_assign(key_, std::move(*previous_));
                else
                    registry_->entries_.erase(key_);
                if (Registration* earlier = this->earlier())
                    registry_->latest_[key_] = earlier;
                else
                    registry_->latest_.erase(key_);
            }
            this->leave();
            registry_ = nullptr;
        }

    private:
        friend class Registry;
        using Entry = std::pair<QString, T>;

        Registration(Registry* registry, QString key, std::optional<Entry> previous)
            : registry_(registry), key_(std::move(key)), previous_(std::move(previous))
        {
            Registration*& latest = registry_->latest_[key_];
            this->follow(latest);
            latest = this;
        }

        void take(Registration& other)
        {
            registry_ = std::exchange(other.registry_, nullptr);
            key_ = std::move(other.key_);
            previous_ = std::move(other.previous_);
            if (registry_ && this->takePlaceOf(other))
                registry_->latest_[key_] = this;
        }

        Registry* registry_ = nullptr;
        QString key_;
        std::optional<Entry> previous_;
    };

    Registry() = default;
    // With entries that stay for the registry's life; registrations may stand in front of them.
    Registry(std::initializer_list<std::pair<QString, T>> permanent)
    {
        for (const auto& [name, value] : permanent)
            entries_.insert_or_assign(name.toUpper(), std::pair<QString, T>(name, value));
    }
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
    std::map<QString, Registration*> latest_;           // upper-case name -> live registration
};

}  // namespace platform
