/*
 * Books the outcome of a finished match and builds the results screen for it in a single pass. The
 * factory copies the match's parameters and scores into the layer, and the set-up then runs
 * bookkeeping and drawing interleaved, because several drawing steps need booked values and
 * several booking steps need drawn nodes. Whether the match was online is worked out once near the
 * start and picks the branch in the later steps. A story win moves a stored frontier before the ad
 * decision reads it. The tutorial and challenge dialogs wait for a timer, and the tutorial is a
 * small state machine driven by its OK button.
 */
#include "progression/GameCompletedScene.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "bridge/PlatformBridge.h"
#include "core/Avatar.h"
#include "core/GameKeys.h"
#include "core/JsonText.h"
#include "core/LayerScene.h"
#include "core/VGame.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/Sprite.h"
#include "match/MatchParameterMap.h"
#include "match/WordHelper.h"
#include "progression/ChallengeCompletedDialog.h"
#include "progression/DailyChallenge.h"
#include "progression/GameCompletedLayout.h"

namespace {

// Game types of an online match: a quick match, and a challenge made or accepted.
constexpr int kQuickMatch = 2;
constexpr int kChallenge = 3;
// The lobby's note of whether the last challenge was made from the friends list (such a loss
// costs no life); true when absent.
constexpr const char* kChallengingFriendKey = "challenging_friend";
// Stages are counted from 1, so the number of the last one equals the number of stages.
constexpr int kLastStage = VGame::kStagesPerStory;
// The story whose last stage completes the game.
constexpr int kLastStory = 9;

constexpr const char* kAdPlacement = "PUZZLE_COMPLETE";
constexpr const char* kHard = "HARD";
constexpr const char* kNormal = "NORMAL";
constexpr const char* kMultiplayer = "MULTIPLAYER";
constexpr const char* kStoryMode = "STORY_MODE";

// The results tutorials.
constexpr std::uint8_t kTutorialOpacity = 210;
constexpr const char* kTutorialOkPicture = "tutorial/ok.png";
constexpr float kTutorialOkX = 620;
// The "OkBelow" values are distances from the picture's y position down to the OK button.
constexpr float kOnlineOkBelow = 170;
// A share of the visible height, unlike the fixed distances around it.
constexpr float kFirstPictureHeight = 0.575f;
constexpr float kFirstOkBelow = 220;
const engine::Size kFirstWindow(558, 110);
const engine::Vec2 kFirstWindowCentre(350, 212);  // y above the base
constexpr float kSecondOkBelow = 250;
const engine::Size kSecondWindow(390, 80);
const engine::Vec2 kSecondWindowCentre(400, 52);  // y above the base
// Step numbers must be distinct and not 0: 0 in tutorialStep_ means that no step is open, and
// endTutorialStep() tells the steps apart by number.
constexpr int kOnlineTutorialStep = 9;
constexpr int kFirstTutorialStep = 1;
constexpr int kSecondTutorialStep = 2;

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

// Changes the record in place and does not save it; in setUp() the saveUserData() call that
// follows covers the change.
void addToCounter(engine::ValueMap& record, const char* key, int amount) {
    record[key] = engine::valueForKey(record, key).asInt() + amount;
}

// The character's entry of one of VGame's character tables; "" for a number outside them.
std::string characterEntry(const std::array<std::string, VGame::kCharacterCount>& table,
                           int character) {
    // Characters count from 1 and the table from 0, so character 1 reads entry 0. Checking before
    // the cast keeps 0 from turning into a huge index.
    if (character < 1 || character > VGame::kCharacterCount) return "";
    return table[static_cast<std::size_t>(character - 1)];
}

// A stage outside the story would move a frontier past the story or into another one.
bool isStoryStage(int character, int stage) {
    return character >= 1 && character <= VGame::kCharacterCount && stage >= 1 &&
           stage <= kLastStage;
}

}  // namespace

