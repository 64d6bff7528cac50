#pragma once
// Templates built in code for the ads manager: the prompt (a DialogBox) and the ad-loading indicator.
//
// The prompt's root stretches over its parent (the canvas) with a dim backdrop that takes every tap, and
// holds a centred card laid out for a picture on the left: heading, instruction and buttons sit to the
// right of it until SetPopUpDetails re-centres them for a prompt without a picture.
#include "engine/core/engine.h"

namespace sky {

struct PromptTemplateDesc {
    bool autoDestroy = false;
    bool hasBottomLine = false;
};

// Return the prompt template ("DialogBox").
Template MakeDialogBoxTemplate(PromptTemplateDesc desc = {});
// Return the ad-loading indicator template ("AdLoader"): a dim overlay with a spinning ring and a label.
Template MakeAdLoaderTemplate();

}  // namespace sky
