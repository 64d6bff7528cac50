#pragma once
// The game's persisted settings and progress: a flat map from exact, case-sensitive keys to an int,
// a float or a string. Reads come from memory; the writes of a frame are committed together when
// the frame ends (and by Save, and when the engine shuts down). Main thread only.
//
// Until Open is called the store is an empty in-memory one, which is also what every fresh engine
// (and so every test) starts with: the app calls Open after creating its Engine.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/store/store.h"

namespace sky {

class Prefs {
public:
    Prefs() = delete;

    // Return the value under `key`, or `defaultValue` when the key is absent or holds another kind.
    static int GetInt(std::string_view key, int defaultValue = 0) {
        return Current().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.f) {
        return Current().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Current().GetString(key, defaultValue);
    }
    // Return true when `key` holds a value of any kind.
    static bool HasKey(std::string_view key) { return Current().HasKey(key); }

    // Store a value, replacing whatever the key held; committed at the end of the frame.
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Commit the pending writes now, retrying a failing store at once. Return true when all are saved
    // (or the store lives in memory).
    static bool Save();

    // Commit the current store and switch to the database in `dataDir` (DefaultDataDir() when empty),
    // loading what it holds. Never fails: see SqliteStore for what happens to a bad file or folder.
    // `retryClock` times the retries of a failing file (the steady clock when empty).
    static void Open(const std::filesystem::path& dataDir = {}, StoreClock retryClock = {});
    // Commit the current store and switch to an empty in-memory one.
    static void UseMemory();
    // Return $XDG_DATA_HOME/skyline-heroes, else ~/.local/share/skyline-heroes; empty when neither is known.
    static std::filesystem::path DefaultDataDir();

    // Return the store in use (diagnostics, tests).
    static Store& Current() {
        if (!current_) UseMemoryStore();
        return *current_;
    }

private:
    friend struct PrefsReset;
    static void UseMemoryStore();
    static void HookFrame();
    static Store* current_;
};

}  // namespace sky
