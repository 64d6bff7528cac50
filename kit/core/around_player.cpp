/*
 * Looks up the player and the camera view afresh on each call, with fallbacks.
 */
#include "kit/core/around_player.h"

#include "engine/core/engine.h"

namespace sky::kit {

Transform* PlayerTracker::Find(Ref<GameObject>& player) {
    constexpr int kSearchFrames = 30;
    if (GameObject* p = player.Get()) return &p->transform();
    // Starting from 0, the first miss searches at once; the next 29 return null.
    if (--cooldown_ > 0) return nullptr;
    cooldown_ = kSearchFrames;
    player = FindWithTag("Player");
    return player ? &player->transform() : nullptr;
}

Camera* TakeView(const Ref<Camera>& preferred, Frustum& view) {
    Camera* cam = preferred.Get();
    if (!cam) cam = Camera::main();
    if (cam) view = cam->frustum();
    return cam;
}

}  // namespace sky::kit
