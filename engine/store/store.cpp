/*
 * Keeps typed values in a hash map and queues the entries that changed, so a commit hands the
 * backend only the difference. Setting or deleting one key goes through Touch, and Commit passes
 * the queue and the clear flag to the virtual Persist, resetting them only when it succeeds. A
 * deleted key stays as a monostate tombstone until then.
 */
#include "engine/store/store.h"

namespace sky {

Store::~Store() = default;

int Store::GetInt(std::string_view key, int def) const {
    auto it = map_.find(key);
    if (it == map_.end()) return def;
    const int* v = std::get_if<int>(&it->second.value);
    return v ? *v : def;
}

float Store::GetFloat(std::string_view key, float def) const {
    auto it = map_.find(key);
    if (it == map_.end()) return def;
    const float* v = std::get_if<float>(&it->second.value);
    return v ? *v : def;
}

std::string Store::GetString(std::string_view key, std::string_view def) const {
    auto it = map_.find(key);
    if (it != map_.end())
        if (const std::string* v = std::get_if<std::string>(&it->second.value)) return *v;
    return std::string(def);
}

bool Store::HasKey(std::string_view key) const {
    auto it = map_.find(key);
    return it != map_.end() && !std::holds_alternative<std::monostate>(it->second.value);
}

Store::Entry& Store::Touch(std::string_view key) {
    auto it = map_.find(key);
    // A new entry is monostate too but was never counted, so only a revived tombstone lowers the
    // count.
    if (it == map_.end())
        it = map_.emplace(std::string(key), Entry{}).first;
    else if (std::holds_alternative<std::monostate>(it->second.value))
        --tombstones_;
    if (!it->second.dirty) {
        it->second.dirty = true;
        dirty_.push_back(&*it);
    }
    return it->second;
}

void Store::SetInt(std::string_view key, int value) { Touch(key).value = value; }

void Store::SetFloat(std::string_view key, float value) { Touch(key).value = value; }

void Store::SetString(std::string_view key, std::string_view value) {
    Entry& e = Touch(key);
    if (std::string* s = std::get_if<std::string>(&e.value))
        s->assign(value);  // keeps its buffer
    else
        e.value.emplace<std::string>(value);
}

void Store::DeleteKey(std::string_view key) {
    // Careful: an absent key still gets a tombstone. A backend that could not load its file yet may
    // hold the key on disk, and the tombstone keeps it from coming back when the file is read later.
    if (auto it = map_.find(key);
        it != map_.end() && std::holds_alternative<std::monostate>(it->second.value))
        return;
    // Deleting an absent key adds one entry to map_ and one to tombstones_, so KeyCount does not
    // move.
    Touch(key).value = std::monostate{};
    ++tombstones_;
}

void Store::DeleteAll() {
    map_.clear();
    dirty_.clear();
    tombstones_ = 0;
    clearAll_ = true;
}

bool Store::Commit(bool force) {
    if (dirty_.empty() && !clearAll_) return true;
    if (!Persist(Changes{clearAll_, dirty_}, force)) return false;
    // Erasing leaves stale pointers in dirty_ until the clear below. Every tombstone is dirty, so
    // none survives this loop and the count can return to zero.
    for (Item* item : dirty_) {
        if (std::holds_alternative<std::monostate>(item->second.value))
            map_.erase(map_.find(item->first));
        else
            item->second.dirty = false;
    }
    dirty_.clear();
    tombstones_ = 0;
    clearAll_ = false;
    return true;
}

void Store::Adopt(std::string key, Value value) {
    if (clearAll_ || std::holds_alternative<std::monostate>(value)) return;
    // try_emplace leaves an existing entry alone, tombstones included, and a new one goes in
    // clean, so loading queues no write.
    map_.try_emplace(std::move(key), Entry{std::move(value), false});
}

}  // namespace sky
