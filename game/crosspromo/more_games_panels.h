#pragma once
// The panels that show the catalogue of MoreGameData:
//
// - MoreGames_Loading: the content of the more-games pop-up. Each time it is enabled it waits for the
//   catalogue, makes a new pick and shows that game's publisher, name, icon, picture and rating stars;
//   download opens the game's store page, exit closes the pop-up.
// - MoreGames_MainMenu: the main menu's list. When it starts it waits for the catalogue, makes one
//   MoreGamesList item per game whose icon has arrived and, every swipeTime seconds, slides a randomly
//   chosen one in from the left.
//
// Both wait (keeping their designed, empty content) while there is no catalogue, and do nothing at all
// without a MoreGameData.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/crosspromo/more_game_data.h"

namespace sky {

class Button;
class Image;
class RectTransform;
class Text;

class MoreGames_Loading : public Behaviour {
public:
    using Data = MoreGamesLoadingData;

    std::optional<Data> myData;  // none until the data arrives
    Ref<Text> account, title;
    Ref<Image> icon, splash;
    Ref<Image> stars;  // filled by the rating
    Ref<Button> download;
    Ref<Button> ExitButton;  // may be absent

    void OnEnable() override;
    // Open the picked game's store page; nothing while myData is absent.
    void OnDownloadButtonClick();
    // Close the more-games pop-up.
    void OnExitButton();

private:
    Routine ShowPick();
};

class MoreGamesList : public Behaviour {
public:
    struct Data {
        std::string name;
        const Sprite* sprite = nullptr;
        std::string path;  // the store page
    };
    Ref<Text> title;  // shows the game's name (SetDetail)
    Ref<Image> icon;
    Ref<Button> Download;  // the scene binds it to OnButtonClick
    std::optional<Data> myData = Data{};

    // Show myData's icon and name.
    void SetDetail();
    // Open myData's store page.
    void OnButtonClick();
};

class MoreGames_MainMenu : public Behaviour {
public:
    Template itemPrefab;  // builds an object carrying a MoreGamesList
    Ref<RectTransform> itemsParent;
    float swipeTime = 10;
    std::vector<Ref<MoreGamesList>> gamesList;
    Ref<MoreGamesList> currentGame;

    void Start() override;
    // Add an item for a game (nothing for an empty name).
    void Create(const std::string& Name, const Sprite* Icon, const std::string& Link);
    // Start the rotation (replacing a running one); nothing while gamesList is empty.
    void ShowItems();

private:
    Routine Fill();
    Routine Rotate();
    RoutineHandle rotation_{};
};

}  // namespace sky
