#pragma once
// The small pop-ups of the menus: a plain message pop-up, the privacy-policy pop-up that comes up every
// few times its object is enabled (and its link button), the store panel that slides in with its back
// buttons, and the display of the chosen player model. Their buttons are bound in the scenes.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class Animator;
struct Avatar;
class Text;
namespace kit {
class PositionTween;
}

class PopUp : public Behaviour {
public:
    Ref<Text> title_txt, msg_txt, btn_txt;

    // Set the three texts; backBtnAction is ignored.
    void InitPopUp(const std::string& title, const std::string& msg, const std::string& btnText,
                   const std::string& backBtnAction);
    // Close: destroy the pop-up's object.
    void BackBtn();
};

// Creates the privacy pop-up at the 1st, 5th, 9th ... enabling of its object in a run (every
// DelayNextToShow + 1), unless "PolicyAgreed" is non-zero.
class PolicyPopUp : public Behaviour {
public:
    Template popUpPrefab;         // the policy pop-up
    Ref<GameObject> popUpParent;  // unset: the first canvas of the scene
    int DelayNextToShow = 3;
    // Shared by every PolicyPopUp for the run of the application (0 at its start).
    static int PopUpEnablingCounter;

    void OnEnable() override;
};

class PolicyUI : public Behaviour {
public:
    enum class Accounts { None = 0, Zarnel = 1 };
    Accounts accountName = Accounts::None;  // set in the scene

    // With Zarnel, open the maker's privacy-policy page; with None, nothing.
    void PrivacyPolicyBtn();
};

// In a namespace of its own: sky::Store is the engine's persisted store.
namespace menu {
class Store : public Behaviour {
public:
    Ref<kit::PositionTween> tweenPos;  // the panel's slide
    std::vector<Ref<Text>> listItem;   // not used by the operations

    // Slide in: enable the tween, reset it and play it forward.
    void Start() override;
    // In the main menu the panel is the menu's copy and goes; in a level it only hides.
    void BackBtnClicked();
    void Back_BtnClicked();
};
}  // namespace menu

class PlayerSelection : public Behaviour {
public:
    std::vector<Ref<GameObject>> playerList;   // one model per player skin
    std::vector<const Avatar*> playerAvatars;  // the same order
    Ref<Animator> animator;                    // taken when enabled

    // Show the skin the driving-input controller holds (GameControl::selectedplayer, 1-based).
    void OnEnable() override;
    // Give the animator avatar `index` and show model `index`; the others stay as they are. An index
    // outside the lists changes nothing.
    void SelectPlayer(int index);
};

}  // namespace sky