// The fields have to be filled before setUp() runs, because it reads the map, the scores and the
// result to decide what to book.
engine::Scene* GameCompletedScene::createScene(const engine::ValueMap& map,
                                               std::int64_t playerScore, std::int64_t opponentScore,
                                               bool won, bool playerPanelInFront) {
    auto* layer = new GameCompletedScene();
    layer->map_ = MatchParameterMap(map);
    layer->playerScore_ = playerScore;
    layer->opponentScore_ = opponentScore;
    layer->won_ = won;
    layer->playerPanelInFront_ = playerPanelInFront;
    return sceneWithLayer(layer, layer->setUp());
}

bool GameCompletedScene::setUp() {
    // Comes before any bookkeeping, so a layer that fails to initialise leaves the player's record
    // untouched.
    if (!init()) return false;
    // The words must be saved while the match's word engine still exists.
    WordHelper::getInstance()->saveTypedWords();
    // Set before everything that branches on it; a later assignment would make an online match run
    // the single-player steps.
    online_ = !map_.isSinglePlayer();
    // Changes the user data before the save below, so the new win or loss goes out with the same
    // save as the brain power.
    if (online_) countOnlineResult();
    tutorialPending_ = game_->pendingTutorial(online_ ? TUTORIAL_MP_2 : TUTORIAL_SP_4);
    // Only the flag of the kind of match just finished is cleared; the other kind's flag stays as
    // it was.
    store()->setBoolForKey(online_ ? keys::MP_STARTED : keys::SP_STARTED, false);
    store()->flush();
    // Before the frontier moves: a stage won now counts from the next match on.
    game_->getUserData()[keys::USER_XP] = game_->calculateBrainPower();
    game_->saveUserData(true);

    addBackground();
    if (won_ && !online_ && PCIsRewardVideoAvailable()) addVideoOffer();
    addBand();
    // The life goes before the hearts are first drawn and before the reports are built, so both
    // show the balance after the loss.
    if (!won_) takeLifeForLoss();
    updateHearts(0);
    addPositiveButton();
    // Placed from the positive button.
    if (!won_ && !online_) addTip();
    addBanner();
    // The players come before advanceStory(), which calls into opponentAvatar_; that pointer
    // starts as nullptr.
    addPlayers();
    if (online_) {
        reportOnlineMatch();
    } else {
        advanceStory();
    }
    addMessage();
    if (online_) {
        addEmojiRow();
        advanceOnlineChallenges();
    }
    // The challenges have been advanced by now, so one completed by this very match can already be
    // pending when the timer fires.
    scheduleOnce([this](float) { showDialogs(); }, kShowDialogDelay, kShowDialogKey);
    showInterstitial();
    schedule([this](float dt) { updateHearts(dt); }, kHeartsInterval, kHeartsKey);
    return true;
}

void GameCompletedScene::countOnlineResult() {
    engine::ValueMap& record = game_->getUserData();
    if (won_) {
        addToCounter(record, keys::USER_WINS, 1);
        return;
    }
    // A quit online match has the score -2 and adds 2 losses; a score of -1, like any ordinary
    // losing score, adds 1.
    addToCounter(record, keys::USER_LOSSES, playerScore_ == kQuitOnline ? 2 : 1);
}

void GameCompletedScene::takeLifeForLoss() {
    const int type = map_.gameType();
    // For a challenge (type 3) the stored note decides: false costs a life, while true or a
    // missing note does not. Game types not named here cost nothing.
    const bool costsLife =
        type == MatchParameterMap::kSinglePlayer || type == kQuickMatch ||
        (type == kChallenge && !store()->getBoolForKey(kChallengingFriendKey, true));
    if (!costsLife) return;
    game_->lostALive();
    // Read after the life is taken, so the event goes out only when this loss leaves no life.
    if (game_->getNoOfLivesAvailable() > 0) return;
    // Strings go through JsonText::quoted() and numbers are appended bare. Online, the fixed word
    // MULTIPLAYER stands in for the opponent's name.
    PCTrackEventDDNA(
        "outOfLives",
        "{\"cohortNumber\":" + std::to_string(store()->getIntegerForKey(keys::COHORT_NUMBER, 0)) +
            ",\"characterName\":" +
            JsonText::quoted(online_ ? std::string(kMultiplayer) : map_.opponentName()) +
            ",\"location\":" + JsonText::quoted(online_ ? kMultiplayer : kStoryMode) +
            ",\"stageNumber\":" + std::to_string(map_.stage()) +
            ",\"stageDifficulty\":" + JsonText::quoted(difficulty()) + "}");
}

