#include "progression/GameCompletedScene.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "bridge/PlatformBridge.h"
#include "core/GameKeys.h"
#include "core/JsonText.h"
#include "core/LayerScene.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Sprite.h"
#include "frontend/HomeScene.h"
#include "match/MatchParameterMap.h"
#include "match/WordHelper.h"
#include "multiplayer/MultiplayerEngine.h"
#include "progression/ChallengeCompletedDialog.h"
#include "progression/DailyChallenge.h"
#include "progression/SinglePlayerScene.h"
#include "progression/StoryScene.h"

namespace {

// Game types of an online match: a quick match, and a challenge made or accepted.
constexpr int kQuickMatch = 2;
constexpr int kChallenge = 3;
// The lobby's note of whether the last challenge was made from the friends list (such a loss
// costs no life); true when absent.
constexpr const char* kChallengingFriendKey = "challenging_friend";
constexpr int kLastStage = VGame::kStagesPerStory;
// The story whose last stage completes the game.
constexpr int kLastStory = 9;

constexpr const char* kClickSound = "sounds/GSpar_Click.mp3";
constexpr float kLeaveFadeTime = 0.25f;
constexpr const char* kAdPlacement = "PUZZLE_COMPLETE";
constexpr const char* kBackToLobby = "BackToLobby";
constexpr const char* kHard = "HARD";
constexpr const char* kNormal = "NORMAL";
constexpr const char* kMultiplayer = "MULTIPLAYER";
constexpr const char* kStoryMode = "STORY_MODE";

// What the screen shows.
const engine::Color4B kBackground(45, 48, 71, 255);
const engine::Color3B kTextColor(255, 255, 255);
constexpr float kResultSize = 90;
constexpr float kScoresSize = 60;
constexpr float kResultHeight = 0.6f;
constexpr float kScoresHeight = 0.45f;
constexpr const char* kBackPicture = "back.png";
const engine::Vec2 kBackPosition(730, 70);
// The base of the bottom band: this far above the bottom edge on screen type 0, at it otherwise.
constexpr float kBaseOnFirstScreenType = 30;

// The hearts row.
constexpr const char* kHeartPicture = "end_life_empty.png";
constexpr const char* kHeartFillPicture = "end_life_full.png";
constexpr float kHeartsX = 260;
constexpr float kHeartsSpacing = 70;
constexpr float kHeartsAboveBase = 50;
constexpr int kFullHeart = 100;
constexpr int kShownAsFull = -1;

// The results tutorials.
constexpr std::uint8_t kTutorialOpacity = 210;
constexpr const char* kTutorialOkPicture = "tutorial/ok.png";
constexpr float kTutorialOkX = 620;
constexpr float kOnlineOkBelow = 170;
constexpr float kFirstPictureHeight = 0.575f;
constexpr float kFirstOkBelow = 220;
const engine::Size kFirstWindow(558, 110);
const engine::Vec2 kFirstWindowCentre(350, 212);  // y above the base
constexpr float kSecondOkBelow = 250;
const engine::Size kSecondWindow(390, 80);
const engine::Vec2 kSecondWindowCentre(400, 52);  // y above the base
constexpr int kOnlineTutorialStep = 9;
constexpr int kFirstTutorialStep = 1;
constexpr int kSecondTutorialStep = 2;

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

void addToCounter(engine::ValueMap& record, const char* key, int amount) {
    record[key] = engine::valueForKey(record, key).asInt() + amount;
}

// The character's entry of one of VGame's character tables; "" for a number outside them.
std::string characterEntry(const std::array<std::string, VGame::kCharacterCount>& table,
                           int character) {
    if (character < 1 || character > VGame::kCharacterCount) return "";
    return table[static_cast<std::size_t>(character - 1)];
}

// A stage outside the story would move a frontier past the story or into another one.
bool isStoryStage(int character, int stage) {
    return character >= 1 && character <= VGame::kCharacterCount && stage >= 1 &&
           stage <= kLastStage;
}

}  // namespace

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
    if (!init()) return false;
    // The words must be saved while the match's word engine still exists.
    WordHelper::getInstance()->saveTypedWords();
    online_ = !map_.isSinglePlayer();
    if (online_) countOnlineResult();
    tutorialPending_ = game_->pendingTutorial(online_ ? TUTORIAL_MP_2 : TUTORIAL_SP_4);
    store()->setBoolForKey(online_ ? keys::MP_STARTED : keys::SP_STARTED, false);
    store()->flush();
    // Before the frontier moves: a stage won now counts from the next match on.
    game_->getUserData()[keys::USER_XP] = game_->calculateBrainPower();
    game_->saveUserData(true);

    addResult();
    if (!won_) takeLifeForLoss();
    updateHearts(0);
    if (online_) {
        reportOnlineMatch();
        advanceOnlineChallenges();
    } else {
        advanceStory();
    }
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
    addToCounter(record, keys::USER_LOSSES, playerScore_ == kQuitOnline ? 2 : 1);
}

