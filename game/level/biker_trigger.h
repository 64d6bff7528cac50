#pragma once
// bikerTrigger: on the rider of an AI motorbike, beside a trigger volume. A punch (a limb tagged "Punch")
// or a vehicle (a body tagged "Vehicle", not the rider's own bike) entering it knocks the rider off:
// the bike's self-driving stops, the rider's bodies turn physical with a shove of 50 N s along world x
// and his colliders come on (he falls as a ragdoll), the kill is reported once per rider (the level's
// counters, as for a knocked-off rider), his own audio source cries out when sound is on, and he is
// detached from the bike and removed 10 s later.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {
namespace kit {
class AIVehicle;
class MotorbikeController;
}  // namespace kit

class bikerTrigger : public Behaviour {
public:
    static constexpr float kRemoveDelay = 10.f;

    std::vector<Ref<kit::MotorbikeController>> bc;  // the motorbikes of the scene, found when it starts
    Ref<kit::AIVehicle> m_AIVehcle;                 // the bike's self-driving, among the rider's ancestors
    bool killcount = false;                         // this rider's kill has been reported

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void KnockOff();
};

}  // namespace sky
