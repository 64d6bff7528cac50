#pragma once
// Marks a place and an orientation where a vehicle can be put.
#include "engine/core/object.h"

namespace sky {

class PlayerVehicleSpawnPoint : public Behaviour {
public:
    // Return the world and the local position.
    Vector3 getPosition() const { return transform().position(); }
    Vector3 getLocalPosition() const { return transform().localPosition(); }
    // Return the world and the local rotation.
    Quaternion getRotation() const { return transform().rotation(); }
    Quaternion getLocalRotation() const { return transform().localRotation(); }
};

}  // namespace sky
