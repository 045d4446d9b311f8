// How the player leaves the results screen: the positive button in each of its states, the back
// route, the emoji and the video offer, and the rematch handshake with the other device.
#include <string>

#include "bridge/PlatformBridge.h"
#include "core/Avatar.h"
#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/MatchKeys.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Sprite.h"
#include "frontend/HomeScene.h"
#include "match/GameScene.h"
#include "multiplayer/MultiPlayerMatchingScene.h"
#include "multiplayer/MultiPlayerStageScene.h"
#include "multiplayer/MultiplayerEngine.h"
#include "progression/CurrentLivesDialog.h"
#include "progression/GameCompletedLayout.h"
#include "progression/GameCompletedScene.h"
#include "progression/OutOfLivesDialog.h"
#include "progression/ResultsMessage.h"
#include "progression/SinglePlayerScene.h"
#include "progression/StoryScene.h"

namespace layout = gamecompletedlayout;

namespace {

constexpr const char* kBackToLobby = "BackToLobby";
constexpr const char* kLobbyAd = "BACK_TO_LOBBY";
constexpr const char* kVideoTrigger = "FREE_AUTOCOMPLETE";
constexpr const char* kVideoPlacement = "VIDEO_FOR_AUTOCOMPLETE";
constexpr const char* kVideoReport = "Watched Video - Single Player";
// The hearts' area opens the lives dialog only when a life is missing.
constexpr int kMostLivesForDialog = VGame::kLifeSlots - 1;

// What a rematch keeps of the finished match; everything else, every rule included, goes.
constexpr const char* kRematchKeys[] = {
    matchkeys::GAME_TYPE,           matchkeys::GAME_ROOM_ID,
    matchkeys::GAME_CREATOR,        matchkeys::GAME_OPPONENT_CLIENT_ID,
    matchkeys::GAME_OPPONENT_ID,    matchkeys::GAME_OPPONENT_NAME,
    matchkeys::GAME_OPPONENT_XP,    matchkeys::GAME_OPPONENT_ICON,
    matchkeys::GAME_OPPONENT_MP_VER};

// A scene that could not be created arrives as nullptr, and the player then stays on the results
// screen.
void leaveFor(engine::Scene* next) {
    if (next) {
        engine::Director::getInstance()->replaceScene(next, GameCompletedScene::kLeaveFadeTime);
    }
}

MultiplayerEngine* client() {
    return MultiplayerEngine::getInstance();
}

}  // namespace

const std::string& GameCompletedScene::getPositiveLabel() const {
    return positiveLabel_->getString();
}

const std::string& GameCompletedScene::getMessage() const {
    return message_->getString();
}

// Label and tag change together because the tag is the state that onClick() and
// onRematchRequested() act on; the label is only what the player sees.
void GameCompletedScene::setPositive(const char* label, int tag) {
    positiveLabel_->setString(label);
    positive_->setTag(tag);
}

void GameCompletedScene::setMessage(const std::string& text) {
    message_->setString(text);
}

void GameCompletedScene::onEnter() {
    VLayer::onEnter();
    // The connection may have ended before this screen was entered, so its state is checked here
    // and not left to a later event. Single-player results never ask the client.
    if (!online_ || client()->isConnected()) return;
    if (playerScore_ == kQuitOnline) {
        cannotContinue(kQuitMessage);
    } else if (playerScore_ == kEmptyTurnsOrDisconnected) {
        cannotContinue(kDisconnectedMessage);
    } else {
        // With no special score on the player's side, a missing connection is put down to the
        // opponent.
        cannotContinue(kOpponentLeftMessage);
    }
}

// Replaces whatever state the button was in, a waiting request or an offered Accept included, so
// that the lobby is the only way on from it.
void GameCompletedScene::cannotContinue(const char* message) {
    setMessage(message);
    setPositive(kLobbyLabel, kLobbyTag);
}

