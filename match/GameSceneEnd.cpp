// The match screen's end rules, the hand-over to the results screen and online play.
#include <cstdio>
#include <optional>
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
#include "match/LastChanceDialog.h"
#include "match/PeerMessage.h"
#include "match/VKeyboard.h"
#include "multiplayer/MultiplayerEngine.h"
#include "progression/GameCompletedScene.h"

namespace {

constexpr const char* kGameEndSoundKey = "game-end-sound";
constexpr const char* kGameEndSound = "sounds/GSpar_GameEnd.mp3";
constexpr const char* kResultKey = "show-game-completed-scene";
constexpr const char* kFakeTyping1Key = "fake-typing1";
constexpr const char* kFakeTyping2Key = "fake-typing2";
constexpr const char* kPingKey = "ping";

// Seconds between the decision that the match is over and the start of the end animation.
// resultDelay() picks one by the reason of the end; kGameEndSoundDelay is apart from these and
// times the sound in afterEntry().
constexpr float kGameEndSoundDelay = 0.5f;
constexpr float kResultDelay = 0.4f;
constexpr float kEmptyTurnsResultDelay = 0.75f;
constexpr float kLastChanceDeclinedDelay = 0.1f;
constexpr float kQuitResultDelay = 0.04f;
constexpr float kClosedResultDelay = 0.1f;

// The end animation.
constexpr const char* kTransitionSound = "sounds/GSpar_GameEndTransition.mp3";
constexpr float kBubbleShrinkTime = 0.312f;
// The two delay windows don't overlap: the last player bubble starts to shrink at 0.12 s at the
// latest and the first opponent bubble at 0.144 s at the earliest, so the player's side clears
// first.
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
// First and last frame numbers, both played. 31 to 58 and, below, 23 to 50 are 28 frames each, so
// either title runs for about 0.93 s at 30 frames a second.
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
// A span is multiplied by a random fraction and added to its From value, so the first typing
// notice falls between 0.75 and 2.75 s. disguisedBotStep() adds the later waits on top of this
// one.
constexpr float kBotFirstTypingSpan = 2.0f;
constexpr float kBotSecondTypingAfter = 1.5f;
constexpr float kBotSecondTypingFrom = 1.25f;
constexpr float kBotSecondTypingSpan = 1.25f;
constexpr float kBotWordFrom = 1.0f;
constexpr float kBotWordSpan = 3.0f;

// Reports of online play.
constexpr const char* kDisconnectReport = "mp_disconnect";
constexpr const char* kOwnMismatchBody = "{\"event\":\"ping_flag1\"}";
constexpr const char* kPeerMismatchBody = "{\"event\":\"ping_flag2\"}";
constexpr int kQuickMatch = 2;

float uniform(float from, float to) {
    return from + (to - from) * engine::random01();
}

// Fills a frame number into a format. The number isn't padded: 7 gives "Burst/Burst_0007.png" but
// 10 gives "Burst/Burst_00010.png", so the frame names must follow that pattern.
std::string frameName(const char* format, int number) {
    char name[128];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

// Builds an animation from consecutively numbered frames, with both ends included and delay as the
// seconds per frame. The burst's 0 to 13 makes 14 frames of 0.035 s, 0.49 s in all.
engine::Animation* frameAnimation(const char* format, int first, int last, float delay) {
    std::vector<engine::SpriteFrame*> frames;
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (int number = first; number <= last; ++number) {
        frames.push_back(cache->getSpriteFrameByName(frameName(format, number)));
    }
    return engine::Animation::create(frames, delay);
}

// The letter the next word has to chain from, as a string of one char. The empty case needs its
// own answer, because size() - 1 would wrap round and substr would throw.
std::string lastLetterOf(const std::string& word) {
    return word.empty() ? std::string() : word.substr(word.size() - 1);
}

// Maps the reason of an end to the wait before the end animation. A quit goes on almost at once
// (0.04 s), while an end by empty turns waits longest (0.75 s). The switch has no default, so a
// compiler can warn when a new reason is added; until it gets its own case it would take
// kResultDelay.
float resultDelay(MatchRules::EndReason reason) {
    switch (reason) {
        case MatchRules::EndReason::kEmptyTurns:
            return kEmptyTurnsResultDelay;
        case MatchRules::EndReason::kLastChanceDeclined:
            return kLastChanceDeclinedDelay;
        case MatchRules::EndReason::kQuit:
            return kQuitResultDelay;
        case MatchRules::EndReason::kClosed:
        case MatchRules::EndReason::kLeft:
            return kClosedResultDelay;
        case MatchRules::EndReason::kNone:
        case MatchRules::EndReason::kRule:
            break;
    }
    return kResultDelay;
}

void send(const std::string& message) {
    MultiplayerEngine::getInstance()->sendInGameMessage(message);
}

void closeConnection() {
    MultiplayerEngine::getInstance()->close(false);
}

}  // namespace

// Asks the rules about the entry just made. False means that the match has ended and the results
// are already scheduled, so the caller must not carry on with the turn.
bool GameScene::afterEntry(bool isPlayer) {
    const MatchRules::Step step = rules_.afterEntry(isPlayer);
    if (step.verdict == MatchRules::Verdict::kEnd) {
        endBy(step);
        return false;
    }
    // Reached only when the match goes on: the sound announces that the end is near, and an entry
    // that ends the match returns above without it.
    if (rules_.endInSight()) {
        scheduleOnce([this](float) { game_->playSound(kGameEndSound); }, kGameEndSoundDelay,
                     kGameEndSoundKey);
    }
    return true;
}

// Hands the turn over after the rules have judged it. An end returns without passing the turn;
// every other verdict may show something first and then reaches passTurn() in the same call, so
// neither a banner nor the last-chance dialog delays the hand-over.
void GameScene::sideSwitching() {
    // A side switch may still arrive after the end is decided, during the wait for the results.
    // Without this check it would start a new turn in a finished match.
    if (matchOver_ || resultScheduled_) return;
    const MatchRules::Step step = rules_.handOver();
    switch (step.verdict) {
        case MatchRules::Verdict::kEnd:
            endBy(step);
            return;
        case MatchRules::Verdict::kFinalTurn:
            showSuddenDeathAnim(false);
            break;
        case MatchRules::Verdict::kSuddenDeath:
            showSuddenDeathAnim(true);
            break;
        case MatchRules::Verdict::kLastChance:
            // Must be set before passTurn() below, which begins the turn whose timer is to be
            // held.
            holdNextTurnTimer_ = true;
            if (LastChanceDialog* dialog = LastChanceDialog::createDialog(overlay_)) {
                dialog->show();
            }
            break;
        case MatchRules::Verdict::kContinue:
            break;
    }
    passTurn();
}

// Starts the turn of the side named by playerTurnNext_, which is read here and not changed. The
// disguised bot has no peer to relay its words, so its typing and its word are scheduled here
// before the focus moves.
void GameScene::passTurn() {
    if (online_ && disguisedBot_ && !playerTurnNext_) disguisedBotStep();
    if (playerTurnNext_) {
        focusPlayer();
    } else {
        focusOpponent();
    }
}

// Imitates a person at the keyboard: one or two typing notices, then a word. Each wait builds on
// the one before, so the word can't come ahead of a notice. With every draw at 0.5 the first
// notice comes at 1.75 s, the second at 1.75 + 1.875 = 3.625 s and the word is requested with a
// delay of 3.625 + 1 + 1.5 = 6.125 s.
void GameScene::disguisedBotStep() {
    float wait = kBotFirstTypingFrom + kBotFirstTypingSpan * engine::random01();
    scheduleOnce([this](float) { keyboard_->showOpponentTypingAnimation(true); }, wait,
                 kFakeTyping1Key);
    // Only a slow start gets a second notice. A first draw of 0.25 gives 1.25 s, which is under
    // the limit, so the word follows 1 to 4 s after that single notice.
    if (wait > kBotSecondTypingAfter) {
        wait += kBotSecondTypingFrom + kBotSecondTypingSpan * engine::random01();
        scheduleOnce([this](float) { keyboard_->showOpponentTypingAnimation(true); }, wait,
                     kFakeTyping2Key);
    }
    requestWordAI(lastLetterOf(currentWord_),
                  wait + kBotWordFrom + kBotWordSpan * engine::random01());
}

void GameScene::endBy(const MatchRules::Step& step) {
    showGameCompletedScene(resultDelay(step.reason));
}

// Schedules the end of the screen. resultScheduled_ is set at once and not when the timer fires,
// because side switches, relayed words, quits and lost connections check it to stay out during the
// delay.
void GameScene::showGameCompletedScene(float delay) {
    resultScheduled_ = true;
    scheduleOnce([this](float) { evaluateEnd(); }, delay, kResultKey);
}

// Runs when the result timer fires, so the winner is read from the rules at that moment and not
// when the end was scheduled.
void GameScene::evaluateEnd() {
    animateToGameEndScreen(rules_.won());
}

// Clears the screen and then replaces it with the results. All actions start together; the bubbles
// are gone by 0.552 s and the keyboard by 0.504 s. The close button's fade carries the hand-over
// at 0.66 s, so changing kCloseFadeTime moves the scene change too.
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
    // The swell is relative to the node's present scale, so a node shown at 0.5 grows to 0.6 with
    // a swell of 1.2 and doesn't jump to a fixed size before it shrinks to nothing.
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
            // The side in front is the one whose panel is larger, as focusing scales the panels.
            // It is read at the hand-over, so the results scene gets the focus as it was last
            // shown; equal scales count as the opponent in front.
            const bool playerInFront = playerPanel_->getScale() > opponentPanel_->getScale();
            engine::Scene* results = GameCompletedScene::createScene(
                map_.values(), rules_.playerScore(), rules_.opponentScore(), won, playerInFront);
            // If the results scene can't be created, the running scene isn't replaced by a null
            // one.
            if (results) engine::Director::getInstance()->replaceScene(results);
        })));
}

