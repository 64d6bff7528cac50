#include "engine/render/ui_draw_list.h"

#include <atomic>
#include <deque>
#include <memory>

#include "engine/core/background.h"
#include "engine/core/statics.h"

namespace sky {
namespace {

// Mipmap levels of one image, made by a worker.
struct MipJob {
    std::atomic<bool> stale{false};  // the image changed: stop early, nobody reads these
    std::vector<MipLevel> levels;
};

struct Slot {
    // Shared with the worker making its levels, which may still run while the process exits.
    std::shared_ptr<TextureData> data;
    std::shared_ptr<MipJob> mips;  // nullptr: none started
    BackgroundTask task;
};

std::deque<Slot>& Slots() {
    static std::deque<Slot> s;  // deque: pointers stay valid as textures are added
    return s;
}

bool& Preparing() {
    static bool on = false;
    return on;
}

bool HasPixels(const TextureData& d) {
    return d.width > 0 && d.height > 0 &&
           d.rgba.size() >= static_cast<size_t>(d.width) * static_cast<size_t>(d.height) * 4;
}

void MakeLevels(const TextureData& d, MipJob& job) {
    if (!HasPixels(d)) return;
    const uint8_t* from = d.rgba.data();
    int w = d.width, h = d.height;
    while ((w > 1 || h > 1) && !job.stale.load(std::memory_order_relaxed)) {
        job.levels.push_back(NextMipLevel(from, w, h));
        const MipLevel& made = job.levels.back();
        from = made.rgba.data();
        w = made.width;
        h = made.height;
    }
}

void Start(Slot& s) {
    auto job = std::make_shared<MipJob>();
    s.mips = job;
    s.task = Background::Run([data = s.data, job] { MakeLevels(*data, *job); });
}

// Stop the slot's job before its image changes; a job nobody took yet returns at once.
void Stop(Slot& s) {
    if (!s.mips) return;
    s.mips->stale = true;
    s.task.Wait();
    s.mips.reset();
    s.task = {};
}

Slot* Find(TextureId id) {
    if (id == 0 || id > Slots().size()) return nullptr;
    return &Slots()[id - 1];
}

}  // namespace

SKY_STATIC_RESET { UiDrawList::Frame().Clear(); }

TextureId TextureRegistry::Add(TextureData data) {
    Slot& s = Slots().emplace_back();
    s.data = std::make_shared<TextureData>(std::move(data));
    if (Preparing()) Start(s);
    return static_cast<TextureId>(Slots().size());
}

const TextureData* TextureRegistry::Get(TextureId id) {
    const Slot* s = Find(id);
    return s ? s->data.get() : nullptr;
}

void TextureRegistry::Update(TextureId id, TextureData data) {
    Slot* s = Find(id);
    if (!s) return;
    Stop(*s);
    const uint32_t v = s->data->version + 1;
    *s->data = std::move(data);
    s->data->version = v;
    if (Preparing()) Start(*s);
}

size_t TextureRegistry::Count() { return Slots().size(); }

void TextureRegistry::PrepareMipLevels() {
    if (Preparing()) return;
    Preparing() = true;
    for (Slot& s : Slots())
        if (!s.mips) Start(s);
}

std::vector<MipLevel> TextureRegistry::TakeMipLevels(TextureId id) {
    Slot* s = Find(id);
    if (!s) return {};
    if (!s->mips) {
        MipJob here;
        MakeLevels(*s->data, here);
        return std::move(here.levels);
    }
    s->task.Wait();
    std::vector<MipLevel> levels = std::move(s->mips->levels);
    s->mips.reset();
    s->task = {};
    return levels;
}

UiDrawList& UiDrawList::Frame() {
    static UiDrawList list;
    return list;
}

}  // namespace sky
