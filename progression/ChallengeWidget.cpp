/*
 * Draws one daily challenge as a card and turns a tap on its GO button into the step that
 * challenge asks for. createWidget fixes the index, then initWidget reads the definition and the
 * completion and adds background, stamp, texts and button in that order, so later ones lie on top.
 * Nothing is read again when the card enters the screen. Touches are handled only between onEnter
 * and onExit, and a completed card has no button and so no listener. performAction answers with an
 * event, a platform call or, for a special match, a new scene.
 */
#include "progression/ChallengeWidget.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/MatchKeys.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animate.h"
#include "engine/ui/Animation.h"
#include "engine/ui/SkeletonNode.h"
#include "engine/ui/SpriteFrame.h"
#include "engine/ui/TextureCache.h"
#include "match/GameScene.h"
#include "match/MatchParameterMap.h"
#include "progression/RewardText.h"
#include "rapidjson/document.h"

namespace {

using ChallengeWidget = DailyChallenge::ChallengeWidget;

constexpr const char* kCommonFrame = "common.png";
// Out of 255, so a completed common card is drawn at about three quarters of full opacity.
constexpr std::uint8_t kCompletedCommonOpacity = 190;
constexpr const char* kLegendaryFrameFormat = "btn_dailyChallenge_pngSequence/btn_dailyChallenge_";
constexpr int kLegendaryFrames = 20;
// One run of the 20 frames takes 2 seconds, and 100 loops keep the card moving for 200 seconds.
constexpr float kLegendaryFrameDelay = 0.1f;
constexpr unsigned kLegendaryLoops = 100;
// The legendary frames are drawn at twice the card's size.
constexpr float kLegendaryFrameScale = 0.5f;
constexpr const char* kLegendaryCompleted = "legendary-completed.png";
constexpr const char* kRareSkeleton = "anim/rare/skeleton.json";
constexpr const char* kRareAtlas = "anim/rare/skeleton.atlas";
constexpr float kRareScale = 0.5f;
constexpr const char* kRareCompleted = "rare-completed.png";
constexpr const char* kAnimationName = "animation";
constexpr const char* kStampPicture = "challenge_completed.png";
constexpr const char* kGoPicture = "challenge_go.png";
constexpr const char* kIconFolder = "dailychallenges/";
constexpr float kIconScale = 0.55f;
constexpr const char* kRewardBarPicture = "reward_layout_small.png";
constexpr float kRewardSize = 22;
constexpr float kProgressSize = 22;
// What a special match carries for its computer opponent.
constexpr const char* kSinglePlayerRoom = "single_player";
constexpr const char* kComputerClientId = "ai";
constexpr const char* kOpponentParam = "action_param3";
constexpr const char* kAvatarPrefix = "icons/emoji";
constexpr const char* kAvatarSuffix = ".png";

// Places on the card, in its own space (687.5 by 197.5).
const engine::Vec2 kGoPosition(604, 36);
const engine::Vec2 kStampPosition(604, 72);
const engine::Vec2 kIconPosition(90, 98.75f);
// The title and the reward bar share the middle column, between the picture and the GO button.
const engine::Vec2 kTitlePosition(345, 132);
constexpr float kTitleWidth = 360;
const engine::Vec2 kRewardBarPosition(345, 40);
constexpr float kRewardBarScale = 0.9f;
const engine::Vec2 kProgressPosition(604, 150);

const engine::Color3B kBlack(0, 0, 0);
const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kCompletedTitle(139, 139, 143);

// The text colours that stay readable on one rarity's background. Common and legendary titles turn
// grey on completion, while the rare title stays white.
struct Look {
    engine::Color3B title;
    engine::Color3B completedTitle;
    engine::Color3B progress;
};
const Look kLegendaryLook{{75, 39, 0}, kCompletedTitle, {133, 58, 0}};
const Look kCommonLook{kBlack, kCompletedTitle, {110, 112, 139}};
const Look kRareLook{kWhite, kWhite, {63, 33, 92}};

// Every rarity but the two named ones looks rare.
const Look& lookOf(const std::string& rarity) {
    if (rarity == DailyChallenge::kLegendary) return kLegendaryLook;
    if (rarity == DailyChallenge::kCommon) return kCommonLook;
    return kRareLook;
}

// Each frame is a picture file of its own, numbered from 1, and goes through the texture cache, so
// several legendary cards can share the loaded textures.
engine::Animation* legendaryFrames() {
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 1; i <= kLegendaryFrames; ++i) {
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(
            kLegendaryFrameFormat + std::to_string(i) + ".png");
        frames.push_back(engine::SpriteFrame::create(texture, engine::Rect()));
    }
    return engine::Animation::create(frames, kLegendaryFrameDelay, kLegendaryLoops);
}

