/*
 * Lays out the stages of one story and turns a tap on a row into a match. setUp takes the
 * hard-mode switch and the current stage once, and the dots and rows are drawn from that snapshot,
 * while the stage file is read again on a tap. handleTutorial has to run after scroll_ and header_
 * exist and before the rows are built, because it sets tutorial_, which the first row and the taps
 * depend on. onEnter connects the row taps and a one-second heart refresh, and onExit undoes both.
 */
#include "progression/StoryScene.h"

#include <algorithm>

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/LayerScene.h"
#include "core/MatchKeys.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureCache.h"
#include "frontend/RateAppDialog.h"
#include "match/GameScene.h"
#include "progression/CurrentLivesDialog.h"
#include "progression/LivesHearts.h"
#include "progression/OutOfLivesDialog.h"
#include "progression/SinglePlayerScene.h"
#include "progression/StoryFiles.h"
#include "progression/StoryListStyle.h"
#include "social/LoginDialog.h"

namespace {

using namespace storylist;

constexpr float kBackgroundTopGap = 200;
constexpr float kBandHeight = 70;
constexpr float kExtraHeaderHeightType0 = 60;
constexpr float kScrollUnderHeader = 130;
constexpr float kHeaderButtonDrop = 56;

// Progress dots.
constexpr float kDotsDropHD = 173;
constexpr float kDotsDrop = 173.5f;
constexpr float kHardIndicatorX = 25;
constexpr const char* kHardIndicator = "hard-start-indicator.png";
constexpr float kFirstDotX = 70;
// Eight dots run from x 70 to 70 + 7 * 94.2857 = 730, which leaves the same margin of 70 on both
// sides of the 800 wide list.
constexpr float kDotSpacing = 94.2857f;
constexpr const char* kRedLine = "red-line.png";
constexpr const char* kCurrentDot = "circle-black-large.png";
constexpr const char* kWonDot = "circle-red-small.png";
constexpr const char* kOpenDot = "circle-black-small.png";
constexpr float kCurrentDotTextSize = 32;
constexpr float kDotTextSize = 22;
constexpr float kDotTextShift = 1;

// Rows.
constexpr float kIconScale = 0.7f;
constexpr float kIconX = 110;
constexpr float kRowMiddle = 103;
constexpr std::uint8_t kDimmed = 170;
constexpr float kTextX = 200;
constexpr float kTitleSize = 50;
constexpr float kTitleY = 135.96f;
const engine::Color3B kTitlePlayable(255, 255, 255);
const engine::Color3B kTitleLocked(150, 152, 163);
constexpr float kInfoSize = 32;
constexpr float kInfoWidth = 480;
constexpr float kInfoY = 65.92f;
const engine::Color3B kInfoPlayable(207, 213, 253);
const engine::Color3B kInfoLocked(126, 131, 162);
constexpr float kBadgeGap = 40;
constexpr const char* kHardWon = "hard-completed.png";
constexpr const char* kHardOpen = "hard-uncompleted.png";
constexpr const char* kHardPicture = "hard-anim1.png";
constexpr float kHardPictureScale = 0.85f;
constexpr float kHardPictureY = 164.8f;
constexpr const char* kWonTick = "stage-completed-tick.png";
constexpr const char* kUnlocked = "stage_unlocked.png";
constexpr const char* kLocked = "stage_locked.png";
constexpr float kStatusX = 720;
constexpr const char* kDivider = "list_divider.png";
constexpr float kDividerX = 400;
constexpr const char* kCurrentPicture = "current_stage.png";
constexpr float kPulseTime = 0.4f;
constexpr std::uint8_t kPulseLow = 110;
constexpr std::uint8_t kOpaque = 255;
constexpr int kLastStageInViewType4 = 5;
constexpr int kLastStageInView = 4;
constexpr float kScrollTime = 0.6f;

// First-run tutorial.
constexpr std::uint8_t kTutorialShade = 210;
constexpr const char* kTutorialPicture = "tutorial/single2.png";
constexpr const char* kTutorialPictureB = "tutorial/single2b.png";
constexpr const char* kTutorialArrow = "tutorial/arrow1.png";
constexpr float kTutorialDrop = 353;
constexpr float kTutorialGap = 400;
constexpr float kArrowX = 640;
constexpr float kArrowRise = 190;
constexpr float kArrowMove = 20;
constexpr float kArrowTime = 0.5f;
constexpr float kTurned = 180;
constexpr float kTutorialScale = 0.5f;

constexpr float kHeartsInterval = 1.0f;

// The one-time prompts.
constexpr float kPromptDelay = 1.0f;
constexpr int kLoginPromptStory = 1;
constexpr int kLoginPromptStage = 7;
constexpr int kGuest = 0;
constexpr int kFirstRateStory = 2;
constexpr int kLastRateStory = 3;
constexpr int kRatePromptStage = 5;
constexpr int kRatePrompts = 2;

float contentScale() {
    return engine::Director::getInstance()->getContentScaleFactor();
}

}  // namespace

