#pragma once

#include <utility>

namespace platform {

// Where a live token (a hook's installation, a registration of a name) stands among the
// live tokens of the same place: after the one made just before it, before the one made
// just after it. The latest holds the place's value; an earlier one that goes hands what it
// replaced to the one after it instead of putting it back. Token derives from this.
template <typename Token>
class TokenLinks {
protected:
    TokenLinks() = default;
    TokenLinks(const TokenLinks&) = delete;
    TokenLinks& operator=(const TokenLinks&) = delete;

    Token* earlier() const { return earlier_; }
    Token* later() const { return later_; }

    // Joins the place's tokens after `latest`, its latest live token (null when none).
    void follow(Token* latest)
    {
        earlier_ = latest;
        if (latest)
            links(latest).later_ = self();
    }

    // Takes the place of `other` (a live token); true when it is now the latest.
    bool takePlaceOf(TokenLinks& other)
    {
        earlier_ = std::exchange(other.earlier_, nullptr);
        later_ = std::exchange(other.later_, nullptr);
        if (earlier_)
            links(earlier_).later_ = self();
        if (later_)
            links(later_).earlier_ = self();
        return !later_;
    }

    // Leaves the place's tokens; the caller has handed on what it replaced.
    void leave()
    {
        if (earlier_)
            links(earlier_).later_ = later_;
        if (later_)
            links(later_).earlier_ = earlier_;
        earlier_ = later_ = nullptr;
    }

private:
    static TokenLinks& links(Token* token) { return *token; }
    Token* self() { return static_cast<Token*>(this); }

    Token* earlier_ = nullptr;
    Token* later_ = nullptr;
};

}  // namespace platform
