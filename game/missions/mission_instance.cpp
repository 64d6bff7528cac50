/*
 * Stages the start of a race as a timed routine. Start settles which spawner to use and launches
 * the routine for the configured type; both routines fade, wait and call SeatPlayer, and the ATV
 * one adds the opponent and the HUD countdown. spawningNode, player and mission must be written
 * before the fade ends, since they are read only then. A missing HUD, fader or spawner skips its
 * step and the timing runs on.
 */
#include "game/missions/mission_instance.h"

#include "engine/core/statics.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/missions/mission.h"
#include "game/ui/fade_controller.h"
#include "game/vehicles/game_control.h"
#include "kit/hud/in_game_ui.h"
#include "kit/hud/pop_in_animation.h"
#include "kit/traffic/ai_spawner.h"
#include "kit/traffic/ai_vehicle.h"
#include "kit/vehicles/vehicle_controller.h"

namespace sky {
namespace {

SKY_STATIC_RESET { MissionInstance::spawningNode.Reset(); }

FadeController* Fader() {
    GameControl* control = GameControl::manager.Get();
    return control ? control->ScreenFader.Get() : nullptr;
}

}  // namespace

void MissionInstance::SetProperties(GameObject* mainPlayer, Mission* selectedmission) {
    player = mainPlayer;
    mission = selectedmission;
}

void MissionInstance::Start() {
    // The scene's own setting wins, then the shared instance; the search over the scene runs just
    // when both are empty.
    if (!createAI) createAI = kit::AISpawner::Instance.Get();
    if (!createAI) createAI = FindObjectOfType<kit::AISpawner>();
    if (missionInstanceType == MissionInstanceType::ATV_Quad)
        StartRoutine(RaceStart());
    else
        StartRoutine(BoatStart());
}

void MissionInstance::FadeIn() const {
    if (FadeController* f = Fader()) f->FadeIn();
}

void MissionInstance::SeatPlayer() {
    if (GameControl* control = GameControl::manager.Get()) control->GetInVehicle();
    Mission* m = mission.Get();
    GameObject* quad = m ? m->atvMissionProperties.playerATV.Get() : nullptr;
    // At the ATV's door, with the get-in request standing: the door seats the player.
    if (const auto* car = quad ? quad->GetComponent<kit::VehicleController>() : nullptr)
        if (GameObject* p = player.Get()) p->transform().SetPosition(car->DoorPoint());
    // Comes after the move, so the jump to the door falls between the two fades.
    if (FadeController* f = Fader()) f->FadeOut();
    if (auto* rb = quad ? quad->GetComponent<Rigidbody>() : nullptr) {
        // Hands the ATV to physics from here on, whatever its template had set.
        rb->SetUseGravity(true);
        rb->SetIsKinematic(false);
    }
}

void MissionInstance::Count(const char* text) const {
    kit::InGameUI* ui = kit::InGameUI::Instance();
    if (!ui) return;
    if (Text* t = ui->racingStartTime.Get()) t->text = text;
    if (kit::PopInAnimation* a = ui->racingStartAnimation.Get()) a->MoveObject();
}

void MissionInstance::ResetCount() const {
    if (kit::InGameUI* ui = kit::InGameUI::Instance())
        if (kit::PopInAnimation* a = ui->racingStartAnimation.Get()) a->ResetPosition();
}

// Seconds from the start: 0 fade, 3 opponent made and player seated, 4 "3", 5 "2", 6 "1", 7 "GO",
// 8 count reset, 8.5 opponent's AI on. The last wait begins when the "GO" step is over, not when
// its text appears.
Routine MissionInstance::RaceStart() {
    // 1.
    FadeIn();
    co_await Wait(kFadeTime);
    // 2. The opponent waits on its line, its AI off, while the player is seated.
    if (kit::AISpawner* spawner = createAI.Get())
        if (kit::RoadNode* node = spawningNode.Get())
            opponent_ = spawner->CreateATV(*node, QuadAI, &gameObject());
    // Its rider sits on it at the line already (the AI seats one only once it drives).
    if (GameObject* o = opponent_.Get())
        if (auto* ai = o->GetComponent<kit::AIVehicle>(); ai && ai->driver)
            if (auto* quad = o->GetComponent<kit::VehicleController>(); quad && !quad->aiDriver)
                if (GameObject* rider = Instantiate(ai->driver)) quad->SeatAIDriver(*rider);
    SeatPlayer();
    co_await Wait(kCountStep);
    // 3..6. The countdown.
    Count("3");
    co_await Wait(kCountStep);
    static constexpr const char* kCounts[] = {"2", "1", "GO"};
    for (const char* text : kCounts) {
        ResetCount();
        Count(text);
        co_await Wait(kCountStep);
    }
    // 7, 8.
    ResetCount();
    co_await Wait(kGoToOpponent);
    // Fetched again through the reference, because the opponent may have been destroyed during the
    // waits.
    if (GameObject* o = opponent_.Get())
        if (auto* ai = o->GetComponent<kit::AIVehicle>()) ai->SetEnabled(true);
}

// Seats the player at 3 s as the race does, with no opponent and no countdown.
Routine MissionInstance::BoatStart() {
    FadeIn();
    co_await Wait(kFadeTime);
    SeatPlayer();
}

}  // namespace sky