engine::Scene* StoryScene::createScene(int character, const std::string& characterName) {
    auto* layer = new StoryScene();
    // Both fields must be set before setUp runs: it looks up the progress by story_ and names the
    // stage file after it. name_ is needed later, when stageMap fills in the opponent.
    layer->story_ = character;
    layer->name_ = characterName;
    return sceneWithLayer(layer, layer->setUp());
}

bool StoryScene::setUp() {
    if (!init()) return false;
    // Type 0 moves the header and the dots down by 60. The coloured band added below is 70 high,
    // so it fills the space above the header and overlaps it by 10.
    if (screenType_ == 0) extraHeaderHeight_ = kExtraHeaderHeightType0;
    // Hard mode keeps its own progress, so the switch must be known before the current stage is
    // chosen. The index differs between the calls: for story 2 this asks isHardMode(1) but
    // getStage(2).
    hardMode_ = game_->isHardMode(story_ - 1);
    currentStage_ = hardMode_ ? game_->getHardModeStage(story_) : game_->getStage(story_);

    const float height = visibleHeight_;
    addChild(engine::LayerColor::create(kBackground, kListWidth, height - kBackgroundTopGap));
    if (screenType_ == 0) {
        engine::LayerColor* band =
            engine::LayerColor::create(kHeaderColour, kListWidth, kBandHeight);
        band->setPosition(0, height - kBandHeight);
        addChild(band);
    }

    header_ = engine::Sprite::createWithTexture(
        engine::TextureCache::getInstance()->addImage(kHeaderPicture));
    header_->setAnchorPoint(engine::Vec2::ANCHOR_TOP_LEFT);
    // The anchor is the top left corner, so this y is the header's upper edge. handleTutorial
    // measures its pictures down from it.
    header_->setPosition(0, height - extraHeaderHeight_);
    // The scroll view reaches 130 above the header's lower edge, so rows slide beneath the header.
    // With a visible height of 1200, no extra height and a header of 250, the edge is at 950 and
    // the view is 1080 high. The max keeps the height from going negative on a very short screen.
    const float headerBottom = height - extraHeaderHeight_ - header_->getContentSize().height;
    scroll_ = engine::ScrollView::create(
        engine::Size(kListWidth, std::max(0.0f, headerBottom + kScrollUnderHeader)));
    scroll_->setBounceEnabled(true);
    addChild(scroll_);

    handleTutorial();
    // Added after the scroll view so that the header is drawn over the strip they share.
    addChild(header_);
    updateHearts(0);

    // The buttons are children of the header, so y counts from the header's bottom: 56 below the
    // top of a 250 high header is 194. updateHearts uses the same height to keep the hearts in
    // line.
    const float buttonY = header_->getContentSize().height - kHeaderButtonDrop;
    for (const auto& [picture, x, tag] : {std::tuple(kClosePicture, kCloseX, kCloseTag),
                                          std::tuple(kInvitePicture, kInviteX, kInviteTag)}) {
        engine::Sprite* button = engine::Sprite::createWithSpriteFrameName(picture);
        button->setPosition(x, buttonY);
        button->setTag(tag);
        header_->addChild(button);
        buttons_.pushBack(button);
    }
    addProgressDots();
    populateScrollView();
    schedulePrompt();
    return true;
}

