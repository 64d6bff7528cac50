#pragma once
// What the kit's spawners around the player share: finding the player and the view they keep out of.
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"

namespace sky::kit {

// Follows the player: the reference set by the scene, else the object tagged "Player", searched for at
// most once every 30 frames so a scene without a player costs nothing.
class PlayerTracker {
public:
    Transform* Find(Ref<GameObject>& player);

private:
    int cooldown_ = 0;
};

// Fill `view` from `preferred`, else from the main camera; return that camera, nullptr when there is none.
Camera* TakeView(const Ref<Camera>& preferred, Frustum& view);

}  // namespace sky::kit
