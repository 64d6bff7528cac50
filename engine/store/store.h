#pragma once
// The in-memory side of the persisted store: typed values under exact, case-sensitive keys, and the
// changes not yet committed. Reads never leave memory; a backend decides where commits go
// (MemoryStore: nowhere, SqliteStore: a database file). Main thread only.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace sky {

static_assert(sizeof(int) == 4, "stored integers are 32-bit");

// Kinds as written to durable storage; the numbers are part of the file format.
enum class ValueKind : uint8_t { Int = 1, Float = 2, String = 3 };

// The clock a durable store times its commit retries by; an empty one stands for the steady clock.
// Tests hand one they step, so a back-off passes without waiting for it.
using StoreClock = std::function<std::chrono::steady_clock::time_point()>;

// Hash that accepts std::string and std::string_view alike, so a lookup never builds a string.
struct StringKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

class Store {
public:
    // A stored value; monostate marks a key deleted since the last commit.
    using Value = std::variant<std::monostate, int, float, std::string>;

    Store() = default;
    virtual ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Return the value under `key`, or `def` when the key is absent or holds another kind.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.f) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    // Return true when `key` holds a value of any kind.
    bool HasKey(std::string_view key) const;

    // Store a value, replacing whatever the key held (of any kind). Committed at the next Commit.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Write every change since the last successful commit, all or nothing. Return true when nothing
    // is left pending. `force` overrides a failing backend's back-off (quit, explicit saves).
    bool Commit(bool force = false);
    // Return the number of keys changed since the last successful commit (+1 for a pending DeleteAll).
    size_t PendingCount() const { return dirty_.size() + (clearAll_ ? 1 : 0); }
    // Return the number of keys holding a value.
    size_t KeyCount() const { return map_.size() - tombstones_; }
    // Return true when committed changes reach durable storage right now.
    virtual bool IsDurable() const = 0;
    // Visit every key that holds a value, in no set order, as f(const std::string&, const Value&)
    // (a backend rewriting everything, the state digest).
    template <class F>
    void ForEachValue(F&& f) const {
        for (const Item& item : map_)
            if (!std::holds_alternative<std::monostate>(item.second.value)) f(item.first, item.second.value);
    }

protected:
    struct Entry {
        Value value;
        bool dirty = false;
    };
    using Map = std::unordered_map<std::string, Entry, StringKeyHash, std::equal_to<>>;
    using Item = Map::value_type;

    // What a commit must write: when `clearAll`, every stored key goes first; then each changed
    // item is written, or deleted when its value is monostate.
    struct Changes {
        bool clearAll;
        std::span<Item* const> changed;
    };
    // Make `changes` durable in one transaction. Return false to keep them pending for a later try.
    virtual bool Persist(const Changes& changes, bool force) = 0;

    // Take a value read from durable storage. Keys with a value or a pending change in memory win,
    // and nothing is taken while a DeleteAll is pending.
    void Adopt(std::string key, Value value);

private:
    Entry& Touch(std::string_view key);

    Map map_;
    // Pointers into map_: nodes of an unordered_map stay put when it rehashes.
    std::vector<Item*> dirty_;
    size_t tombstones_ = 0;
    bool clearAll_ = false;
};

// A store that keeps everything in memory and forgets it with the process (tests, fall-back).
class MemoryStore final : public Store {
public:
    bool IsDurable() const override { return false; }

protected:
    bool Persist(const Changes&, bool) override { return true; }
};

}  // namespace sky