// The two conditions name different stories, so one visit can schedule only one prompt. The login
// prompt needs story 1 at stage 7, and the rating prompt story 2 or 3 at stage 5. With hard mode
// on, the stage compared is the hard-mode one.
void StoryScene::schedulePrompt() {
    auto* store = engine::UserDefault::getInstance();
    if (story_ == kLoginPromptStory && currentStage_ == kLoginPromptStage &&
        game_->getUserType("") == kGuest && !store->getBoolForKey(kLoginShownKey, false)) {
        scheduleOnce(
            [this](float) {
                // The flag is stored when the delay has passed, not when the prompt is scheduled,
                // and before the dialog is created. The prompt therefore counts as shown even if
                // createDialog returns null.
                engine::UserDefault::getInstance()->setBoolForKey(kLoginShownKey, true);
                game_->scheduleUserDefaultFlush();
                if (auto* dialog = LoginDialog::createDialog(overlay_, true)) dialog->show();
            },
            kPromptDelay, kLoginPromptKey);
    } else if (story_ >= kFirstRateStory && story_ <= kLastRateStory &&
               currentStage_ == kRatePromptStage) {
        showRateAppDialog();
    }
}

void StoryScene::showRateAppDialog() {
    scheduleOnce(
        [this](float) {
            auto* store = engine::UserDefault::getInstance();
            // The count is read when the timer fires. Stored values 0 and 1 each allow a prompt
            // and become 1 and 2; from 2 on nothing is shown. As with the login prompt, the count
            // goes up before the dialog is created.
            const int shown = store->getIntegerForKey(kRateCountKey, 0);
            if (shown >= kRatePrompts) return;
            store->setIntegerForKey(kRateCountKey, shown + 1);
            game_->scheduleUserDefaultFlush();
            if (auto* dialog = RateAppDialog::createDialog(overlay_)) dialog->show();
        },
        kPromptDelay, kRatePromptKey);
}

void StoryScene::onEnter() {
    VLayer::onEnter();
    // A row's tag is its stage number, so the handler can pass it straight to onStageTap. The
    // handler captures this, and onExit detaches it again.
    rows_.attach(scroll_, [this](engine::Node* row) { onStageTap(row->getTag()); });
    schedule([this](float dt) { updateHearts(dt); }, kHeartsInterval, kHeartsTimerKey);
}

void StoryScene::onExit() {
    VLayer::onExit();
    rows_.detach();
    unschedule(kHeartsTimerKey);
}

// Draws the connecting lines in a first pass and the dots in a second, so that the dots and their
// numbers cover the line ends.
void StoryScene::addProgressDots() {
    const float y = visibleHeight_ - (game_->isHD() ? kDotsDropHD : kDotsDrop) - extraHeaderHeight_;
    if (hardMode_) {
        engine::Sprite* indicator = engine::Sprite::createWithSpriteFrameName(kHardIndicator);
        indicator->setName(kHardIndicator);
        indicator->setPosition(kHardIndicatorX, y);
        addChild(indicator);
    }
    for (int k = 1; k <= VGame::kStagesPerStory; ++k) {
        const float x = kFirstDotX + kDotSpacing * (k - 1);
        // A line starts at each won stage and leads to the next dot: with current stage 4 there
        // are lines from dots 1, 2 and 3. The first test stops a line from running past dot 8 when
        // the current stage is beyond the last one.
        if (k < VGame::kStagesPerStory && k < currentStage_) {
            engine::Sprite* line = engine::Sprite::createWithSpriteFrameName(kRedLine);
            line->setName(kRedLine);
            line->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
            line->setPosition(x, y);
            addChild(line);
        }
    }
    for (int k = 1; k <= VGame::kStagesPerStory; ++k) {
        const float x = kFirstDotX + kDotSpacing * (k - 1);
        const bool current = k == currentStage_;
        // With current stage 4, dots 1 to 3 get the won picture, dot 4 the large one and dots 5 to
        // 8 the open one. A current stage above 8 leaves all eight as won.
        const char* picture = current ? kCurrentDot : (k < currentStage_ ? kWonDot : kOpenDot);
        engine::Sprite* dot = engine::Sprite::createWithSpriteFrameName(picture);
        dot->setPosition(x, y);
        dot->setName(picture);
        addChild(dot);
        VLabel* number =
            VLabel::create(std::to_string(k), current ? kCurrentDotTextSize : kDotTextSize, false);
        number->setPosition(x - kDotTextShift, y);
        addChild(number);
    }
}

