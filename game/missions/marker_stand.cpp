/*
 * Turns a vehicle part entering this trigger into a collision record that it builds itself and
 * passes to the marker's own collision handler.
 */
#include "game/missions/marker_stand.h"

#include "engine/physics/collider.h"
#include "engine/physics/colliders.h"
#include "engine/physics/collision.h"
#include "game/core/names.h"
#include "game/missions/check_point.h"

namespace sky {

void MarkerStand::OnTriggerEnter(Collider& other) {
    checkPoint* marker = point.Get();
    if (!marker || !other.gameObject().CompareTag(tags::Vehicle)) return;
    // A used marker's stand is off: nothing collides with it then.
    const BoxCollider* stand = marker->startCollider();
    if (!stand || !stand->enabled()) return;
    // No physics contact stands behind this record: just the two colliders and the attached body
    // are filled in.
    Collision hit;
    hit.collider = &other;
    hit.thisCollider = GetComponent<Collider>();
    hit.rigidbody = other.attachedRigidbody();
    marker->OnCollisionEnter(hit);
}

}  // namespace sky
