/*
 * Plays a match by handing out one tap at a time, and supplies the stage setup and the log lines
 * around it. Each call of next() first counts down a wait, then deals with tutorial buttons and
 * dialogs, and only then takes a tap from the queue. planWord() fills that queue with a whole word
 * and the enter key, so a word is chosen once and typed over many calls. A dialog or the end of
 * the player's turn empties the queue. logTurns() works from the differences to the totals it last
 * logged.
 */
#include "app/play/MatchAutoPlayer.h"

#include "app/play/RunningScreen.h"

#include <algorithm>
#include <vector>

#include "core/MatchKeys.h"
#include "core/VDialog.h"
#include "core/VGame.h"
#include "core/VLayer.h"
#include "core/VMessagePopup.h"
#include "engine/base/JsonReader.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/Label.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "match/EditableLabel.h"
#include "match/GameScene.h"
#include "match/VKeyboard.h"
#include "match/WordHelper.h"
#include "progression/GameCompletedScene.h"
#include "rapidjson/document.h"

namespace {

constexpr int kSuggestionsAsked = 200;
// Eight stage definitions.
constexpr std::size_t kMaxStageFileBytes = engine::JsonReader::kMiB;
constexpr const char* kStoryList = "stories.json";
constexpr const char* kStageIcon = "icon";
constexpr const char* kIconFolder = "icons/";
// A computer character's brain power on its badge grows with the stage.
constexpr int kBrainPowerPerStage = 3;

// Depth-first search that includes the starting node; the first match in child order wins.
engine::Node* findNamed(engine::Node* node, const std::string& name) {
    if (node->getName() == name) return node;
    for (engine::Node* child : node->getChildren()) {
        if (engine::Node* found = findNamed(child, name)) return found;
    }
    return nullptr;
}

std::string bubbleText(const engine::NineSliceSprite* bubble) {
    const auto* label =
        dynamic_cast<const engine::Label*>(bubble->getChildByName(GameScene::kBubbleTextName));
    return label ? label->getString() : "(no word)";
}

}  // namespace

// Stages count from 1, so stage 3 is array element 2. A file that does not parse to an array, or a
// stage outside it, gives an empty map.
engine::ValueMap MatchAutoPlayer::storyStageMap(int story, int stage) {
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(
        VGame::LEVEL_PATH + "story" + std::to_string(story) + ".json");
    rapidjson::Document stages;
    // The order counts: the type may be asked only after a successful parse, the size only of an
    // array, and the range must hold before the element is read further down.
    if (!engine::JsonReader::parse(text, kMaxStageFileBytes, stages) || !stages.IsArray() ||
        stage < 1 || stage > static_cast<int>(stages.Size())) {
        return {};
    }
    engine::ValueMap map;
    map[matchkeys::GAME_TYPE] = engine::Value(1);
    map[matchkeys::GAME_CREATOR] = engine::Value(true);
    map[matchkeys::GAME_ROOM_ID] = engine::Value("single_player");
    map[matchkeys::GAME_OPPONENT_CLIENT_ID] = engine::Value("ai");
    map[matchkeys::GAME_STAGE] = engine::Value(stage);
    map[matchkeys::GAME_CHARACTER] = engine::Value(story);
    map[matchkeys::GAME_OPPONENT_ID] = engine::Value("");
    map[matchkeys::GAME_OPPONENT_ICON] = engine::Value(0);
    // Stage 4, for example, gives 12.
    map[matchkeys::GAME_OPPONENT_XP] = engine::Value(kBrainPowerPerStage * stage);
    // Story 1 takes the first entry of the name table. For a story outside the table this function
    // sets no name.
    if (story >= 1 && story <= VGame::kCharacterCount) {
        map[matchkeys::GAME_OPPONENT_NAME] = engine::Value(VGame::CHARACTERS[story - 1]);
    }
    // The character's picture, as the stage list shows it on the stage's row.
    const rapidjson::Value& definition = stages[stage - 1];
    if (definition.IsObject() && definition.HasMember(kStageIcon) &&
        definition[kStageIcon].IsString()) {
        map[matchkeys::GAME_OPPONENT_AVATAR] =
            engine::Value(std::string(kIconFolder) + definition[kStageIcon].GetString());
    }
    VGame::copyRulesFromJSONToValueMap(definition, map);
    return map;
}

// A list that does not parse, or is not an array, counts as 0 stories.
int MatchAutoPlayer::storyCount() {
    const std::string text =
        engine::FileUtils::getInstance()->getStringFromFile(VGame::LEVEL_PATH + kStoryList);
    rapidjson::Document stories;
    stories.Parse(text.c_str(), text.size());
    return !stories.HasParseError() && stories.IsArray() ? static_cast<int>(stories.Size()) : 0;
}