// Story 2 gives "story2.json" in normal mode and "story_hard2.json" in hard mode, both below
// LEVEL_PATH.
std::string StoryScene::stageFileName() const {
    return VGame::LEVEL_PATH + (hardMode_ ? "story_hard" : "story") + std::to_string(story_) +
           ".json";
}

rapidjson::Document StoryScene::readStages() const {
    return StoryFiles::readArray(stageFileName());
}

void StoryScene::populateScrollView() {
    if (!scroll_) return;
    // Old rows leave both the container and the tap list, so a repeated call does not add a second
    // set or leave taps on removed rows.
    scroll_->getInnerContainer()->removeAllChildren();
    rows_.clear();
    const rapidjson::Document stages = readStages();
    // The progress of a story counts eight stages; rows past them could never be won.
    const int count = std::min<int>(stages.Size(), VGame::kStagesPerStory);
    if (count == 0) return;
    // One row height is added to the rows' own, so eight stages need 9 * 206 = 1854. The max makes
    // a short list at least as high as the view, which keeps its rows at the top.
    const float height =
        std::max(scroll_->getContentSize().height, static_cast<float>((count + 1) * kRowHeight));
    scroll_->setInnerContainerSize(engine::Size(kListWidth, height));
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& stage = stages[i];
        addListItem(i, StoryFiles::text(stage, "title"), StoryFiles::text(stage, "info"),
                    StoryFiles::text(stage, "icon"), height);
    }
    // If the current stage is past the fourth, or past the fifth on screen type 4, the list
    // scrolls to its end to bring that stage into view.
    const int lastInView = screenType_ == 4 ? kLastStageInViewType4 : kLastStageInView;
    if (currentStage_ > lastInView) scroll_->scrollToBottom(kScrollTime);
}

void StoryScene::addListItem(int index, const std::string& title, const std::string& info,
                             const std::string& icon, float contentHeight) {
    engine::Node* row = engine::Node::create();
    row->setContentSize(engine::Size(kListWidth, kRowHeight));
    // y grows upwards, so rows are placed down from the top of the content. At height 1854 the
    // first row sits at 1545 and the eighth at 1545 - 7 * 206 = 103.
    row->setPosition(0, contentHeight - kFirstRowTop - kRowHeight * index);
    // getRow finds the row by this name, which uses the 1-based stage number.
    row->setName("row_" + std::to_string(index + 1));
    scroll_->getInnerContainer()->addChild(row);
    // index is 0-based and currentStage_ 1-based. With current stage 3, indexes 0 and 1 are won,
    // index 2 is playable but not won, and index 3 onwards is locked.
    const bool playable = index < currentStage_;
    const bool won = index < currentStage_ - 1;

    engine::Sprite* picture = engine::Sprite::create(kIconFolder + icon);
    picture->setScale(kIconScale * contentScale());
    picture->setPosition(kIconX, kRowMiddle);
    row->addChild(picture);
    if (playable) {
        // Only playable rows get a tag and join rows_, so a locked row cannot reach onStageTap.
        // That is why onStageTap does not compare the stage with the progress itself.
        row->setTag(index + 1);
        rows_.add(row);
    } else {
        picture->setOpacity(kDimmed);
    }

    VLabel* titleLabel = VLabel::create(title, kTitleSize, false);
    titleLabel->setColor(playable ? kTitlePlayable : kTitleLocked);
    titleLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
    titleLabel->setPosition(kTextX, kTitleY);
    row->addChild(titleLabel);

    VLabel* infoLabel = VLabel::create(info, kInfoSize, false);
    infoLabel->setMaxLineWidth(kInfoWidth);
    infoLabel->setAlignment(engine::TextHAlignment::LEFT);
    infoLabel->setColor(playable ? kInfoPlayable : kInfoLocked);
    infoLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
    infoLabel->setPosition(kTextX, kInfoY);
    row->addChild(infoLabel);

    // Hard mode marks each row, won or not, and adds a picture above the icon while the stage is
    // not won. Normal mode marks won stages only, so badge stays null for the others.
    const char* badge = nullptr;
    if (hardMode_) {
        badge = won ? kHardWon : kHardOpen;
        if (!won) {
            engine::Sprite* hard = engine::Sprite::createWithSpriteFrameName(kHardPicture);
            hard->setName(kHardPicture);
            hard->setScale(kHardPictureScale);
            hard->setPosition(kIconX, kHardPictureY);
            row->addChild(hard);
        }
    } else if (won) {
        badge = kWonTick;
    }
    if (badge) {
        engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName(badge);
        mark->setName(badge);
        // The badge follows the title, so the label has to exist first: a title 300 wide puts the
        // badge at 200 + 300 + 40 = 540.
        mark->setPosition(kTextX + titleLabel->getContentSize().width + kBadgeGap, kTitleY);
        row->addChild(mark);
    }

    engine::Sprite* status =
        engine::Sprite::createWithSpriteFrameName(playable ? kUnlocked : kLocked);
    status->setPosition(kStatusX, kRowMiddle);
    row->addChild(status);
    engine::Sprite* divider = engine::Sprite::createWithSpriteFrameName(kDivider);
    divider->setPosition(kDividerX, 0);
    // The first row's divider is hidden while the tutorial points at that row.
    divider->setVisible(!(index == 0 && tutorial_));
    row->addChild(divider);

    if (currentStage_ == index + 1) {
        engine::Sprite* pulse = engine::Sprite::create(kCurrentPicture);
        pulse->setName(kPulseName);
        pulse->setPosition(kListWidth / 2, kRowMiddle);
        // Fades down to 110 and back to full opacity, 0.4 seconds each way, so that every 0.8
        // second round ends where the next begins.
        pulse->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeTo::create(kPulseTime, kPulseLow),
                                     engine::FadeTo::create(kPulseTime, kOpaque))));
        row->addChild(pulse);
    }
}

