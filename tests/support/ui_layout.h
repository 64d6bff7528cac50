#pragma once
// Checks of a screen's layout for the layout tests: named rectangles that must stay apart and inside
// the safe area, and texts that must fit their boxes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace sky::test {

// A piece of a screen: its name and its rectangle in screen pixels (top-left origin).
struct Piece {
    std::string name;
    Rect rect;
};

inline Piece PieceOf(GameObject& go) { return {go.name(), RectTransform::Of(go).ScreenRect()}; }

inline bool Overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

inline Rect SafeAreaRect() {
    const PixelRect a = Screen::safeArea();
    return {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.width),
            static_cast<float>(a.height)};
}

// Succeed when every piece lies inside `area` (half a pixel of rounding allowed) and no two overlap,
// except pairs that `mayOverlap` lets share a place.
inline ::testing::AssertionResult ApartAndInside(
    const std::vector<Piece>& pieces, const Rect& area,
    const std::function<bool(const std::string&, const std::string&)>& mayOverlap = {}) {
    constexpr float kSlack = 0.5f;
    auto failure = ::testing::AssertionFailure();
    bool failed = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Rect& r = pieces[i].rect;
        if (r.xMin() < area.xMin() - kSlack || r.yMin() < area.yMin() - kSlack ||
            r.xMax() > area.xMax() + kSlack || r.yMax() > area.yMax() + kSlack) {
            failure << pieces[i].name << " (" << r.x << ", " << r.y << " " << r.width << "x" << r.height
                    << ") leaves the safe area; ";
            failed = true;
        }
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            if (!Overlap(r, pieces[j].rect)) continue;
            if (mayOverlap &&
                (mayOverlap(pieces[i].name, pieces[j].name) || mayOverlap(pieces[j].name, pieces[i].name)))
                continue;
            failure << pieces[i].name << " overlaps " << pieces[j].name << "; ";
            failed = true;
        }
    }
    return failed ? failure : ::testing::AssertionSuccess();
}

// Succeed when the text's lines fit its rectangle without a word broken between letters.
inline ::testing::AssertionResult FitsItsBox(Text& text) {
    const Rect box = text.rectTransform().rect();
    const Text::Layout& l = text.layout();
    if (l.width <= box.width + 0.5f && l.height <= box.height + 0.5f && !l.brokeWord)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << text.text << "\" needs " << l.width << "x" << l.height << " in " << box.width << "x"
           << box.height << (l.brokeWord ? ", a word broken" : "");
}

// Screen sizes from 4:3 to 21:9, with the insets of a notch or a home bar on some.
struct ScreenCase {
    int width, height;
    ScreenInsets insets{};
};
inline const std::vector<ScreenCase>& ScreenCases() {
    static const std::vector<ScreenCase> cases = {
        {1024, 768},                      // 4:3 tablet
        {2048, 1536, {0, 0, 0, 40}},      // 4:3 with a home bar
        {800, 480},                       // 5:3, small
        {1280, 720},                      // the reference screen
        {1920, 1080},                     // 16:9
        {2400, 1080, {110, 0, 110, 40}},  // 20:9 phone with a notch and a home bar
        {2340, 1080, {130, 0, 0, 0}},     // 19.5:9, notch on one side
        {2532, 1170, {141, 0, 141, 63}},  // 19.5:9, notch both ways round and a tall home bar
        {2560, 1080},                     // 21:9
    };
    return cases;
}

inline std::string CaseName(const ScreenCase& c) {
    return std::to_string(c.width) + "x" + std::to_string(c.height) + " insets " +
           std::to_string(c.insets.left) + "," + std::to_string(c.insets.top) + "," +
           std::to_string(c.insets.right) + "," + std::to_string(c.insets.bottom);
}

}  // namespace sky::test