void GameCompletedScene::takeLifeForLoss() {
    const int type = map_.gameType();
    const bool costsLife =
        type == MatchParameterMap::kSinglePlayer || type == kQuickMatch ||
        (type == kChallenge && !store()->getBoolForKey(kChallengingFriendKey, true));
    if (!costsLife) return;
    game_->lostALive();
    if (game_->getNoOfLivesAvailable() > 0) return;
    PCTrackEventDDNA(
        "outOfLives",
        "{\"cohortNumber\":" + std::to_string(store()->getIntegerForKey(keys::COHORT_NUMBER, 0)) +
            ",\"characterName\":" +
            JsonText::quoted(online_ ? std::string(kMultiplayer) : map_.opponentName()) +
            ",\"location\":" + JsonText::quoted(online_ ? kMultiplayer : kStoryMode) +
            ",\"stageNumber\":" + std::to_string(map_.stage()) +
            ",\"stageDifficulty\":" + JsonText::quoted(difficulty()) + "}");
}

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
    if (const std::optional<int> special = map_.specialChallengeIndex()) {
        if (won_) {
            DailyChallenge::progressChallenge(DailyChallenge::kSpecialJson, *special, 0, "", "");
        }
        return;
    }
    const int character = map_.character();
    const int stage = map_.stage();
    if (won_) {
        if (map_.isHardMode()) {
            advanceHardMode(character, stage);
        } else {
            advanceNormalMode(character, stage);
        }
        PCTrackEvent("Stage Complete", "");
    }
    reportStage(character, stage);
}

void GameCompletedScene::advanceHardMode(int character, int stage) {
    if (isStoryStage(character, stage) && stage >= game_->getHardModeStage(character)) {
        game_->setHardModeStage(character, stage + 1);
        if (stage == kLastStage) {
            PCTrackEvent("Hard Characters Completed", "");
            PCTrackEventDDNA("characterCompleted",
                             JsonText::object({{"characterName", map_.opponentName()},
                                               {"characterDificulty", kHard}}));
        }
    }
    PCTrackEvent("Hard Mode Stage Complete", "");
}

void GameCompletedScene::advanceNormalMode(int character, int stage) {
    const int level = (character - 1) * VGame::kStagesPerStory + stage;
    if (isStoryStage(character, stage) && level == game_->getCurrentLevelIndex()) {
        game_->setCurrentLevelIndex(level + 1);
        if (stage == kLastStage) {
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
    const std::string funnel =
        "funnel:" + characterEntry(VGame::CHARACTERS, character) + std::to_string(stage);
    PCTrackEvent(funnel.c_str(), "");
}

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
        DailyChallenge::progressChallenge(DailyChallenge::kWinMultiplayerRow, 0, 0, "", "");
    }
    DailyChallenge::progressChallenge(DailyChallenge::kCompleteMultiplayer, 1, 0, "", "");
}

void GameCompletedScene::showInterstitial() {
    if (online_ || game_->getCurrentLevelIndex() <= kAdAfterLevel) return;
    PCShowFullscreenAd(kAdPlacement, kAdPlacement);
}

void GameCompletedScene::showDialogs() {
    if (tutorialPending_) {
        handleTutorial();
        return;
    }
    const int index = DailyChallenge::popPendingCompletedChallenge();
    if (index == DailyChallenge::kNoChallenge) return;
    if (auto* dialog = ChallengeCompletedDialog::createDialog(overlay_, index)) dialog->show();
}

