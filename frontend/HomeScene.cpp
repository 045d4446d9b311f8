#include "frontend/HomeScene.h"

#include <string>
#include <vector>

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/LayerScene.h"
#include "core/ScreenSetup.h"
#include "core/VDialog.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/SkeletonNode.h"
#include "engine/ui/Sprite.h"
#include "frontend/DictScene.h"
#include "frontend/FeedbackDialog.h"
#include "frontend/SettingsDialog.h"
#include "frontend/StatsScene.h"
#include "multiplayer/MultiPlayerStageScene.h"
#include "progression/ChallengeCompletedDialog.h"
#include "progression/DailyChallenge.h"
#include "progression/SinglePlayerScene.h"
#include "social/LoginDialog.h"

namespace {

constexpr int kGuest = 0;
constexpr float kScreenWidth = 800;
constexpr float kHalfWidth = 400;

const ScreenSetup::ByScreenType<float> kLogoY = {1220, 1080, 950, 900, 800};
const ScreenSetup::ByScreenType<float> kCharacterY = {750, 640, 570, 540, 480};
const ScreenSetup::ByScreenType<float> kButtonRowY = {120, 80, 80, 80, 80};

const engine::Color4B kBackground(45, 48, 71, 255);
const engine::Color4B kStoryHalfColor(232, 72, 85, 255);

constexpr const char* kClickSound = "sounds/GSpar_Click.mp3";
constexpr const char* kToStorySound = "sounds/GSpar_TransitionToSinglePlayer.mp3";
constexpr const char* kToMultiplayerSound = "sounds/GSpar_TransitionToMultiplayer.mp3";

constexpr const char* kAnimation = "animation";
constexpr float kSkeletonScale = 0.5f;
constexpr const char* kDailyChallengeSkeleton = "anim/daily_challenge_button/skeleton.json";
constexpr const char* kDailyChallengeAtlas = "anim/daily_challenge_button/skeleton.atlas";
const engine::Vec2 kDailyChallengeInset(110, 110);
constexpr const char* kStorySkeleton = "anim/home1/skeleton.json";
constexpr const char* kStoryAtlas = "anim/home1/skeleton.atlas";
constexpr const char* kMultiplayerSkeleton = "anim/home2/skeleton.json";
constexpr const char* kMultiplayerAtlas = "anim/home2/skeleton.atlas";
constexpr float kStoryX = 200;
constexpr float kMultiplayerX = 600;
constexpr float kCharacterLabelSize = 55;
constexpr float kCharacterLabelBelow = 120;
constexpr float kCharacterBoxWidth = 380;
constexpr float kCharacterBoxHeightShare = 0.46f;

constexpr const char* kFeedbackPicture = "feedback-button.png";
const engine::Vec2 kFeedbackFromTopRight(60, 60);
constexpr const char* kLogoPicture = "logo.png";
constexpr float kLogoX = 406;

constexpr const char* kDictPicture = "dict_button.png";
constexpr float kDictScale = 1.1f;
constexpr const char* kNewBadgePicture = "new-badge.png";
constexpr const char* kStatsPicture = "stats.png";
constexpr const char* kSettingsPicture = "settings.png";
constexpr float kRowButtonScale = 0.85f;
constexpr float kDictX = 200;
constexpr float kStatsX = 400;
constexpr float kSettingsX = 600;
constexpr const char* kBrainPowerBadgePicture = "stat-badge.png";
constexpr float kBrainPowerAbove = 47;
constexpr float kBrainPowerSize = 20;
constexpr std::size_t kBrainPowerMaxChars = 5;
constexpr std::size_t kBrainPowerShownChars = 4;

// The first-run tutorial.
constexpr std::uint8_t kTutorialDimming = 210;
constexpr const char* kFirstRunPicture = "tutorial/home1.png";
constexpr float kFirstRunPictureAbove = 400;
constexpr const char* kFirstRunArrow = "tutorial/arrow1.png";
constexpr float kFirstRunArrowX = 200;
constexpr float kFirstRunArrowAbove = 170;
constexpr float kArrowStroke = 20;
constexpr float kArrowSeconds = 0.5f;

// The daily-reward tutorial.
constexpr float kSpotlightSide = 300;
constexpr float kSpotlightTurn = 45;
constexpr const char* kDailyRewardPicture = "tutorial/new3.png";
constexpr const char* kDailyRewardArrow = "tutorial/top_left_arrow.png";
constexpr float kDailyRewardArrowInset = 200;
constexpr const char* kOkPicture = "tutorial/ok.png";
constexpr float kOkBelowPicture = 80;

// Keyed one-shots.
constexpr const char* kShowDailyChallengeKey = "show-daily-challenge";
constexpr const char* kCheckCompletedKey = "check-completed-challenge";
constexpr const char* kShowMultiplayerKey = "show-mp-scene";
constexpr const char* kShowDailyChallengesKey = "show-daily-challenges";

// One row of the transition table: the node, when it starts and how long it takes, in time units;
// a zero move shrinks the node to nothing instead.
struct TransitionStep {
    engine::Node* node;
    float delay;
    float duration;
    engine::Vec2 move;
};

const engine::Vec2 kShrink(0, 0);
const engine::Vec2 kDailyChallengeMove(-140, 140);
const engine::Vec2 kStoryHalfMove(-440, 0);

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

engine::Director* director() {
    return engine::Director::getInstance();
}

float tutorialScale() {
    return director()->getContentScaleFactor() / 2;
}

// A node that moves by stroke and back, forever.
void swing(engine::Node* node, const engine::Vec2& stroke) {
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveBy::create(kArrowSeconds, stroke),
                                 engine::MoveBy::create(kArrowSeconds, stroke * -1.0f))));
}

