// Runs the built game (SKYLINE_BIN, set by ctest) with bad and edge-case command lines, the way a
// player or a script would, and checks its exit code, its messages and what it leaves on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/case_name.h"

namespace {
namespace fs = std::filesystem;

// Reads raw bytes to the end. A file that cannot be opened gives an empty string, the same as an
// empty file.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the game can
// read the file straight after. Old contents are replaced.
void WriteFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The code stays -1 unless the child exited by itself, so a failed fork or a death by signal
// cannot pass for an expected 0 or 2.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// An environment variable to set for the run, or to unset when it has no value.
using EnvChange = std::pair<std::string, std::optional<std::string>>;

// Gives each test a fresh temporary folder and runs the game in it as a child process, collecting
// the exit code and both output streams.
class CommandLineTest : public testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("SKYLINE_BIN");
        ASSERT_TRUE(bin && *bin) << "SKYLINE_BIN names the game executable; run this through ctest";
        game = bin;
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/skyline-cli-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        // Only named here, not created, so a test can tell from its existence whether the game
        // opened a store.
        data = root / "data";
        WriteFile(root / "blocker", "a file where a folder should be");
    }
    void TearDown() override {
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Run the game with `args` ("{tmp}" stands for the test's own folder) and wait for it to end.
    Outcome Run(const std::vector<std::string>& args, const std::vector<EnvChange>& env = {}) const {
        std::vector<std::string> argv{game.string()};
        for (std::string a : args) {
            // Replaces the first "{tmp}" in an argument; 5 is the length of that token.
            // "{tmp}/shot.png" becomes the root folder followed by "/shot.png".
            if (const auto at = a.find("{tmp}"); at != std::string::npos) a.replace(at, 5, root.string());
            argv.push_back(a);
        }
        // Files rather than pipes: the child can write any amount without blocking while the
        // parent sits in waitpid.
        const fs::path outFile = root / "stdout", errFile = root / "stderr";
        const pid_t child = ::fork();
        if (child == 0) {
            // Applied after the fork, so the changes reach the game but not the test process or
            // later runs.
            for (const auto& [name, value] : env)
                value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
            ::dup2(::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            ::dup2(::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            // execv wants a null-terminated array of char pointers; these point into argv, which
            // must stay unchanged until the call. execv returns only on failure, and then _exit
            // ends the child with 127 without running the test program's own exit handlers or
            // flushing its copied buffers.
            std::vector<char*> ptrs;
            for (auto& a : argv) ptrs.push_back(a.data());
            ptrs.push_back(nullptr);
            ::execv(ptrs[0], ptrs.data());
            ::_exit(127);
        }
        Outcome o;
        int status = 0;
        if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
            o.code = WEXITSTATUS(status);
        o.out = ReadFile(outFile);
        o.err = ReadFile(errFile);
        // Removed once read, so the folder keeps only what the test and the game put there.
        fs::remove(outFile);
        fs::remove(errFile);
        return o;
    }

    fs::path game, root, data;
};

// One command line the game must refuse. The stream operator makes a failing case print its name.
struct BadOptions {
    const char* name;
    std::vector<std::string> args;
    const char* message;  // part of what stderr must say
    friend std::ostream& operator<<(std::ostream& out, const BadOptions& c) { return out << c.name; }
};

class BadOptionsTest : public CommandLineTest, public testing::WithParamInterface<BadOptions> {};

TEST_P(BadOptionsTest, AreRefusedWithExitTwoBeforeAnyFrame) {
    std::vector<std::string> args = GetParam().args;
    // These go after the case's own arguments. NegativeFrames thus runs with "--frames -1 ...
    // --frames 1", and the bad value must be refused although a good one follows.
    args.insert(args.end(), {"--frames", "1", "--data-dir", data.string()});
    const Outcome o = Run(args);
    EXPECT_EQ(o.code, 2) << o.err;
    EXPECT_NE(o.err.find(GetParam().message), std::string::npos) << o.err;
    // Nothing ran: no frame summary, no store opened, no picture begun.
    EXPECT_EQ(o.out.find("frames "), std::string::npos) << o.out;
    EXPECT_FALSE(fs::exists(data));
    EXPECT_FALSE(fs::exists(root / "shot.png"));
}

// NarrowSize and TallSize each break one bound by one, 319 against 320 and 4321 against 4320, with
// the other dimension in range. The last three cases aim the screenshot at the folder itself,
// below a regular file, and into a folder that does not exist.
INSTANTIATE_TEST_SUITE_P(
    Table, BadOptionsTest,
    testing::Values(
        BadOptions{"HugeSize", {"--headless", "--size", "99999x99999"}, "from 320x240 to 7680x4320"},
        BadOptions{"HugeWindow", {"--size", "99999x99999"}, "from 320x240 to 7680x4320"},
        BadOptions{"NarrowSize", {"--headless", "--size", "319x240"}, "--size needs"},
        BadOptions{"TallSize", {"--headless", "--size", "1280x4321"}, "--size needs"},
        BadOptions{"SizeNotNumbers", {"--headless", "--size", "widexhigh"}, "--size needs"},
        BadOptions{"NegativeFrames", {"--headless", "--frames", "-1"}, "--frames needs"},
        BadOptions{"Unknown", {"--fly"}, "unknown option '--fly'"},
        BadOptions{"ScreenshotHeadless",
                   {"--headless", "--screenshot", "{tmp}/shot.png"},
                   "cannot be used with --headless"},
        BadOptions{"DigestWithScreenshot",
                   {"--digest", "--screenshot", "{tmp}/shot.png"},
                   "cannot be used with --screenshot"},
        BadOptions{"ScreenshotIntoAFolder", {"--screenshot", "{tmp}"}, "is a folder"},
        BadOptions{"ScreenshotUnderAFile", {"--screenshot", "{tmp}/blocker/shot.png"}, "cannot write"},
        BadOptions{"ScreenshotInAMissingFolder", {"--screenshot", "{tmp}/gone/shot.png"}, "cannot write"}),
    sky::test::CaseName());

TEST_F(CommandLineTest, SizesAtTheBoundsAreAccepted) {
    for (const char* size : {"320x240", "7680x4320"}) {
        // Zero frames is enough, since only the acceptance of the size matters here.
        const Outcome o = Run({"--headless", "--frames", "0", "--size", size, "--data-dir", data.string()});
        EXPECT_EQ(o.code, 0) << size << ": " << o.err;
    }
    EXPECT_NE(Run({"--help"}).out.find("from 320x240 to 7680x4320"), std::string::npos);
}

TEST_F(CommandLineTest, TheScreenshotCheckLeavesNoFileBehind) {
    // The path is checked, then the run is refused for another reason: neither a new file nor a
    // change to an existing one may be left.
    WriteFile(root / "old.png", "an older picture");
    // One name is free and the other already holds a picture, so the loop covers both creating and
    // truncating a file.
    for (const char* name : {"shot.png", "old.png"}) {
        const Outcome o = Run({"--screenshot", (root / name).string(), "--scene", "NoSuchScene", "--frames",
                               "1", "--data-dir", data.string()});
        EXPECT_EQ(o.code, 2) << o.err;
    }
    EXPECT_FALSE(fs::exists(root / "shot.png"));
    EXPECT_EQ(ReadFile(root / "old.png"), "an older picture");
}

TEST_F(CommandLineTest, DebugLinesOnlyWithVerbose) {
    // The first route waits on the road while traffic crosses its point: each car that does is a debug
    // line of the point's trigger.
    const std::vector<EnvChange> route = {{"SKYLINE_DEMO", "route"}};
    std::vector<std::string> args = {"--headless", "--scene", "Gameplay",   "--frames",   "600",
                                     "--seed",     "7",       "--data-dir", data.string()};
    // Both runs share the seed, frame count and route, so --verbose is the only option that
    // differs between them.
    const Outcome quiet = Run(args, route);
    args.push_back("--verbose");
    const Outcome verbose = Run(args, route);
    EXPECT_EQ(quiet.code, 0) << quiet.err;
    EXPECT_EQ(verbose.code, 0) << verbose.err;
    EXPECT_EQ(quiet.err.find("col.gameObject.tag : "), std::string::npos) << quiet.err;
    // This also gives the quiet check its meaning: without it, a run in which no car crossed the
    // point would pass too.
    EXPECT_NE(verbose.err.find("col.gameObject.tag : "), std::string::npos) << verbose.err;
    EXPECT_NE(Run({"--help"}).out.find("--verbose"), std::string::npos);
}

// One run and the summary line it must print; both `args` and `line` may hold "{tmp}".
struct DataFolderCase {
    const char* name;
    std::vector<EnvChange> env;
    std::vector<std::string> args;
    const char* line;  // a line the summary must hold
    friend std::ostream& operator<<(std::ostream& out, const DataFolderCase& c) { return out << c.name; }
};

// Serves two tables below, one for the data folder and one for the house ads, since both look for
// a line in the same summary.
class SummaryTest : public CommandLineTest, public testing::WithParamInterface<DataFolderCase> {};

TEST_P(SummaryTest, SaysWhereProgressIsKept) {
    std::vector<std::string> args = {"--headless", "--frames", "0"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const Outcome o = Run(args, GetParam().env);
    EXPECT_EQ(o.code, 0) << o.err;
    std::string expected = GetParam().line;
    // The table is built before the test's folder exists, so the real path can only be filled in
    // here.
    if (const auto at = expected.find("{tmp}"); at != std::string::npos)
        expected.replace(at, 5, root.string());
    // The newlines make this a whole-line match. Without them "house ads in normal mode" would
    // also be found in "house ads in normal mode, seed 42", and the unseeded case could not tell
    // the two apart.
    EXPECT_NE(o.out.find("\n" + expected + "\n"), std::string::npos) << o.out;
}

// No value means the variable is unset, while "" sets it to an empty string. Both must lead to the
// same summary line.
const std::vector<EnvChange> kNoHome = {{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}};
const std::vector<EnvChange> kEmptyHome = {{"HOME", ""}, {"XDG_DATA_HOME", ""}};
constexpr const char* kNoFolderLine =
    "data folder none (neither XDG_DATA_HOME nor HOME is set): progress stays in memory";

// Unwritable puts the folder below a regular file, which fails whatever the user's permissions,
// even for root. The two digest cases show that --digest alone keeps progress in memory, but an
// explicit --data-dir still wins.
INSTANTIATE_TEST_SUITE_P(
    Folders, SummaryTest,
    testing::Values(
        DataFolderCase{"NoHome", kNoHome, {}, kNoFolderLine},
        DataFolderCase{"EmptyHome", kEmptyHome, {}, kNoFolderLine},
        DataFolderCase{"Unwritable",
                       {},
                       {"--data-dir", "{tmp}/blocker/data"},
                       "data folder {tmp}/blocker/data cannot be written: progress stays in memory"},
        DataFolderCase{"Given", {}, {"--data-dir", "{tmp}/data"}, "data folder {tmp}/data"},
        // A digest run starts from nothing saved, so it replays wherever it runs.
        DataFolderCase{
            "Digest", {}, {"--digest"}, "data folder none (a digest run): progress stays in memory"},
        DataFolderCase{
            "DigestGiven", {}, {"--digest", "--data-dir", "{tmp}/data"}, "data folder {tmp}/data"}),
    sky::test::CaseName());

// The house ads follow --seed and --ads-test, and the summary says which network ran.
INSTANTIATE_TEST_SUITE_P(
    HouseAds, SummaryTest,
    testing::Values(
        DataFolderCase{"Default", {}, {"--data-dir", "{tmp}/data"}, "house ads in normal mode"},
        DataFolderCase{
            "Seeded", {}, {"--data-dir", "{tmp}/data", "--seed", "42"}, "house ads in normal mode, seed 42"},
        DataFolderCase{
            "TestMode", {}, {"--data-dir", "{tmp}/data", "--ads-test"}, "house ads in test mode, seed 1"},
        DataFolderCase{"SeededTestMode",
                       {},
                       {"--data-dir", "{tmp}/data", "--ads-test", "--seed", "7"},
                       "house ads in test mode, seed 7"}),
    sky::test::CaseName());

TEST_F(CommandLineTest, HelpNamesTheAdsTestMode) {
    EXPECT_NE(Run({"--help"}).out.find("--ads-test"), std::string::npos);
}

}  // namespace
