#pragma once
// Settings that reach down a UI subtree.
#include "engine/core/object.h"

namespace sky {

class RectTransform;

// Fades and locks a subtree: alpha multiplies down through nested groups (0.5 under 0.5 draws at
// 0.25); interactable false disables every control below; blocksRaycasts false lets the pointer pass
// through everything below. ignoreParentGroups starts afresh at this group. A disabled CanvasGroup
// component has no effect.
class CanvasGroup final : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void Awake() override;
    void OnDestroy() override;

private:
    Ref<RectTransform> rect_;
};

// Clips the subtree's drawing and pointer hits to this object's screen rectangle (its bounding box,
// when rotated). Masks nest by intersection.
class RectMask2D final : public Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    Ref<RectTransform> rect_;
};

// Return true when the controls on `go` may be used as far as the groups above allow.
bool GroupsAllowInteraction(const GameObject& go);

}  // namespace sky
