#pragma once
// Keeps a UI object over the screen's safe area (Screen::safeArea): its anchors follow the safe area as
// a share of the root canvas, with no offsets, so everything under it stays clear of notches, rounded
// corners and system bars while backgrounds outside it can still cover the whole screen. Put it on a
// direct child of a root canvas (the canvas covers the screen); it updates when enabled and every frame
// after, writing only when the screen or its safe area changed.
#include "engine/core/object.h"

namespace sky {

class RectTransform;

class SafeArea final : public Behaviour {
public:
    // Set the anchors for the current screen now.
    void Apply();

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    Ref<RectTransform> rect_;
};

}  // namespace sky