engine::Sprite* frameAt(const char* frame, float x, float y, float scale) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    sprite->setPosition(x, y);
    sprite->setScale(scale);
    return sprite;
}

std::string brainPowerText(int brainPower) {
    const std::string text = std::to_string(brainPower);
    return text.size() <= kBrainPowerMaxChars ? text
                                              : text.substr(0, kBrainPowerShownChars) + "...";
}

}  // namespace

bool HomeScene::s_ShowDailyChallengeDialog = false;
bool HomeScene::s_InvitationLookupDone = false;

engine::Scene* HomeScene::createScene() {
    auto* layer = new HomeScene();
    return sceneWithLayer(layer, layer->setUp());
}

bool HomeScene::setUp() {
    if (!init()) return false;
    characterY_ = ScreenSetup::byScreenType(kCharacterY, screenType_);
    settleAbandonedMatches();
    handleTutorial();
    buildScreen();
    offerOnEntry();
    PCEngagementWithDecisionPoint("HomeScreen", "");
    if (!game_->pendingTutorial(TUTORIAL_SP_4) && game_->pendingTutorial(TUTORIAL_SP_5)) {
        blocked_ = true;
        setTouchEnabled(false);
        showDailyRewardTutorial();
    }
    return true;
}

void HomeScene::settleAbandonedMatches() {
    // Each flag goes to storage before the life is taken, so a crash in between cannot take the
    // life a second time on the next start.
    for (const bool multiplayer : {false, true}) {
        const char* flag = multiplayer ? keys::MP_STARTED : keys::SP_STARTED;
        if (!store()->getBoolForKey(flag, false)) continue;
        store()->setBoolForKey(flag, false);
        store()->flush();
        game_->lostALive();
        if (multiplayer) {
            auto& user = game_->getUserData();
            user[keys::USER_LOSSES] = engine::valueForKey(user, keys::USER_LOSSES).asInt() + 1;
            game_->saveUserData(false);
        }
    }
}

void HomeScene::handleTutorial() {
    if (!game_->pendingTutorial(TUTORIAL_SP_1) || game_->getCurrentLevelIndex() != 1) return;
    blocked_ = true;
    overlay_->setOpacity(kTutorialDimming);
    engine::Sprite* picture = engine::Sprite::create(kFirstRunPicture);
    picture->setName(kTutorialName);
    picture->setPosition(kHalfWidth, characterY_ + kFirstRunPictureAbove);
    picture->setScale(tutorialScale());
    overlay_->addChild(picture);
    engine::Sprite* arrow = engine::Sprite::create(kFirstRunArrow);
    arrow->setPosition(kFirstRunArrowX, characterY_ + kFirstRunArrowAbove);
    arrow->setScale(tutorialScale());
    overlay_->addChild(arrow);
    swing(arrow, engine::Vec2(0, -kArrowStroke));
}

