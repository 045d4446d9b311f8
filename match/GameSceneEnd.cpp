// The match screen's end rules, the hand-over to the results screen and online play.
#include <algorithm>
#include <cstdio>
#include <string>

#include "bridge/PlatformBridge.h"
#include "core/Avatar.h"
#include "core/JsonText.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Animate.h"
#include "engine/ui/Animation.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "match/GameScene.h"
#include "match/GameSceneLinks.h"
#include "match/LastChanceDialog.h"
#include "match/VKeyboard.h"
#include "rapidjson/document.h"

namespace {

constexpr const char* kGameEndSoundKey = "game-end-sound";
constexpr const char* kGameEndSound = "sounds/GSpar_GameEnd.mp3";
constexpr const char* kResultKey = "show-game-completed-scene";
constexpr const char* kFakeTyping1Key = "fake-typing1";
constexpr const char* kFakeTyping2Key = "fake-typing2";
constexpr const char* kPingKey = "ping";

constexpr float kGameEndSoundDelay = 0.5f;
constexpr float kResultDelay = 0.4f;
constexpr float kEmptyTurnsResultDelay = 0.75f;
constexpr float kQuitResultDelay = 0.04f;
constexpr float kClosedResultDelay = 0.1f;

// The end animation.
constexpr const char* kTransitionSound = "sounds/GSpar_GameEndTransition.mp3";
constexpr float kBubbleShrinkTime = 0.312f;
constexpr float kPlayerBubbleDelayFrom = 0.024f;
constexpr float kPlayerBubbleDelayTo = 0.12f;
constexpr float kOpponentBubbleDelayFrom = 0.144f;
constexpr float kOpponentBubbleDelayTo = 0.24f;
constexpr float kKeyboardSlideDelay = 0.12f;
constexpr float kKeyboardSlideTime = 0.384f;
constexpr float kKeyboardSlideTall = 680;
constexpr float kKeyboardSlide = 650;
constexpr float kSwellTime = 0.35f;
constexpr float kShrinkTime = 0.5f;
constexpr float kAvatarSwell = 1.2f;
constexpr float kLabelSwell = 1.1f;
constexpr float kCloseFadeTime = 0.66f;

// The final-turn and sudden-death banners.
constexpr const char* kSuddenDeathSound = "sounds/SFX-SuddenDeath.mp3";
constexpr const char* kFinalTurnSound = "sounds/SFX-FinalTurn.mp3";
const engine::Color4B kBannerColor(255, 142, 151, 255);
constexpr float kBannerFadeTime = 0.4f;
constexpr const char* kBurstPicture = "burst.png";
constexpr const char* kSuddenDeathPicture = "sudden_death.png";
constexpr const char* kFinalTurnPicture = "final_turn.png";
constexpr const char* kLeftHandPicture = "left_hand.png";
constexpr const char* kRightHandPicture = "right_hand.png";
constexpr float kHandsDelay = 1.5f;
constexpr float kHandsSlideTime = 0.3f;
constexpr float kHandsOffset = 300;
constexpr float kHandsBelowBanner = 150;
constexpr const char* kBurstFrameFormat = "Burst/Burst_000%d.png";
constexpr int kBurstFrames = 14;
constexpr float kBurstFrameTime = 0.035f;
constexpr float kBurstAnimationDelay = 2.0f;
constexpr float kTitleDelay = 0.5f;
constexpr float kTitleFrameTime = 1.0f / 30;
constexpr const char* kSuddenDeathTitleFormat =
    "frame_animations/sudden_death/SuddenDeathText_000%d.png";
constexpr int kSuddenDeathTitleFirst = 31;
constexpr int kSuddenDeathTitleLast = 58;
constexpr const char* kFinalTurnTitleFormat = "frame_animations/final_turn/FinalTurnText_000%d.png";
constexpr int kFinalTurnTitleFirst = 23;
constexpr int kFinalTurnTitleLast = 50;
constexpr float kTitleAboveBanner = 190;
constexpr float kBurstTurnTime = 0.3f;
constexpr float kBurstTurn = 15;
constexpr float kBannerPopScale = 1.15f;
constexpr float kBannerPopTime = 0.35f;
constexpr float kBannerDipScale = 0.88f;
constexpr float kBannerDipTime = 0.18f;
constexpr float kBannerSettleTime = 0.12f;
constexpr float kBannerLife = 4.0f;

// The disguised bot's timing.
constexpr float kBotFirstTypingFrom = 0.75f;
constexpr float kBotFirstTypingSpan = 2.0f;
constexpr float kBotSecondTypingAfter = 1.5f;
constexpr float kBotSecondTypingFrom = 1.25f;
constexpr float kBotSecondTypingSpan = 1.25f;
constexpr float kBotWordFrom = 1.0f;
constexpr float kBotWordSpan = 3.0f;

// Messages of the match screen.
constexpr const char* kTypingMessage = "{\"an\":\"tg\"}";
constexpr const char* kPingMessage = "{\"an\":\"p\"}";
constexpr const char* kPingMismatchMessage = "{\"an\":\"ping_mismatch\"}";
constexpr const char* kKindTyping = "tg";
constexpr const char* kKindWord = "fw";
constexpr const char* kKindPing = "p";
constexpr const char* kKindPingMismatch = "ping_mismatch";
constexpr const char* kKindEmoji = "emoji_used";
constexpr const char* kDisconnectReport = "mp_disconnect";
constexpr const char* kOwnMismatchBody = "{\"event\":\"ping_flag1\"}";
constexpr const char* kPeerMismatchBody = "{\"event\":\"ping_flag2\"}";
constexpr int kQuickMatch = 2;
// No English word of the lists comes near this; a longer relayed entry is not a word.
constexpr std::size_t kMaxRelayedLetters = 45;

float uniform(float from, float to) {
    return from + (to - from) * engine::random01();
}

std::string frameName(const char* format, int number) {
    char name[128];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

engine::Animation* frameAnimation(const char* format, int first, int last, float delay) {
    std::vector<engine::SpriteFrame*> frames;
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (int number = first; number <= last; ++number) {
        frames.push_back(cache->getSpriteFrameByName(frameName(format, number)));
    }
    return engine::Animation::create(frames, delay);
}

bool isLetters(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string lastLetterOf(const std::string& word) {
    return word.empty() ? std::string() : word.substr(word.size() - 1);
}

const GameSceneLinks& links() {
    return GameSceneLinks::get();
}

void send(const std::string& message) {
    if (links().sendInGameMessage) links().sendInGameMessage(message);
}

void closeConnection() {
    if (links().closeConnection) links().closeConnection(false);
}

}  // namespace

bool GameScene::afterEntry(bool isPlayer) {
    if (!isPlayer && online_ && opponentEmptyTurns_ >= kEmptyTurnsToLose) {
        endWith(playerTarget_, 0, kEmptyTurnsResultDelay);
        return false;
    }
    if (isPlayer && playerEmptyTurns_ >= kEmptyTurnsToLose) {
        endWith(-1, 1, kEmptyTurnsResultDelay);
        return false;
    }
    const bool turnsDone = maxTurns_ != MatchParameterMap::kNoLimit && playerTurns_ >= maxTurns_ &&
                           opponentTurns_ >= maxTurns_;
    if (playerScore_ >= playerTarget_ || opponentScore_ >= opponentTarget_ || turnsDone) {
        scheduleOnce([this](float) { game_->playSound(kGameEndSound); }, kGameEndSoundDelay,
                     kGameEndSoundKey);
    }
    return true;
}

bool GameScene::matchGoesOn() const {
    return playerScore_ < playerTarget_ && opponentScore_ < opponentTarget_ &&
           (maxTurns_ == MatchParameterMap::kNoLimit || playerTurns_ < maxTurns_ ||
            opponentTurns_ < maxTurns_);
}

void GameScene::sideSwitching() {
    if (matchOver_ || resultScheduled_) return;
    if (!matchGoesOn()) {
        if (finalTurnMode_) {
            if (playerTurns_ == opponentTurns_) {
                if (playerScore_ > opponentScore_) {
                    opponentScore_ = opponentTarget_ - 1;
                    showGameCompletedScene(kResultDelay);
                    return;
                }
                if (opponentScore_ > playerScore_) {
                    playerScore_ = playerTarget_ - 1;
                    showGameCompletedScene(kResultDelay);
                    return;
                }
                showSuddenDeathAnim(true);
            }
        } else if (online_) {
            // Only the side that moved first, reaching its target first, gives the other side
            // one more turn, and only an opponent whose client knows final turns.
            const bool firstMoverReached =
                creator_ ? playerScore_ >= playerTarget_ : opponentScore_ >= opponentTarget_;
            if (disguisedBot_ || opponentVersion_ < kModernOpponentVersion || !firstMoverReached) {
                showGameCompletedScene(kResultDelay);
                return;
            }
            showSuddenDeathAnim(false);
        } else {
            if (lastChanceUsed_ || opponentScore_ < opponentTarget_ ||
                playerScore_ >= playerTarget_) {
                showGameCompletedScene(kResultDelay);
                return;
            }
            lastChanceUsed_ = true;
            holdNextTurnTimer_ = true;
            opponentScore_ -= 1;
            if (LastChanceDialog* dialog = LastChanceDialog::createDialog(overlay_)) {
                dialog->show();
            }
        }
    }
    passTurn();
}

void GameScene::passTurn() {
    if (online_ && disguisedBot_ && !playerTurnNext_) disguisedBotStep();
    if (playerTurnNext_) {
        focusPlayer();
    } else {
        focusOpponent();
    }
}

void GameScene::disguisedBotStep() {
    float wait = kBotFirstTypingFrom + kBotFirstTypingSpan * engine::random01();
    scheduleOnce([this](float) { keyboard_->showOpponentTypingAnimation(true); }, wait,
                 kFakeTyping1Key);
    if (wait > kBotSecondTypingAfter) {
        wait += kBotSecondTypingFrom + kBotSecondTypingSpan * engine::random01();
        scheduleOnce([this](float) { keyboard_->showOpponentTypingAnimation(true); }, wait,
                     kFakeTyping2Key);
    }
    requestWordAI(lastLetterOf(currentWord_),
                  wait + kBotWordFrom + kBotWordSpan * engine::random01());
}

void GameScene::endWith(std::int64_t playerScore, std::int64_t opponentScore, float delay) {
    playerScore_ = playerScore;
    opponentScore_ = opponentScore;
    showGameCompletedScene(delay);
}

void GameScene::showGameCompletedScene(float delay) {
    resultScheduled_ = true;
    scheduleOnce([this](float) { evaluateEnd(); }, delay, kResultKey);
}

void GameScene::evaluateEnd() {
    won_ = playerScore_ > opponentScore_ && playerScore_ >= playerTarget_ &&
           (minTurns_ == MatchParameterMap::kNoLimit || playerTurns_ >= minTurns_);
    animateToGameEndScreen(won_);
}

void GameScene::animateToGameEndScreen(bool won) {
    for (const auto& bubble : playerBubbles_) {
        bubble->runAction(engine::Sequence::create(
            engine::DelayTime::create(uniform(kPlayerBubbleDelayFrom, kPlayerBubbleDelayTo)),
            engine::ScaleTo::create(kBubbleShrinkTime, 0)));
    }
    for (const auto& bubble : opponentBubbles_) {
        bubble->runAction(engine::Sequence::create(
            engine::DelayTime::create(uniform(kOpponentBubbleDelayFrom, kOpponentBubbleDelayTo)),
            engine::ScaleTo::create(kBubbleShrinkTime, 0)));
    }
    game_->playSound(kTransitionSound);
    const float slide = screenType_ == 0 ? kKeyboardSlideTall : kKeyboardSlide;
    keyboard_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kKeyboardSlideDelay),
        engine::MoveBy::create(kKeyboardSlideTime, engine::Vec2(0, -slide))));
    const auto swellAndGo = [](engine::Node* node, float swell) {
        node->runAction(
            engine::Sequence::create(engine::ScaleTo::create(kSwellTime, node->getScale() * swell),
                                     engine::ScaleTo::create(kShrinkTime, 0)));
    };
    swellAndGo(playerAvatar_, kAvatarSwell);
    swellAndGo(opponentAvatar_, kAvatarSwell);
    swellAndGo(playerScoreLabel_, kLabelSwell);
    swellAndGo(opponentScoreLabel_, kLabelSwell);
    swellAndGo(turnLabel_, kLabelSwell);
    closeButton_->runAction(engine::Sequence::create(
        engine::FadeTo::create(kCloseFadeTime, 0), engine::CallFunc::create([this, won] {
            const auto& create = links().createGameCompletedScene;
            if (!create) return;
            const bool playerInFront = playerPanel_->getScale() > opponentPanel_->getScale();
            engine::Scene* results =
                create(map_.values(), playerScore_, opponentScore_, won, playerInFront);
            if (results) engine::Director::getInstance()->replaceScene(results);
        })));
}

