// The match screen's events, buttons, back key and the way out of a match.
#include <string>

#include "bridge/PlatformBridge.h"
#include "core/Avatar.h"
#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/JsonText.h"
#include "core/VGame.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Sprite.h"
#include "match/ExitGameDialog.h"
#include "match/GameScene.h"
#include "match/GameSceneLayout.h"
#include "match/GameSceneLinks.h"
#include "match/SPExitDialog.h"
#include "match/UseAutoCompleteBuyDialog.h"
#include "match/UseAutoCompleteDialog.h"
#include "match/VKeyboard.h"
#include "match/WordHelper.h"

namespace {

using namespace gamescenelayout;

constexpr const char* kExitAdTrigger = "PUZZLE_EXIT";
constexpr float kLeaveFadeTime = 0.25f;
constexpr float kLastChanceDeclinedDelay = 0.1f;
constexpr double kMillisecondsPerSecond = 1000.0;

// Gives clock time in seconds as a double, the unit of pauseTime_. The cast comes before the
// division so fractions survive: 12345 ms gives 12.345.
double nowSeconds() {
    return static_cast<double>(engine::Clock::nowMilliseconds()) / kMillisecondsPerSecond;
}

// A user record without the hints key counts as 0 hints, which selects the buying dialog in
// openAutoCompleteOffer and turns an acceptance into a rejection.
int freeHints(const VGame* game) {
    const auto& user = game->getUserData();
    const auto hints = user.find(keys::USER_FREE_HINTS);
    return hints == user.end() ? 0 : hints->second.asInt();
}

}  // namespace

// Routes each named event to one handler. The order of branches matters: those above the online_
// test run in both kinds of match, those below it only in an online one. Names that match nothing
// are ignored.
void GameScene::onNewCustomEvent(std::string name) {
    if (name == events::EVENT_APP_PAUSE) {
        pauseTime_ = nowSeconds();
    } else if (name == events::EVENT_APP_RESUME) {
        onResume();
    } else if (name == events::EVENT_NEW_WORD) {
        showNewWordBadge();
    } else if (name == events::EVENT_START_TIMER) {
        keyboard_->startTimer();
    } else if (name == events::EVENT_SKIP_LAST_CHANCE) {
        // Once a result is scheduled, a late or repeated decline must not schedule it again.
        if (resultScheduled_) return;
        // The opponent's score is brought to its target before the results are requested.
        opponentScore_ = opponentTarget_;
        showGameCompletedScene(kLastChanceDeclinedDelay);
    } else if (name == events::EVENT_EMOJI_CLICKED) {
        playerAvatar_->showEmotion(VKeyboard::s_EmojiData);
    } else if (name == events::EVENT_TRACK_HINT_USED) {
        trackHintUsed();
    } else if (name == events::EVENT_ACCEPT_USE_AUTO_COMPLETE) {
        acceptAutoComplete();
    } else if (name == events::EVENT_REJECT_USE_AUTO_COMPLETE) {
        rejectAutoComplete();
    } else if (name == events::EVENT_SP_EXIT) {
        leaveStage();
    } else if (!online_) {
        // Offline matches stop here, so the connection events below cannot reach them.
        return;
    } else if (name == events::EVENT_MP_QUIT) {
        quit();
    } else if (name == events::EVENT_MP_ON_CLOSED) {
        connectionClosed();
    } else if (name == events::EVENT_MP_OPPONENT_LEFT) {
        opponentLeft();
    } else if (name == events::EVENT_MP_NEW_IN_GAME_MESSAGE) {
        onInGameMessage();
    }
}