void HomeScene::buildScreen() {
    addChild(engine::LayerColor::create(kBackground, kScreenWidth, visibleHeight_), -1);
    storyHalf_ = engine::LayerColor::create(kStoryHalfColor, kHalfWidth, visibleHeight_);
    storyHalf_->setName(kStoryHalfName);
    addChild(storyHalf_, -1);

    auto* dailyChallenge = engine::SkeletonNode::createWithFile(
        kDailyChallengeSkeleton, kDailyChallengeAtlas, kSkeletonScale);
    dailyChallenge->setAnimation(0, kAnimation, false);
    dailyChallenge->setPosition(kDailyChallengeInset.x, visibleHeight_ - kDailyChallengeInset.y);
    dailyChallenge->setTag(kDailyChallengeTag);
    addChild(dailyChallenge);
    buttons_.pushBack(dailyChallenge);
    dailyChallenge_ = dailyChallenge;

    feedback_ = frameAt(kFeedbackPicture, kScreenWidth - kFeedbackFromTopRight.x,
                        visibleHeight_ - kFeedbackFromTopRight.y, 1);
    feedback_->setTag(kFeedbackTag);
    addChild(feedback_);
    buttons_.pushBack(feedback_);

    logo_ = frameAt(kLogoPicture, kLogoX, ScreenSetup::byScreenType(kLogoY, screenType_), uiScale_);
    addChild(logo_);

    addButtonRow();

    // During the first-run tutorial the story character stands above the dimming.
    storyCharacter_ =
        addCharacter(kStorySkeleton, kStoryAtlas, "Story Mode", kStoryX, kStoryTag,
                     blocked_ ? static_cast<engine::Node*>(overlay_) : this, &storyLabel_);
    storyCharacter_->setName(kStoryCharacterName);
    multiplayerCharacter_ = addCharacter(kMultiplayerSkeleton, kMultiplayerAtlas, "Multiplayer",
                                         kMultiplayerX, kMultiplayerTag, this, &multiplayerLabel_);
    multiplayerCharacter_->setTag(kMultiplayerTag);
    buttons_.pushBack(multiplayerCharacter_);
}

engine::Node* HomeScene::addCharacter(const char* skeleton, const char* atlas, const char* label,
                                      float x, int tag, engine::Node* parent,
                                      engine::Node** labelNode) {
    auto* character = engine::SkeletonNode::createWithFile(skeleton, atlas, kSkeletonScale);
    character->setAnimation(0, kAnimation, true);
    character->setPosition(x, characterY_);
    parent->addChild(character);

    VLabel* text = VLabel::create(label, kCharacterLabelSize, true);
    text->setPosition(x, characterY_ - kCharacterLabelBelow);
    parent->addChild(text);
    *labelNode = text;

    engine::Node* box = engine::Node::create();
    box->setContentSize(
        engine::Size(kCharacterBoxWidth, visibleHeight_ * kCharacterBoxHeightShare));
    box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    box->setPosition(x, characterY_);
    box->setTag(tag);
    addChild(box);
    buttons_.pushBack(box);
    return character;
}

void HomeScene::addButtonRow() {
    const float y = ScreenSetup::byScreenType(kButtonRowY, screenType_);
    dict_ = frameAt(kDictPicture, kDictX, y, kDictScale);
    dict_->setTag(kDictTag);
    addChild(dict_);
    buttons_.pushBack(dict_);
    if (!store()->getBoolForKey(keys::DICT_OPENED, false)) {
        const engine::Size size = dict_->getContentSize();
        engine::Sprite* badge = frameAt(kNewBadgePicture, size.width, size.height, 1);
        badge->setName(kNewBadgeName);
        dict_->addChild(badge);
    }

    stats_ = frameAt(kStatsPicture, kStatsX, y, kRowButtonScale);
    stats_->setTag(kStatsTag);
    addChild(stats_);
    buttons_.pushBack(stats_);
    brainPower_ = frameAt(kBrainPowerBadgePicture, kStatsX, y + kBrainPowerAbove, kRowButtonScale);
    VLabel* brainPower = VLabel::create(
        brainPowerText(engine::valueForKey(game_->getUserData(), keys::USER_XP).asInt()),
        kBrainPowerSize, false);
    brainPower->setName(kBrainPowerName);
    const engine::Size badge = brainPower_->getContentSize();
    brainPower->setPosition(badge.width / 2, badge.height / 2);
    brainPower_->addChild(brainPower);
    addChild(brainPower_);

    settings_ = frameAt(kSettingsPicture, kSettingsX, y, kRowButtonScale);
    settings_->setTag(kSettingsTag);
    addChild(settings_);
    buttons_.pushBack(settings_);
}

