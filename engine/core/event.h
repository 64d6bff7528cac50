#pragma once
// Multicast events: a module raises one (a pedestrian died, the player got into a car) and any number
// of subscribers hear it, in the order they subscribed. A subscription made for an Object (a component
// or a game object) ends by itself once that object is destroyed; any other subscription lasts until it
// is unsubscribed through its token, or until the event itself goes.
//
// Handlers may destroy objects, raise the same event again, subscribe and unsubscribe while the event
// is being raised. The list keeps its shape until the outermost Invoke returns: a handler subscribed
// during an Invoke is first called by the next one; one unsubscribed (or whose owner is deleted) is not
// called from then on. An event must not be destroyed from inside its own Invoke.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace sky {

// Names one subscription; the default (0) names none.
struct EventToken {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Call `fn` on every Invoke while `owner` exists. Return a token that ends it earlier.
    EventToken Subscribe(Object& owner, Handler fn) { return Add(Ref<Object>(owner), true, std::move(fn)); }
    // Call `fn` on every Invoke until Unsubscribe: for subscribers that are not scene objects.
    EventToken Subscribe(Handler fn) { return Add(Ref<Object>(), false, std::move(fn)); }
    // End a subscription; a spent or empty token is ignored.
    void Unsubscribe(EventToken token) {
        for (std::vector<Slot>* list : {&slots_, &added_})
            for (Slot& s : *list)
                if (s.id == token.id) s.live = false;
        dirty_ = true;
        if (depth_ == 0) Settle();
    }
    // Return the number of subscriptions that would be called now or from the next Invoke on.
    size_t SubscriberCount() const {
        size_t n = 0;
        for (const std::vector<Slot>* list : {&slots_, &added_})
            for (const Slot& s : *list) n += Alive(s);
        return n;
    }

    // Call every live handler with `args`, in subscription order.
    void Invoke(Args... args) {
        ++depth_;
        // Careful: handlers may subscribe or unsubscribe. Until the outermost call ends, new slots wait in
        // added_ and ended ones are only marked, so slots_ neither grows nor moves under this loop.
        for (size_t i = 0, n = slots_.size(); i < n; ++i) {
            if (Alive(slots_[i]))
                slots_[i].fn(args...);
            else
                dirty_ = true;
        }
        if (--depth_ == 0 && (dirty_ || !added_.empty())) Settle();
    }

private:
    struct Slot {
        uint64_t id;
        Ref<Object> owner;
        bool owned;
        Handler fn;
        bool live = true;
    };

    static bool Alive(const Slot& s) { return s.live && (!s.owned || s.owner); }

    EventToken Add(Ref<Object> owner, bool owned, Handler fn) {
        const uint64_t id = nextId_++;
        if (depth_ > 0) {
            added_.push_back({id, std::move(owner), owned, std::move(fn)});
        } else {
            slots_.push_back({id, std::move(owner), owned, std::move(fn)});
            Settle();  // drop the slots of owners destroyed since, so the list does not grow
        }
        return {id};
    }

    // Drop ended slots and let the waiting ones in; only outside any Invoke.
    void Settle() {
        std::erase_if(slots_, [](const Slot& s) { return !Alive(s); });
        for (Slot& s : added_)
            if (Alive(s)) slots_.push_back(std::move(s));
        added_.clear();
        dirty_ = false;
    }

    std::vector<Slot> slots_;
    std::vector<Slot> added_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace sky
