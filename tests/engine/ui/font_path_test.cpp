// Where the UI font is found: the copy shipped beside the executable, then $SKYLINE_FONT_DIR, then
// the system folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/ui/font.h"

namespace sky {
namespace {
namespace fs = std::filesystem;

class FontPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/skyline-fonts-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        if (const char* env = std::getenv("SKYLINE_FONT_DIR")) savedEnv = env;
    }
    void TearDown() override {
        if (savedEnv.empty())
            ::unsetenv("SKYLINE_FONT_DIR");
        else
            ::setenv("SKYLINE_FONT_DIR", savedEnv.c_str(), 1);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path Put(const std::string& dir) {
        fs::create_directories(root / dir);
        std::ofstream(root / dir / "DejaVuSans.ttf") << "font";
        return root / dir / "DejaVuSans.ttf";
    }

    fs::path root;
    std::string savedEnv;
};

TEST_F(FontPathTest, TheFirstFolderHoldingTheFileWins) {
    const std::vector<fs::path> dirs{root / "beside", root / "env", root / "system"};
    EXPECT_EQ(Font::Locate("DejaVuSans.ttf", dirs), fs::path()) << "nowhere yet";
    const fs::path system = Put("system");
    EXPECT_EQ(Font::Locate("DejaVuSans.ttf", dirs), system);
    const fs::path env = Put("env");
    EXPECT_EQ(Font::Locate("DejaVuSans.ttf", dirs), env);
    fs::create_directories(root / "beside" / "DejaVuSans.ttf");  // a folder of that name is no font
    EXPECT_EQ(Font::Locate("DejaVuSans.ttf", dirs), env);
    fs::remove(root / "beside" / "DejaVuSans.ttf");
    const fs::path beside = Put("beside");
    EXPECT_EQ(Font::Locate("DejaVuSans.ttf", dirs), beside);
}

TEST_F(FontPathTest, SearchesBesideTheExecutableThenTheVariableThenTheSystem) {
    ::setenv("SKYLINE_FONT_DIR", (root / "env").c_str(), 1);
    const std::vector<fs::path> dirs = Font::SearchDirs();
    ASSERT_EQ(dirs.size(), 3u);
    EXPECT_EQ(dirs[0].filename(), "fonts");
    EXPECT_EQ(dirs[0].parent_path().filename(), "data");
    EXPECT_EQ(dirs[1], root / "env");
    EXPECT_EQ(dirs[2], "/usr/share/fonts/truetype/dejavu");
    // The build ships the font beside this test runner, so the first folder already holds it.
    EXPECT_NE(Font::Locate("DejaVuSans.ttf", {dirs[0]}), fs::path());

    ::unsetenv("SKYLINE_FONT_DIR");
    EXPECT_EQ(Font::SearchDirs().size(), 2u);
}

}  // namespace
}  // namespace sky