// Runs for wins and losses alike. The life balance already includes the life a loss may have cost,
// since setUp() takes it earlier.
void GameCompletedScene::reportOnlineMatch() {
    const std::string trigger = map_.isRematch() ? "REMATCH" : "QUICKMATCH";
    PCTrackEventDDNA(
        "quickMatchCompleted",
        "{\"quickmatchTriggeredBy\":" + JsonText::quoted(trigger) + ",\"lifeBalance\":" +
            std::to_string(game_->getNoOfLivesAvailable()) + ",\"playerType\":" +
            JsonText::quoted(map_.gameType() == kChallenge ? "FRIEND" : "RANDOM") + "}");
    PCTrackEventFirebase("quickmatch_completed",
                         JsonText::object({{"quickmatch_triggered_by", trigger}}));
}

void GameCompletedScene::advanceStory() {
    // Tests whether an index is present, not its value, so index 0 also counts as a special match.
    // The early return keeps special matches away from the story frontiers and the stage reports.
    if (const std::optional<int> special = map_.specialChallengeIndex()) {
        if (won_) {
            DailyChallenge::progressChallenge(DailyChallenge::kSpecialJson, *special, 0, "", "");
        }
        return;
    }
    const int character = map_.character();
    const int stage = map_.stage();
    // Only a win can move a frontier; a loss goes straight to the stage report.
    if (won_) {
        if (map_.isHardMode()) {
            advanceHardMode(character, stage);
        } else {
            advanceNormalMode(character, stage);
        }
        PCTrackEvent("Stage Complete", "");
    }
    reportStage(character, stage);
    const std::string skeleton = characterEntry(VGame::CHARACTERS_SPINE, character);
    // A character number outside the table gives an empty skeleton name, and the avatar is then
    // left as addPlayers() made it.
    if (!skeleton.empty()) opponentAvatar_->showCharacterAnimation(skeleton);
}

void GameCompletedScene::advanceHardMode(int character, int stage) {
    // With the frontier at 4, winning stage 4 moves it to 5, while replaying stage 2 leaves it
    // alone. After the last stage it lies one past the story, so replaying that stage does not
    // report the character as completed again.
    if (isStoryStage(character, stage) && stage >= game_->getHardModeStage(character)) {
        game_->setHardModeStage(character, stage + 1);
        if (stage == kLastStage) {
            PCTrackEvent("Hard Characters Completed", "");
            PCTrackEventDDNA("characterCompleted",
                             JsonText::object({{"characterName", map_.opponentName()},
                                               {"characterDificulty", kHard}}));
        }
    }
    // Outside the frontier check, so replayed hard stages also get the badge and the event.
    opponentAvatar_->showHardBadge();
    PCTrackEvent("Hard Mode Stage Complete", "");
}

void GameCompletedScene::advanceNormalMode(int character, int stage) {
    // One running number across all stories: stage 3 of character 1 is level 3, and stage 1 of
    // character 2 is kStagesPerStory + 1.
    const int level = (character - 1) * VGame::kStagesPerStory + stage;
    // Equality, where hard mode uses >=: only the level exactly at the frontier advances it, so
    // neither a replay nor a level further ahead does.
    if (isStoryStage(character, stage) && level == game_->getCurrentLevelIndex()) {
        // After a story's last stage, level + 1 is the number of stage 1 of the next character, so
        // moving on to the next story needs no special case.
        game_->setCurrentLevelIndex(level + 1);
        if (stage == kLastStage) {
            // Set only when the frontier moves, so a replayed last stage keeps kNoCompletedStory.
            // onBackButtonPressed() hands the value to the story list.
            completedStory_ = character;
            const std::string name = map_.opponentName();
            PCTrackEvent(
                "Characters Completed",
                JsonText::object({{"name", characterEntry(VGame::CHARACTERS_SPINE, character)}})
                    .c_str());
            PCTrackEventDDNA(
                "characterCompleted",
                JsonText::object({{"characterName", name}, {"characterDificulty", kNormal}}));
            PCTrackEventFirebase(
                "character_completed",
                JsonText::object({{"character_name", name}, {"character_difficulty", kNormal}}));
            if (character == kLastStory) {
                PCTrackEventDDNA("gameCompleted", "");
                PCTrackEventFirebase("game_completed", "");
            }
        }
    }
    // Sent for every normal-mode win, replays included; the name is the character's entry followed
    // by the stage number.
    const std::string funnel =
        "funnel:" + characterEntry(VGame::CHARACTERS, character) + std::to_string(stage);
    PCTrackEvent(funnel.c_str(), "");
}

