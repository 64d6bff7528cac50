#include "engine/audio/audio_clips.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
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

// Threads that synthesise: one fewer than the cores (the main thread keeps one), at least one, and no
// more than there are long clips to make side by side.
constexpr unsigned kMaxWorkers = 3;

// The making of one built-in. Whoever takes it first makes it: a worker, or a caller that needs the
// clip before any worker got to it (so a clip played at once never waits behind the queue).
struct Job {
    std::string name;
    std::mutex mutex;
    std::condition_variable done;
    bool taken = false;
    AudioClipPtr made;

    // Make the clip here when nobody has started; returns false when someone has.
    bool TryMake() {
        {
            std::lock_guard lock(mutex);
            if (taken) return false;
            taken = true;
        }
        AudioClipPtr c = cliplib::MakeEffect(name);
        if (!c) c = cliplib::MakeMusic(name);
        {
            std::lock_guard lock(mutex);
            made = std::move(c);
        }
        done.notify_all();
        return true;
    }
    AudioClipPtr Get() {
        TryMake();
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return made != nullptr; });
        return made;
    }
};

struct Registry {
    std::mutex mutex;
    std::condition_variable queued;
    // A built-in is entered as a promised clip when its making is asked for, so a second caller gets
    // the same clip instead of making it again.
    std::map<std::string, AudioClipPtr, std::less<>> builtIn;
    std::map<std::string, AudioClipPtr, std::less<>> registered;
    std::deque<std::shared_ptr<Job>> queue;
    std::vector<std::thread> workers;
    bool closing = false;

    ~Registry() {
        // At exit nobody waits for what is still queued: drop it, finish what is being made.
        {
            std::lock_guard lock(mutex);
            closing = true;
            queue.clear();
        }
        queued.notify_all();
        for (std::thread& t : workers) t.join();
    }

    void Work() {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(mutex);
                queued.wait(lock, [&] { return closing || !queue.empty(); });
                if (queue.empty()) return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            job->TryMake();
        }
    }

    // Enter a promised clip for `name` and queue its making. Needs the lock.
    AudioClipPtr Promise(std::string_view name) {
        auto job = std::make_shared<Job>();
        job->name = std::string(name);
        AudioClipPtr clip = std::make_shared<AudioClip>(job->name, [job] { return job->Get(); });
        builtIn.emplace(job->name, clip);
        queue.push_back(std::move(job));
        if (workers.empty()) {
            const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
            for (unsigned i = 0; i < std::min(kMaxWorkers, cores - 1); ++i)
                workers.emplace_back([this] { Work(); });
        }
        queued.notify_one();
        return clip;
    }
};

Registry& Reg() {
    static Registry r;
    return r;
}

bool IsBuiltIn(std::string_view name) {
    return std::find(std::begin(kBuiltIns), std::end(kBuiltIns), name) != std::end(kBuiltIns);
}
}  // namespace

SKY_STATIC_RESET {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    r.registered.clear();
}

AudioClipPtr AudioClips::Get(std::string_view name) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    if (auto it = r.registered.find(name); it != r.registered.end()) return it->second;
    if (auto it = r.builtIn.find(name); it != r.builtIn.end()) return it->second;
    if (IsBuiltIn(name)) return r.Promise(name);
    Log("Audio clip '", name, "' does not exist");
    return nullptr;
}

void AudioClips::Preload(const std::vector<std::string>& names) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    for (const std::string& n : names)
        if (IsBuiltIn(n) && !r.builtIn.contains(n)) r.Promise(n);
}

void AudioClips::Register(AudioClipPtr clip) {
    if (!clip) return;
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    r.registered[clip->name()] = std::move(clip);
}

std::vector<std::string> AudioClips::BuiltInNames() { return {std::begin(kBuiltIns), std::end(kBuiltIns)}; }

}  // namespace sky