void GameScene::onResume() {
    // A resume without a pause before it measures no absence at all.
    if (pauseTime_ <= 0) return;
    // The cast drops the fraction, so 9.8 seconds away counts as 9.
    const auto away = static_cast<int>(nowSeconds() - pauseTime_);
    // Cleared before either outcome, so a second resume without a new pause returns at the top.
    pauseTime_ = 0;
    // Shorter absences are passed to the keyboard as elapsed background time. From the limit
    // upwards no time is added: an online match is quit, an offline one carries on.
    if (away < kPauseQuitSeconds) {
        keyboard_->addTimeFromBG(static_cast<float>(away));
        return;
    }
    // Quitting closes the connection without notice itself.
    if (online_) quit();
}

void GameScene::onClick(engine::Ref* node) {
    // The cast is unchecked, so only nodes may be wired to this handler.
    const auto* button = static_cast<engine::Node*>(node);
    if (button->getTag() == kCloseTag) {
        if (closeButton_->isVisible()) openExitDialog();
    } else if (button->getTag() == kTutorialOkTag) {
        endTutorialStep(tutorialStep_);
    }
}

void GameScene::onBackButtonPressed() {
    openExitDialog();
}

void GameScene::openExitDialog() {
    // With the match over or its result already scheduled there is nothing left to leave, so the
    // back key and the close button do nothing.
    if (matchOver_ || resultScheduled_) return;
    // Both branches are cast to VDialog because the conditional operator needs one common pointer
    // type.
    VDialog* dialog = online_ ? static_cast<VDialog*>(ExitGameDialog::createDialog(overlay_))
                              : static_cast<VDialog*>(SPExitDialog::createDialog(overlay_));
    if (dialog) dialog->show();
}

void GameScene::openAutoCompleteOffer() {
    // Marks the offer as open; acceptAutoComplete and rejectAutoComplete ignore answers while this
    // is false.
    offerPending_ = true;
    // An offer made after the out-of-hints dialog's video is scored by the match screen; the
    // other dialog scores its own acceptance.
    suggestionUnscored_ = freeHints(game_) < 1;
    VDialog* dialog = suggestionUnscored_
                          ? static_cast<VDialog*>(UseAutoCompleteBuyDialog::createDialog(overlay_))
                          : static_cast<VDialog*>(UseAutoCompleteDialog::createDialog(overlay_));
    if (dialog) dialog->show();
}

// Plays the suggested word as the player's turn and pays for it with a hint. An offer is answered
// once: the first acceptance or rejection clears offerPending_, and later ones return early.
void GameScene::acceptAutoComplete() {
    // An acceptance that answers no offer of this turn (a hints dialog opened by a reward
    // elsewhere) would play a word out of turn.
    if (!offerPending_) return;
    // This test must precede the clearing of offerPending_, because rejectAutoComplete returns
    // without playing anything when the flag is already false.
    if (freeHints(game_) < 1) {
        rejectAutoComplete();
        return;
    }
    offerPending_ = false;
    keyboard_->addPlayedWord();
    keyboard_->consumeHint();
    const std::string suggestion = UseAutoCompleteDialog::s_Suggestion;
    // After the buying dialog the points are worked out here from the word; otherwise the value
    // stored by the other dialog is used.
    const int points = suggestionUnscored_
                           ? WordHelper::getInstance()->calculatePoints(suggestion, true)
                           : UseAutoCompleteDialog::s_Points;
    // Reset only now, since the choice of points above still reads it.
    suggestionUnscored_ = false;
    onPlayerEnterWord(suggestion, points, true);
}

// Ends the offer by entering just the starting letter for 0 points, so the turn still moves on
// without a suggestion.
void GameScene::rejectAutoComplete() {
    if (!offerPending_) return;
    offerPending_ = false;
    suggestionUnscored_ = false;
    onPlayerEnterWord(UseAutoCompleteDialog::s_StartingLetter, 0, true);
}

std::string GameScene::difficulty() const {
    return hardMode_ ? "HARD" : "NORMAL";
}

