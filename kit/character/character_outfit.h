#pragma once
// The clothes of a character made of parts: two slots, as a skinned body has materials. Slot 0 is the
// upper body (torso and arms in shirt colour), slot 1 the legs (hips and legs). The character template
// registers each part; SetTexture dresses a slot's parts in a texture (one shared white material per
// texture, so copies in the same clothes still draw together). Until then the parts keep their colours.
#include <array>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/ui_draw_list.h"

namespace sky {
class MeshRenderer;
}

namespace sky::kit {

class CharacterOutfit : public Component {
public:
    static constexpr int kUpperBody = 0;
    static constexpr int kLegs = 1;
    static constexpr int kSlots = 2;

    // Register `part` in `slot` (0..kSlots - 1).
    void Add(int slot, MeshRenderer& part);
    // Dress `slot`'s parts in `texture`; an unknown slot does nothing.
    void SetTexture(int slot, TextureId texture);
    // Return the texture given to `slot` last, 0 while it keeps its colours.
    TextureId texture(int slot) const;
    // Return the parts registered in `slot`.
    const std::vector<Ref<MeshRenderer>>& parts(int slot) const;

private:
    std::array<std::vector<Ref<MeshRenderer>>, kSlots> parts_;
    std::array<TextureId, kSlots> textures_{};
};

}  // namespace sky::kit