// Shows the sudden-death banner when suddenDeath is true, else the final-turn one. Everything
// hangs on one layer that fades in for 0.4 s, stays for 4 s and then removes itself, so the
// pictures and their actions go with it and need no clean-up.
void GameScene::showSuddenDeathAnim(bool suddenDeath) {
    game_->playSound(suddenDeath ? kSuddenDeathSound : kFinalTurnSound);
    const engine::Size size = overlay_->getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    auto* layer = engine::LayerColor::create(kBannerColor, size.width, size.height);
    layer->setName(kBannerName);
    // Lets the children fade in with the layer. Without it the pictures would stand at full
    // opacity while the background is still transparent.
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
        // Each hand rests a third of the banner's width from the centre and starts 600 further
        // out. With the centre at 320 and a banner 600 wide, the left hand slides from -480 to 120
        // and the right one from 1120 to 520.
        const float restX = centre.x + (left ? -1 : 1) * banner->getContentSize().width / 3;
        hand->setPosition(restX + (left ? -1 : 1) * kHandsOffset * 2, handsY);
        hand->runAction(engine::Sequence::create(
            engine::DelayTime::create(kHandsDelay),
            engine::MoveTo::create(kHandsSlideTime, engine::Vec2(restX, handsY))));
        layer->addChild(hand);
    }

    auto* burstFrames = engine::Sprite::createWithSpriteFrameName(frameName(kBurstFrameFormat, 0));
    burstFrames->setPosition(centre);
    // Hidden until its animation starts at 2 s; otherwise its first frame would cover the banner
    // from the beginning.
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

    // The burst and the banner are children of the layer that runs this sequence, so the raw
    // pointers in the callback are still valid when the fade ends. The burst then turns by 50
    // degrees a second until the layer goes, and the banner pops and settles within 0.65 s.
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
    // onExit() tests the same condition, so the timer and the flag are undone by just the matches
    // that set them. Neither online_ nor disguisedBot_ may change while the screen is running.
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