engine::Node* StoryScene::getRow(int stage) const {
    return scroll_ ? scroll_->getInnerContainer()->getChildByName("row_" + std::to_string(stage))
                   : nullptr;
}

void StoryScene::handleTutorial() {
    // Both conditions must hold: the tutorial is still pending and the level index is 1. Otherwise
    // the overlay and scrolling are left as they are.
    tutorial_ = game_->pendingTutorial(TUTORIAL_SP_1) && game_->getCurrentLevelIndex() == 1;
    if (!tutorial_) return;
    overlay_->setOpacity(kTutorialShade);
    // Scrolling is switched off so that the first row stays where the arrow points. Taps on other
    // rows are refused in onStageTap.
    scroll_->setTouchEnabled(false);
    const float scale = kTutorialScale * contentScale();
    const float pictureY = header_->getPosition().y - kTutorialDrop;
    engine::Sprite* picture = engine::Sprite::create(kTutorialPicture);
    picture->setScale(scale);
    picture->setPosition(kListWidth / 2, pictureY);
    overlay_->addChild(picture);
    engine::Sprite* pictureB = engine::Sprite::create(kTutorialPictureB);
    pictureB->setScale(scale);
    pictureB->setPosition(kListWidth / 2, pictureY - kTutorialGap);
    overlay_->addChild(pictureB);
    engine::Sprite* arrow = engine::Sprite::create(kTutorialArrow);
    arrow->setScale(scale);
    arrow->setRotation(kTurned);
    // The arrow starts 400 - 190 = 210 below the first picture's centre. The two moves below
    // cancel each other out, so it bobs by 20 without drifting.
    arrow->setPosition(kArrowX, pictureY - kTutorialGap + kArrowRise);
    arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(kArrowTime, engine::Vec2(0, kArrowMove)),
        engine::MoveBy::create(kArrowTime, engine::Vec2(0, -kArrowMove)))));
    overlay_->addChild(arrow);
}

// Runs from setUp, from the timer and when a life is restored. The elapsed time is not used, since
// the hearts are drawn from the current lives percentage.
void StoryScene::updateHearts(float) {
    const float y = header_->getContentSize().height - kHeaderButtonDrop;
    LivesHearts::draw(header_, y, game_->getLivesPercentage());
    // A null result means there is no area to register. A returned one gets the lives tag, which
    // leads its clicks to the matching branch of onClick.
    if (engine::Node* area = LivesHearts::addTouchArea(header_, y)) {
        area->setTag(kLivesTag);
        buttons_.pushBack(area);
    }
}

