#pragma once
// The failure message of a level's game-over screen: a route mission that was lost writes its own
// message just before showing the screen, and every time the screen closes the standing message comes
// back, so a failure of another kind reads right.
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class Text;

class GameOverUI : public Behaviour {
public:
    // The message shown whenever no failure wrote its own.
    static constexpr std::string_view kStandingText = "You killed the civilians during your mission";

    Ref<Text> failedText;  // scene: the screen's message

    // Show `failedMsg` as the message (called just before the screen is shown).
    void SetFailedText(std::string_view failedMsg);

    // Put the standing message back.
    void OnDisable() override;
};

}  // namespace sky
