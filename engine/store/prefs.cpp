#include "engine/store/prefs.h"

#include <cstdlib>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/store/sqlite_store.h"

namespace sky {
namespace fs = std::filesystem;

namespace {
std::unique_ptr<Store> gOwned;
bool gHooked = false;  // the running engine has a StoreFrameSystem

// Commits the frame's writes when the frame ends, and everything when the engine shuts down.
class StoreFrameSystem final : public EngineSystem {
public:
    ~StoreFrameSystem() override { gHooked = false; }
    void EndFrame() override { Prefs::Current().Commit(false); }
    void Shutdown() override { Prefs::Save(); }
};
}  // namespace

Store* Prefs::current_ = nullptr;

struct PrefsReset {
    // A fresh engine starts on an empty memory store. Nothing is committed here: the engine that
    // ran before already saved at its shutdown, and a test's folder may be gone by now.
    static void Run() {
        Prefs::current_ = nullptr;
        gOwned.reset();
    }
};

SKY_STATIC_RESET { PrefsReset::Run(); }

void Prefs::UseMemoryStore() {
    current_ = nullptr;
    gOwned = std::make_unique<MemoryStore>();
    current_ = gOwned.get();
}

void Prefs::HookFrame() {
    if (gHooked) return;
    if (Engine* e = Engine::TryGet()) {
        e->GetSystem<StoreFrameSystem>();
        gHooked = true;
    }
}

void Prefs::SetInt(std::string_view key, int value) {
    HookFrame();
    Current().SetInt(key, value);
}

void Prefs::SetFloat(std::string_view key, float value) {
    HookFrame();
    Current().SetFloat(key, value);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    HookFrame();
    Current().SetString(key, value);
}

void Prefs::DeleteKey(std::string_view key) {
    HookFrame();
    Current().DeleteKey(key);
}

void Prefs::DeleteAll() {
    HookFrame();
    Current().DeleteAll();
}

bool Prefs::Save() { return Current().Commit(true); }

void Prefs::Open(const fs::path& dataDir, StoreClock retryClock) {
    Save();
    const fs::path dir = dataDir.empty() ? DefaultDataDir() : dataDir;
    if (dir.empty()) {
        Log("Store: no data folder (neither XDG_DATA_HOME nor HOME is set); progress stays in memory");
        UseMemoryStore();
    } else {
        current_ = nullptr;
        gOwned.reset();  // the old connection goes before the new one opens, perhaps on the same file
        gOwned = std::make_unique<SqliteStore>(dir, std::move(retryClock));
        current_ = gOwned.get();
    }
    HookFrame();
}

void Prefs::UseMemory() {
    Save();
    UseMemoryStore();
    HookFrame();
}

fs::path Prefs::DefaultDataDir() {
    constexpr const char* kFolder = "skyline-heroes";
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / kFolder;
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / kFolder;
    return {};
}

}  // namespace sky