// The character number of a special challenge; 0 for a text that is not a whole number.
int characterOf(const std::string& text) {
    int number = 0;
    // from_chars stops at the first character that does not fit, so the end is compared too: "12"
    // gives 12, while "12a", an empty text and a number too large for int give 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() ? number : 0;
}

}  // namespace

// The caller gets an autoreleased card and must add it to a parent or retain it to keep it. A card
// whose init fails was not yet autoreleased, so it is deleted by hand.
ChallengeWidget* ChallengeWidget::createWidget(int index) {
    auto* card = new ChallengeWidget();
    if (!card->init()) {
        delete card;
        return nullptr;
    }
    // Must be set before initWidget, which looks up everything by this index.
    card->index_ = index;
    card->initWidget();
    card->autorelease();
    return card;
}

ChallengeWidget::~ChallengeWidget() = default;

void ChallengeWidget::initWidget() {
    const ChallengeDefinition definition = DailyChallenge::getDefinition(index_);
    const bool completed = DailyChallenge::isChallengeCompleted(index_);
    rarity_ = definition.rarity;
    action_ = definition.action;
    // Needs rarity_ set above, and runs before the other children are added so that the background
    // lies beneath them.
    addLook(completed);
    // Set after addLook so that the card measures kWidth by kHeight whatever picture it was given;
    // the positions of all children assume that space.
    setContentSize(engine::Size(kWidth, kHeight));
    if (completed) {
        engine::Sprite* stamp = engine::Sprite::createWithSpriteFrameName(kStampPicture);
        stamp->setName(kStampName);
        stamp->setPosition(kStampPosition);
        addChild(stamp);
    }
    addTexts();
    // Leaving goButton_ null on a completed card is what switches off its touch handling in
    // onEnter and onGoButton.
    if (!completed) {
        goButton_ = engine::Sprite::createWithSpriteFrameName(kGoPicture);
        goButton_->setName(kGoButtonName);
        // performAction reads the definition index back from this tag.
        goButton_->setTag(index_);
        goButton_->setPosition(kGoPosition);
        addChild(goButton_);
    }
}

// A common card shows its background on the card sprite itself; the others put it in a child named
// kLookName. Both branches for legendary come first, so any unknown rarity ends in the rare ones,
// matching lookOf.
void ChallengeWidget::addLook(bool completed) {
    const engine::Vec2 centre(kWidth / 2, kHeight / 2);
    engine::Sprite* look = nullptr;
    if (rarity_ == DailyChallenge::kCommon) {
        setSpriteFrame(kCommonFrame);
        // Fades the card's own sprite, as there is no separate background child to swap for a
        // completed picture.
        if (completed) setOpacity(kCompletedCommonOpacity);
        return;
    }
    if (rarity_ == DailyChallenge::kLegendary) {
        if (completed) {
            look = engine::Sprite::createWithSpriteFrameName(kLegendaryCompleted);
        } else {
            engine::Animation* animation = legendaryFrames();
            // The sprite starts on the first frame, so it already shows the right picture before
            // the animation takes its first step.
            look = engine::Sprite::createWithSpriteFrame(animation->getFrames().front().get());
            look->setScale(kLegendaryFrameScale);
            look->runAction(engine::Animate::create(animation));
        }
    } else if (completed) {
        look = engine::Sprite::createWithSpriteFrameName(kRareCompleted);
    } else {
        auto* skeleton =
            engine::SkeletonNode::createWithFile(kRareSkeleton, kRareAtlas, kRareScale);
        skeleton->setAnimation(0, kAnimationName, true);
        look = skeleton;
    }
    look->setName(kLookName);
    look->setPosition(centre);
    addChild(look);
}

