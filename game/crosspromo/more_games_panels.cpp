/*
 * Drives the more-games pop-up and the main menu's rotating list with routines that sleep until
 * MoreGameData has an icon ready. The pop-up makes its pick, copies the result into myData and
 * fills its widgets; the download button reads that same copy. The menu builds hidden items once,
 * then a single endless routine shows one at a time through currentGame. The catalogue object can
 * vanish during a wait, so it is looked up again after each one.
 */
#include "game/crosspromo/more_games_panels.h"

#include "engine/core/random.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "kit/tween/tween.h"

namespace sky {

// ---- MoreGames_Loading ----

void MoreGames_Loading::OnEnable() { StartRoutine(ShowPick()); }

Routine MoreGames_Loading::ShowPick() {
    // 1. The buttons.
    if (Button* d = download.Get()) {
        // The panel runs this on every enable, so without the clearing each reopening would add a
        // listener and one tap would open the store page several times.
        d->onClick.RemoveAllListeners();
        d->onClick.AddListener([self = Ref<MoreGames_Loading>(this)] {
            if (auto* s = self.Get()) s->OnDownloadButtonClick();
        });
    }
    if (Button* e = ExitButton.Get())
        e->onClick.AddListener([self = Ref<MoreGames_Loading>(this)] {
            if (auto* s = self.Get()) s->OnExitButton();
        });
    // 2. Without a catalogue the panel keeps its designed content.
    if (!MoreGameData::Instance) co_return;
    // 3.-4. Wait for the catalogue, pick anew, wait for the pick's icon.
    co_await WaitUntil([] { return !MoreGameData::Instance || MoreGameData::Instance->IsReady(); });
    // The wait also ends when the catalogue object is gone, so this tells the two outcomes apart.
    if (!MoreGameData::Instance) co_return;
    MoreGameData::Instance->SetGameIndex();
    // The new pick may be a slot whose icon is still on its way, so readiness is checked again for
    // the new gameIndex.
    co_await WaitUntil([] { return !MoreGameData::Instance || MoreGameData::Instance->IsReady(); });
    if (!MoreGameData::Instance) co_return;
    // 5. Show it.
    myData = MoreGameData::Instance->LoadingData();
    if (Text* t = account.Get()) t->text = myData->account;
    if (Text* t = title.Get()) t->text = myData->title;
    if (Image* i = icon.Get()) i->overrideSprite = myData->icon;
    // Without a picture of its own the large image shows the icon, never a blank frame.
    if (Image* i = splash.Get()) i->overrideSprite = myData->splash ? myData->splash : myData->icon;
    if (Image* s = stars.Get()) {
        s->fillAmount = myData->rateValue;
        s->gameObject().SetActive(myData->rated);
    }
}

void MoreGames_Loading::OnDownloadButtonClick() {
    if (myData) MoreGameData::OpenUrl(myData->downnloadLink);
}

void MoreGames_Loading::OnExitButton() {
    if (MoreGameData::Instance) MoreGameData::Instance->HideMoreGamesInterstitial();
}

// ---- MoreGamesList ----

void MoreGamesList::SetDetail() {
    if (!myData) return;
    if (Image* i = icon.Get()) i->sprite = myData->sprite;
    if (Text* t = title.Get()) t->text = myData->name;
}

void MoreGamesList::OnButtonClick() {
    if (myData) MoreGameData::OpenUrl(myData->path);
}

// ---- MoreGames_MainMenu ----

void MoreGames_MainMenu::Start() { StartRoutine(Fill()); }

Routine MoreGames_MainMenu::Fill() {
    // 1.-2.
    if (!MoreGameData::Instance) co_return;
    co_await WaitUntil([] { return !MoreGameData::Instance || MoreGameData::Instance->IsReady(); });
    // Fetched only after the wait; nothing below suspends, so the plain pointer is not held across
    // a frame.
    MoreGameData* data = MoreGameData::Instance.Get();
    if (!data) co_return;
    // 3. One item per game whose icon is here; later icons are not added.
    gamesList.clear();
    for (size_t i = 0; i < static_cast<size_t>(data->ElementLength); ++i)
        if (i < data->Icons.size() && data->Icons[i])
            Create(data->GameName[i], data->Icons[i], data->PlayStoreLink[i]);
    // 4.
    ShowItems();
    if (Image* own = gameObject().GetComponent<Image>()) own->SetEnabled(true);
}

void MoreGames_MainMenu::Create(const std::string& Name, const Sprite* Icon, const std::string& Link) {
    if (Name.empty() || !itemPrefab) return;
    GameObject* copy = Instantiate(itemPrefab, itemsParent ? &itemsParent->transform() : &transform());
    copy->transform().SetLocalScale({1, 1, 1});
    auto* item = copy->GetComponent<MoreGamesList>();
    if (!item) {
        Destroy(copy);
        return;
    }
    currentGame = item;
    item->myData = MoreGamesList::Data{.name = Name, .sprite = Icon, .path = Link};
    item->SetDetail();
    copy->SetName(Name);
    // Stays hidden until Rotate draws it, so the items do not show together.
    copy->SetActive(false);
    gamesList.emplace_back(item);
}

void MoreGames_MainMenu::ShowItems() {
    if (gamesList.empty()) return;
    // Two rotations would share currentGame and slide items over each other, so the old one stops
    // first.
    if (rotation_ != RoutineHandle{}) StopRoutine(rotation_);
    rotation_ = StartRoutine(Rotate());
}

Routine MoreGames_MainMenu::Rotate() {
    for (;;) {
        if (MoreGamesList* c = currentGame.Get()) c->gameObject().SetActive(false);
        // ShowItems lets no empty list through, so there is an index to draw. The same item may
        // come up twice running; it is then hidden, shown and slid in again.
        currentGame = gamesList[static_cast<size_t>(Random::Range(0, static_cast<int>(gamesList.size())))];
        if (MoreGamesList* c = currentGame.Get()) {
            c->gameObject().SetActive(true);
            if (auto* rect = c->gameObject().GetComponent<RectTransform>()) {
                rect->SetAnchoredPosition({-500, 0});
                kit::Tween::AnchoredPosition(*rect, {0, 0}, 0.5f).SetEase(kit::Ease::OutBack);
            }
        }
        co_await Wait(swipeTime);
    }
}

}  // namespace sky
