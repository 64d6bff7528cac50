/*
 * Builds the skin store in two parts that meet in MenuScene. BuildSkinStage makes a hidden
 * showroom with one dressed character model per skin and leaves the stage and the models in the
 * scene. The builder in SkinStoreTemplate later looks up the current scene, ties the stage to its
 * own screen, hands the models to a SkinStoreManger and lays out the buttons. Those buttons
 * forward to the manager, while a caption follows the manager's current index. The stage has to be
 * built first, or the pop-up comes up without models.
 */
#include "scenes/menu/skin_store_screen.h"

#include <functional>
#include <string>

#include "engine/store/prefs.h"
#include "engine/ui/ui_kit.h"
#include "game/core/prefs_keys.h"
#include "game/ui/pop_ups.h"
#include "game/vehicles/garage_vehicles.h"
#include "game/vehicles/skin_store.h"
#include "kit/character/character_outfit.h"
#include "kit/character/character_templates.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/menu/showroom.h"

namespace sky::menu {
namespace {

// ---- the table ----
constexpr Vector3 kStageAt{200, 0, 0};  // away from the garage's stage
// SkinCaption indexes this by store->current and bounds the index with a literal 4, so a fifth
// name also needs that bound raised.
const char* const kSkinNames[] = {"CITY RED", "STREET BLUE", "PARK GREEN", "NIGHT BLACK"};

// Wraps a manager call as a click handler. The handler keeps a Ref and resolves it at each click,
// so a click that finds no manager does nothing. It also keeps its own copy of f, which must
// therefore not refer to locals of the builder.
template <class F>
std::function<void()> On(const Ref<SkinStoreManger>& s, F f) {
    return [s, f] {
        if (SkinStoreManger* m = s.Get()) f(*m);
    };
}

// Names the skin shown under the preview.
class SkinCaption : public Behaviour {
public:
    Ref<SkinStoreManger> store;
    Ref<Text> text;
    void LateUpdate() override {
        // An index outside 0 to 3 leaves the previous text standing. Because the index is polled
        // here, the paging handlers need not tell the caption about a change.
        if (store && text && store->current >= 0 && store->current < 4)
            text->text = kSkinNames[store->current];
    }
};

}  // namespace

// Call this once per MenuScene: the models are appended to m.skinPreviews without clearing it, so
// a second call would put its set behind the first while m.skinStage moved on to the new stage.
void BuildSkinStage(MenuScene& m) {
    GameObject* stage = BuildShowroom(
        {.name = "SkinStage", .at = kStageAt, .radius = 1.6f, .distance = 6.f, .targetHeight = 1.0f});
    Transform* table = stage->transform().Find("Turntable");
    const auto& skins = PlayerSkins();
    for (size_t i = 0; i < skins.size(); ++i) {
        GameObject* model = Instantiate(kit::PlayerTemplate(), table);
        model->SetName("Skin" + std::to_string(i + 1));
        model->SetTag("Untagged");
        MakeStill(*model);
        // A model without a CharacterOutfit keeps the template's look but is still stored below,
        // so a preview's index stays equal to its skin's index.
        if (auto* outfit = model->GetComponentInChildren<kit::CharacterOutfit>(true))
            DressUpperBody(*outfit, skins[i]);
        // The models get no offset of their own and share one spot on the turntable, so only the
        // first starts active; two active ones would overlap.
        model->SetActive(i == 0);
        m.skinPreviews.emplace_back(model);
    }
    m.skinStage = stage;
}

// The builder captures nothing and asks for MenuScene::Current() when it runs, so the template
// itself may be created before the menu's stage exists.
Template SkinStoreTemplate() {
    return {
        "SkinStore", [](GameObject& root) {
            ui::Stretch(*root.AddComponent<RectTransform>());
            MenuScene& m = MenuScene::Current();
            auto* store = root.AddComponent<SkinStoreManger>();
            const Ref<SkinStoreManger> s(store);
            root.AddComponent<menu::Store>();
            // With no stage the pop-up is still built and its buttons still work on the manager;
            // only the showroom is left out.
            if (GameObject* stage = m.skinStage.Get()) ShowWithScreen(root, *stage, m);
            // Slot i takes preview i, and the shorter of the two lists ends the loop, so surplus
            // slots keep what they held and surplus previews are ignored.
            for (size_t i = 0; i < store->rCPopupImg.size() && i < m.skinPreviews.size(); ++i)
                store->rCPopupImg[i] = m.skinPreviews[i];
            Transform* r = &root.transform();
            // Alpha 0 leaves the stage behind the pop-up undimmed.
            ui::Backdrop(r, "Blocker", {0, 0, 0, 0});
            // The handler looks up menu::Store on the root right here, so that component has to be
            // added before the header is built.
            ShowroomHeader(r, "SKINS")
                ->onClick.AddListener([st = Ref<menu::Store>(root.GetComponent<menu::Store>())] {
                    if (menu::Store* x = st.Get()) x->BackBtnClicked();
                });
            auto* caption = root.AddComponent<SkinCaption>();
            caption->store = store;
            caption->text = ui::Label(r, {.name = "SkinName",
                                          .fontSize = 40,
                                          .fontStyle = FontStyle::Bold,
                                          .size = {500, 60},
                                          .anchor = ui::kTopCentre,
                                          .pos = {0, -135}});
            store->price = ui::Label(r, {.name = "Price",
                                         .fontSize = 28,
                                         .color = ui::kTheme.palette.gold,
                                         .size = {400, 44},
                                         .anchor = ui::kTopCentre,
                                         .pos = {0, -180}});
            // The manager gets a real label for msg, but one placed 2000 units off its anchor,
            // where it stays out of the visible layout.
            store->msg = ui::Label(r, {.name = "Msg", .size = {10, 10}, .pos = {0, -2000}});
            // The & applies to the whole chain, so the manager receives the button's GameObject
            // rather than the Button, and can switch the whole control on or off.
            store->prvBtn = &ui::Button(r, {.name = "PrevButton",
                                            .text = "<",
                                            .style = ui::Style::Secondary,
                                            .size = {90, 110},
                                            .anchor = ui::kLeftMiddle,
                                            .pos = {260, 20},
                                            .fontSize = 56,
                                            .onClick = On(s, [](SkinStoreManger& x) { x.prvBtnClick(); })})
                                 ->gameObject();
            store->nextBtn = &ui::Button(r, {.name = "NextButton",
                                             .text = ">",
                                             .style = ui::Style::Secondary,
                                             .size = {90, 110},
                                             .anchor = ui::kRightMiddle,
                                             .pos = {-260, 20},
                                             .fontSize = 56,
                                             .onClick = On(s, [](SkinStoreManger& x) { x.NextBtnClick(); })})
                                  ->gameObject();
            // This button and SelectButton share the same anchor and position, so they cover each
            // other when both are active. Move them together.
            store->BuyBtn = &ui::Button(r, {.name = "UnlockButton",
                                            .text = "WATCH VIDEO TO UNLOCK",
                                            .style = ui::Style::Promo,
                                            .size = {420, 84},
                                            .anchor = ui::kBottomCentre,
                                            .pos = {0, 120},
                                            .fontSize = 28,
                                            .onClick = On(s, [](SkinStoreManger& x) { x.OnBuy_Clicked(); })})
                                 ->gameObject();
            store->SelectBtn =
                &ui::Button(r, {.name = "SelectButton",
                                .text = "SELECT",
                                .style = ui::Style::Primary,
                                .size = {300, 84},
                                .anchor = ui::kBottomCentre,
                                .pos = {0, 120},
                                .fontSize = 34,
                                .onClick = On(s, [](SkinStoreManger& x) { x.Select_Clicked(); })})
                     ->gameObject();
            store->unLockBtn = &ui::Button(r, {.name = "UnlockAllButton",
                                               .text = "UNLOCK ALL",
                                               .style = ui::Style::Accent,
                                               .size = {260, 76},
                                               .anchor = ui::kBottomRight,
                                               .pos = {-160, 120},
                                               .fontSize = 28,
                                               .onClick = On(s, [](SkinStoreManger& x) { x.UnLockAll(); })})
                                    ->gameObject();
            // The flag is read once, while the pop-up is being built; a missing key reads as 0 and
            // leaves the button showing.
            if (Prefs::GetInt(prefs_keys::unlock_all, 0) == 1) store->unLockBtn->SetActive(false);
        }};
}

}  // namespace sky::menu