GameScene* MatchAutoPlayer::runningMatch() {
    return RunningScreen::layer<GameScene>();
}

// Acts on the first popup or dialog in child order and looks no further. A message popup is closed
// by tapping its close node and gives no action when that node is not found; another dialog gets
// the back key.
MatchAutoPlayer::Action MatchAutoPlayer::closeDialog(const VLayer* screen) {
    for (engine::Node* child : screen->getOverlay()->getChildren()) {
        if (dynamic_cast<VMessagePopup*>(child)) {
            engine::Node* close = findNamed(child, VMessagePopup::kCloseName);
            return close ? Action{Action::Kind::TAP, RunningScreen::centreOf(close)} : Action{};
        }
        if (dynamic_cast<VDialog*>(child)) return {Action::Kind::BACK, {}};
    }
    return {};
}

MatchAutoPlayer::Action MatchAutoPlayer::next(GameScene* scene) {
    if (wait_ > 0) {
        --wait_;
        return {};
    }
    engine::LayerColor* overlay = scene->getOverlay();
    for (engine::Node* child : overlay->getChildren()) {
        if (child->getTag() == GameScene::kTutorialOkTag) {
            // Four times the usual pause follows a tap outside normal typing, which leaves the
            // screen time to change before it is looked at again.
            wait_ = style_.framesPerTap * 4;
            return {Action::Kind::TAP, RunningScreen::centreOf(child)};
        }
    }
    if (const Action close = closeDialog(scene); close.kind != Action::Kind::NONE) {
        // The rest of a half-typed word is dropped here. Once letters stand in the input line
        // planWord() declines, so that turn is not taken up again.
        taps_.clear();
        wait_ = style_.framesPerTap * 4;
        return close;
    }
    VKeyboard* keyboard = scene->getKeyboard();
    if (keyboard->isTutorialActive()) return tutorialTap(keyboard);
    // An empty starting letter means that it is not the player's turn. A scheduled result also
    // stops the typing, although the letter may still be there.
    const bool playersTurn =
        !keyboard->getInputLine()->getStartingLetter().empty() && !scene->isResultScheduled();
    if (!playersTurn) {
        taps_.clear();
        return {};
    }
    if (taps_.empty() && !planWord(scene)) return {};
    if (taps_.empty()) return {};
    const engine::Vec2 point = taps_.front();
    taps_.pop_front();
    wait_ = style_.framesPerTap;
    return {Action::Kind::TAP, point};
}

// The first-run auto-complete tutorial takes only the auto-complete button, then a suggestion.
MatchAutoPlayer::Action MatchAutoPlayer::tutorialTap(VKeyboard* keyboard) {
    // Taps planned earlier must not reach the keyboard while the tutorial accepts only its own two
    // steps.
    taps_.clear();
    wait_ = style_.framesPerTap * 4;
    if (!keyboard->isStripOpen())
        return {Action::Kind::TAP, RunningScreen::centreOf(keyboard->getAutoCompleteButton())};
    for (engine::Node* area : keyboard->getSuggestionStrip()->getChildren()) {
        if (area->getTag() == VKeyboard::kTagSuggestionArea)
            return {Action::Kind::TAP, RunningScreen::centreOf(area)};
    }
    return {};
}

// Queues one tap for each letter and one for enter, so "cat" becomes four taps.
bool MatchAutoPlayer::planWord(GameScene* scene) {
    VKeyboard* keyboard = scene->getKeyboard();
    // Only a fresh turn gets a word; a turn already typed into waits for its timer.
    if (!keyboard->getInputLine()->getText().empty()) return false;
    const std::string letter = keyboard->getInputLine()->getStartingLetter();
    const std::string best = style_.varied ? variedWord(keyboard, letter) : longestWord(letter);
    if (best.empty()) return false;
    for (const char c : best) {
        engine::Sprite* key = keyboard->getKey(std::string(1, c));
        if (!key) return false;
        // The point is worked out now but used some frames later, so the keys have to stay where
        // they are until the word is typed.
        taps_.push_back(RunningScreen::centreOf(key));
    }
    taps_.push_back(RunningScreen::centreOf(keyboard->getEnterKey()));
    return true;
}

