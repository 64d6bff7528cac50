#include "engine/audio/audio_clips.h"

#include <algorithm>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "engine/audio/clip_library.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace sky {
namespace {
const char* const kBuiltIns[] = {
    "button_click", "coin",       "hit",        "punch",          "shot",      "crash",
    "star",         "ring",       "typewriter", "shout",          "death",     "jump",
    "alert",        "checkpoint", "rampage",    "level_complete", "game_over", "music_menu",
    "music_game",   "gunshot",    "misfire",    "reload",
};

using Task = std::packaged_task<AudioClipPtr()>;

struct Registry {
    std::mutex mutex;
    // A built-in is entered as a future when its making starts, so a second caller waits for that
    // one instead of making it again.
    std::map<std::string, std::shared_future<AudioClipPtr>, std::less<>> builtIn;
    std::map<std::string, AudioClipPtr, std::less<>> registered;
    std::vector<std::thread> workers;
    ~Registry() {
        for (std::thread& t : workers) t.join();
    }
};

Registry& Reg() {
    static Registry r;
    return r;
}

bool IsBuiltIn(std::string_view name) {
    return std::find(std::begin(kBuiltIns), std::end(kBuiltIns), name) != std::end(kBuiltIns);
}

// Enter a making task for `name`; the caller runs it. Needs the registry lock.
Task NewTask(Registry& r, std::string_view name) {
    Task task([n = std::string(name)] {
        AudioClipPtr c = cliplib::MakeEffect(n);
        return c ? c : cliplib::MakeMusic(n);
    });
    r.builtIn.emplace(std::string(name), task.get_future().share());
    return task;
}
}  // namespace

SKY_STATIC_RESET {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    r.registered.clear();
}

AudioClipPtr AudioClips::Get(std::string_view name) {
    Registry& r = Reg();
    std::shared_future<AudioClipPtr> made;
    Task task;
    {
        std::lock_guard lock(r.mutex);
        if (auto it = r.registered.find(name); it != r.registered.end()) return it->second;
        if (auto it = r.builtIn.find(name); it != r.builtIn.end()) {
            made = it->second;
        } else if (IsBuiltIn(name)) {
            task = NewTask(r, name);
            made = r.builtIn.find(name)->second;
        } else {
            Log("Audio clip '", name, "' does not exist");
            return nullptr;
        }
    }
    if (task.valid()) task();  // made outside the lock: other clips stay available meanwhile
    return made.get();
}

void AudioClips::Preload(const std::vector<std::string>& names) {
    Registry& r = Reg();
    std::vector<Task> tasks;
    std::lock_guard lock(r.mutex);
    for (const std::string& n : names)
        if (IsBuiltIn(n) && !r.builtIn.contains(n)) tasks.push_back(NewTask(r, n));
    if (tasks.empty()) return;
    r.workers.emplace_back([tasks = std::move(tasks)]() mutable {
        for (Task& t : tasks) t();
    });
}

void AudioClips::Register(AudioClipPtr clip) {
    if (!clip) return;
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    r.registered[clip->name()] = std::move(clip);
}

std::vector<std::string> AudioClips::BuiltInNames() { return {std::begin(kBuiltIns), std::end(kBuiltIns)}; }

}  // namespace sky
