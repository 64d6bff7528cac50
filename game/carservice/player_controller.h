#pragma once
// PlayerController: the car-service car's contacts. On the car's root (with its Rigidbody), it reads
// the trigger volumes and colliders the car meets by their exact names and tags and hands the
// consequences to the task panel (UIManager), the sound controller and the menu choice's star
// count.
//
// Bays (trigger names): "YellowRing_Paint", "YellowRing_Washing", "YellowRing_Lifter", "YellowRing_Oil",
// "YellowRing_Engine" start the task clock; the car is stopped (speed 0 and frozen) in every bay but the
// lifter, where it is only frozen. Leaving the paint, washing or lifter bay pauses the clock (the time
// left stays); the lifter also detaches the car from the lift. Gates (tags "Gate_1", "Gate_2") open
// their gate and barrier while the car is in their trigger and close them behind it. "GreenPointer"
// rings and the "Star" are counted and removed; "FinalDestination" parks the car at kParkPosition and
// completes the level 6 s later. A collision with anything tagged "Hurdles" crashes the car: frozen,
// the crash picture shown, the crash pop-up after UIManager's delay.
//
// The car's body has several colliders (chassis, doors); each reports its contacts, so a volume counts
// as entered at the first of them and as left at the last.
//
// "Freezing" makes the car's body kinematic; it stays so until the task panel ends a task or the crash
// pop-up lets the player drive on.
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class LevelManager;
class Rigidbody;
class SoundController;
class UIManager;
namespace kit {
class PositionTween;
class RotationTween;
class VehicleCamera;
}  // namespace kit

namespace carservice_names {
inline constexpr std::string_view YellowRing_Paint = "YellowRing_Paint";
inline constexpr std::string_view YellowRing_Washing = "YellowRing_Washing";
inline constexpr std::string_view YellowRing_Lifter = "YellowRing_Lifter";
inline constexpr std::string_view YellowRing_Oil = "YellowRing_Oil";
inline constexpr std::string_view YellowRing_Engine = "YellowRing_Engine";
}  // namespace carservice_names

namespace carservice_tags {
inline constexpr std::string_view Gate_1 = "Gate_1";
inline constexpr std::string_view Gate_2 = "Gate_2";
inline constexpr std::string_view FinalDestination = "FinalDestination";
inline constexpr std::string_view GreenPointer = "GreenPointer";
inline constexpr std::string_view Star = "Star";
inline constexpr std::string_view Hurdles = "Hurdles";
}  // namespace carservice_tags

class PlayerController : public Behaviour {
public:
    // Where the destination parks the car (local position, local Euler angles 0).
    static constexpr Vector3 kParkPosition{-5.01f, 0.502f, -69.74f};
    // Seconds from reaching the destination to the level-complete panel.
    static constexpr float kCompleteDelay = 6.f;

    // ---- fields, in declaration order ----
    Ref<UIManager> ui_manager;                             // found at start
    Ref<SoundController> soundController;                  // found at start; may be missing
    Ref<LevelManager> levelManager;                        // found at start; held only (may be missing)
    std::vector<Ref<kit::PositionTween>> gateList;         // set in the scene: 0 "Gate_1", 1 "Gate_2"
    std::vector<Ref<kit::RotationTween>> trafficGateList;  // the barrier arms, same indexing
    Template starParticlesEffect;                          // spawned where the star is collected
    Ref<kit::VehicleCamera> vehicleCamera;                 // found at start; held only
    int followCounter = 0;                                 // not read
    bool isParkingStart = false;                           // not read

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(const Collision& c) override;

    // Make the car's body kinematic (true) or let physics move it again (false).
    void Freeze(bool frozen);
    // Set the car's speed to 0 and freeze it.
    void StopCar();
    // Return the car's body, or nullptr.
    Rigidbody* body() const;

private:
    struct Touching {
        Ref<Collider> volume;
        int count = 0;
    };
    // Count a contact of one of the car's colliders with `other` (+1 enter, -1 exit); return true for the
    // car's first enter and its last exit, so a car of several colliders meets each volume once.
    bool Touch(Collider& other, int step);

    std::vector<Touching> touching_;

    // Open (forward) or close (backwards) gate `index` and its barrier; a missing entry is skipped.
    void PlayGate(size_t index, bool open);
};

}  // namespace sky