// Both services get the same facts under differently styled keys, but only the first body carries
// the life balance. That body is used again for the decision point, which only a win triggers.
void GameCompletedScene::reportStage(int character, int stage) {
    const std::string name = JsonText::quoted(map_.opponentName());
    const std::string difficulty = JsonText::quoted(this->difficulty());
    const std::string body = "{\"characterName\":" + name + ",\"stageDifficulty\":" + difficulty +
                             ",\"stageNumber\":" + std::to_string(stage) +
                             ",\"lifeBalance\":" + std::to_string(game_->getNoOfLivesAvailable()) +
                             "}";
    PCTrackEventDDNA(won_ ? "stageCompleted" : "stageFailed", body);
    PCTrackEventFirebase(won_ ? "stage_completed" : "stage_failed",
                         "{\"character_name\":" + name + ",\"stage_difficulty\":" + difficulty +
                             ",\"stage_number\":" + std::to_string(stage) + "}");
    if (won_) PCEngagementWithDecisionPoint("stageCompleted", body);
}

void GameCompletedScene::advanceOnlineChallenges() {
    if (won_) {
        DailyChallenge::progressChallenge(DailyChallenge::kWinMultiplayer, 1, 0, "", "");
        DailyChallenge::progressChallenge(DailyChallenge::kWinMultiplayerRow, 1, 0, "", "");
    } else {
        // A loss passes 0 to the in-a-row challenge where a win passes 1; the challenge for
        // completed matches below gets 1 either way.
        DailyChallenge::progressChallenge(DailyChallenge::kWinMultiplayerRow, 0, 0, "", "");
    }
    DailyChallenge::progressChallenge(DailyChallenge::kCompleteMultiplayer, 1, 0, "", "");
}

void GameCompletedScene::showInterstitial() {
    // Reads the level after advanceStory() has moved it: winning level 3 at the frontier makes it
    // 4 and asks for the ad, while losing there leaves 3 and does not.
    if (online_ || game_->getCurrentLevelIndex() <= kAdAfterLevel) return;
    PCShowFullscreenAd(kAdPlacement, kAdPlacement);
}

void GameCompletedScene::showDialogs() {
    // The tutorial goes first and returns before the pop, so a completed challenge is not taken
    // off the pending ones without being shown.
    if (tutorialPending_) {
        handleTutorial();
        return;
    }
    const int index = DailyChallenge::popPendingCompletedChallenge();
    if (index == DailyChallenge::kNoChallenge) return;
    if (auto* dialog = ChallengeCompletedDialog::createDialog(overlay_, index)) dialog->show();
}

const char* GameCompletedScene::difficulty() const {
    return map_.isHardMode() ? kHard : kNormal;
}