void ChallengeWidget::addTexts() {
    const ChallengeDefinition definition = DailyChallenge::getDefinition(index_);
    const bool completed = DailyChallenge::isChallengeCompleted(index_);
    const Look& look = lookOf(rarity_);

    if (!definition.icon.empty()) {
        engine::Sprite* icon = engine::Sprite::create(kIconFolder + definition.icon);
        icon->setScale(kIconScale);
        icon->setPosition(kIconPosition);
        addChild(icon);
    }

    engine::Sprite* bar = engine::Sprite::createWithSpriteFrameName(kRewardBarPicture);
    bar->setPosition(kRewardBarPosition);
    bar->setScale(kRewardBarScale);
    addChild(bar);
    VLabel* reward = RewardText::create(definition.rewards, kRewardSize);
    reward->setName(kRewardName);
    const engine::Size barSize = bar->getContentSize();
    // Half of the unscaled size centres the text, because a child is placed in its parent's own
    // space. The bar's scale applies to the text as well: size 22 appears as 22 * 0.9 = 19.8.
    reward->setPosition(barSize.width / 2, barSize.height / 2);
    bar->addChild(reward);

    VLabel* title = VLabel::create(definition.title, definition.titleFontSize, true);
    title->setName(kTitleName);
    // Longer titles wrap instead of running under the picture or the GO button: centred at 345, a
    // full line spans 165 to 525.
    title->setMaxLineWidth(kTitleWidth);
    title->setColor(completed ? look.completedTitle : look.title);
    title->setPosition(kTitlePosition);
    addChild(title);

    // A task with target 0 is done by its first event, so a counter such as "0/0" would say
    // nothing. With target 5 and two counted events the card reads "2/5".
    if (definition.target > 0) {
        VLabel* progress = VLabel::create(std::to_string(DailyChallenge::getProgress(index_)) +
                                              "/" + std::to_string(definition.target),
                                          kProgressSize, false);
        progress->setName(kProgressName);
        progress->setColor(look.progress);
        progress->setPosition(kProgressPosition);
        addChild(progress);
    }
}

// Makes a new listener on each entry, since onExit drops the old one.
void ChallengeWidget::onEnter() {
    Sprite::onEnter();
    if (!goButton_) return;
    touchListener_ = engine::EventListenerTouchOneByOne::create();
    // Once this card claims a touch, listeners after it don't see it, so nothing beneath the GO
    // button reacts to the same tap.
    touchListener_->setSwallowTouches(true);
    // Claims only touches that begin on the button; a touch elsewhere on the card is refused and
    // stays available to other listeners.
    touchListener_->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        return onGoButton(touch->getLocation());
    };
    touchListener_->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        // The finger must also lift on the button, so sliding off it before letting go cancels the
        // tap.
        if (!onGoButton(touch->getLocation())) return;
        // The action may take the dialog, and this card with it, off the screen.
        const engine::RefPtr<ChallengeWidget> keep(this);
        VGame::getInstance()->playSound(DailyChallenge::kClickSound);
        performAction();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        touchListener_.get(), kTouchPriority, this);
}

// The listener's callbacks hold a plain pointer to this card, so it has to be unregistered before
// the card can go away. A completed card registered none and returns early.
void ChallengeWidget::onExit() {
    Sprite::onExit();
    if (!touchListener_) return;
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(
        touchListener_.get());
    touchListener_ = nullptr;
}

bool ChallengeWidget::onGoButton(const engine::Vec2& worldPoint) const {
    // The button's bounding box is in the card's space, so the touch is converted from world
    // coordinates first. Testing the raw point would fail for a card that is not at the world's
    // origin.
    return goButton_ && goButton_->getBoundingBox().containsPoint(convertToNodeSpace(worldPoint));
}

