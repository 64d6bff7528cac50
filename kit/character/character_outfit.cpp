/*
 * Groups a character's mesh renderers by clothing slot and dresses a whole slot in one texture.
 * SetTexture takes the white material cached for that texture id, creating it on first use, and
 * gives it to the slot's live parts, so equal textures share one material. Add just stores the
 * part: one added later keeps its look until SetTexture runs again.
 */
#include "kit/character/character_outfit.h"

#include <map>

#include "engine/core/per_engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace sky::kit {
namespace {

struct ClothMaterials {
    std::map<TextureId, MaterialPtr> byTexture;
};

MaterialPtr Cloth(TextureId texture) {
    MaterialPtr& m = PerEngine<ClothMaterials>::Get().byTexture[texture];
    if (!m) {
        m = Material::Create(Color::White(), "Cloth");
        m->texture = texture;
    }
    return m;
}

bool ValidSlot(int slot) { return slot >= 0 && slot < CharacterOutfit::kSlots; }

}  // namespace

void CharacterOutfit::Add(int slot, MeshRenderer& part) {
    if (ValidSlot(slot)) parts_[static_cast<size_t>(slot)].emplace_back(&part);
}

void CharacterOutfit::SetTexture(int slot, TextureId texture) {
    if (!ValidSlot(slot)) return;
    const auto s = static_cast<size_t>(slot);
    textures_[s] = texture;
    const MaterialPtr material = Cloth(texture);
    for (const Ref<MeshRenderer>& r : parts_[s])
        if (MeshRenderer* m = r.Get()) {
            m->material = material;
            m->color = Color::White();
        }
}

TextureId CharacterOutfit::texture(int slot) const {
    return ValidSlot(slot) ? textures_[static_cast<size_t>(slot)] : 0;
}

// An unknown slot yields a shared empty list, so the returned reference stays valid.
const std::vector<Ref<MeshRenderer>>& CharacterOutfit::parts(int slot) const {
    static const std::vector<Ref<MeshRenderer>> kNone;
    return ValidSlot(slot) ? parts_[static_cast<size_t>(slot)] : kNone;
}

}  // namespace sky::kit