void GameScene::showSuddenDeathAnim(bool suddenDeath) {
    finalTurnMode_ = true;
    game_->playSound(suddenDeath ? kSuddenDeathSound : kFinalTurnSound);
    const engine::Size size = overlay_->getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    auto* layer = engine::LayerColor::create(kBannerColor, size.width, size.height);
    layer->setName(kBannerName);
    layer->setCascadeOpacityEnabled(true);
    layer->setOpacity(0);
    overlay_->addChild(layer);

    auto* burst = engine::Sprite::create(kBurstPicture);
    burst->setPosition(centre);
    layer->addChild(burst);
    auto* banner = engine::Sprite::create(suddenDeath ? kSuddenDeathPicture : kFinalTurnPicture);
    banner->setPosition(centre);
    layer->addChild(banner);

    const float handsY = centre.y - kHandsBelowBanner;
    for (const bool left : {true, false}) {
        auto* hand = engine::Sprite::create(left ? kLeftHandPicture : kRightHandPicture);
        const float restX = centre.x + (left ? -1 : 1) * banner->getContentSize().width / 3;
        hand->setPosition(restX + (left ? -1 : 1) * kHandsOffset * 2, handsY);
        hand->runAction(engine::Sequence::create(
            engine::DelayTime::create(kHandsDelay),
            engine::MoveTo::create(kHandsSlideTime, engine::Vec2(restX, handsY))));
        layer->addChild(hand);
    }

    auto* burstFrames = engine::Sprite::createWithSpriteFrameName(frameName(kBurstFrameFormat, 0));
    burstFrames->setPosition(centre);
    burstFrames->setVisible(false);
    burstFrames->runAction(engine::Sequence::create(
        engine::DelayTime::create(kBurstAnimationDelay), engine::Show::create(),
        engine::Animate::create(
            frameAnimation(kBurstFrameFormat, 0, kBurstFrames - 1, kBurstFrameTime))));
    layer->addChild(burstFrames);

    const char* titleFormat = suddenDeath ? kSuddenDeathTitleFormat : kFinalTurnTitleFormat;
    const int first = suddenDeath ? kSuddenDeathTitleFirst : kFinalTurnTitleFirst;
    const int last = suddenDeath ? kSuddenDeathTitleLast : kFinalTurnTitleLast;
    auto* title = engine::Sprite::createWithSpriteFrameName(frameName(titleFormat, first));
    title->setPosition(centre.x, centre.y + kTitleAboveBanner);
    title->runAction(engine::Sequence::create(
        engine::DelayTime::create(kTitleDelay),
        engine::Animate::create(frameAnimation(titleFormat, first, last, kTitleFrameTime))));
    layer->addChild(title);

    layer->runAction(engine::Sequence::create(
        engine::FadeTo::create(kBannerFadeTime, 255), engine::CallFunc::create([burst, banner] {
            burst->runAction(engine::RepeatForever::create(
                engine::RotateBy::create(kBurstTurnTime, kBurstTurn)));
            banner->runAction(
                engine::Sequence::create(engine::ScaleTo::create(kBannerPopTime, kBannerPopScale),
                                         engine::ScaleTo::create(kBannerDipTime, kBannerDipScale),
                                         engine::ScaleTo::create(kBannerSettleTime, 1.0f)));
        }),
        engine::DelayTime::create(kBannerLife), engine::RemoveSelf::create()));
}

