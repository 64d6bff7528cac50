#include "game/missions/level_points.h"

#include <string>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/core/names.h"
#include "game/level/level_manager.h"

namespace sky {

void LevelPoints::ShowPoint(int index) const {
    if (index < 0 || index >= static_cast<int>(points.size())) return;
    if (GameObject* p = points[static_cast<size_t>(index)].Get()) p->SetActive(true);
}

void PointActivator::OnTriggerEnter(Collider& other) {
    const LevelManager* level = LevelManager::_levelManager.Get();
    const std::string& rootTag = other.transform().root().gameObject().tag();
    if (level && level->levelState == LevelState::Start && level->playerState == PlayerState::BikeDrive &&
        rootTag == tags::Biker)
        Advance();
    const std::string& ownTag = other.gameObject().tag();
    LogDebug("col.gameObject.tag : ", ownTag);
    if (ownTag == tags::Boat || ownTag == tags::Heli) Advance();
}

void PointActivator::Advance() {
    if (const LevelPoints* set = gameObject().GetComponentInParent<LevelPoints>()) set->ShowPoint(point);
    gameObject().SetActive(false);
}

}  // namespace sky