void GameCompletedScene::handleTutorial() {
    const engine::Size size = overlay_->getContentSize();
    if (online_) {
        // Online the whole overlay is dimmed through its own opacity, which endTutorialStep() must
        // set back to 0. The single-player steps dim with a child layer instead, which goes away
        // with the overlay's children.
        overlay_->setOpacity(kTutorialOpacity);
        engine::Sprite* picture = engine::Sprite::create(kOnlineTutorialPicture);
        picture->setName(kOnlineTutorialPicture);
        picture->setPosition(size.width / 2, size.height / 2);
        overlay_->addChild(picture);
        tutorialStep_ = kOnlineTutorialStep;
        addTutorialOk(engine::Vec2(kTutorialOkX, picture->getPositionY() - kOnlineOkBelow));
        return;
    }
    tutorialStep_ = kFirstTutorialStep;
    const engine::Vec2 centre(kFirstWindowCentre.x, base() + kFirstWindowCentre.y);
    // The window is the stencil that shapes the clipping and is not itself seen as a white box.
    // Its centre is turned into a lower-left corner: 350 - 558 / 2 = 71 across and 212 - 110 / 2 =
    // 157 above the base.
    auto* window = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255),
                                              kFirstWindow.width, kFirstWindow.height);
    window->setPosition(centre.x - kFirstWindow.width / 2, centre.y - kFirstWindow.height / 2);
    auto* clip = engine::ClippingNode::create(window);
    // Inverted, the clip draws the dark layer everywhere except inside the window, which leaves
    // that part of the results bright.
    clip->setInverted(true);
    clip->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, kTutorialOpacity),
                                              size.width, size.height));
    overlay_->addChild(clip);
    engine::Sprite* picture = engine::Sprite::create(kFirstTutorialPicture);
    picture->setName(kFirstTutorialPicture);
    picture->setPosition(size.width / 2, visibleHeight_ * kFirstPictureHeight);
    overlay_->addChild(picture);
    addTutorialOk(engine::Vec2(kTutorialOkX, picture->getPositionY() - kFirstOkBelow));
}

// Called from endTutorialStep() once the first step's nodes are gone, so it builds its own dark
// layer. The bright window's lower-left corner is at 400 - 390 / 2 = 205 across and 52 - 80 / 2 =
// 12 above the base.
void GameCompletedScene::handleTutorial2() {
    const engine::Size size = overlay_->getContentSize();
    tutorialStep_ = kSecondTutorialStep;
    const engine::Vec2 centre(kSecondWindowCentre.x, base() + kSecondWindowCentre.y);
    auto* window = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255),
                                              kSecondWindow.width, kSecondWindow.height);
    window->setPosition(centre.x - kSecondWindow.width / 2, centre.y - kSecondWindow.height / 2);
    auto* clip = engine::ClippingNode::create(window);
    clip->setInverted(true);
    clip->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, kTutorialOpacity),
                                              size.width, size.height));
    overlay_->addChild(clip);
    engine::Sprite* picture = engine::Sprite::create(kSecondTutorialPicture);
    picture->setName(kSecondTutorialPicture);
    picture->setPosition(size.width / 2, size.height / 2);
    overlay_->addChild(picture);
    addTutorialOk(engine::Vec2(kTutorialOkX, picture->getPositionY() - kSecondOkBelow));
}

void GameCompletedScene::addTutorialOk(const engine::Vec2& position) {
    engine::Sprite* ok = engine::Sprite::create(kTutorialOkPicture);
    ok->setName(kTutorialOkName);
    // This tag is the only one onClick() answers while a tutorial is pending; with another one the
    // player could not get past the step by tapping.
    ok->setTag(kTutorialOkTag);
    ok->setPosition(position);
    overlay_->addChild(ok);
    buttons_.pushBack(ok);
}

void GameCompletedScene::endTutorialStep() {
    game_->playSound(gamecompletedlayout::kClickSound);
    overlay_->removeAllChildren();
    // Copied and cleared before the branches, because handleTutorial2() stores its own step
    // number; clearing afterwards would wipe it and leave the second OK dead.
    const int step = tutorialStep_;
    tutorialStep_ = 0;
    if (step == kOnlineTutorialStep) {
        overlay_->setOpacity(0);
        tutorialPending_ = false;
        game_->setTutorialComplete(TUTORIAL_MP_2);
    } else if (step == kFirstTutorialStep) {
        // tutorialPending_ stays true between the two steps, so the other buttons remain blocked.
        // Completion is recorded only after the second step; leaving after the first does not mark
        // the tutorial as done.
        handleTutorial2();
    } else if (step == kSecondTutorialStep) {
        game_->setTutorialComplete(TUTORIAL_SP_4);
        tutorialPending_ = false;
    }
}
