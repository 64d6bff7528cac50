#pragma once
// Route points and the set that holds them.
//
// LevelPoints sits on a route's point set (a descendant of the start marker or mission marker) and lists
// the points in order; entry 0 shows when the mission starts. Each point carries a PointActivator and a
// trigger: the player passing the visible point hides it and shows the entry `point` of the enclosing
// set. On a bike route only the riding player on a running route counts; a boat or helicopter passing
// a point always advances it.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/level/level_interfaces.h"

namespace sky {

class Collider;

class LevelPoints : public LevelPointsBase {
public:
    // The route's points in order; set up in the scene.
    std::vector<Ref<GameObject>> points;

    const std::vector<Ref<GameObject>>& routePoints() const override { return points; }
    // Show entry `index` of the points; nothing for an index outside the list or a point that is gone.
    void ShowPoint(int index) const;
};

// Return the tag a craft passing a point shows: the collider's own when it is "Boat" or "Heli", else that
// of the collider's rigid body's object (a helicopter's colliders are parts below its tagged root).
const std::string& CraftTag(const Collider& c);

class PointActivator : public Behaviour {
public:
    // Index in the enclosing LevelPoints of the point to show next; set up in the scene.
    int point = 0;

    void OnTriggerEnter(Collider& other) override;

private:
    void Advance();
};

}  // namespace sky
