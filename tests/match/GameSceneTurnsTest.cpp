// The match screen's set-up and turns: the flags it stores, the opening, the first-stage tutorial,
// flavour lines, the starts and excluded letters rules draw, word bubbles, score counting,
// popups and the glow, and the disguised bot's bonus.
#include <map>
#include <set>

#include "core/Avatar.h"
#include "core/VLabel.h"
#include "engine/ui/Label.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "match/SPExitDialog.h"
#include "tests/match/GameSceneFixture.h"

namespace scenetest {
namespace {

using GameSceneTurns = GameSceneFixture;

// Takes the map by value and returns it, so calls can be nested to set several keys. A key that is
// already there is overwritten.
ValueMap with(ValueMap map, const char* key, Value value) {
    map[key] = std::move(value);
    return map;
}

// Counts the log lines that begin with "play " and the prefix. Calling rfind from position 0 can
// only match at the start of the line. A prefix such as "sounds/GSpar_Char_Duzo_" covers every
// sound whose name begins that way.
int countSounds(const gametest::RecordingSoundPlayer& sounds, const std::string& prefix) {
    int n = 0;
    for (const auto& line : sounds.log) n += line.rfind("play " + prefix, 0) == 0 ? 1 : 0;
    return n;
}

// Gives an empty string both for a label without text and for a bubble without the label. A check
// against "" can't tell the two apart.
std::string bubbleText(const engine::NineSliceSprite* bubble) {
    const auto* label =
        dynamic_cast<const engine::Label*>(bubble->getChildByName(GameScene::kBubbleTextName));
    return label ? label->getString() : "";
}

// A turn without points reads "+0" here, whereas a flavour line gives "".
std::string pointsText(const engine::NineSliceSprite* bubble) {
    const auto* label =
        dynamic_cast<const engine::Label*>(bubble->getChildByName(GameScene::kBubblePointsName));
    return label ? label->getString() : "";
}

TEST_F(GameSceneTurns, MatchInProgressFlagIsStoredAtOnce) {
    for (const bool online : {false, true}) {
        SCOPED_TRACE(online);
        auto* store = engine::UserDefault::getInstance();
        start(online ? onlineMap(true, 2) : singlePlayerMap());
        EXPECT_TRUE(storedFlag(online ? keys::MP_STARTED : keys::SP_STARTED));
        // A flag that is set but still waiting to be written would be lost if the app were killed
        // during the match, so nothing may be pending right after the start.
        EXPECT_EQ(store->pendingChanges(), 0u) << "the flag must already be in storage";
        // Both flags are cleared and written out, so the next round can't pass on a value left by
        // this one.
        store->setBoolForKey(keys::MP_STARTED, false);
        store->setBoolForKey(keys::SP_STARTED, false);
        store->flush();
    }
}

class NewPlayer : public GameSceneFixture {
public:
    // gtest runs the constructor before SetUp, so the choice already holds when the set-up begins.
    NewPlayer() { completeTutorials_ = false; }
};

// Two steps are followed in order: one before the player's first turn and one on the computer's
// second. At each, play waits until the OK button is tapped, and after the second the tutorial
// mode is over.
TEST_F(NewPlayer, FirstStageTutorialGuidesTheFirstTwoTurns) {
    VGame* game = VGame::getInstance();
    // One hint keeps the keyboard's own auto-complete tutorial away.
    game->getUserData()[keys::USER_FREE_HINTS] = 1;
    game->setCurrentLevelIndex(1);
    start(with(singlePlayerMap(40, 40), matchkeys::GAME_CREATOR, Value(false)));
    ASSERT_EQ(scene_->getTutorialMode(), GameScene::kFirstStageTutorial);
    EXPECT_FALSE(scene_->getCloseButton()->isVisible());

    // Whatever the start letter, the computer opens with the tutorial's word, and the first
    // step explains it before the player's first turn.
    ASSERT_TRUE(harness_->advanceUntil(
        [this] { return harness_->findByName(GameScene::kTutorialOkName); }, 6));
    // The bubble already exists with its word but stays hidden, and the keyboard has no start
    // letter yet. Both wait for the tap on OK.
    EXPECT_EQ(bubbleText(scene_->getOpponentBubbles().front().get()), "bingo");
    EXPECT_FALSE(scene_->getOpponentBubbles().front()->isVisible());
    EXPECT_TRUE(keyboard()->getInputLine()->getStartingLetter().empty());

    // The back key still leads out while the close button is hidden.
    harness_->pressBack();
    ASSERT_NE(dialog<SPExitDialog>(), nullptr);
    // The second press of the back key closes the exit dialog, and the half second lets it go
    // before the tutorial's button is tapped.
    harness_->pressBack();
    harness_->advance(0.5f);

    harness_->tap(harness_->findByName(GameScene::kTutorialOkName));
    EXPECT_TRUE(scene_->getOpponentBubbles().front()->isVisible());
    // The last letter of "bingo", which the player's word must start with.
    EXPECT_EQ(keyboard()->getInputLine()->getStartingLetter(), "o");

    playWord(3);
    // The second step covers the scores on the computer's second turn.
    ASSERT_TRUE(harness_->advanceUntil(
        [this] { return harness_->findByName(GameScene::kTutorialOkName); }, 6));
    EXPECT_FALSE(scene_->getPlayerScoreLabel()->isVisible());
    // Still 1: the computer's second word is held back until the step has been confirmed.
    EXPECT_EQ(scene_->getOpponentTurns(), 1);
    harness_->tap(harness_->findByName(GameScene::kTutorialOkName));
    EXPECT_TRUE(scene_->getPlayerScoreLabel()->isVisible());
    EXPECT_EQ(scene_->getTutorialMode(), GameScene::kNoTutorial);
    // Once the step is confirmed, the held-back turn is played within about a second.
    harness_->advance(1.1f);
    EXPECT_EQ(scene_->getOpponentTurns(), 2);
}

TEST_F(NewPlayer, FlavourTutorialComesBeforeTheFirstLineAndCompletesOnce) {
    VGame* game = VGame::getInstance();
    // The third level with a flavour text brings up this tutorial, in place of the first-stage one
    // shown on level 1.
    game->setCurrentLevelIndex(3);
    ValueMap map = with(singlePlayerMap(), matchkeys::GAME_CREATOR, Value(false));
    map[matchkeys::FLAVOUR_TEXTS] = texts({"Hi"});
    start(map);
    ASSERT_EQ(scene_->getTutorialMode(), GameScene::kFlavourTutorial);
    ASSERT_TRUE(harness_->advanceUntil(
        [this] { return harness_->findByName(GameScene::kTutorialOkName); }, 3));
    EXPECT_FALSE(scene_->getCloseButton()->isVisible());
    EXPECT_GT(scene_->getOverlay()->getPositionY(), 0);
    EXPECT_FALSE(keyboard()->getGreyOverlay()->isVisible())
        << "the keyboard is shown to the player";
    // The flavour line itself has not been shown yet, as it waits behind the tutorial.
    EXPECT_TRUE(scene_->getOpponentBubbles().empty());

    harness_->tap(harness_->findByName(GameScene::kTutorialOkName));
    EXPECT_TRUE(scene_->getCloseButton()->isVisible());
    EXPECT_EQ(scene_->getOverlay()->getPositionY(), 0);
    EXPECT_TRUE(keyboard()->getGreyOverlay()->isVisible());
    // The tutorial is marked as done by the tap, so it is no longer pending for later matches.
    EXPECT_FALSE(game->pendingTutorial(TUTORIAL_SP_2));
    ASSERT_EQ(scene_->getOpponentBubbles().size(), 1u);
    EXPECT_EQ(bubbleText(scene_->getOpponentBubbles()[0].get()), "Hi");
    // The computer's word follows the line without any further tap.
    harness_->advance(2);
    EXPECT_EQ(scene_->getOpponentTurns(), 1);
}

// A text may carry a pause in seconds after a colon. The times below are chosen just before and
// just after each pause ends, so a change to the delays shows up here.
TEST_F(GameSceneTurns, FlavourLinesShowWithTheirPausesThenTheComputerPlays) {
    start(with(with(singlePlayerMap(), matchkeys::GAME_CREATOR, Value(false)),
               matchkeys::FLAVOUR_TEXTS,
               Value(texts({"Hello there:2.5", "Plain line", "Cut:here:x"}))));
    ASSERT_EQ(scene_->getVoiceLines().size(), 6u);
    const auto shownLines = [this] { return scene_->getOpponentBubbles().size(); };
    harness_->advance(1.95f);
    ASSERT_EQ(shownLines(), 1u);
    EXPECT_EQ(bubbleText(scene_->getOpponentBubbles()[0].get()), "Hello there");
    EXPECT_EQ(pointsText(scene_->getOpponentBubbles()[0].get()), "")
        << "a flavour line scores nothing";
    // The first line has a pause of 2.5 seconds. After 2.4 more seconds it still stands alone, and
    // 0.2 later the second line is there.
    harness_->advance(2.4f);
    EXPECT_EQ(shownLines(), 1u);
    harness_->advance(0.2f);
    ASSERT_EQ(shownLines(), 2u);
    EXPECT_EQ(bubbleText(scene_->getOpponentBubbles()[1].get()), "Plain line");
    // "Plain line" names no pause, so the wait before the third line is the screen's own.
    harness_->advance(1.55f);
    ASSERT_EQ(shownLines(), 3u);
    // Only the part before the first colon is shown, and the rest of the text is dropped.
    EXPECT_EQ(bubbleText(scene_->getOpponentBubbles()[2].get()), "Cut");
    // The last line's pause is no number: the computer's word follows at once, after its own
    // short delay.
    harness_->advance(0.35f);
    EXPECT_EQ(scene_->getOpponentTurns(), 1);
    // One voice sound for each of the three lines. The count is taken after the computer's word,
    // so that word must not add one.
    EXPECT_EQ(countSounds(sounds_, "sounds/GSpar_Char_Duzo_"), 3);
}

// The usual C and C++ number parsing reads the first two as infinity, and 1e999 is too large for a
// double. A delay of that length would never run out, and the computer would never get its turn.
TEST_F(GameSceneTurns, EndlessFlavourPauseDoesNotHoldUpTheComputer) {
    for (const char* pause : {"inf", "INFINITY", "1e999"}) {
        SCOPED_TRACE(pause);
        start(with(with(singlePlayerMap(), matchkeys::GAME_CREATOR, Value(false)),
                   matchkeys::FLAVOUR_TEXTS, Value(texts({std::string("Wait:") + pause}))));
        harness_->advance(1.95f);
        ASSERT_EQ(scene_->getOpponentBubbles().size(), 1u);
        // The same short wait as after a pause that is no number, so an endless pause is treated
        // as none.
        harness_->advance(0.35f);
        EXPECT_EQ(scene_->getOpponentTurns(), 1);
        // gtest runs these two only around the whole test, so each round calls them itself to
        // start afresh. Ending with SetUp keeps the pair balanced for gtest's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(GameSceneTurns, RandomExcludedLettersAreDrawnAnewEveryTurnAndNeverRunOut) {
    struct Case {
        int count;
        // The size of the list after the draw. Asking for 40 letters must stop at the 23 there
        // are, not loop in search of more.
        std::size_t expected;
    };
    // 26 letters less the start letter and the two start entries leave 23 to draw from.
    for (const Case c : {Case{3, 3}, Case{40, 23}}) {
        SCOPED_TRACE(c.count);
        ValueMap map = singlePlayerMap(80, 80);
        map[matchkeys::RULE_EXCLUDE_RAND_LETTERS] = c.count;
        // The fixed letter does not add to the count: with three letters drawn the list holds 3,
        // not 4.
        map[matchkeys::RULE_EXCLUDE_LETTERS] = texts({"a"});
        map[matchkeys::GAME_STARTING_LETTER] = "e";
        map[matchkeys::STRICT_START_L] = texts({"e", "s", "t"});
        start(map);
        ASSERT_TRUE(waitForPlayersTurn());
        std::set<std::string> seen;
        for (int turn = 0; turn < 3; ++turn) {
            const std::string start = keyboard()->getInputLine()->getStartingLetter();
            const auto& excluded = scene_->getPlayerExcludedLetters();
            EXPECT_EQ(excluded.size(), c.expected);
            // A set drops repeats, so equal sizes mean that no letter was drawn twice.
            EXPECT_EQ(std::set<std::string>(excluded.begin(), excluded.end()).size(),
                      excluded.size());
            for (const auto& letter : excluded) {
                EXPECT_NE(letter, start);
                EXPECT_TRUE(letter != "e" && letter != "s" && letter != "t") << letter;
            }
            // The keyboard must block the very letters the screen has drawn. Two separate draws
            // would show the player one rule and enforce another.
            EXPECT_EQ(keyboard()->getExcludedLetters(), excluded);
            seen.insert(excluded.begin(), excluded.end());
            // With 23 letters excluded only e, s and t are left to type, so no further word is
            // tried.
            if (c.count >= 23) break;
            playWord(3);
            ASSERT_TRUE(waitForPlayersTurn());
        }
        if (c.count == 3) {
            // The same three letters every turn would leave the set at 3. A fair draw of three
            // from 23 has 1771 outcomes, so three equal draws in a row happen about once in three
            // million.
            EXPECT_GT(seen.size(), 3u) << "the letters are drawn again each turn";
        }
        TearDown();
        SetUp();
    }
}

TEST_F(GameSceneTurns, NewStartsRedrawRareLettersAndEndEvenWhenEveryLetterIsExcluded) {
    // All 21 letters other than a, e, i, o and u, with y among them.
    start(with(singlePlayerMap(), matchkeys::RULE_EXCLUDE_LETTERS,
               Value(texts({"b", "c", "d", "f", "g", "h", "j", "k", "l", "m", "n",
                            "p", "q", "r", "s", "t", "v", "w", "x", "y", "z"}))));
    std::map<std::string, int> counts;
    constexpr int kDraws = 3000;
    for (int i = 0; i < kDraws; ++i) {
        // Drawing directly on the screen gives thousands of samples without playing a turn for
        // each.
        scene_->setRandomStartWord(true);
        ++counts[scene_->getCurrentWord()];
    }
    // Only vowels are left, and q, x and z would need a second draw anyway.
    for (const auto& [letter, n] : counts) {
        EXPECT_NE(std::string("aeiou").find(letter), std::string::npos) << letter;
    }
    TearDown();
    SetUp();

    start(singlePlayerMap());
    counts.clear();
    for (int i = 0; i < kDraws; ++i) {
        scene_->setRandomStartWord(true);
        ++counts[scene_->getCurrentWord()];
    }
    // Indexing a map adds a missing letter with the count 0, so the sum also works if one of the
    // three never came up.
    const int rare = counts["q"] + counts["x"] + counts["z"];
    // Kept only from a second draw: about 3/26 of 3/26, against 3/26 without it.
    EXPECT_LT(rare, kDraws * 4 / 100);
    EXPECT_GT(rare, 0) << "a second draw may still give them";
    TearDown();
    SetUp();

    // Every letter excluded: a start is still found.
    ValueMap map = singlePlayerMap();
    ValueVector all;
    for (const auto& letter : VKeyboard::QWERTY) all.emplace_back(letter);
    map[matchkeys::RULE_EXCLUDE_LETTERS] = all;
    start(map);
    // A loop that redraws until it finds an allowed letter would never end here. That the call
    // returns at all is half of the check.
    scene_->setRandomStartWord(true);
    EXPECT_EQ(scene_->getCurrentWord().size(), 1u);
}

// The computer's start entry "k" takes the place of the player's word as the one to continue from,
// while the bubble goes on showing what was typed.
TEST_F(GameSceneTurns, StartEntriesReplaceTheCurrentWordButNotTheBubble) {
    start(with(singlePlayerMap(80, 80), matchkeys::STRICT_START_L_BOT, Value(texts({"k"}))));
    const std::string word = playWord(3);
    ASSERT_FALSE(word.empty());
    EXPECT_EQ(bubbleText(scene_->getPlayerBubbles().back().get()), word);
    EXPECT_EQ(scene_->getCurrentWord(), "k");
    ASSERT_TRUE(harness_->advanceUntil([this] { return scene_->getOpponentTurns() == 1; }, 5));
    // The computer's word follows the start entry and not the last letter of the player's word.
    EXPECT_EQ(bubbleText(scene_->getOpponentBubbles().back().get()).front(), 'k');
}

TEST_F(GameSceneTurns, EmptyTurnShowsAnEmptyBubbleAndKeepsTheLetter) {
    start(singlePlayerMap(80, 80));
    missTurn();
    ASSERT_TRUE(harness_->advanceUntil([this] { return scene_->getPlayerTurns() == 1; }, 2));
    const auto* bubble = scene_->getPlayerBubbles().back().get();
    EXPECT_EQ(bubbleText(bubble), "");
    EXPECT_EQ(pointsText(bubble), "+0");
    // The size of a bubble that has no text to stretch it.
    EXPECT_EQ(bubble->getContentSize(), engine::Size(220, 77));
    EXPECT_EQ(scene_->getPlayerScore(), 0);
    EXPECT_EQ(scene_->getPlayerEmptyTurns(), 1);
    // An empty turn must not blank the current word, or the next turn would have no letter to
    // start from.
    EXPECT_EQ(scene_->getCurrentWord().size(), 1u);
}

TEST_F(GameSceneTurns, WordBubblesMarkTheNewestLastLetterTheBonusAndChallengeProgress) {
    start(singlePlayerMap(80, 80));
    ASSERT_TRUE(waitForPlayersTurn());
    const std::string first = pickWord(4);
    // The word has to be named before it is typed, because the bubble asks about challenge
    // progress as it is made. The field comes back empty, so one word is marked once.
    progressedWord_ = first;
    type(first);
    const auto* bubble = scene_->getPlayerBubbles().back().get();
    const auto* label =
        dynamic_cast<const engine::Label*>(bubble->getChildByName(GameScene::kBubbleTextName));
    ASSERT_NE(label, nullptr);
    // Letters are counted from 0, so the last one is at the length minus 1. Red marks the letter
    // the next word has to start with.
    EXPECT_EQ(label->getLetterColor(label->getStringLength() - 1), engine::Color3B(232, 72, 85));
    EXPECT_NE(bubble->getChildByName(GameScene::kBubbleBonusName), nullptr) << "a new word";
    EXPECT_NE(bubble->getChildByName(GameScene::kChallengeMarkName), nullptr);
    EXPECT_TRUE(progressedWord_.empty());
    // The challenge mark is only shown for about a second, while the bonus belongs to the bubble.
    harness_->advance(1.1f);
    EXPECT_EQ(bubble->getChildByName(GameScene::kChallengeMarkName), nullptr);

    ASSERT_TRUE(harness_->advanceUntil([this] { return scene_->getOpponentTurns() == 1; }, 5));
    // The computer's word takes the red letter; the player's older one turns black; computer
    // words earn no bonus.
    EXPECT_EQ(label->getLetterColor(label->getStringLength() - 1), engine::Color3B(0, 0, 0));
    EXPECT_EQ(scene_->getOpponentBubbles().back()->getChildByName(GameScene::kBubbleBonusName),
              nullptr);
}

TEST_F(GameSceneTurns, ScoresCountUpOneTickAtATime) {
    struct Case {
        int points;
        // Seconds between two ticks, shorter for the larger score.
        float step;
    };
    for (const Case c : {Case{12, 0.05f}, Case{8, 0.08f}}) {
        SCOPED_TRACE(c.points);
        sounds_.log.clear();
        start(onlineMap(false, 2, 50));
        VLabel* shown = scene_->getOpponentScoreLabel();
        // The word is t followed by points minus 3 times o, so it is two letters shorter than the
        // points claimed. For 12 points that is 10 letters plus the bonus of 2. A claim that did
        // not fit the word would be replaced by its length.
        opponentPlays("t" + std::string(c.points - 3, 'o'), c.points);
        // The score itself is complete at once, and only the label counts up towards it.
        EXPECT_EQ(scene_->getOpponentScore(), c.points);
        harness_->frame();
        EXPECT_EQ(shown->getTag(), 1) << "the first tick comes at once";
        harness_->advance(c.step * 3 + 0.01f);
        // The label's tag holds the number shown. One tick came with the first frame and three
        // more after three steps, and the extra 0.01 seconds keeps rounding from losing the last.
        EXPECT_EQ(shown->getTag(), 4);
        harness_->advance(c.step * c.points);
        EXPECT_EQ(shown->getTag(), c.points);
        EXPECT_EQ(shown->getString(), std::to_string(c.points));
        // More than enough time has passed for the rest, so an equal count also shows that the
        // ticking stops at the score.
        EXPECT_EQ(countSounds(sounds_, "sounds/GSpar_PointTick.mp3"), c.points);
        TearDown();
        SetUp();
    }
}

TEST_F(GameSceneTurns, NoticesShowOnePopupAtATimeAndTheGlowUntilTheEntry) {
    start(singlePlayerMap(80, 80));
    ASSERT_TRUE(waitForPlayersTurn());
    struct Case {
        const char* notice;
        const char* picture;
        bool raised;
    };
    for (const Case c :
         {Case{VKeyboard::EVENT_FOLLOW_RULES, "follow-the-rules-popup.png", true},
          Case{VKeyboard::EVENT_BAD_WORD_ENTERED, "bad_language_filter.png", false},
          Case{VKeyboard::EVENT_WORD_ALREADY_USED, "word-already-used.png", false}}) {
        SCOPED_TRACE(c.notice);
        scene_->onPlayerEnterWord(c.notice, 0, true);
        // The second notice arrives while the first popup is still up and must be dropped. One
        // popup with the first notice's picture is the proof.
        scene_->onPlayerEnterWord(VKeyboard::EVENT_BAD_WORD_ENTERED, 0, true);
        const auto popups = harness_->findAll(
            [](const engine::Node* n) { return n->getName() == GameScene::kPopupName; });
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(static_cast<engine::Sprite*>(popups[0])->getTexture()->getName(), c.picture);
        EXPECT_EQ(scene_->getOverlay()->getOpacity(), 155);
        // Only the popup about the rules lifts the overlay, and once that popup has gone the
        // overlay is back at 0.
        EXPECT_EQ(scene_->getOverlay()->getPositionY() > 0, c.raised);
        harness_->advance(1.05f);
        EXPECT_EQ(harness_->findByName(GameScene::kPopupName), nullptr);
        EXPECT_EQ(scene_->getOverlay()->getPositionY(), 0);
    }

    engine::Node* glow = harness_->findByName(GameScene::kGlowName);
    scene_->onPlayerEnterWord(VKeyboard::EVENT_WORD_TIMER_ENDING, 0, true);
    // The repeated warning must not start the timer sound again, as the count of one shows.
    scene_->onPlayerEnterWord(VKeyboard::EVENT_WORD_TIMER_ENDING, 0, true);
    EXPECT_TRUE(glow->isVisible());
    EXPECT_EQ(countSounds(sounds_, "sounds/GSpar_Timer.mp3"), 1);
    type(pickWord(3));
    EXPECT_FALSE(glow->isVisible());
    // Entering the word has to stop the sound as well as hide the glow, or the ticking would run
    // on into the computer's turn.
    EXPECT_NE(std::find_if(sounds_.log.begin(), sounds_.log.end(),
                           [](const std::string& l) { return l.rfind("stop ", 0) == 0; }),
              sounds_.log.end());
}

TEST_F(GameSceneTurns, DisguisedBotEarnsTheBonusOnAboutSixWordsInTen) {
    int words = 0;
    int bonuses = 0;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        // A fixed seed makes the run repeatable, and six different ones keep the share from
        // resting on a single sequence.
        engine::seedRandom(seed);
        // A target of 500 keeps the match from being won within the twelve turns.
        ValueMap map = onlineMap(true, 2, 500);
        map[matchkeys::GAME_OPPONENT_ID] = "bot";
        start(map);
        for (int turn = 0; turn < 12; ++turn) {
            playWord(2);
            ASSERT_TRUE(harness_->advanceUntil(
                [this, turn] { return scene_->getOpponentTurns() == turn + 1; }, 12));
            const auto* bubble = scene_->getOpponentBubbles().back().get();
            ++words;
            bonuses += bubble->getChildByName(GameScene::kBubbleBonusName) ? 1 : 0;
        }
        EXPECT_TRUE(sent("fw").empty()) << "nothing is relayed to the bot";
        TearDown();
        SetUp();
    }
    // Six seeds with twelve turns each.
    EXPECT_EQ(words, 72);
    // The limits work out at 32 and 54, so 33 to 53 bonuses pass. Six in ten would be about 43.
    EXPECT_GT(bonuses, words * 45 / 100);
    EXPECT_LT(bonuses, words * 75 / 100);
}

// The bonus is drawn by chance for the bot's words, so a pass must be kept out of the draw.
// Otherwise an empty turn could score points.
TEST_F(GameSceneTurns, DisguisedBotPassingEarnsNoBonus) {
    ValueMap map = onlineMap(true, 2, 500);
    map[matchkeys::GAME_OPPONENT_ID] = "bot";
    // No word of the lists is this long, so the bot can only pass.
    map[matchkeys::RULE_MIN_B_L] = 60;
    start(map);
    for (int turn = 0; turn < 2; ++turn) {
        playWord(2);
        ASSERT_TRUE(harness_->advanceUntil(
            [this, turn] { return scene_->getOpponentTurns() == turn + 1; }, 12));
        const auto* bubble = scene_->getOpponentBubbles().back().get();
        EXPECT_EQ(pointsText(bubble), "+0");
        EXPECT_EQ(bubble->getChildByName(GameScene::kBubbleBonusName), nullptr);
    }
    EXPECT_EQ(scene_->getOpponentScore(), 0);
    EXPECT_EQ(scene_->getOpponentEmptyTurns(), 2);
}

}  // namespace
}  // namespace scenetest