// Runs every 2.5 s against a real opponent. pings_ compares the traffic and decides, given the
// opponent's version, whether to send a ping, do nothing or give the match up.
void GameScene::ping() {
    const PeerPings::Action action = pings_.step(rules_.settings().opponentVersion);
    if (action == PeerPings::Action::kNone) return;
    if (action == PeerPings::Action::kSendPing) {
        send(PeerMessage::pingText());
        return;
    }
    // The order matters: the timer stops first so that no further ping follows, and the mismatch
    // message has to go out before the connection it travels on is closed.
    unschedule(kPingKey);
    send(PeerMessage::pingMismatchText());
    closeConnection();
    opponentLeft();
    PCTrackEvent(kDisconnectReport, kOwnMismatchBody);
}

void GameScene::sendTypingNotice() {
    send(PeerMessage::typingText());
}

void GameScene::sendWordMessage(const std::string& text, int points) {
    send(PeerMessage::wordText(text, points));
}

// Builds the JSON by hand because wordLength is a number and stands without quotes. "CAT" reports
// a length of 3 and the last letter "T"; an empty word reports 0 and an empty string.
void GameScene::trackWordPlayed(const std::string& word) const {
    PCTrackEventDDNA("multiplayerWordPlayed",
                     "{\"wordPlayed\":" + JsonText::quoted(word) +
                         ",\"wordLength\":" + std::to_string(word.size()) +
                         ",\"wordPlayedLastLetter\":" + JsonText::quoted(lastLetterOf(word)) + "}");
}

