// The store's reading and writing rules, on the in-memory store every test starts with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/store/prefs.h"
#include "support/engine_fixture.h"

using namespace sky;
using sky::test::EngineFixture;

namespace {

using PrefsTest = EngineFixture;

// The three kinds a key can hold. The replacement test pairs each with each, and casts them to 0,
// 1 and 2 only for its trace text.
enum class Kind { Int, Float, String };

// Store a fixed value of the chosen kind. 42, 4.5 and "text" differ from the defaults the
// replacement test reads with, -1, -1.5 and "def", so a read shows whether it found the value or
// fell back.
void Write(Kind k, std::string_view key) {
    switch (k) {
        case Kind::Int:
            Prefs::SetInt(key, 42);
            break;
        case Kind::Float:
            Prefs::SetFloat(key, 4.5f);
            break;
        case Kind::String:
            Prefs::SetString(key, "text");
            break;
    }
}

TEST_F(PrefsTest, AbsentKeysReadAsTheDefault) {
    EXPECT_EQ(Prefs::GetInt("Missing"), 0);
    EXPECT_EQ(Prefs::GetInt("Missing", 7), 7);
    EXPECT_EQ(Prefs::GetFloat("Missing"), 0.f);
    EXPECT_EQ(Prefs::GetFloat("Missing", 2.5f), 2.5f);
    EXPECT_EQ(Prefs::GetString("Missing"), "");
    EXPECT_EQ(Prefs::GetString("Missing", "joystick"), "joystick");
    EXPECT_FALSE(Prefs::HasKey("Missing"));
}

// First half of a pair: gtest runs tests in the order they are declared unless told to shuffle, so
// the next test looks for the key this one leaves.
TEST_F(PrefsTest, EachTestStartsEmptyAndInMemory) {
    EXPECT_EQ(Prefs::Current().KeyCount(), 0u);
    EXPECT_FALSE(Prefs::Current().IsDurable());
    Prefs::SetInt("LeftBehind", 1);  // the next test must not see it
}

TEST_F(PrefsTest, EachTestStartsEmptyAndInMemoryAgain) {
    EXPECT_FALSE(Prefs::HasKey("LeftBehind"));
    EXPECT_EQ(Prefs::Current().KeyCount(), 0u);
}

// Only the getter of the kind written last may find the value. After an int and then a float,
// GetInt gives -1, GetFloat 4.5 and GetString "def", and the count stays at one key.
TEST_F(PrefsTest, AWriteReplacesWhateverKindTheKeyHeld) {
    const Kind kinds[] = {Kind::Int, Kind::Float, Kind::String};
    for (Kind before : kinds) {
        for (Kind after : kinds) {
            SCOPED_TRACE(testing::Message() << "kind " << int(before) << " then " << int(after));
            // Without this the key would still hold the previous pair's value, and the write of
            // `before` would not be its first.
            Prefs::DeleteAll();
            Write(before, "Key");
            Write(after, "Key");
            EXPECT_TRUE(Prefs::HasKey("Key"));
            EXPECT_EQ(Prefs::GetInt("Key", -1), after == Kind::Int ? 42 : -1);
            EXPECT_EQ(Prefs::GetFloat("Key", -1.5f), after == Kind::Float ? 4.5f : -1.5f);
            EXPECT_EQ(Prefs::GetString("Key", "def"), after == Kind::String ? "text" : "def");
            EXPECT_EQ(Prefs::Current().KeyCount(), 1u);
        }
    }
}

TEST_F(PrefsTest, KeysAreExactAndCaseSensitive) {
    Prefs::SetInt("sound", 1);
    Prefs::SetInt("Sound", 2);
    Prefs::SetInt("SOUND", 3);
    Prefs::SetInt("sound ", 4);
    Prefs::SetInt("", 5);
    EXPECT_EQ(Prefs::GetInt("sound"), 1);
    EXPECT_EQ(Prefs::GetInt("Sound"), 2);
    EXPECT_EQ(Prefs::GetInt("SOUND"), 3);
    EXPECT_EQ(Prefs::GetInt("sound "), 4);
    EXPECT_EQ(Prefs::GetInt(""), 5);
    EXPECT_FALSE(Prefs::HasKey("sOund"));

    // A key given as a view into a longer text is exactly that view.
    const std::string text = "TotalCashAndMore";
    // The first nine characters are "TotalCash", with no nul after them, so a store that read on
    // to the end of the string would file the value under the whole text.
    Prefs::SetInt(std::string_view(text).substr(0, 9), 300);
    EXPECT_EQ(Prefs::GetInt("TotalCash"), 300);
    EXPECT_FALSE(Prefs::HasKey(text));
}

TEST_F(PrefsTest, DeletedKeysReadAsDefaultUntilWrittenAgain) {
    Prefs::SetInt("a", 1);
    Prefs::SetString("b", "x");
    Prefs::DeleteKey("a");
    Prefs::DeleteKey("never-written");
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("never-written"));
    EXPECT_EQ(Prefs::GetInt("a", 9), 9);
    EXPECT_EQ(Prefs::GetString("b"), "x");
    EXPECT_EQ(Prefs::Current().KeyCount(), 1u);

    // This write lands on a deletion that has not been committed yet, and must win over it.
    Prefs::SetFloat("a", 0.5f);
    EXPECT_EQ(Prefs::GetFloat("a"), 0.5f);
    Frames(1);  // committed: the deletion bookkeeping is gone, the values stay
    EXPECT_EQ(Prefs::GetFloat("a"), 0.5f);
    EXPECT_FALSE(Prefs::HasKey("never-written"));

    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_EQ(Prefs::Current().KeyCount(), 0u);
    Prefs::SetInt("b", 2);
    EXPECT_EQ(Prefs::GetInt("b"), 2);
}

TEST_F(PrefsTest, WritesArePendingUntilTheFrameEnds) {
    Prefs::SetInt("a", 1);
    Prefs::SetInt("a", 2);  // the same key twice is one change
    Prefs::SetString("b", "x");
    EXPECT_EQ(Prefs::Current().PendingCount(), 2u);
    Frames(1);
    EXPECT_EQ(Prefs::Current().PendingCount(), 0u);
    EXPECT_EQ(Prefs::GetInt("a"), 2);
}

TEST_F(PrefsTest, FloatsKeepTheirExactValue) {
    const float values[] = {0.1f, -0.f, 1e-45f, 3.4028235e38f, INFINITY, -INFINITY};
    for (float v : values) {
        Prefs::SetFloat("f", v);
        // -0 equals 0 under ==, so the sign needs its own check.
        EXPECT_EQ(std::signbit(Prefs::GetFloat("f")), std::signbit(v));
        EXPECT_EQ(Prefs::GetFloat("f"), v);
    }
    // NaN equals nothing, itself included, so the test asks isnan; the default of 1 would show a
    // lost value.
    Prefs::SetFloat("f", NAN);
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("f", 1.f)));
}

}  // namespace