void StoryScene::onClick(engine::Ref* ref) {
    auto* node = static_cast<engine::Node*>(ref);
    switch (node->getTag()) {
        case kCloseTag:
            onBackButtonPressed();
            break;
        case kInviteTag:
            // Inviting is blocked during the tutorial, while the close button keeps working so
            // that the player can still leave.
            if (tutorial_) return;
            game_->playSound(kClickSound);
            PCTrackEvent(kInviteReport, "");
            PCInviteFriends();
            break;
        case kLivesTag:
            // With all life slots full the tap does nothing; the dialog opens only when at least
            // one life is missing.
            if (game_->getNoOfLivesAvailable() < VGame::kLifeSlots) {
                if (auto* dialog = CurrentLivesDialog::createDialog(overlay_)) dialog->show();
            }
            break;
        default:
            break;
    }
}

void StoryScene::onNewCustomEvent(std::string name) {
    // Redraws at once instead of waiting for the next timer tick.
    if (name == events::EVENT_LIVE_RESTORED) updateHearts(0);
}

// Also serves the close button, by way of onClick. If no scene is returned, the stage list stays
// open.
void StoryScene::onBackButtonPressed() {
    game_->playSound(kClickSound);
    if (engine::Scene* list = SinglePlayerScene::createScene(false, -1)) {
        engine::Director::getInstance()->replaceScene(list, kFadeTime);
    }
}

engine::ValueMap StoryScene::stageMap(int stage) const {
    const rapidjson::Document stages = readStages();
    // Stages count from 1 and the array from 0, so the range is checked before indexing. The upper
    // limit of eight matches the rows that populateScrollView creates.
    if (stage < 1 || stage > static_cast<int>(stages.Size()) || stage > VGame::kStagesPerStory) {
        return {};
    }
    const rapidjson::Value& definition = stages[stage - 1];
    engine::ValueMap map;
    // This key is set for each stage that is found, so an empty map can only mean that the stage
    // was not. onStageTap relies on that.
    map[matchkeys::GAME_TYPE] = engine::Value(1);
    map[matchkeys::GAME_ROOM_ID] = engine::Value("single_player");
    map[matchkeys::GAME_CREATOR] = engine::Value(false);
    map[matchkeys::GAME_OPPONENT_CLIENT_ID] = engine::Value("ai");
    map[matchkeys::GAME_OPPONENT_ID] = engine::Value("");
    map[matchkeys::GAME_OPPONENT_NAME] = engine::Value(name_);
    map[matchkeys::GAME_OPPONENT_ICON] = engine::Value(0);
    // The opponent's experience rises with the stage: 3 for stage 1, 15 for stage 5 and 24 for
    // stage 8.
    map[matchkeys::GAME_OPPONENT_XP] = engine::Value(3 * stage);
    map[matchkeys::GAME_CHARACTER] = engine::Value(story_);
    map[matchkeys::GAME_STAGE] = engine::Value(stage);
    // In normal mode the key is left out rather than set to false.
    if (hardMode_) map[matchkeys::GAME_HARD_MODE] = engine::Value(true);
    map[matchkeys::GAME_OPPONENT_AVATAR] =
        engine::Value(kIconFolder + StoryFiles::text(definition, "icon"));
    // An element that is not an object carries no rules to copy; the map is still returned with
    // the values above.
    if (definition.IsObject()) VGame::copyRulesFromJSONToValueMap(definition, map);
    return map;
}

void StoryScene::onStageTap(int stage) {
    // Lives are checked before the tutorial limit, so a player without lives gets the dialog on
    // any playable row, even while the tutorial is on.
    if (game_->getNoOfLivesAvailable() <= 0) {
        if (auto* dialog = OutOfLivesDialog::createDialog(overlay_)) dialog->show();
        return;
    }
    if (tutorial_ && stage != 1) return;
    game_->playSound(kClickSound);
    const engine::ValueMap map = stageMap(stage);
    if (map.empty()) {
        engine::log("StoryScene: %s has no stage %d", stageFileName().c_str(), stage);
        return;
    }
    // If no match scene is created, the stage list stays open.
    if (engine::Scene* match = GameScene::createScene(map)) {
        engine::Director::getInstance()->replaceScene(match, kFadeTime);
    }
}
