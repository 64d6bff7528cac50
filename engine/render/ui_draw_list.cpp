#include "engine/render/ui_draw_list.h"

#include <deque>

#include "engine/core/statics.h"

namespace sky {
namespace {
std::deque<TextureData>& Textures() {
    static std::deque<TextureData> t;  // deque: pointers stay valid as textures are added
    return t;
}
}  // namespace

SKY_STATIC_RESET { UiDrawList::Frame().Clear(); }

TextureId TextureRegistry::Add(TextureData data) {
    Textures().push_back(std::move(data));
    return static_cast<TextureId>(Textures().size());
}

TextureData* TextureRegistry::Get(TextureId id) {
    if (id == 0 || id > Textures().size()) return nullptr;
    return &Textures()[id - 1];
}

void TextureRegistry::Update(TextureId id, TextureData data) {
    TextureData* t = Get(id);
    if (!t) return;
    const uint32_t v = t->version + 1;
    *t = std::move(data);
    t->version = v;
}

size_t TextureRegistry::Count() { return Textures().size(); }

UiDrawList& UiDrawList::Frame() {
    static UiDrawList list;
    return list;
}

}  // namespace sky
