/*
 * Finds the next uncollected lucky level, opens the bonus button when that level has just been
 * cleared, and pays out a drawn reward. The flow runs from setLuckyLevelStatus, which picks the
 * entry, through updateBonusStatus and showRewardPOP to disableCongratsPanel, which marks the
 * entry collected and moves on. All of them share luckyIndex, which must keep pointing at the
 * announced entry until its reward is stored.
 */
#include "game/missions/game_state_panel.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/audio/sound_controller.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "game/missions/level_selection.h"

namespace sky {

int GameStatePanel::RewardGold(int n) {
    switch (n) {
        case 1:
            return 100;
        case 2:
            return 150;
        case 3:
            return 200;
        default:
            return 0;
    }
}

void GameStatePanel::Start() {
    setLuckyLevelStatus();
    soundController = SoundController::Find();
}

// Takes the first entry that is neither below the played level nor already collected. With lucky
// levels 3, 6 and 9, played level 5 and nothing collected, 3 is skipped and 6 is announced with
// luckyIndex 1. If no entry qualifies, the earlier index and text stay.
void GameStatePanel::setLuckyLevelStatus() {
    selectedLevel = UIController::SelectedLevel;
    for (size_t i = 0; i < luckyLevels.size(); ++i) {
        levelStatus = Prefs::GetInt(prefs_keys::luckyLevelStatus(static_cast<int>(i)), 0);
        if (luckyLevels[i] < selectedLevel || levelStatus != 0) continue;
        luckyIndex = static_cast<int>(i);
        currentLuckyLevel = luckyLevels[i];
        if (Text* t = ref_BonusText.Get()) t->text = "on Level: " + std::to_string(currentLuckyLevel);
        updateBonusStatus();
        return;
    }
}

void GameStatePanel::updateBonusStatus() {
    if (!isLevelClearState || luckyIndex < 0 || static_cast<size_t>(luckyIndex) >= luckyLevels.size()) return;
    // The announced level may lie ahead of the one played, and then the button stays as it is.
    if (selectedLevel != luckyLevels[static_cast<size_t>(luckyIndex)]) return;
    if (Button* b = ref_Bonus_btn.Get()) b->SetInteractable(true);
    if (GameObject* h = ref_HandPointing.Get()) h->SetActive(true);
    if (Image* l = ref_Locker.Get()) l->SetEnabled(false);
}

void GameStatePanel::showRewardPOP() {
    // Half-open: with four pictures the draw is 1, 2 or 3.
    const int pictures = static_cast<int>(ref_inventorySprites.size());
    // With one or two pictures the draw is fixed at 1.
    luckyNo = pictures > 2 ? Random::Range(1, pictures) : 1;
    Log("HELLO ", luckyNo);
    if (Image* inv = ref_inventory.Get())
        if (static_cast<size_t>(luckyNo - 1) < ref_inventorySprites.size())
            inv->sprite = ref_inventorySprites[static_cast<size_t>(luckyNo - 1)];
    if (const int gold = RewardGold(luckyNo); gold > 0) {
        if (Text* m = ref_bonusMsg.Get())
            m->text = "You have been awarded with " + std::to_string(gold) + " Gold";
        Constant::AddCash(gold);
    }
    if (GameObject* c = ref_congratsPanel.Get()) c->SetActive(true);
}

void GameStatePanel::disableCongratsPanel() {
    // An empty list would turn the clamp below into index -1.
    if (luckyLevels.empty()) return;
    // The flag goes under the current index, so it must be written before luckyIndex advances.
    Prefs::SetInt(prefs_keys::luckyLevelStatus(luckyIndex), 1);
    // Stays on the last entry once the end is reached: with three levels, index 2 remains 2.
    luckyIndex = std::min(luckyIndex + 1, static_cast<int>(luckyLevels.size()) - 1);
    currentLuckyLevel = luckyLevels[static_cast<size_t>(luckyIndex)];
    if (Text* t = ref_BonusText.Get()) t->text = "On Level: " + std::to_string(currentLuckyLevel);
    if (Button* b = ref_Bonus_btn.Get()) b->SetInteractable(false);
    if (GameObject* c = ref_congratsPanel.Get()) c->SetActive(false);
    if (GameObject* h = ref_HandPointing.Get()) h->SetActive(false);
    if (Image* l = ref_Locker.Get()) l->SetEnabled(true);
}

void GameStatePanel::bonusClick() {
    if (SoundController* s = soundController.Get()) s->ButtonSoundPlay();
    if (GameObject* c = ref_congratsPanel.Get()) c->SetActive(true);
}

}  // namespace sky
