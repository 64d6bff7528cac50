// The level's hints, warning and gauge over the HUD, on every screen from 4:3 to 21:9: what can show
// together keeps apart and inside the safe area, and no text runs out of its banner.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "kit/hud/in_game_ui.h"
#include "scenes/city/level_screens.h"
#include "support/engine_fixture.h"
#include "support/ui_layout.h"

namespace sky {
namespace {

class LevelScreensLayoutTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        hud = kit::BuildInGameUI();
        screens = city::BuildLevelScreens();
    }

    GameObject* Hud(const char* name) { return &hud->transform().FindDeep(name)->gameObject(); }
    // Show one control set; return the HUD's pieces of the top of the screen and that set's buttons.
    std::vector<GameObject*> HudWith(int set) {
        hud->ShowControlSet(set);
        std::vector<GameObject*> p = {Hud("PauseButton"), Hud("StatsPanel"), Hud("RampageKillImage"),
                                      Hud("Stars"), Hud("MiniMap")};
        for (size_t i = 0; i < kit::kHudButtonCount; ++i)
            if (kit::HudButtonControlSet(static_cast<kit::HudButton>(i)) == set)
                p.push_back(&hud->buttons[i]->gameObject());
        if (hud->joystickArea->gameObject().activeInHierarchy())
            p.push_back(&hud->joystickArea->gameObject());
        return p;
    }

    kit::InGameUI* hud = nullptr;
    city::LevelScreens screens;
};

TEST_F(LevelScreensLayoutTest, HintsWarningAndGaugeKeepClearOfTheHudOnEveryScreen) {
    GameObject* hints[] = {screens.pickACar, screens.leftCar, screens.leftBike,
                           screens.completeSelectedMission};
    screens.gauge->fillAmount = 0.5f;  // charging: the face shows
    hud->rampageKillImage->SetActive(true);
    for (const test::ScreenCase& c : test::ScreenCases()) {
        SCOPED_TRACE(test::CaseName(c));
        Screen::Set(c.width, c.height, 300);
        Screen::SetSafeAreaInsets(c.insets);
        for (GameObject* hint : hints) {
            for (GameObject* g : hints) g->SetActive(g == hint);
            // On foot at a marker during the rampage: its banner, a hint and the gauge. In a car
            // mission: the civilian warning instead of the rampage banner.
            for (bool rampage : {true, false}) {
                hud->killCivilians->SetActive(rampage);
                screens.civilianKill->SetActive(!rampage);
                std::vector<GameObject*> shown =
                    HudWith(rampage ? kit::ControlSet::OnFoot : kit::ControlSet::Vehicle);
                shown.push_back(rampage ? Hud("KillCivilians") : screens.civilianKill);
                shown.push_back(hint);
                shown.push_back(screens.gaugeFace);
                shown.push_back(&screens.gaugeFace->transform().Find("Label")->gameObject());
                Frames(1);
                std::vector<test::Piece> pieces;
                for (GameObject* go : shown) pieces.push_back(test::PieceOf(*go));
                EXPECT_TRUE(test::ApartAndInside(pieces, test::SafeAreaRect(),
                                                 [](const auto& a, const auto& b) {
                                                     return a == "Label" &&
                                                            b == "MarkerGauge";  // the gauge's own caption
                                                 }))
                    << hint->name() << (rampage ? " in the rampage" : " in a car mission");
            }
            EXPECT_TRUE(test::FitsItsBox(*hint->GetComponentInChildren<Text>()));
        }
        EXPECT_TRUE(test::FitsItsBox(*screens.civilianKill->GetComponentInChildren<Text>()));
        EXPECT_TRUE(test::FitsItsBox(
            *screens.gaugeFace->transform().Find("Label")->gameObject().GetComponent<Text>()));
    }
}

}  // namespace
}  // namespace sky
