/*
 * Moves a route along one point at a time. A point's trigger checks who passed, then Advance asks
 * the enclosing LevelPoints to show the next entry and hides the point itself.
 */
#include "game/missions/level_points.h"

#include <string>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/names.h"
#include "game/level/level_manager.h"

namespace sky {

void LevelPoints::ShowPoint(int index) const {
    // An index outside the list shows nothing, which lets a route's last point simply disappear.
    if (index < 0 || index >= static_cast<int>(points.size())) return;
    if (GameObject* p = points[static_cast<size_t>(index)].Get()) p->SetActive(true);
}

const std::string& CraftTag(const Collider& c) {
    const std::string& own = c.gameObject().tag();
    if (own == tags::Boat || own == tags::Heli) return own;
    if (const Rigidbody* rb = c.attachedRigidbody()) return rb->gameObject().tag();
    return own;
}

// The bike test needs a running level, while the craft test works without a level manager.
void PointActivator::OnTriggerEnter(Collider& other) {
    const LevelManager* level = LevelManager::_levelManager.Get();
    const std::string& rootTag = other.transform().root().gameObject().tag();
    if (level && level->levelState == LevelState::Start && level->playerState == PlayerState::BikeDrive &&
        rootTag == tags::Biker)
        Advance();
    LogDebug("col.gameObject.tag : ", other.gameObject().tag());
    // For a helicopter part with another tag, this yields the tag of the object holding the rigid
    // body.
    const std::string& craft = CraftTag(other);
    if (craft == tags::Boat || craft == tags::Heli) Advance();
}

void PointActivator::Advance() {
    if (const LevelPoints* set = gameObject().GetComponentInParent<LevelPoints>()) set->ShowPoint(point);
    gameObject().SetActive(false);
}

}  // namespace sky