void GameCompletedScene::onClick(engine::Ref* ref) {
    auto* node = static_cast<engine::Node*>(ref);
    const int tag = node->getTag();
    if (tag == kTutorialOkTag) {
        // Tested before tutorialPending_, which would otherwise swallow the OK tap. A second tap
        // after the step has ended finds 0 and does nothing.
        if (tutorialStep_ != 0) endTutorialStep();
        return;
    }
    if (tutorialPending_) return;
    // Handled before the click sound, so an emoji tap does not play it.
    if (tag == kEmojiTag) {
        tapEmoji(node);
        return;
    }
    // The back route plays the click itself.
    if (tag == kContinueTag || tag == kBackTag) {
        onBackButtonPressed();
        return;
    }
    game_->playSound(layout::kClickSound);
    switch (tag) {
        case kRetryTag:
            retry();
            break;
        case kRematchTag:
            requestRematch();
            break;
        case kLobbyTag:
            backToLobby();
            break;
        case kAcceptTag:
            // The acceptance is sent before this side starts to leave; on the other device it
            // triggers onRematchAccepted(), which starts the rematch there.
            client()->sendInGameMessage(ResultsMessage::rematchAcceptedText());
            rematchMultiplayer();
            break;
        case kVideoTag:
            watchVideo(node);
            break;
        case kHeartsTag:
            if (game_->getNoOfLivesAvailable() <= kMostLivesForDialog) {
                if (auto* dialog = CurrentLivesDialog::createDialog(overlay_)) dialog->show();
            }
            break;
        // kWaitingTag and kUsedTag end up here: the tap clicks but does nothing, so a waiting
        // player cannot send a second request.
        default:
            break;
    }
}

// Lives are counted at the moment of the tap, not when the screen was built, so a life regained in
// the meantime is enough.
void GameCompletedScene::retry() {
    if (game_->getNoOfLivesAvailable() < 1) {
        if (auto* dialog = OutOfLivesDialog::createDialog(overlay_)) dialog->show();
        return;
    }
    // The same stage, special match and rules again.
    leaveFor(GameScene::createScene(map_.values()));
}

std::string GameCompletedScene::rematchReportBody() const {
    return "{\"cohortNumber\":" +
           std::to_string(
               engine::UserDefault::getInstance()->getIntegerForKey(keys::COHORT_NUMBER, 0)) +
           ",\"lifeBalance\":" + std::to_string(game_->getNoOfLivesAvailable()) + "}";
}

void GameCompletedScene::requestRematch() {
    client()->sendInGameMessage(ResultsMessage::requestRematchText());
    setMessage(kWaitingMessage);
    // kWaitingTag also records that this side has asked; onRematchRequested() looks for it to
    // recognise requests that crossed.
    setPositive(kWaitingLabel, kWaitingTag);
    PCTrackEventDDNA("rematch", rematchReportBody());
}

void GameCompletedScene::backToLobby() {
    // The connection is already gone when the button leads here.
    leaveFor(MultiPlayerStageScene::createScene(false));
    PCEngagementWithDecisionPoint(kBackToLobby, "");
    PCTrackEventDDNA("backToLobby", rematchReportBody());
    PCShowFullscreenAd(kLobbyAd, kLobbyAd);
}

void GameCompletedScene::watchVideo(engine::Node* button) {
    PCWatchRewardVideo(kVideoTrigger, kVideoPlacement);
    // An offer can be used once: the button is hidden, and its new tag has no case in onClick().
    button->setVisible(false);
    button->setTag(kUsedTag);
    PCTrackEvent(kVideoReport, button->getName() == kFirstOfferName ? "{\"value\":\"More Text\"}"
                                                                    : "{\"value\":\"Less Text\"}");
}

void GameCompletedScene::tapEmoji(engine::Node* emoji) {
    // The jump is in screen points, whatever the row's scale.
    const float parentScale = emoji->getParent() ? emoji->getParent()->getScale() : 1.0f;
    // Moves are measured in the parent's coordinates, so a row scaled to 0.5 needs twice the
    // height for the same jump. A scale of 0 or less counts as 1, which avoids dividing by zero.
    const float height = layout::kEmojiJumpHeight / (parentScale > 0 ? parentScale : 1.0f);
    // Equal moves up and down bring the emoji back to where it started.
    emoji->runAction(engine::Sequence::create(
        engine::MoveBy::create(layout::kEmojiJumpTime, engine::Vec2(0, height)),
        engine::MoveBy::create(layout::kEmojiJumpTime, engine::Vec2(0, -height))));
    // The node's name is the emotion's identifier, both for the own avatar and in the message to
    // the other device.
    playerAvatar_->showEmotion(emoji->getName());
    if (online_) client()->sendInGameMessage(ResultsMessage::emojiText(emoji->getName()));
}