// Requires the GO button, so it may run only from a tap on a card that is not completed. An action
// outside the listed ones, including the empty one of a damaged definition, does nothing after the
// click sound.
void ChallengeWidget::performAction() {
    VGame* game = VGame::getInstance();
    const int index = goButton_->getTag();
    const std::string action = DailyChallenge::getDefinition(index).action;
    if (action == DailyChallenge::kLogin) {
        PCConnectFacebook(true);
    } else if (action == DailyChallenge::kInvite) {
        PCInviteFriends();
        PCTrackEvent(kInviteReport, "");
    } else if (action == DailyChallenge::kStartsWith || action == DailyChallenge::kEndsWith ||
               action == DailyChallenge::kPlayNewWords) {
        // These tasks are met by finding words in play, so the tap only asks the dialog to get out
        // of the way.
        game->sendCustomEvent(events::EVENT_HIDE_DIALOG);
    } else if (action == DailyChallenge::kSpecialJson) {
        startSpecialMatch(index);
    } else if (action == DailyChallenge::kWinMultiplayer ||
               action == DailyChallenge::kWinMultiplayerRow ||
               action == DailyChallenge::kCompleteMultiplayer) {
        // The dialog is asked to hide before the multiplayer scene is requested; keep this order.
        game->sendCustomEvent(events::EVENT_HIDE_DIALOG);
        game->sendCustomEvent(events::EVENT_START_MP_SCENE);
    }
}

// Describes the computer opponent in the same parameter map that matches use. It reads the raw
// JSON besides the definition, because ChallengeDefinition has no member for "action_param3",
// where the opponent's name, xp and rules are kept. A missing or mistyped name or xp becomes the
// empty text or 0, so the map has these entries in every case.
engine::ValueMap ChallengeWidget::specialMatchMap(int index) {
    const ChallengeDefinition definition = DailyChallenge::getDefinition(index);
    const rapidjson::Value* json = DailyChallenge::getDefinitionJSON(index);
    const rapidjson::Value* opponent = nullptr;
    // Both the entry and its opponent must be objects: FindMember may be called on nothing else.
    if (json && json->IsObject()) {
        const auto found = json->FindMember(kOpponentParam);
        if (found != json->MemberEnd() && found->value.IsObject()) opponent = &found->value;
    }
    std::string name;
    int xp = 0;
    if (opponent) {
        const auto foundName = opponent->FindMember("name");
        if (foundName != opponent->MemberEnd() && foundName->value.IsString()) {
            name = foundName->value.GetString();
        }
        const auto foundXp = opponent->FindMember("xp");
        if (foundXp != opponent->MemberEnd() && foundXp->value.IsInt()) {
            xp = foundXp->value.GetInt();
        }
    }

    engine::ValueMap map;
    map[matchkeys::GAME_TYPE] = engine::Value(MatchParameterMap::kSinglePlayer);
    map[matchkeys::GAME_ROOM_ID] = engine::Value(kSinglePlayerRoom);
    map[matchkeys::GAME_CREATOR] = engine::Value(false);
    map[matchkeys::GAME_OPPONENT_CLIENT_ID] = engine::Value(kComputerClientId);
    map[matchkeys::GAME_OPPONENT_ID] = engine::Value("");
    map[matchkeys::GAME_OPPONENT_ICON] = engine::Value(0);
    map[matchkeys::GAME_OPPONENT_NAME] = engine::Value(name);
    map[matchkeys::GAME_OPPONENT_XP] = engine::Value(xp);
    map[matchkeys::GAME_SPECIAL_JSON_IDX] = engine::Value(index);
    // One text picks both picture and character: "12" gives "icons/emoji12.png" here and 12 for
    // the character below.
    map[matchkeys::GAME_OPPONENT_AVATAR] =
        engine::Value(kAvatarPrefix + definition.text + kAvatarSuffix);
    map[matchkeys::GAME_CHARACTER] = engine::Value(characterOf(definition.text));
    // Called once the map is filled, so whatever it writes is laid over the entries above. Without
    // an opponent object no rules are copied.
    if (opponent) VGame::copyRulesFromJSONToValueMap(*opponent, map);
    return map;
}

void ChallengeWidget::startSpecialMatch(int index) {
    // If no scene could be made, the current one stays and the tap has no further effect.
    if (engine::Scene* match = GameScene::createScene(specialMatchMap(index))) {
        engine::Director::getInstance()->replaceScene(match, kFadeSeconds);
    }
}
