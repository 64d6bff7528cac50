#include "game/level/level_manager.h"

#include <algorithm>
#include <charconv>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_settings.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/audio/sound_controller.h"
#include "game/core/names.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "game/level/kit_bindings.h"
#include "game/level/pick_up_manager.h"

namespace sky {
namespace {

// Start positions and achievement messages the scene must provide; a random pick uses this many.
constexpr int kPickCount = 5;

void Show(const Ref<GameObject>& r, bool on) {
    if (GameObject* go = r.Get()) go->SetActive(on);
}

bool IsShowing(const Ref<GameObject>& r) {
    const GameObject* go = r.Get();
    return go && go->activeSelf();
}

// Byte length of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The float's shortest round-trip text: 100 -> "100", 97.5 -> "97.5".
std::string FloatText(float v) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

void SetText(const Ref<Text>& t, std::string value) {
    // Assign only on change: a changed text lays out again.
    if (Text* txt = t.Get(); txt && txt->text != value) txt->text = std::move(value);
}

// Pick index 0..4 of a scene list; a shorter list is picked from whole instead of failing.
int PickIndex(size_t available) {
    return Random::Range(0, std::min(kPickCount, static_cast<int>(available)));
}

}  // namespace

// ---- engine calls ----

void LevelManager::OnEnable() {
    Time::SetTimeScale(1);
    _levelManager.Take(*this);
}

void LevelManager::Start() {
    // 1. The first controller started stays the one route missions use.
    Instance.Claim(*this);
    KitBindings::BindKitHooks();

    // 2. Offers, sky, overlays.
    Show(removeAdsPanel, false);
    Show(achievementPopupPanel, false);
    adsTimer = kAdsOfferPeriod;
    SetSky(0);
    Show(loadingObj, false);
    ShowRampageHud(false);

    // 3. Pick-ups and the player.
    if (!ref_PickUp) ref_PickUp = FindObjectOfType<PickUpManager>();
    Player = FindWithTag(tags::Player);

    // 4. Screens.
    Show(pausePanel, false);
    Show(okbutton, false);
    Show(gameOverObj, false);
    Show(levelCompleteObj, false);
    Show(playerKilledObj, false);
    Show(GamePlayPanel, true);

    // 5. Start position.
    if (!PlayerPos.empty()) {
        const int a = PickIndex(PlayerPos.size());
        GameObject* pos = PlayerPos[static_cast<size_t>(a)].Get();
        if (GameObject* p = Player.Get(); p && pos)
            p->transform().SetPositionAndRotation(pos->transform().position(), pos->transform().rotation());
    }

    // 6. Sound and health.
    sC = SoundController::Find();
    if (GameObject* p = Player.Get()) playerdmg = p->GetComponentInChildren<PlayerHealth>(true);
    if (!playerdmg) playerdmg = FindObjectOfType<PlayerHealth>();
    if (SoundController* s = sC.Get()) s->IngameMusicPlay();

    // 7. Analytics.
    SendEvents("Start", "Start");
}

void LevelManager::Update() {
    const float dt = Time::deltaTime();
    const bool roaming = levelState == LevelState::Default;

    // 1. Remove-ads offer: only when ads are on and the offer allowed ("false", never merely absent).
    const bool offerAllowed = roaming && Prefs::GetString(prefs_keys::RemoveAds) == "false";
    if (adsTimer >= 0 && offerAllowed) {
        adsTimer -= dt;
    } else if (adsTimer <= 1 && offerAllowed && (IsShowing(removeAdsPanel) || !PanelShowing())) {
        Show(removeAdsPanel, true);
        FreezeVehicle();
    }

    // 2. Achievement pop-up.
    if (achievementTimer > 0 && roaming) {
        achievementTimer -= dt;
    } else if (GameObject* popup = achievementPopupPanel.Get();
               achievementTimer <= 1 && roaming && popup && !popup->activeSelf() && !PanelShowing()) {
        popup->SetActive(true);
        if (!achievementMsg.empty())
            SetText(achievementTxt, achievementMsg[static_cast<size_t>(PickIndex(achievementMsg.size()))]);
        FreezeVehicle();
    }

    // 3. Car mission: the third civilian run over while driving a car fails it (exactly 3).
    if (levelState == LevelState::Start && playerState == PlayerState::CarDrive &&
        civilianCounter == kCarMissionFailKills) {
        civilianCounter = 0;
        levelState = LevelState::Failed;
        Invoke(&LevelManager::LevelFailed, 3.f);
    }

    // 4. Rampage.
    if (levelState == LevelState::RampageStart && playerState != PlayerState::Fly) RampageFrame();

    // 5. Police.
    if (levelState == LevelState::Default && playerState != PlayerState::Fly &&
        civilianCounter >= kKillsPerPoliceman)
        PoliceManSpawner();

    // 6. HUD.
    UpdateHud();
}

void LevelManager::RampageFrame() {
    ShowRampageHud(true);
    SetText(rmpgKillTxt, std::to_string(rampage_Counter));
    // No police during a rampage.
    RemovePolicemen();
    if (rampage_Counter >= kRampageKills && !rampageComplete) {
        rampage_Counter = 0;
        rampageComplete = true;
        Invoke(&LevelManager::LevelComplete, 3.f);
    }
}

void LevelManager::UpdateHud() {
    if (PlayerHealth* h = playerdmg.Get()) SetText(healthTxt, FloatText(h->playerHealth));
    SetText(killsTxt, std::to_string(killCounter));
    SetText(cashTxt, std::to_string(Constant::GetTotalCash()));
}

// ---- objective ----

void LevelManager::SetObjectiveDescription(int levelNo) {
    levelObjNo = levelNo;
    if (levelNo >= 1 && static_cast<size_t>(levelNo) <= LevelObj.size()) {
        story = LevelObj[static_cast<size_t>(levelNo - 1)];
    } else {
        Log("SetObjectiveDescription: no objective text for mission ", levelNo);
        story.clear();
    }
    StopRoutine(typewriter_);
    // OK waits for the whole text, the second objective as much as the first.
    Show(okbutton, false);
    typewriter_ = StartRoutine(TypeStory());
}

Routine LevelManager::TypeStory() {
    if (Text* t = LevelObjtxt.Get()) t->text.clear();
    // A copy: a restart replaces `story` while this routine is being stopped.
    const std::string text = story;
    for (size_t i = 0; i < text.size();) {
        // One character at a time, a multi-byte one whole.
        const size_t len = std::min(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        if (Text* t = LevelObjtxt.Get()) t->text.append(text, i, len);
        i += len;
        if (SoundController* s = sC.Get()) s->TypeWriterSound();
        co_await Wait(kTypewriterStep);
    }
    Show(okbutton, true);
}

void LevelManager::Done() {
    UnfreezeVehicle();
    if (RouteMission* m = CurrentActiveMission.Get(); m && levelObjNo > 7) {
        switch (m->missionType) {
            case MissionType::ATV_Quad:
                m->StartATVMission();
                break;
            case MissionType::Boat:
                m->StartBoatMission();
                break;
            case MissionType::Helicopter:
                m->StartHeliMission();
                break;
        }
    }
    Show(ObjectivePanel, false);
    Show(GamePlayPanel, true);
    ButtonSound();
    if (SoundController* s = sC.Get()) s->IngameMusicPlay();
}

// ---- failing ----

void LevelManager::LevelFailed() {
    ShowInterstitial();
    const LevelPointsBase* route = ReopenStartPoint(levelObjNo);
    DropRampage();
    FreezeVehicle();
    if (route && !route->routePoints().empty()) StopMusic();
    Show(gameOverObj, true);
    if (SoundController* s = sC.Get()) s->GameOverSound();
}

MissionStartPointBase* LevelManager::StartPointOf(int mission) const {
    for (MissionStartPointBase* p : gameObject().GetComponentsInChildren<MissionStartPointBase>(true))
        if (p->missionNumber() == mission) return p;
    return nullptr;
}

LevelPointsBase* LevelManager::ReopenStartPoint(int mission) {
    // The mission can be taken again at its own start point, icon and all.
    MissionStartPointBase* start = StartPointOf(mission);
    if (!start) return nullptr;
    start->Reopen();
    LevelPointsBase* route = start->routeSet();
    if (!route) return nullptr;
    for (const Ref<GameObject>& p : route->routePoints())
        if (GameObject* go = p.Get(); go && go->activeSelf()) go->SetActive(false);
    route->gameObject().SetActive(false);
    return route;
}

void LevelManager::LevelFailed1() {
    Show(gameOverObj1, true);
    if (SoundController* s = sC.Get()) s->GameOverSound();
    ShowInterstitial();
    SendEvents("Fail", "Fail");
}

void LevelManager::GameOverOKButton() {
    // A flight that ended in the no-fly zone left its state standing: its marker can be flown again
    // and its destination goes.
    if (levelState == LevelState::FlyingMission) ReopenStartPoint(levelObjNo);
    UnfreezeVehicle();
    Show(gameOverObj, false);
    DropRampage();
    BackToRoaming();
    SetHealth(100);
    ButtonSound();
}

void LevelManager::PlayerGameOverOkButton() {
    ButtonSound();
    BackToRoaming();
    SetHealth(100);
    UnfreezeVehicle();
    civilianCounter = 0;
    // A death ends the mission that ran: its marker can be started again and its route goes.
    ReopenStartPoint(levelObjNo);
    DropRampage();
    if (PlayerHealth* h = playerdmg.Get()) {
        if (Animator* anim = h->playerAnimator()) anim->SetInteger("Player", 0);
        h->isDied = false;
    }
    Invoke(&LevelManager::replay, 1.f);
}

void LevelManager::RemovePolicemen() {
    if (!police) return;
    for (GameObject* h : FindGameObjectsWithTag(tags::Human))
        if (h->name() == object_names::PoliceClone) Destroy(h);
}

std::string LevelManager::HealthText(float hp) { return FloatText(hp); }

void LevelManager::replay() { Show(playerKilledObj, false); }

// ---- completing ----

void LevelManager::LevelComplete() {
    ShowInterstitial();
    FreezeVehicle();
    // The rampage marker of this mission can be taken again.
    const char* marker = levelObjNo == 6 ? "Rampage2" : levelObjNo == 5 ? "Rampage1" : nullptr;
    if (marker)
        if (GameObject* go = FindGameObject(marker))
            if (auto* box = go->GetComponent<BoxCollider>()) box->SetEnabled(true);
    StopMusic();
    levelState = LevelState::Complete;
    Show(levelCompleteObj, true);
    Constant::AddCash(kRampageReward);
    ShowRampageHud(false);
    SetHealth(100);
    if (SoundController* s = sC.Get()) s->LevelCompleteSound();
    SendEvents(Concat(analytics_events::GameCompleteMission, levelObjNo), {});
}

void LevelManager::LevelCompleteOKButton() {
    ShowInterstitial();
    rampageComplete = false;
    ButtonSound();
    Show(levelCompleteObj, false);
    BackToRoaming();
    UnfreezeVehicle();
    ShowInterstitial();
    SendEvents("Complete", "Complete");
}

// ---- pause, restart, home ----

void LevelManager::PauseButton() {
    isPause = true;
    ButtonSound();
    Show(pausePanel, true);
    FreezeVehicle();
    ShowInterstitial();
    SendEvents("GamePause", {});
    SendEvents("Pause", "Pause");
}

void LevelManager::ResumeButton() {
    isPause = false;
    ButtonSound();
    Show(pausePanel, false);
    UnfreezeVehicle();
    Time::SetTimeScale(1);
}

void LevelManager::RestartButton() {
    ShowInterstitial();
    ButtonSound();
    const SceneInfo now = SceneManager::GetActiveScene();
    if (now.IsValid()) SceneManager::LoadScene(now.buildIndex);
    SendEvents("Replay", "Replay");
}

void LevelManager::BackToMenu() {
    ShowInterstitial();
    ButtonSound();
    SceneManager::LoadScene("MainMenu");
    Show(loadingObj, true);
    if (isPause) {
        ShowInterstitial();
        SendEvents("AbortGameplay", "AbortGameplay");
    } else {
        SendEvents("Home", "Home");
    }
}

// ---- remove-ads offer and achievement pop-up ----

void LevelManager::RemoveAdsYes() {
    Show(removeAdsPanel, false);
    adsTimer = kAdsOfferPeriod;
    Prefs::SetString(prefs_keys::BuyAds, prefs_values::Clicked);
    if (AdsManager* ads = AdsManager::Instance.Get()) {
        ads->onRewardedVideoCallBack +=
            OnRewardedVideoCallBack(this, &LevelManager::Instance_OnItemPurchased);
        ads->ShowRewardedAd();
    }
    UnfreezeVehicle();
}

void LevelManager::RemoveAdsNo() {
    adsTimer = kAdsOfferPeriod;
    Show(removeAdsPanel, false);
    ShowInterstitial();
    UnfreezeVehicle();
}

void LevelManager::Instance_OnItemPurchased(const AdPlacement&) {
    Prefs::SetString(prefs_keys::RemoveAds, "true");
    SendEvents("Remove Ads Purchassed", {});
    if (AdsManager* ads = AdsManager::Instance.Get())
        ads->onRewardedVideoCallBack -=
            OnRewardedVideoCallBack(this, &LevelManager::Instance_OnItemPurchased);
}

void LevelManager::PopupResume() {
    ShowInterstitial();
    UnfreezeVehicle();
    Time::SetTimeScale(1);
    achievementTimer = kAchievementPeriod;
    Show(achievementPopupPanel, false);
}

// ---- helpers ----

void LevelManager::FreezeVehicle() {
    GameObject* v = tempVehicle.Get();
    if (!v) return;
    if (auto* rb = v->GetComponent<Rigidbody>()) rb->SetIsKinematic(true);
    if (std::none_of(frozen_.begin(), frozen_.end(), [v](const Ref<GameObject>& f) { return f.Get() == v; }))
        frozen_.emplace_back(v);
}

void LevelManager::UnfreezeVehicle() {
    // The player may walk to another door while a panel is up: the car left behind must not stay
    // frozen for good.
    for (const Ref<GameObject>& f : frozen_)
        if (GameObject* v = f.Get(); v && v != tempVehicle.Get())
            if (auto* rb = v->GetComponent<Rigidbody>()) rb->SetIsKinematic(false);
    frozen_.clear();
    if (GameObject* v = tempVehicle.Get())
        if (auto* rb = v->GetComponent<Rigidbody>()) rb->SetIsKinematic(false);
}

bool LevelManager::PanelShowing() const {
    return isPause || IsShowing(pausePanel) || IsShowing(removeAdsPanel) ||
           IsShowing(achievementPopupPanel) || IsShowing(gameOverObj) || IsShowing(gameOverObj1) ||
           IsShowing(levelCompleteObj) || IsShowing(playerKilledObj);
}

void LevelManager::ShowCivilianKillImage() {
    Show(CivilianKillImage, true);
    // A new run-over restarts the 3 s, so a second one late in the first's time is still read.
    CancelInvoke(&LevelManager::HideCivilianKillImage);
    Invoke(&LevelManager::HideCivilianKillImage, kCivilianKillWarningTime);
}

void LevelManager::RequestHideCivilianKillImage() {
    // Every live pedestrian asks each frame: a pending hide stands for them all and is not pushed back.
    if (!IsInvoking(&LevelManager::HideCivilianKillImage))
        Invoke(&LevelManager::HideCivilianKillImage, kCivilianKillWarningTime);
}

void LevelManager::HideCivilianKillImage() { Show(CivilianKillImage, false); }

std::string LevelManager::LevelEventName(std::string_view prefix, int levelNo) {
    const int n = levelNo + 1;
    return Concat(prefix, n <= 9 ? "_Level_0" : "_Level_", n);
}

void LevelManager::ShowRampageHud(bool on) {
    Show(rampageKillImg, on);
    Show(killCivilians, on);
}

void LevelManager::DropRampage() {
    // A rampage that ends short of its seventh kill leaves nothing behind: the next one counts from 0.
    ShowRampageHud(false);
    rampage_Counter = 0;
}

void LevelManager::BackToRoaming() {
    levelState = LevelState::Default;
    // Whichever way the mission ended, roaming is under the normal sky.
    if (skyBoxMaterials.size() > 1) SetSky(0);
}

void LevelManager::SetSky(size_t index) {
    if (index < skyBoxMaterials.size()) RenderSettings::skybox = skyBoxMaterials[index];
}

void LevelManager::SetHealth(float hp) {
    if (PlayerHealth* h = playerdmg.Get()) h->playerHealth = hp;
}

void LevelManager::StopMusic() {
    if (SoundController* s = sC.Get())
        if (auto* src = s->GetComponent<AudioSource>()) src->Stop();
}

void LevelManager::SendEvents(std::string_view plain, std::string_view prefix) {
    AdsManager* ads = AdsManager::Instance.Get();
    if (!ads) return;
    ads->SetEvent(plain);
    if (!prefix.empty()) ads->SetEvent(LevelEventName(prefix, levelObjNo));
}

void LevelManager::ShowInterstitial() {
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->ShowInterstitial();
}

void LevelManager::ButtonSound() {
    if (SoundController* s = sC.Get()) s->ButtonSoundPlay();
}

}  // namespace sky