void GameScene::onEnter() {
    VLayer::onEnter();
    if (online_ && !disguisedBot_) {
        schedule([this](float) { ping(); }, kPingInterval, kPingKey);
        VGame::MULTIPLAYER_ON = true;
    }
}

void GameScene::onExit() {
    VLayer::onExit();
    if (online_ && !disguisedBot_) {
        unschedule(kPingKey);
        VGame::MULTIPLAYER_ON = false;
    }
}

void GameScene::ping() {
    if (opponentVersion_ > 1) return;
    if (pingsReceived_ <= 0 || pingsSent_ - pingsReceived_ < kPingDrift) {
        ++pingsSent_;
        send(kPingMessage);
        return;
    }
    unschedule(kPingKey);
    send(kPingMismatchMessage);
    closeConnection();
    opponentLeft();
    PCTrackEvent(kDisconnectReport, kOwnMismatchBody);
}

void GameScene::sendTypingNotice() {
    send(kTypingMessage);
}

void GameScene::sendWordMessage(const std::string& text, int points) {
    send("{\"an\":\"fw\",\"w\":" + JsonText::quoted(text) + ", \"pt\" : " + std::to_string(points) +
         "}");
}

void GameScene::trackWordPlayed(const std::string& word) const {
    PCTrackEventDDNA("multiplayerWordPlayed",
                     "{\"wordPlayed\":" + JsonText::quoted(word) +
                         ",\"wordLength\":" + std::to_string(word.size()) +
                         ",\"wordPlayedLastLetter\":" + JsonText::quoted(lastLetterOf(word)) + "}");
}

