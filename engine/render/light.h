#pragma once
// The sun: a directional light shining along its object's +Z. The first enabled one lights the scene;
// ambient light lives in RenderSettings.
#include "engine/core/object.h"

namespace sky {

class Light : public Component {
public:
    Color color = {1.f, 0.96f, 0.88f, 1.f};
    float intensity = 1.f;

    // Return the unit direction the light travels in world space.
    Vector3 direction() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    int worldIndex_ = -1;
};

}  // namespace sky
