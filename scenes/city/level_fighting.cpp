/*
 * Arms the player for melee and makes the city's people show and react to the damage.
 * SetUpFighting is the entry: it binds the attack controls, puts damage on hands, feet and a built
 * sword, wraps the pedestrian and policeman templates so that what they build carries a health
 * bar, and places the bystanders. At run time the rig's move events reach FightAlarm, which alerts
 * bystanders in range and calms them later. HealthBarFeed and SwordHolder instead poll each frame,
 * one comparing hit points, the other the rig's current action.
 */
#include "scenes/city/level_fighting.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_kit.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/civilian_damage.h"
#include "game/characters/enemy_locator.h"
#include "game/characters/fight_damage_manager.h"
#include "game/characters/player_damage.h"
#include "game/core/names.h"
#include "game/level/level_manager.h"
#include "kit/character/character_rig.h"
#include "kit/character/third_person_character.h"
#include "kit/character/third_person_user_control.h"
#include "kit/hud/in_game_ui.h"
#include "kit/pedestrians/pedestrian_control.h"
#include "kit/pedestrians/pedestrian_spawner.h"
#include "kit/pedestrians/pedestrian_templates.h"
#include "scenes/city/city_scene.h"
#include "scenes/city/level_combat.h"

namespace sky::city {
namespace {

using CB = CharacterBehaviour;

// ---- the fighting's tuning table ----
struct FightTable {
    float barOffset = 2.1f;                  // metres over a character's feet: just over the head
    Vector2 barSize{96, 13};                 // canvas units
    float barInset = 2;                      // the track's rim round the fill
    Vector3 bladeSize{0.05f, 0.09f, 0.85f};  // the sword's blade, from the fist forward
    float bladeReach = 0.12f;                // where the blade starts in front of the fist
    // Placed civilians near the start positions: the start, the offset from it (the pavement runs
    // along +Z there), facing, the calm pose and the reaction.
    struct Placed {
        // Index into CityScene::playerStarts; an entry whose start does not exist is skipped when
        // placing.
        int start;
        Vector3 offset;
        float yaw;
        CB::standing pose;
        CB::OnAlertActivity reaction;
        CB::kind kind = CB::kind::Civilian;
    };
    // Offsets are in the start's own space, while yaw is used as it stands. Each pair is 1.2 m
    // apart (x -0.6 and 0.6) with opposite yaws, 90 and 270. The array size must match the rows: a
    // missing row would be a default entry at start 0.
    std::array<Placed, 11> placed{{
        // A talking pair.
        {0, {-0.6f, 0, 10}, 90, CB::standing::Talking_1, CB::OnAlertActivity::Alert_Handsup_Down},
        {0, {0.6f, 0, 10}, 270, CB::standing::Listening, CB::OnAlertActivity::Alert_Handsup},
        // A clapping group round a cheering one.
        {1, {0, 0, 13}, 180, CB::standing::Cheering, CB::OnAlertActivity::Alert_Handsup},
        {1, {-1.1f, 0, 11.6f}, 40, CB::standing::Claping, CB::OnAlertActivity::Alert_Handsup_Down},
        {1, {1.1f, 0, 11.6f}, 320, CB::standing::Claping, CB::OnAlertActivity::Alert_Handsup},
        {1, {0, 0, 11}, 0, CB::standing::Claping, CB::OnAlertActivity::Alert_Handsup_Down},
        // A guard at his post.
        {2,
         {1.2f, 0, 9},
         270,
         CB::standing::HostageGun,
         CB::OnAlertActivity::Alert_Handsup_Down,
         CB::kind::Soldier},
        // Two more pairs.
        {3, {-0.6f, 0, 10}, 90, CB::standing::Thinking, CB::OnAlertActivity::Alert_Handsup},
        {3, {0.6f, 0, 10}, 270, CB::standing::Talking_2, CB::OnAlertActivity::Alert_Handsup_Down},
        {4, {-0.6f, 0, 10}, 90, CB::standing::Talking_2, CB::OnAlertActivity::Alert_Handsup},
        {4, {0.6f, 0, 10}, 270, CB::standing::Talking_1, CB::OnAlertActivity::Alert_Handsup_Down},
    }};
    float standDelay = 1.5f;  // seconds each pose of a reaction holds
};
const FightTable kTable;

// The attack controls in the order the user control checks them.
struct AttackRow {
    kit::HudButton button;
    KeyCode key;
    int mouseButton;  // -1: none
    const char* trigger;
};
constexpr AttackRow kAttacks[] = {{kit::HudButton::Punch, KeyCode::J, 1, "PunchCombo"},
                                  {kit::HudButton::Kick, KeyCode::K, -1, "KickComobo"},
                                  {kit::HudButton::Sword, KeyCode::L, -1, "SwordCombo"}};

// Replaces the control's attack list with one entry per row of kAttacks, keeping the row order
// because that order decides which move wins when several are held. A null hud leaves the keys and
// the mouse working.
void BindAttacks(kit::ThirdPersonUserControl& control, const kit::InGameUI* hud) {
    control.attacks.clear();
    for (const AttackRow& row : kAttacks) {
        Ref<Button> button(hud ? hud->button(row.button) : nullptr);
        // The lambda outlives this loop, so it holds its own copies of the row and the button Ref,
        // and looks the button up again on each call.
        control.attacks.push_back({[button, row] {
                                       if (const Button* b = button.Get(); b && b->isPressed()) return true;
                                       if (Input::GetKey(row.key)) return true;
                                       // The -1 of a row without a mouse button must be ruled out
                                       // before the input is asked.
                                       return row.mouseButton >= 0 && Input::GetMouseButton(row.mouseButton);
                                   },
                                   row.trigger});
    }
}

// Adds a new FightDamageManager on each call, so call it once per limb. A null limb is ignored.
void GiveBlow(GameObject* limb, float dmg) {
    if (!limb) return;
    limb->AddComponent<FightDamageManager>()->dmgAmount = dmg;
}

// A blade held forward from the right fist, its hit volume tagged "Punch" (a blow that stuns like one).
GameObject* BuildSword(GameObject& player) {
    // The sword is parented to the hand bone so that it follows the animation. A rig without a
    // "RightHand" gets no sword, and ArmPlayer then skips the holder too.
    Transform* hand = player.transform().FindDeep("RightHand");
    if (!hand) return nullptr;
    GameObject* sword = CreateGameObject("Sword", hand);
    sword->SetTag(std::string(tags::Punch));
    sword->transform().SetLocalPosition({0, -0.05f, 0});
    const MaterialPtr steel = Material::Create({0.82f, 0.85f, 0.9f, 1}, "Sword");
    const Vector3 blade = kTable.bladeSize;
    GameObject* bladeObj = CreateGameObject("Blade", &sword->transform());
    // A box is centred on its origin, so half the length is added: 0.12 + 0.85 / 2 = 0.545, and
    // the blade runs from 0.12 to 0.97 in front of the fist.
    bladeObj->transform().SetLocalPosition({0, 0, kTable.bladeReach + blade.z * 0.5f});
    bladeObj->AddComponent<MeshRenderer>(MeshBuilder::Box(blade), steel, Color::White());
    GameObject* guard = CreateGameObject("Guard", &sword->transform());
    guard->transform().SetLocalPosition({0, 0, kTable.bladeReach});
    guard->AddComponent<MeshRenderer>(MeshBuilder::Box({0.06f, 0.22f, 0.04f}), steel,
                                      Color{0.55f, 0.42f, 0.2f, 1});
    // The hit volume sits on the sword's root, beside the tag and the damage, and has the blade's
    // size and centre; the guard is outside it. Keep it in step with the blade's mesh.
    auto* box = sword->AddComponent<BoxCollider>();
    box->SetSize(blade);
    box->SetCenter({0, 0, kTable.bladeReach + blade.z * 0.5f});
    box->SetIsTrigger(true);
    // The volume starts disabled, apart from the object's own active state: showing the sword in
    // the hand does not by itself switch its hits on.
    box->SetEnabled(false);
    GiveBlow(sword, kBlows.sword);
    sword->SetActive(false);
    return sword;
}

void ArmPlayer(GameObject& player, const kit::InGameUI* hud) {
    if (auto* control = player.GetComponent<kit::ThirdPersonUserControl>()) BindAttacks(*control, hud);
    for (const char* hand : {"RightHand", "LeftHand"})
        if (Transform* t = player.transform().FindDeep(hand)) GiveBlow(&t->gameObject(), kBlows.punch);
    for (const char* foot : {"RightFoot", "LeftFoot"})
        if (Transform* t = player.transform().FindDeep(foot)) GiveBlow(&t->gameObject(), kBlows.kick);
    GameObject* sword = BuildSword(player);
    if (!sword) return;
    // Every one of the kPlayerSkins slots gets the same box, since there is one sword whatever the
    // skin.
    if (auto* damage = player.GetComponent<PlayerDamage>())
        damage->swordCollider.assign(kPlayerSkins, Ref<BoxCollider>(sword->GetComponent<BoxCollider>()));
    auto* holder = player.AddComponent<SwordHolder>();
    holder->sword = sword;
    holder->rig = player.GetComponent<kit::CharacterRig>();
}

// The floating bar and its feed, on a character that carries CivilianDamage.
void AddHealthBar(GameObject& root) {
    // The feed looks up CivilianDamage on the same object here, once, so that component must be
    // added before this call. Otherwise the feed holds null and the bar is never updated.
    auto* bar = root.AddComponent<EnemyLocator>();
    bar->healthPanel = EnemyHealthBarTemplate();
    bar->healthPanelOffset = kTable.barOffset;
    auto* feed = root.AddComponent<HealthBarFeed>();
    feed->health = root.GetComponent<CivilianDamage>();
    feed->bar = bar;
}

void PlaceCivilians(CityScene& scene, FightAlarm& alarm) {
    int variant = 0;
    for (const FightTable::Placed& p : kTable.placed) {
        // The sign is tested before the cast, which would turn a negative index into a huge one.
        if (p.start < 0 || static_cast<size_t>(p.start) >= scene.playerStarts.size()) continue;
        const GameObject* start = scene.playerStarts[static_cast<size_t>(p.start)].Get();
        if (!start) continue;
        const Vector3 at = start->transform().TransformPoint(p.offset);
        // The variant advances only for civilians really placed, so skipped entries use up no
        // look.
        GameObject* go = Instantiate(kit::PedestrianTemplate(variant++), at, Euler(0, p.yaw, 0));
        go->SetName("Bystander");
        // Without this the pedestrian control would walk the bystander away from his post.
        if (auto* control = go->GetComponent<kit::PedestrianControl>()) control->wander = false;
        go->AddComponent<CivilianDamage>();
        AddHealthBar(*go);
        auto* cb = go->AddComponent<CB>();
        cb->TypeOfCharacter = p.kind;
        cb->Initial_Activity = CB::InitialActivity::Standing;
        cb->Stand = p.pose;
        cb->OnAlert_Activity = p.reaction;
        cb->OA_standDelay = kTable.standDelay;
        // A and N walk and steer here.
        cb->keyboardTestKeys = false;
        // The position in this list is also the index of the civilian's clock in
        // FightAlarm::sinceAlert_, so add at the end and do not reorder during play.
        alarm.civilians.emplace_back(cb);
    }
}

}  // namespace

// ---- components ----

void HealthBarFeed::Start() {
    // Starts from the real hit points, so a character with fewer than 100 does not count as hurt
    // on the first frame.
    if (const CivilianDamage* h = health.Get()) shown_ = h->civilianHealth;
}

void HealthBarFeed::Update() {
    const CivilianDamage* h = health.Get();
    // Only a drop below the last shown value moves the bar; a rise leaves both as they are.
    if (!h || h->civilianHealth >= shown_) return;
    shown_ = h->civilianHealth;
    // The bar takes a fraction: 70 hit points give 0.7.
    if (EnemyLocator* b = bar.Get()) b->updateBarValue(shown_ / 100.f);
}

void SwordHolder::LateUpdate() {
    GameObject* s = sword.Get();
    const kit::CharacterRig* r = rig.Get();
    if (!s || !r) return;
    const std::string_view move = r->actionName();
    // Any other action leaves the choice alone, so the sword stays in hand between swings and
    // while walking.
    if (move == "Sword") chosen_ = true;
    if (move.starts_with("Punch") || move.starts_with("Kick")) chosen_ = false;
    const auto* motor = GetComponent<kit::ThirdPersonCharacter>();
    // Being seated hides the sword but keeps chosen_, so it comes back when the player gets out.
    const bool show = chosen_ && !(motor && motor->isSeated());
    if (s->activeSelf() != show) s->SetActive(show);
}

void FightAlarm::PlayerAttacked() {
    const GameObject* p = player.Get();
    if (!p) return;
    // New civilians start calm at -1. The clocks are sized here, on an attack, so before the first
    // one Update has nothing to walk through.
    sinceAlert_.resize(civilians.size(), -1.f);
    for (size_t i = 0; i < civilians.size(); ++i) {
        CharacterBehaviour* c = civilians[i].Get();
        if (!c || Distance(c->transform().position(), p->transform().position()) > radius) continue;
        if (const auto* h = c->GetComponent<CivilianDamage>(); h && h->isDied) continue;
        // Only a calm civilian is alerted; a further attack merely restarts his clock. With
        // calmAfter at 20, attacks at 0 s and 15 s give one alert and calm at 35 s.
        if (sinceAlert_[i] < 0) c->_Alerted();
        sinceAlert_[i] = 0;
    }
}

void FightAlarm::Update() {
    const float dt = Time::deltaTime();
    // Bounded by both lists, since civilians may have been added since the last attack sized the
    // clocks.
    for (size_t i = 0; i < sinceAlert_.size() && i < civilians.size(); ++i) {
        if (sinceAlert_[i] < 0) continue;
        sinceAlert_[i] += dt;
        if (sinceAlert_[i] < calmAfter) continue;
        // The clock is cleared before the civilian is looked at, so a dead or destroyed one also
        // drops out of the count.
        sinceAlert_[i] = -1;
        CharacterBehaviour* c = civilians[i].Get();
        const auto* h = c ? c->GetComponent<CivilianDamage>() : nullptr;
        if (c && !(h && h->isDied)) c->_BeEasy();
    }
}

// ---- set-up ----

Template EnemyHealthBarTemplate() {
    return {"EnemyHealthBar", [](GameObject& root) {
                RectTransform& rt = RectTransform::Of(root);
                rt.SetSizeDelta(kTable.barSize);
                // Bars float over the play area, so they must not catch touches meant for what
                // lies behind them.
                root.AddComponent<CanvasGroup>()->blocksRaycasts = false;
                ui::Image(&root.transform(),
                          {.name = "Track", .color = {0.05f, 0.05f, 0.07f, 0.8f}, .stretch = true});
                // The inset is taken off both sides: 96 x 13 less 4 each way leaves a fill of 92 x
                // 9.
                const Vector2 inner = kTable.barSize - Vector2(kTable.barInset * 2);
                ui::Image(&root.transform(), {.name = "Bar",
                                              .color = ui::kTheme.palette.redHud,
                                              .size = inner,
                                              .fill = ui::FillDesc{.method = FillMethod::Horizontal,
                                                                   .origin = fill_origin::Left}});
            }};
}

// The base's build runs first because AddHealthBar looks for the CivilianDamage it adds. Each
// wrapping adds another bar, so wrap a template once.
Template WithHealthBar(Template base) {
    return {base.name, [build = std::move(base.build)](GameObject& root) {
                build(root);
                AddHealthBar(root);
            }};
}

void SetUpFighting(CityScene& scene, LevelManager& level) {
    GameObject* player = scene.player.Get();
    if (player) ArmPlayer(*player, scene.hud.Get());
    // Changes the templates in place, so only characters built from them afterwards get a bar.
    if (kit::PedestrianSpawner* people = scene.pedestrians.Get())
        for (Template& t : people->pedestrianTemplates) t = WithHealthBar(std::move(t));
    level.policeMan = WithHealthBar(std::move(level.policeMan));

    auto* alarm = CreateGameObject("FightAlarm")->AddComponent<FightAlarm>();
    alarm->player = player;
    // Quiet streets (no pedestrians asked for) have no bystanders either.
    const kit::PedestrianSpawner* people = scene.pedestrians.Get();
    if (people && people->maxPedestrians > 0) PlaceCivilians(scene, *alarm);
    if (auto* rig = player ? player->GetComponent<kit::CharacterRig>() : nullptr)
        rig->AddEventListener([a = Ref<FightAlarm>(alarm)](std::string_view e) {
            // These three event names mark the start of a blow; the rig's other events are
            // ignored. A blow alerts bystanders whether or not it hits anyone.
            if (e != "PlayerPunchEnable" && e != "PlayerKickEnable" && e != "SwordEnable") return;
            // The listener holds a Ref rather than a bare pointer, and checks it on each event in
            // case the alarm is gone before the rig.
            if (FightAlarm* f = a.Get()) f->PlayerAttacked();
        });
}

}  // namespace sky::city