void GameScene::onInGameMessage() {
    const std::string text = links().getLastInGameMessage ? links().getLastInGameMessage() : "";
    rapidjson::Document message;
    message.Parse(text.c_str(), text.size());
    if (message.HasParseError() || !message.IsObject()) return;
    const auto kind = message.FindMember("an");
    if (kind == message.MemberEnd() || !kind->value.IsString()) return;
    const std::string an = kind->value.GetString();
    if (an == kKindTyping) {
        keyboard_->showOpponentTypingAnimation(true);
    } else if (an == kKindWord) {
        const auto word = message.FindMember("w");
        if (word == message.MemberEnd() || !word->value.IsString()) return;
        const auto points = message.FindMember("pt");
        const int pt =
            points != message.MemberEnd() && points->value.IsInt() ? points->value.GetInt() : 0;
        onRelayedWord(std::string(word->value.GetString(), word->value.GetStringLength()), pt);
    } else if (an == kKindPing) {
        pingsSent_ = 1;
        pingsReceived_ = 1;
    } else if (an == kKindPingMismatch) {
        closeConnection();
        PCTrackEvent(kDisconnectReport, kPeerMismatchBody);
        opponentLeft();
    } else if (an == kKindEmoji) {
        const auto emoji = message.FindMember("emoji");
        if (emoji != message.MemberEnd() && emoji->value.IsString()) {
            opponentAvatar_->showEmotion(emoji->value.GetString());
        }
    }
}