// Sorts the peer's latest message by kind. A ping is only counted here and judged by the next
// ping() step. Messages that read as kNone are dropped.
void GameScene::onInGameMessage() {
    const PeerMessage message =
        PeerMessage::read(MultiplayerEngine::getInstance()->getLastInGameMessage());
    switch (message.kind()) {
        case PeerMessage::Kind::kTyping:
            keyboard_->showOpponentTypingAnimation(true);
            break;
        case PeerMessage::Kind::kWord:
            onRelayedWord(message);
            break;
        case PeerMessage::Kind::kPing:
            pings_.received();
            break;
        // The peer has found the mismatch and given up, so no message goes back. The report body
        // differs from the one in ping(), which tells the two directions apart.
        case PeerMessage::Kind::kPingMismatch:
            closeConnection();
            PCTrackEvent(kDisconnectReport, kPeerMismatchBody);
            opponentLeft();
            break;
        case PeerMessage::Kind::kEmoji:
            opponentAvatar_->showEmotion(message.emoji());
            break;
        case PeerMessage::Kind::kNone:
            break;
    }
}

// Takes a peer's word as the opponent's entry if it is due and passes the check. A refused message
// leaves awaitingOpponentEntry_ set, so a valid one can still follow in the same turn.
void GameScene::onRelayedWord(const PeerMessage& message) {
    // A peer's entry counts once per turn of the opponent.
    if (!awaitingOpponentEntry_ || matchOver_ || resultScheduled_) return;
    // True only if neither side has a special start or strict-ending rule and the start isn't
    // random. The check of the entry needs to know whether the word simply chains from the current
    // one.
    const bool plainChain = !randomStart_ && !playerStrictEnds_ && !opponentStrictEnds_ &&
                            playerStartEntries_.empty() && opponentStartEntries_.empty();
    // Has to come before onPlayerEnterWord(), while currentWord_ is still the word the peer was
    // answering.
    const std::optional<int> points = message.entryPoints(currentWord_, plainChain);
    if (!points) return;
    // Cleared before the entry is played, so a repeated message can't score twice in one turn.
    awaitingOpponentEntry_ = false;
    onPlayerEnterWord(message.word(), *points, false);
    // An entry of no letters leaves nothing to start from; the player gets a new start.
    if (currentWord_.empty()) setRandomStartWord(true);
    keyboard_->hideOpponentTypingAnimation();
}

// The player leaves an online match. The check at the top makes a second call do nothing, so the
// quit is neither reported nor scheduled twice.
void GameScene::quit() {
    if (resultScheduled_) return;
    // The online match's own map says which kind it is; the client's request type (a join of a
    // challenge is request 4) says the same of a quick match while connected, and nothing once
    // the connection has gone.
    if (map_.gameType() == kQuickMatch) {
        PCTrackEvent("Quit Quick Match", "");
    }
    closeConnection();
    matchOver_ = true;
    endBy(rules_.quit());
    // The bot is tested first, so its made-up opponent id is never looked up as a user type.
    const char* kind = disguisedBot_                                ? "Bot"
                       : game_->getUserType(map_.opponentId()) == 1 ? "FB User"
                                                                    : "Guest User";
    PCTrackEvent("Multiplayer Quit", JsonText::object({{"opponent", kind}}).c_str());
}

// This, quit() and opponentLeft() share one guard: whichever comes first decides the reason and
// the delay, and the later ones change nothing. That matters because a single break can be noticed
// in more than one way.
void GameScene::connectionClosed() {
    if (resultScheduled_) return;
    matchOver_ = true;
    endBy(rules_.connectionClosed());
}

// Called from both ping-mismatch paths. matchOver_ is set before the result is scheduled, so turns
// and relayed words stop at once.
void GameScene::opponentLeft() {
    if (resultScheduled_) return;
    matchOver_ = true;
    endBy(rules_.opponentLeft());
}
