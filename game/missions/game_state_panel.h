#pragma once
// GameStatePanel: the lucky-level reward on the result screens. It announces the next uncollected lucky
// level at or above the level played ("on Level: " n); on the level-clear screen of that very level it
// unlocks the bonus button, whose draw picks reward 1..(pictures - 1) (100, 150 or 200 gold into the
// wallet) and shows the congratulations panel; closing that panel stores the reward as collected
// ("luckyLevelStatus" + index = 1) and moves the announcement on.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/sprite.h"

namespace sky {

class Button;
class Image;
class SoundController;
class Text;

class GameStatePanel : public Behaviour {
public:
    Ref<GameObject> ref_HandPointing;  // optional
    std::vector<int> luckyLevels;      // ascending
    int selectedLevel = 0;
    int levelStatus = 0;
    int currentLuckyLevel = 0;
    Ref<Text> ref_BonusText;
    Ref<Text> ref_bonusMsg;
    Ref<Button> ref_Bonus_btn;
    Ref<GameObject> ref_congratsPanel;
    Ref<Image> ref_Locker;  // optional
    Ref<Image> ref_inventory;
    std::vector<const Sprite*> ref_inventorySprites;  // entry k - 1 belongs to reward k
    int luckyNo = 0;
    int luckyIndex = 0;
    bool isLevelClearState = false;
    Ref<SoundController> soundController;

    void Start() override;
    void setLuckyLevelStatus();
    void updateBonusStatus();
    void showRewardPOP();
    void disableCongratsPanel();
    void bonusClick();
    void openStore() {}

    // Return the gold of reward `luckyNo` (1..3), 0 for another.
    static int RewardGold(int luckyNo);
};

}  // namespace sky