// Reports one hint use to two analytics services. The values are built once and shared; only the
// key style differs, such as stageNumber against stage_number. An online match reports MULTIPLAYER
// as both location and character.
void GameScene::trackHintUsed() const {
    const std::string location = JsonText::quoted(online_ ? "MULTIPLAYER" : "STORY_MODE");
    const std::string character =
        JsonText::quoted(online_ ? std::string("MULTIPLAYER") : map_.opponentName());
    const std::string difficultyText = JsonText::quoted(difficulty());
    const std::string stage = std::to_string(map_.stage());
    // The text values go in without added quotes because JsonText::quoted supplies them; the stage
    // stays a bare number, as in "stageNumber":7.
    const std::string body = "{\"location\":" + location + ",\"characterName\":" + character +
                             ",\"stageDifficulty\":" + difficultyText +
                             ",\"stageNumber\":" + stage + "}";
    PCTrackEventDDNA("autoComplete", body);
    PCEngagementWithDecisionPoint("autoComplete", body);
    PCTrackEventFirebase("auto_complete", "{\"location\":" + location +
                                              ",\"character_name\":" + character +
                                              ",\"stage_difficulty\":" + difficultyText +
                                              ",\"stage_number\":" + stage + "}");
}

// Leaves a story stage at the cost of a life, saves the match's words and then replaces the scene.
void GameScene::leaveStage() {
    if (matchOver_) return;
    // Set before anything else, so a repeated exit event cannot take a second life or show a
    // second ad.
    matchOver_ = true;
    PCShowFullscreenAd(kExitAdTrigger, kExitAdTrigger);
    PCTrackEvent("Exit Story Mode Stage", "");
    game_->lostALive();
    // Read after lostALive, so the event covers the exit that used up the last life.
    if (game_->getNoOfLivesAvailable() <= 0) {
        const int cohort =
            engine::UserDefault::getInstance()->getIntegerForKey(keys::COHORT_NUMBER, 0);
        PCTrackEventDDNA(
            "outOfLives",
            "{\"cohortNumber\":" + std::to_string(cohort) +
                ",\"characterName\":" + JsonText::quoted(map_.opponentName()) +
                ",\"location\":\"STORY_MODE\",\"stageNumber\":" + std::to_string(map_.stage()) +
                ",\"stageDifficulty\":" + JsonText::quoted(difficulty()) + "}");
    }
    // The words that earned the new-word bonus in this match must be remembered, or the next
    // match would pay the bonus for them again.
    saveMatchWords();
    const auto& links = GameSceneLinks::get();
    // Stays null when the needed link is not installed, and then no scene change happens. A
    // special challenge leads to the home scene, any other stage to the story scene of its
    // character.
    engine::Scene* next = nullptr;
    if (map_.specialChallengeIndex()) {
        if (links.createHomeScene) next = links.createHomeScene();
    } else if (links.createStoryScene) {
        next = links.createStoryScene(map_.character(), map_.opponentName());
    }
    if (next) engine::Director::getInstance()->replaceScene(next, kLeaveFadeTime);
}

void GameScene::saveMatchWords() const {
    WordHelper::getInstance()->saveTypedWords();
}

void GameScene::showNewWordBadge() {
    const engine::Size size = getContentSize();
    auto* badge = engine::Sprite::createWithSpriteFrameName(kNewWordPicture);
    badge->setName(kNewWordBadgeName);
    badge->setScale(kNewWordScale);
    // Places the badge a quarter of the way across; on an 800-wide scene that is x = 200.
    badge->setPosition(size.width / 4, size.height - kNewWordTop);
    addChild(badge, kGlowZ);
    // The three effects run together for 0.8 seconds: up 160 points, fading to 0, and growing from
    // 0.7 to 0.77. RemoveSelf runs after them, so used badges do not pile up in the scene.
    badge->runAction(engine::Sequence::create(
        engine::Spawn::create(
            engine::MoveBy::create(kNewWordTime, engine::Vec2(0, kNewWordRise)),
            engine::FadeTo::create(kNewWordTime, 0),
            engine::ScaleTo::create(kNewWordTime, kNewWordScale * kNewWordGrowth)),
        engine::RemoveSelf::create()));
}
