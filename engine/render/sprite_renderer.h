#pragma once
// A picture in the world that always faces the camera (marker icons, signs). Drawn alpha blended after
// the opaque scene, centred on its object's position.
#include "engine/core/object.h"
#include "engine/render/ui_draw_list.h"

namespace sky {

class SpriteRenderer : public Component {
public:
    TextureId texture = 0;  // 0: a plain square of `color`
    Color color = Color::White();
    Vector2 size{1, 1};  // world units, multiplied by the object's largest scale axis
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    bool additive = false;  // glow instead of cover

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    int worldIndex_ = -1;
};

}  // namespace sky