void HomeScene::offerOnEntry() {
    bool invitationShown = false;
    if (!s_InvitationLookupDone) {
        s_InvitationLookupDone = true;
        invitationShown = checkPendingMPInvitations();
    }
    if (!invitationShown && !blocked_) {
        if (s_ShowDailyChallengeDialog) {
            scheduleOnce([this](float) { showDailyChallenges(); }, kDailyChallengeDelay,
                         kShowDailyChallengeKey);
        } else {
            showPendingCompletedChallenges();
        }
    }
    s_ShowDailyChallengeDialog = false;
}

void HomeScene::showDailyChallenges() {
    if (VDialog* dialog = DailyChallenge::createDialog(overlay_)) dialog->show();
}

void HomeScene::showPendingCompletedChallenges() {
    scheduleOnce(
        [this](float) {
            const int index = DailyChallenge::popPendingCompletedChallenge();
            if (index == -1) return;
            if (VDialog* dialog = ChallengeCompletedDialog::createDialog(overlay_, index)) {
                dialog->show();
            }
        },
        kCompletedChallengeDelay, kCheckCompletedKey);
}

void HomeScene::showDailyRewardTutorial() {
    auto* dimming = engine::LayerColor::create(engine::Color4B(0, 0, 0, kTutorialDimming),
                                               kScreenWidth, visibleHeight_);
    auto* stencil = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), kSpotlightSide,
                                               kSpotlightSide);
    stencil->setIgnoreAnchorPointForPosition(false);
    stencil->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    stencil->setRotation(kSpotlightTurn);
    stencil->setPosition(0, visibleHeight_);
    auto* spotlight = engine::ClippingNode::create(stencil);
    spotlight->setInverted(true);
    spotlight->setAlphaThreshold(0);
    spotlight->addChild(dimming);
    spotlight->setName(kTutorialName);
    overlay_->addChild(spotlight);

    engine::Sprite* picture = engine::Sprite::create(kDailyRewardPicture);
    picture->setPosition(kHalfWidth, visibleHeight_ / 2);
    picture->setScale(tutorialScale());
    overlay_->addChild(picture);
    engine::Sprite* arrow = engine::Sprite::create(kDailyRewardArrow);
    arrow->setPosition(kDailyRewardArrowInset, visibleHeight_ - kDailyRewardArrowInset);
    arrow->setScale(tutorialScale());
    overlay_->addChild(arrow);
    swing(arrow, engine::Vec2(-kArrowStroke, kArrowStroke));

    engine::Sprite* ok = engine::Sprite::create(kOkPicture);
    ok->setScale(tutorialScale());
    ok->setPosition(kHalfWidth, picture->getBoundingBox().getMinY() - kOkBelowPicture);
    ok->setTag(kTutorialOkTag);
    overlay_->addChild(ok);
    // The screen takes no touches while the tutorial is up, so the button listens for itself.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [ok](engine::Touch* touch, engine::Event*) {
        return ButtonList::contains(ok, touch->getLocation());
    };
    listener->onTouchEnded = [this, ok](engine::Touch* touch, engine::Event*) {
        if (ButtonList::contains(ok, touch->getLocation())) closeDailyRewardTutorial();
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, ok);
}

void HomeScene::closeDailyRewardTutorial() {
    game_->playSound(kClickSound);
    overlay_->removeAllChildrenWithCleanup(true);
    game_->setTutorialComplete(TUTORIAL_SP_5);
    setTouchEnabled(true);
    blocked_ = false;
}

void HomeScene::onClick(engine::Ref* ref) {
    const int tag = static_cast<engine::Node*>(ref)->getTag();
    if (blocked_ && tag != kStoryTag) return;
    switch (tag) {
        case kStoryTag:
            animateToSinglePlayer();
            break;
        case kMultiplayerTag:
            tapMultiplayer();
            break;
        case kStatsTag:
            tapStats();
            break;
        case kSettingsTag:
            if (VDialog* dialog = SettingsDialog::createDialog(overlay_)) dialog->show();
            break;
        case kFeedbackTag:
            if (VDialog* dialog = FeedbackDialog::createDialog(overlay_)) dialog->show();
            break;
        case kDailyChallengeTag:
            showDailyChallenges();
            break;
        case kDictTag:
            game_->playSound(kClickSound);
            director()->replaceScene(DictScene::createScene(), kFadeSeconds);
            break;
        default:
            break;
    }
}