std::string MatchAutoPlayer::longestWord(const std::string& letter) const {
    std::string best;
    for (const auto& word :
         WordHelper::getInstance()->getAutoSuggessions(letter, kSuggestionsAsked)) {
        // With >= a later word of equal length replaces an earlier one: "tone" followed by "tune"
        // leaves "tune". The result is empty when no suggestion fits within maxLetters.
        if (word.size() <= style_.maxLetters && word.size() >= best.size()) best = word;
    }
    return best;
}

// Suggestions run only a few letters past what is typed, so longer words come from the
// suggestions for the longest word's own beginning.
std::string MatchAutoPlayer::variedWord(VKeyboard* keyboard, const std::string& letter) const {
    // Fetches the suggestions for a prefix and keeps those that can be typed now: not above
    // maxLetters, with a key for each letter and none of the letters excluded. Removal keeps the
    // order, so the last word remains the longest.
    const auto typeable = [&](const std::string& prefix) {
        std::vector<std::string> words =
            WordHelper::getInstance()->getAutoSuggessions(prefix, kSuggestionsAsked);
        std::erase_if(words, [&](const std::string& word) {
            return word.size() > style_.maxLetters ||
                   !std::all_of(word.begin(), word.end(), [&](char c) {
                       const std::string key(1, c);
                       const auto& covered = keyboard->getExcludedLetters();
                       return keyboard->getKey(key) &&
                              std::find(covered.begin(), covered.end(), key) == covered.end();
                   });
        });
        return words;
    };
    // The suggestions come shortest first.
    std::vector<std::string> words = typeable(letter);
    for (int round = 0; round < kLongerRounds && !words.empty(); ++round) {
        const std::string& longest = words.back();
        // With the starting letter "t" and "to" as the longest word, cutting the last letter would
        // ask for "t" again, so the search ends.
        if (longest.size() <= letter.size() + 1) break;
        // If "table" is the longest so far, the next round asks for "tabl" and may reach words
        // that the shorter prefix did not.
        std::vector<std::string> longer = typeable(longest.substr(0, longest.size() - 1));
        // A round that brings nothing longer ends the search and keeps the previous list.
        if (longer.empty() || longer.back().size() <= longest.size()) break;
        // longest refers to an element of words, so it must not be used after this assignment.
        words = std::move(longer);
    }
    if (words.empty()) return "";
    // The choice is among the top two lengths: if the last word has 7 letters, words of 6 and 7
    // stay.
    const std::size_t shortest = words.back().size() - 1;
    std::erase_if(words, [&](const std::string& word) { return word.size() < shortest; });
    return words[engine::random(0, static_cast<int>(words.size()) - 1)];
}

// Call it often enough to catch each turn: two turns of one side between calls would share a line
// showing their joint gain. The turn number counts the lines of both sides together.
void MatchAutoPlayer::logTurns(const GameScene* scene) {
    const auto report = [&](const char* side, const engine::NineSliceSprite* bubble,
                            std::int64_t gained) {
        std::fprintf(log_, "turn %2d  %-8s %-14s %+3lld   %lld : %lld\n", ++turn_, side,
                     bubbleText(bubble).c_str(), static_cast<long long>(gained),
                     static_cast<long long>(scene->getPlayerScore()),
                     static_cast<long long>(scene->getOpponentScore()));
    };
    // Turns, not bubbles: flavour lines are bubbles too.
    if (static_cast<std::size_t>(scene->getPlayerTurns()) > playerTurnsLogged_) {
        playerTurnsLogged_ = static_cast<std::size_t>(scene->getPlayerTurns());
        report("player", scene->getPlayerBubbles().back().get(),
               scene->getPlayerScore() - playerScoreLogged_);
        // Stored only after the report, which needs the old value for the gain: a score going from
        // 12 to 19 is logged as +7.
        playerScoreLogged_ = scene->getPlayerScore();
    }
    if (static_cast<std::size_t>(scene->getOpponentTurns()) > opponentTurnsLogged_) {
        opponentTurnsLogged_ = static_cast<std::size_t>(scene->getOpponentTurns());
        report("opponent", scene->getOpponentBubbles().back().get(),
               scene->getOpponentScore() - opponentScoreLogged_);
        opponentScoreLogged_ = scene->getOpponentScore();
    }
}

// Returns false without writing until the results screen is running. Each call after that writes
// the line again, so a caller that wants it once stops at the first true.
bool MatchAutoPlayer::logResult() {
    const auto* results = RunningScreen::layer<GameCompletedScene>();
    if (!results) return false;
    std::fprintf(log_, "result: %s, %lld : %lld\n",
                 results->isWon() ? "the player won" : "the player lost",
                 static_cast<long long>(results->getPlayerScore()),
                 static_cast<long long>(results->getOpponentScore()));
    return true;
}