void GameScene::onRelayedWord(const std::string& word, int points) {
    // A peer's entry counts once per turn of the opponent, and only as something its keyboard
    // could have produced: letters, starting where the chain says, scored as their length plus
    // the new-word bonus at most.
    if (!awaitingOpponentEntry_ || matchOver_ || resultScheduled_) return;
    if (word.size() > kMaxRelayedLetters || !isLetters(word)) return;
    const bool plainChain = !randomStart_ && !playerStrictEnds_ && !opponentStrictEnds_ &&
                            playerStartEntries_.empty() && opponentStartEntries_.empty();
    if (plainChain && !word.empty() && !currentWord_.empty() &&
        word.front() != currentWord_.back()) {
        return;
    }
    // A missing "pt" reads as 0, which peers have always been able to send; anything else but
    // the word's length or its length with the bonus is taken as the length.
    const int length = static_cast<int>(word.size());
    int checked = 0;
    if (length >= kMinWordLetters) {
        checked = points == 0 || points == length + kNewWordBonus ? points : length;
    }
    awaitingOpponentEntry_ = false;
    onPlayerEnterWord(word, checked, false);
    // An entry of no letters leaves nothing to start from; the player gets a new start.
    if (currentWord_.empty()) setRandomStartWord(true);
    keyboard_->hideOpponentTypingAnimation();
}

void GameScene::quit() {
    if (resultScheduled_) return;
    if (links().getGameType && links().getGameType() == kQuickMatch) {
        PCTrackEvent("Quit Quick Match", "");
    }
    closeConnection();
    matchOver_ = true;
    endWith(-2, opponentTarget_, kQuitResultDelay);
    const char* kind = disguisedBot_                                ? "Bot"
                       : game_->getUserType(map_.opponentId()) == 1 ? "FB User"
                                                                    : "Guest User";
    PCTrackEvent("Multiplayer Quit", JsonText::object({{"opponent", kind}}).c_str());
}

void GameScene::connectionClosed() {
    if (resultScheduled_) return;
    matchOver_ = true;
    endWith(-1, opponentTarget_, kClosedResultDelay);
}

void GameScene::opponentLeft() {
    if (resultScheduled_) return;
    matchOver_ = true;
    endWith(playerTarget_, 0, kClosedResultDelay);
}