// Does not look at tutorialPending_, which is why the back key works during a tutorial while the
// on-screen back button is stopped in onClick().
void GameCompletedScene::onBackButtonPressed() {
    game_->playSound(layout::kClickSound);
    engine::Scene* next = nullptr;
    if (!online_ && !map_.specialChallengeIndex()) {
        // Goes by the stage number alone, so a lost or replayed last stage also leads to the story
        // list, then with kNoCompletedStory (-1) as the completed story.
        next = map_.stage() == VGame::kStagesPerStory
                   ? SinglePlayerScene::createScene(false, completedStory_)
                   : StoryScene::createScene(map_.character(), map_.opponentName());
    } else {
        // Closing without the closed event: nobody is left to answer it. After a special match
        // there is no connection to close.
        client()->close(false);
        if (online_) {
            PCEngagementWithDecisionPoint(kBackToLobby, "");
            next = MultiPlayerStageScene::createScene(false);
        } else {
            next = HomeScene::createScene();
        }
    }
    leaveFor(next);
}

void GameCompletedScene::resetGameRules() {
    engine::ValueMap rematch;
    for (const char* key : kRematchKeys) {
        const auto found = map_.values().find(key);
        // A key missing from the finished match is still written, with an empty value, so the new
        // map has the same set of keys each time.
        rematch[key] = found != map_.values().end() ? found->second : engine::Value();
    }
    rematch[matchkeys::GAME_REMATCH] = engine::Value(true);
    // Replaces the client's whole map instead of merging into it; merging would let the old
    // match's rules survive into the rematch.
    client()->getMatchParameterMap() = std::move(rematch);
}

void GameCompletedScene::rematchMultiplayer() {
    // A second request or acceptance arriving during the fade must not start a second rematch
    // over the first one's map.
    if (rematchStarted_) return;
    // Set before the map and the scene are prepared. The map comes first because
    // createSceneForReMatch() takes no arguments and the client's map is what carries the opponent
    // and room over.
    rematchStarted_ = true;
    resetGameRules();
    leaveFor(MultiPlayerMatchingScene::createSceneForReMatch());
}

// The connection events matter only to online results; after a single-player match they must not
// turn the button into Back to Lobby.
void GameCompletedScene::onNewCustomEvent(std::string name) {
    if (!online_) return;
    if (name == events::EVENT_MP_NEW_IN_GAME_MESSAGE) {
        onInGameMessage();
    } else if (name == events::EVENT_MP_OPPONENT_LEFT) {
        cannotContinue(kOpponentLeftMessage);
    } else if (name == events::EVENT_MP_ON_CLOSED) {
        cannotContinue(kDisconnectedMessage);
    }
}

void GameCompletedScene::onInGameMessage() {
    const ResultsMessage message = ResultsMessage::read(client()->getLastInGameMessage());
    switch (message.kind()) {
        case ResultsMessage::Kind::kEmoji:
            opponentAvatar_->showEmotion(message.emoji());
            break;
        case ResultsMessage::Kind::kRequestRematch:
            onRematchRequested();
            break;
        case ResultsMessage::Kind::kRematchAccepted:
            onRematchAccepted();
            break;
        // Malformed messages end here and leave the button and the message line unchanged.
        case ResultsMessage::Kind::kNone:
            break;
    }
}

void GameCompletedScene::onRematchRequested() {
    // Both asked at about the same time: neither waits for the other's acceptance.
    if (positive_->getTag() == kWaitingTag) {
        rematchMultiplayer();
        return;
    }
    // The constant begins with a space, so the opponent's name can be put directly in front of it.
    setMessage(opponentName_->getString() + kRequestedMessage);
    setPositive(kAcceptLabel, kAcceptTag);
}

void GameCompletedScene::onRematchAccepted() {
    setMessage(kAcceptedMessage);
    // The button shows the waiting dots, but kUsedTag has no case in onClick(), so taps during the
    // fade start nothing.
    setPositive(kWaitingLabel, kUsedTag);
    rematchMultiplayer();
}
