// What the match screen takes from the other device: the in-game messages as they are read, and
// the relayed entries as they may count. The texts come from another player's device, so most of
// the cases are texts a keyboard and a client of ours never produce.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "match/PeerMessage.h"

namespace {

using Kind = PeerMessage::Kind;

struct ReadCase {
    // Becomes the last part of the test's name through the generator at the instantiation, so it
    // has to be unique in the table and made of letters, digits or underscores.
    const char* name;
    std::string text;
    // For kNone, kTyping, kPing and kPingMismatch this is all that is compared; the empty value
    // and the 0 in those rows are only fillers.
    Kind kind;
    // The word or the emoji code, and the points.
    std::string value;
    int points;
};

class ReadPeerMessage : public ::testing::TestWithParam<ReadCase> {};

// Reads the text once and then asks only for what the expected kind carries: word and points for a
// word, the code for an emoji. An emoji row's points are not compared.
TEST_P(ReadPeerMessage, GivesItsKindAndContentOrNothing) {
    const ReadCase& c = GetParam();
    const PeerMessage message = PeerMessage::read(c.text);
    EXPECT_EQ(message.kind(), c.kind);
    if (c.kind == Kind::kWord) {
        EXPECT_EQ(message.word(), c.value);
        EXPECT_EQ(message.points(), c.points);
    } else if (c.kind == Kind::kEmoji) {
        EXPECT_EQ(message.emoji(), c.value);
    }
}

// Well-formed JSON, 100000 arrays inside one another, so it is the depth that is tested and not a
// syntax error: a reader that calls itself for each level could run out of stack here. It stands
// above the table because the table copies it, and globals of one file are initialized in the
// order they are written.
const std::string kDeep = std::string(100000, '[') + std::string(100000, ']');

// Bad points and a bad word are treated differently. Points that are missing, quoted, fractional
// or beyond an int (4294967296 is 2^32) read as 0 and the word stays, while a missing or non-text
// word turns the whole message into kNone. In the NUL row the text holds the six characters of the
// JSON escape; the expected word is built with its length, 5, because a plain literal would end at
// "to".
const ReadCase kReadCases[] = {
    {"Typing", R"({"an":"tg"})", Kind::kTyping, "", 0},
    {"Word", R"({"an":"fw","w":"toad", "pt" : 6})", Kind::kWord, "toad", 6},
    {"WordWithoutPoints", R"({"an":"fw","w":"toad"})", Kind::kWord, "toad", 0},
    {"PointsAsText", R"({"an":"fw","w":"toad","pt":"6"})", Kind::kWord, "toad", 0},
    {"PointsWithAFraction", R"({"an":"fw","w":"toad","pt":6.5})", Kind::kWord, "toad", 0},
    {"PointsBeyondAnInt", R"({"an":"fw","w":"toad","pt":4294967296})", Kind::kWord, "toad", 0},
    {"WordWithANul", std::string(R"({"an":"fw","w":"to\u0000ad","pt":4})"), Kind::kWord,
     std::string("to\0ad", 5), 4},
    {"Ping", R"({"an":"p"})", Kind::kPing, "", 0},
    {"PingMismatch", R"({"an":"ping_mismatch"})", Kind::kPingMismatch, "", 0},
    {"Emoji", R"({"an":"emoji_used","emoji":"13"})", Kind::kEmoji, "13", 0},
    {"EmojiWithoutACode", R"({"an":"emoji_used"})", Kind::kNone, "", 0},
    {"EmojiCodeNotText", R"({"an":"emoji_used","emoji":13})", Kind::kNone, "", 0},
    {"WordMissing", R"({"an":"fw","pt":4})", Kind::kNone, "", 0},
    {"WordNotText", R"({"an":"fw","w":12,"pt":4})", Kind::kNone, "", 0},
    {"WordAnArray", R"({"an":"fw","w":["toad"],"pt":4})", Kind::kNone, "", 0},
    {"KindMissing", R"({"w":"toad"})", Kind::kNone, "", 0},
    {"KindNotText", R"({"an":7})", Kind::kNone, "", 0},
    {"KindUnknown", R"({"an":"rematch"})", Kind::kNone, "", 0},
    {"KindInTheWrongCase", R"({"an":"FW","w":"toad"})", Kind::kNone, "", 0},
    {"NotAnObject", R"(["fw","toad"])", Kind::kNone, "", 0},
    {"AText", R"("fw")", Kind::kNone, "", 0},
    {"Truncated", R"({"an":"fw",)", Kind::kNone, "", 0},
    {"TrailingGarbage", R"({"an":"tg"}x)", Kind::kNone, "", 0},
    {"Empty", "", Kind::kNone, "", 0},
    {"NotJson", "\xff\xfe\x01", Kind::kNone, "", 0},
    {"DeeplyNested", kDeep, Kind::kNone, "", 0},
};

INSTANTIATE_TEST_SUITE_P(Texts, ReadPeerMessage, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One relayed entry with the state of the match it arrives in: the word on the table and whether
// the next word must begin with its last letter.
struct EntryCase {
    const char* name;
    std::string word;
    int points;
    std::string currentWord;
    bool plainChain;
    // Empty when the entry is refused. That differs from 0, which is an accepted entry worth
    // nothing.
    std::optional<int> counted;
};

class RelayedEntry : public ::testing::TestWithParam<EntryCase> {};

// The entry travels through wordText and read first, so quotes and NUL bytes reach entryPoints as
// they would from the other device. Reading refuses none of them, not even the empty word; the
// refusal is left to entryPoints.
TEST_P(RelayedEntry, CountsOnlyAsAKeyboardCouldHaveMadeIt) {
    const EntryCase& c = GetParam();
    const PeerMessage message = PeerMessage::read(PeerMessage::wordText(c.word, c.points));
    ASSERT_EQ(message.kind(), Kind::kWord);
    EXPECT_EQ(message.entryPoints(c.currentWord, c.plainChain), c.counted);
}

// One letter apart on either side of the longest accepted word, 45. Both are all "t", the last
// letter of "cat", so the start letter cannot be what refuses the longer one.
const std::string k45(45, 't');
const std::string k46(46, 't');

// For "toad" the believable points are 0, its length 4, and 6 with the bonus of 2; 5, 900 and -50
// all become 4. Under two letters the result is 0 whatever was claimed. The rows with a forbidden
// character claim their exact byte length, so the points are not the reason they are refused. The
// accent's literal is split because "a" and "d" are hex digits and would otherwise be read as part
// of the escape before them.
const EntryCase kEntryCases[] = {
    {"Length", "toad", 4, "cat", true, 4},
    {"LengthWithTheBonus", "toad", 6, "cat", true, 6},
    {"NoPoints", "toad", 0, "cat", true, 0},
    // Points a keyboard cannot give score the length.
    {"InflatedPoints", "toad", 900, "cat", true, 4},
    {"NegativePoints", "toad", -50, "cat", true, 4},
    {"OneMoreThanTheLength", "toad", 5, "cat", true, 4},
    {"LowestInt", "toad", std::numeric_limits<int>::min(), "cat", true, 4},
    {"EmptyTurnScoresNothing", "t", 7, "cat", true, 0},
    {"NoLettersAtAll", "", 3, "cat", true, 0},
    {"LongestWord", k45, 45, "cat", true, 45},
    {"TooLongForAWord", k46, 46, "cat", true, std::nullopt},
    {"WrongStartLetter", "zoad", 4, "cat", true, std::nullopt},
    {"AnyStartWhenTheRulesDrawTheStart", "zoad", 4, "cat", false, 4},
    {"AnyStartBeforeTheFirstWord", "zoad", 4, "", true, 4},
    {"Capitals", "tOAD", 4, "cat", true, std::nullopt},
    {"Space", "to ad", 5, "cat", true, std::nullopt},
    {"Quote", "to\"ad", 5, "cat", true, std::nullopt},
    {"Accent",
     "t\xc3\xb6"
     "ad",
     5, "cat", true, std::nullopt},
    {"Nul", std::string("to\0ad", 5), 5, "cat", true, std::nullopt},
    {"Digits", "t0ad", 4, "cat", true, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Entries, RelayedEntry, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Compared character by character, so even the spaces around "pt" are part of the format. The
// round trip at the end uses a quote, a backslash and a line break, which JSON does not allow
// unescaped inside a text.
TEST(PeerMessageTexts, AreTheRelayFormatWithTheEntryEscaped) {
    EXPECT_EQ(PeerMessage::typingText(), R"({"an":"tg"})");
    EXPECT_EQ(PeerMessage::pingText(), R"({"an":"p"})");
    EXPECT_EQ(PeerMessage::pingMismatchText(), R"({"an":"ping_mismatch"})");
    EXPECT_EQ(PeerMessage::wordText("toad", 6), R"({"an":"fw","w":"toad", "pt" : 6})");
    // Whatever the entry holds, the other side reads back the same entry.
    const PeerMessage back = PeerMessage::read(PeerMessage::wordText("a\"b\\c\n", 3));
    EXPECT_EQ(back.word(), "a\"b\\c\n");
    EXPECT_EQ(back.points(), 3);
}

}  // namespace
