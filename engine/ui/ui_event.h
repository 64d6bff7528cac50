#pragma once
// A list of listeners that a control calls (a button's onClick, a toggle's onValueChanged).
//
//   int id = button->onClick.AddListener([this] { Play(); });
//   button->onClick.RemoveListener(id);
//
// Invoke calls the listeners present when it starts, in the order they were added; listeners added or
// removed by a listener take effect from the next Invoke (a removed one is not called again).
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace sky {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Add a listener and return its id (never 0) for RemoveListener.
    int AddListener(Listener fn) {
        const int id = ++lastId_;
        listeners_.push_back({id, std::move(fn), true});
        return id;
    }
    void RemoveListener(int id) {
        for (auto& l : listeners_)
            if (l.id == id) l.live = false;
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& l : listeners_) l.live = false;
        Compact();
    }
    size_t listenerCount() const {
        return static_cast<size_t>(
            std::count_if(listeners_.begin(), listeners_.end(), [](const Entry& e) { return e.live; }));
    }

    void Invoke(Args... args) {
        // Careful: listeners may add or remove listeners. Walk a snapshot of ids and look each one up
        // again before calling it. (Destroying the owner is safe: destruction waits for the frame end.)
        ++invoking_;
        const size_t n = listeners_.size();
        std::vector<int> ids;
        ids.reserve(n);
        for (size_t i = 0; i < n; ++i) ids.push_back(listeners_[i].id);
        for (int id : ids) {
            auto it = std::find_if(listeners_.begin(), listeners_.end(),
                                   [id](const Entry& e) { return e.id == id; });
            if (it == listeners_.end() || !it->live) continue;
            Listener fn = it->fn;  // copy: the list may grow while it runs
            fn(args...);
        }
        --invoking_;
        Compact();
    }

private:
    struct Entry {
        int id;
        Listener fn;
        bool live;
    };
    void Compact() {
        if (invoking_ == 0) std::erase_if(listeners_, [](const Entry& e) { return !e.live; });
    }
    std::vector<Entry> listeners_;
    int lastId_ = 0;
    int invoking_ = 0;
};

}  // namespace sky
