/*
 * Checks the XML reader from parsing through path selection to reading a child's text. Well-formed
 * input must give the right nodes in order, and bad input must leave the document empty with a
 * reason. One catalogue serves as the sample for selection, as the text cut short in the refusal
 * test and as the seed for the random edits.
 */
#include "engine/xml/xml_document.h"

#include <gtest/gtest.h>

#include <random>

using namespace sky;

namespace {

// Holds the awkward cases together: padded text, an entity, a same-named element one level too
// deep, a CDATA section, and a second Android block after the iOS one.
constexpr const char* kCatalogue = R"(<?xml version="1.0"?>
<MoreGames>
  <Android>
    <Game><GameName>  Harbour Run </GameName><GameIcon>http://a/1.png</GameIcon></Game>
    <Game><GameName>Sky &amp; Sea</GameName><Other><GameName>nested</GameName></Other></Game>
  </Android>
  <iOS><Game><GameName>not android</GameName></Game></iOS>
  <Android><Game><GameName><![CDATA[Third <one>]]></GameName></Game></Android>
</MoreGames>)";

TEST(XmlDocumentTest, SelectsElementsByPathInDocumentOrder) {
    XmlDocument doc;
    ASSERT_TRUE(doc.Parse(kCatalogue));
    const auto games = doc.Select("MoreGames/Android/Game");
    ASSERT_EQ(games.size(), 3u);
    // The spaces around the name in the catalogue are trimmed.
    EXPECT_EQ(games[0].ChildText("GameName"), "Harbour Run");
    EXPECT_EQ(games[1].ChildText("GameName"), "Sky & Sea");
    EXPECT_EQ(games[2].ChildText("GameName"), "Third <one>");
    EXPECT_TRUE(games[0].HasChild("GameIcon"));
    EXPECT_FALSE(games[1].HasChild("GameIcon"));
    // A missing child reads as empty text, so HasChild is the way to tell it from an empty one.
    EXPECT_EQ(games[1].ChildText("GameIcon"), "");
    // The second argument caps the number of results.
    EXPECT_EQ(doc.Select("MoreGames/Android/Game", 2).size(), 2u);
    EXPECT_TRUE(doc.Select("Android/Game").empty());  // the first name is the root
    EXPECT_TRUE(doc.Select("MoreGames/Android/Nothing").empty());
}

TEST(XmlDocumentTest, EntitiesOfADoctypeAreNeverExpanded) {
    XmlDocument doc;
    ASSERT_TRUE(doc.Parse(R"(<!DOCTYPE m [<!ENTITY e SYSTEM "file:///etc/passwd"><!ENTITY b "bbbbbbbb">]>
<MoreGames><Android><Game><GameName>&e;&b;</GameName></Game></Android></MoreGames>)"));
    // The references stay as literal text: neither the file nor the inner entity is put in their
    // place.
    EXPECT_EQ(doc.Select("MoreGames/Android/Game")[0].ChildText("GameName"), "&e;&b;");
}

TEST(XmlDocumentTest, NodesOutliveTheirDocumentObject) {
    std::vector<XmlNode> games;
    {
        XmlDocument doc;
        ASSERT_TRUE(doc.Parse(kCatalogue));
        games = doc.Select("MoreGames/Android/Game");
    }
    // The document is gone by now, so the nodes themselves must keep the parsed data alive.
    EXPECT_EQ(games[0].ChildText("GameIcon"), "http://a/1.png");
}

TEST(XmlDocumentTest, MalformedTruncatedOrTooDeepDocumentsAreRefusedWhole) {
    const std::string full = kCatalogue;
    std::string deep;
    // Deep enough to threaten the stack of a parser that recurses once per level.
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    const std::string cases[] = {"",
                                 "plain text",
                                 full.substr(0, full.size() / 2),
                                 full.substr(0, full.size() - 3),
                                 "<MoreGames><Android></MoreGames>",
                                 deep};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        XmlDocument doc;
        std::string why;
        EXPECT_FALSE(doc.Parse(text, &why));
        EXPECT_FALSE(why.empty());
        // A refusal leaves nothing half-parsed behind: selecting afterwards finds no games, even
        // when the text broke off after some complete ones.
        EXPECT_TRUE(doc.empty());
        EXPECT_TRUE(doc.Select("MoreGames/Android/Game").empty());
    }
}

// A fixed number of mutated catalogues from a fixed seed: each parses or is refused, never crashes.
TEST(XmlDocumentTest, FuzzedCataloguesParseOrAreRefused) {
    // The standard fixes the sequence of mt19937, so a failing round can be repeated on any
    // platform.
    std::mt19937 rng(11);
    const std::string seed = kCatalogue;
    // The terminating null is left out when a character is picked, hence the sizeof less one.
    const char alphabet[] = "<>/&;![]?\"= aG";
    for (int round = 0; round < 5000; ++round) {
        std::string t = seed;
        for (int e = 1 + static_cast<int>(rng() % 6); e > 0; --e) {
            const size_t at = rng() % t.size();
            if (rng() % 2)
                t[at] = alphabet[rng() % (sizeof alphabet - 1)];
            else
                t.erase(at, rng() % 8);
            // The next edit takes a remainder by the size, so the text must not become empty.
            if (t.empty()) t = "<";
        }
        XmlDocument doc;
        if (doc.Parse(t))
            for (const XmlNode& n : doc.Select("MoreGames/Android/Game")) (void)n.ChildText("GameName");
    }
}

}  // namespace