void HomeScene::tapMultiplayer() {
    if (blocked_) return;
    if (game_->getUserType("") == kGuest) {
        if (VDialog* dialog = LoginDialog::createDialog(overlay_, true)) dialog->show();
        return;
    }
    animateToMultiplayer();
}

void HomeScene::tapStats() {
    if (game_->getUserType("") == kGuest) {
        if (VDialog* dialog = LoginDialog::createDialog(overlay_, false)) dialog->show();
        return;
    }
    game_->playSound(kClickSound);
    director()->replaceScene(StatsScene::createScene(true), kFadeSeconds);
}

void HomeScene::onNewCustomEvent(std::string name) {
    if (name == events::EVENT_SHOW_MP_SCENE) {
        animateToMultiplayer();
    } else if (name == events::EVENT_START_MP_SCENE) {
        scheduleOnce([this](float) { tapMultiplayer(); }, kStartMultiplayerDelay,
                     kShowMultiplayerKey);
    } else if (name == events::EVENT_SHOW_DAILY_CHALLENGES) {
        scheduleOnce([this](float) { showDailyChallenges(); }, kShowDailyChallengesDelay,
                     kShowDailyChallengesKey);
    } else if (name == events::EVENT_CHECK_CHALLENGE_COMPLETE) {
        showPendingCompletedChallenges();
    }
}

void HomeScene::onBackButtonPressed() {
    PCTrackGameEnd();
    // The game-wide state writes what its debounced writes still hold (a life just taken, a loss
    // just counted) before it goes.
    VGame::destroyInstance();
    game_ = nullptr;
    DailyChallenge::stop();
    director()->end();
}

void HomeScene::animateToSinglePlayer() {
    if (blocked_) {
        game_->playSound(kClickSound);
        director()->replaceScene(SinglePlayerScene::createScene(), kFadeSeconds);
        return;
    }
    game_->playSound(kToStorySound);
    runTransition(true);
}

void HomeScene::animateToMultiplayer() {
    game_->playSound(kToMultiplayerSound);
    runTransition(false);
}

void HomeScene::runTransition(bool toStory) {
    // The screen is on its way out: a second tap would start a second transition.
    setTouchEnabled(false);
    std::vector<TransitionStep> steps = {
        {logo_, 0, 0.2f, kShrink},
        {feedback_, 0, 0.2f, kShrink},
        {dailyChallenge_, 0, 0.25f, kDailyChallengeMove},
        {multiplayerCharacter_, 0.08f, 0.2f, kShrink},
        {multiplayerLabel_, 0.12f, 0.24f, kShrink},
        {storyCharacter_, 0.12f, 0.2f, kShrink},
        {storyLabel_, 0.12f, 0.2f, kShrink},
        {dict_, 0.2f, 0.16f, kShrink},
        {stats_, 0.24f, 0.16f, kShrink},
        {brainPower_, 0.24f, 0.16f, kShrink},
        {settings_, 0.36f, 0.16f, kShrink},
    };
    if (toStory) steps.push_back({storyHalf_, 0.4f, 0.28f, kStoryHalfMove});
    // The last row's end leads on.
    const TransitionStep& last = steps.back();
    for (const TransitionStep& step : steps) {
        const float duration = step.duration * kTimeUnit;
        engine::FiniteTimeAction* action =
            step.move == kShrink
                ? static_cast<engine::FiniteTimeAction*>(engine::ScaleTo::create(duration, 0))
                : engine::MoveBy::create(duration, step.move);
        std::vector<engine::FiniteTimeAction*> sequence = {
            engine::DelayTime::create(step.delay * kTimeUnit), action};
        if (&step == &last) {
            sequence.push_back(engine::CallFunc::create([toStory] {
                director()->replaceScene(toStory ? SinglePlayerScene::createScene()
                                                 : MultiPlayerStageScene::createScene(true));
            }));
        }
        step.node->runAction(engine::Sequence::create(sequence));
    }
}
