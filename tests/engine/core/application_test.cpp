/*
 * Checks which URLs Application accepts and what it does with them. An accepted URL is recorded,
 * and it reaches the handler only once launching has been turned on; a refused one does neither.
 * The record and the switch are shared state that a new engine clears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "support/engine_fixture.h"

using namespace sky;
using sky::test::EngineFixture;

namespace {

using ApplicationTest = EngineFixture;

TEST_F(ApplicationTest, OnlyAllowListedSchemesWithoutSpacesOrControlsPass) {
    struct Case {
        std::string url;
        bool allowed;
    };
    // The scheme is compared without regard to case, and "https:" without the slashes or with
    // nothing after them fails. A leading dash or an embedded newline is refused, and so is an
    // address of more than 3000 characters.
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"market://details?id=com.skylineheroes.game", true},
        {"HTTPS://example.org", true},
        {"http://example.org", true},
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https:example.org", false},
        {"https://", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--flag", false},
        {"-https://example.org", false},
        {"", false},
        {"https://example.org/" + std::string(3000, 'a'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(Application::IsAllowedUrl(c.url), c.allowed) << c.url;
}

TEST_F(ApplicationTest, OpenUrlRecordsAndOnlyLaunchesWhenTurnedOn) {
    std::vector<std::string> launched;
    // Stands in for the real launcher, so the test opens nothing; true reports a successful
    // launch.
    Application::SetUrlHandler([&](const std::string& u) {
        launched.push_back(u);
        return true;
    });
    // Returns true although nothing was launched: an allowed URL counts as opened once it is
    // recorded.
    EXPECT_TRUE(Application::OpenURL("https://example.org/one"));
    EXPECT_TRUE(launched.empty()) << "launching is off by default";
    EXPECT_EQ(Application::lastOpenedURL(), "https://example.org/one");

    Application::SetLaunchExternal(true);
    EXPECT_TRUE(Application::OpenURL("market://details?id=x.y"));
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    EXPECT_EQ(launched, (std::vector<std::string>{"market://details?id=x.y"}));
    EXPECT_EQ(Application::lastOpenedURL(), "market://details?id=x.y") << "a refused URL is not recorded";
    // The two accepted URLs count; the refused one between them does not.
    EXPECT_EQ(Application::openedURLCount(), 2);
}

TEST_F(ApplicationTest, StorePageIsTheAppDetailsAddressAndTheIdentifier) {
    EXPECT_EQ(Application::StorePageUrl(), "market://details?id=com.skylineheroes.game");
    EXPECT_EQ(Application::productName().size(), 14u);
}

TEST_F(ApplicationTest, ResetTurnsLaunchingOffAgain) {
    Application::SetLaunchExternal(true);
    Application::OpenURL("https://example.org");
    // Destroy first, then create, since two engines cannot exist together.
    engine.reset();
    engine = std::make_unique<Engine>();
    EXPECT_FALSE(Application::launchExternal());
    EXPECT_EQ(Application::openedURLCount(), 0);
}

}  // namespace