void GameCompletedScene::addResult() {
    const engine::Size size = getContentSize();
    addChild(engine::LayerColor::create(kBackground, size.width, size.height), -1);
    VLabel* result = VLabel::create(won_ ? "You won!" : "You lost", kResultSize, true);
    result->setName(kResultName);
    result->setColor(kTextColor);
    result->setPosition(size.width / 2, size.height * kResultHeight);
    addChild(result);
    VLabel* scores = VLabel::create(
        std::to_string(playerScore_) + " : " + std::to_string(opponentScore_), kScoresSize, false);
    scores->setName(kScoresName);
    scores->setColor(kTextColor);
    scores->setPosition(size.width / 2, size.height * kScoresHeight);
    addChild(scores);

    engine::Sprite* back = engine::Sprite::createWithSpriteFrameName(kBackPicture);
    back->setName(kBackName);
    back->setTag(kBackTag);
    back->setPosition(kBackPosition.x, base() + kBackPosition.y);
    addChild(back);
    buttons_.pushBack(back);
}

const char* GameCompletedScene::difficulty() const {
    return map_.isHardMode() ? kHard : kNormal;
}

float GameCompletedScene::base() const {
    return screenType_ == 0 ? kBaseOnFirstScreenType : 0;
}

void GameCompletedScene::updateHearts(float) {
    const std::vector<int> levels = game_->getLivesPercentage();
    if (levels.size() != static_cast<std::size_t>(VGame::kLifeSlots)) return;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string name = kHeartPrefix + std::to_string(i);
        if (engine::Node* old = getChildByName(name)) old->removeFromParent();
        engine::Sprite* heart = engine::Sprite::createWithSpriteFrameName(kHeartPicture);
        heart->setName(name);
        heart->setPosition(kHeartsX + kHeartsSpacing * static_cast<float>(i),
                           base() + kHeartsAboveBase);
        auto* fill = engine::ProgressBar::create(
            engine::Sprite::createWithSpriteFrameName(kHeartFillPicture));
        fill->setType(engine::ProgressBar::Type::BAR);
        fill->setMidpoint(engine::Vec2(0, 0.5f));
        fill->setBarChangeRate(engine::Vec2(1, 0));
        fill->setPercentage(levels[i] == kShownAsFull ? kFullHeart : static_cast<float>(levels[i]));
        const engine::Size size = heart->getContentSize();
        fill->setPosition(size.width / 2, size.height / 2);
        heart->addChild(fill);
        addChild(heart);
    }
}

void GameCompletedScene::handleTutorial() {
    const engine::Size size = overlay_->getContentSize();
    if (online_) {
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
    auto* window = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255),
                                              kFirstWindow.width, kFirstWindow.height);
    window->setPosition(centre.x - kFirstWindow.width / 2, centre.y - kFirstWindow.height / 2);
    auto* clip = engine::ClippingNode::create(window);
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
    ok->setTag(kTutorialOkTag);
    ok->setPosition(position);
    overlay_->addChild(ok);
    buttons_.pushBack(ok);
}

void GameCompletedScene::endTutorialStep() {
    game_->playSound(kClickSound);
    overlay_->removeAllChildren();
    const int step = tutorialStep_;
    tutorialStep_ = 0;
    if (step == kOnlineTutorialStep) {
        overlay_->setOpacity(0);
        tutorialPending_ = false;
        game_->setTutorialComplete(TUTORIAL_MP_2);
    } else if (step == kFirstTutorialStep) {
        handleTutorial2();
    } else if (step == kSecondTutorialStep) {
        game_->setTutorialComplete(TUTORIAL_SP_4);
        tutorialPending_ = false;
    }
}

void GameCompletedScene::onClick(engine::Ref* node) {
    const int tag = static_cast<engine::Node*>(node)->getTag();
    if (tag == kTutorialOkTag) {
        if (tutorialStep_ != 0) endTutorialStep();
        return;
    }
    if (tutorialPending_) return;
    if (tag == kBackTag) onBackButtonPressed();
}

void GameCompletedScene::onBackButtonPressed() {
    game_->playSound(kClickSound);
    engine::Scene* next = nullptr;
    if (!online_ && !map_.specialChallengeIndex()) {
        next = map_.stage() == kLastStage
                   ? SinglePlayerScene::createScene()
                   : StoryScene::createScene(map_.character(), map_.opponentName());
    } else {
        // Closing without the closed event: nobody is left to answer it.
        MultiplayerEngine::getInstance()->close(false);
        if (online_) PCEngagementWithDecisionPoint(kBackToLobby, "");
        // The home screen stands in for the multiplayer lobby until the lobby exists.
        next = HomeScene::createScene();
    }
    if (next) engine::Director::getInstance()->replaceScene(next, kLeaveFadeTime);
}
