#pragma once
// Characters made of parts: boxes and capsules in flat, readable colours, on the joint hierarchy that
// CharacterRig animates, with the physics and motor of ThirdPersonCharacter.
//
//   GameObject* cop = Instantiate(CharacterTemplate(CharacterLook::Policeman()), pos, rot);
//   GameObject* player = Instantiate(PlayerTemplate(), start, kIdentity);
//
// A character's root (its origin at the feet) carries: Rigidbody (70 kg, rotation frozen about X and Z),
// CapsuleCollider (radius 0.3, height 1.8), Animator, ThirdPersonCharacter and CharacterRig; its tag is
// "Human". Below it: "Model" > "Body" > "Hips" > "Spine" > "Head" and the limbs "LeftUpperArm" >
// "LeftForearm" > "LeftHand", "LeftThigh" > "LeftShin" > "LeftFoot" (and the "Right..." ones).
//
// The player (PlayerTemplate) is tagged "Player", adds ThirdPersonUserControl and a child "pTarget"
// (tagged "pTarget") at chest height, where the police aim. Its hands and feet carry the hit volumes for
// punches and kicks: "RightHand"/"LeftHand" a BoxCollider tagged "Punch", "RightFoot"/"LeftFoot" a
// SphereCollider tagged "Kick", all triggers and disabled until an attack opens them. The rig's
// "Player*Enable/Disable" events reach the user control.
#include <string>

#include "engine/core/engine.h"

namespace sky::kit {

struct CharacterLook {
    std::string name = "Character";
    Color skin{0.93f, 0.76f, 0.62f, 1};
    Color hair{0.25f, 0.16f, 0.1f, 1};
    Color shirt{0.8f, 0.8f, 0.8f, 1};
    Color sleeves{0.93f, 0.76f, 0.62f, 1};  // the forearms: skin for short sleeves
    Color pants{0.2f, 0.25f, 0.45f, 1};
    Color shoes{0.15f, 0.12f, 0.1f, 1};
    bool cap = false;
    Color capColor{0.1f, 0.1f, 0.2f, 1};
    bool badge = false;  // a gold badge on the chest

    // The hero: red jacket, dark jeans, white trainers.
    static CharacterLook Player();
    // Town people; `variant` picks one of pedestrianVariants() looks (wrapping, negative allowed).
    static CharacterLook Pedestrian(int variant);
    static int pedestrianVariants();
    // A policeman: blue uniform, long sleeves, peaked cap, badge.
    static CharacterLook Policeman();
};

// Return a template of a character with this look (see the header comment).
Template CharacterTemplate(const CharacterLook& look);
// Return the template of the player character (see the header comment).
Template PlayerTemplate();

}  // namespace sky::kit
