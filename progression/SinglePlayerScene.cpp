/*
 * Shows the stories as a scrolling list under a fixed header and turns taps into scene changes,
 * dialogs or hard mode switches. createScene stores its options and runs setUp, which derives
 * unlockedCount_ from the current level; that count and tutorialState_ decide how rows look and
 * which taps are accepted. Header and tutorial buttons arrive in onClick by tag, rows and hard
 * switches in onListTap by name and then by tag. Two timers run beside this: one redraws the
 * hearts every second, the other plays idle animations until idleRunsLeft_ is used up.
 */
#include "progression/SinglePlayerScene.h"

#include <algorithm>
#include <numeric>

#include "bridge/PlatformBridge.h"
#include "core/LayerScene.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/SkeletonNode.h"
#include "engine/ui/Sprite.h"
#include "frontend/HomeScene.h"
#include "progression/CurrentLivesDialog.h"
#include "progression/LevelLockedDialog.h"
#include "progression/LivesHearts.h"
#include "progression/StoryFiles.h"
#include "progression/StoryListStyle.h"
#include "progression/StoryScene.h"

namespace {

using namespace storylist;

constexpr float kHeaderHeightType0 = 170;
constexpr float kHeaderHeight = 110;
constexpr float kScrollUnderHeader = 80;
constexpr float kHeaderButtonY = 55;

// Entrance.
constexpr float kHeaderDropTime = 0.2f;
constexpr float kCloseDelay = 0.16f;
constexpr float kInviteDelay = 0.3f;
constexpr float kPopTime = 0.12f;
constexpr float kPopScale = 1.2f;
constexpr float kFirstRowDelay = 0.08f;
constexpr float kRowDelayStep = 0.04f;

// Rows.
constexpr const char* kAnimFolder = "anim/";
constexpr const char* kSkeletonName = "/skeleton";
// A zero-based row index, so this is the seventh story; its skeleton is built at 0.6 instead of
// 0.48.
constexpr int kLargeCharacterRow = 6;
constexpr float kLargeCharacterScale = 0.6f;
constexpr float kCharacterScale = 0.48f;
constexpr float kIconScale = 0.7f;
constexpr float kIconX = 110;
constexpr float kRowMiddle = 103;
// About two thirds of full opacity, for locked rows and for a row whose lock is about to break.
constexpr std::uint8_t kDimmed = 170;
constexpr std::uint8_t kOpaque = 255;
constexpr float kTextX = 200;
constexpr float kTitleSize = 50;
constexpr float kTitleY = 135.96f;
const engine::Color3B kTitleColour(255, 255, 255);
constexpr float kInfoSize = 31;
constexpr float kInfoWidth = 480;
constexpr float kInfoY = 65.92f;
const engine::Color3B kInfoColour(207, 213, 253);
constexpr const char* kUnlocked = "stage_unlocked.png";
constexpr const char* kLocked = "stage_locked.png";
constexpr float kStatusX = 720;
constexpr const char* kDivider = "list_divider.png";
constexpr float kDividerX = 400;
constexpr const char* kHardOnPicture = "hard-on.png";
constexpr const char* kHardOffPicture = "hard-off.png";
const engine::Vec2 kHardSwitchPosition(330, 60);
constexpr const char* kHardWon = "hard-completed.png";
constexpr const char* kHardOpen = "hard-uncompleted.png";
constexpr float kBadgeGap = 30;

// Lock breaking.
constexpr const char* kLockSkeleton = "anim/lock-breaking/skeleton";
constexpr float kLockScale = 0.5f;
constexpr float kLockDelay = 0.5f;
constexpr float kTitleLockDelay = 0.54f;
constexpr float kInfoLockDelay = 0.58f;
constexpr float kShrinkTime = 0.16f;
constexpr float kGrowTime = 0.24f;
constexpr float kGrowScale = 1.15f;
constexpr float kSettleTime = 0.12f;

// Idle animations.
constexpr float kFirstIdleDelay = 1.0f;
constexpr const char* kFirstIdleKey = "SinglePlayerScene.firstAnimate";
// The faster interval needs more than this many characters, so it starts with the fourth unlocked
// story.
constexpr std::size_t kManyCharacters = 3;
constexpr float kFastIdleInterval = 2.0f;
constexpr float kSlowIdleInterval = 3.0f;

// Tutorials.
constexpr std::uint8_t kTutorialShade = 210;
constexpr float kTutorialScale = 0.5f;
constexpr const char* kTutorialPicture = "tutorial/single1.png";
constexpr const char* kTutorialPictureB = "tutorial/single1b.png";
constexpr const char* kTutorialArrow = "tutorial/arrow1.png";
constexpr float kTutorialDrop = 113;
constexpr float kTutorialGap = 400;
constexpr float kArrowX = 640;
constexpr float kArrowRise = 190;
constexpr float kArrowMove = 20;
constexpr float kArrowTime = 0.5f;
constexpr float kTurned = 180;
constexpr float kTutorialDelay = 1.0f;
constexpr int kFirstStoryDoneLevel = 9;
const engine::Size kHardWindow(300, 80);
// The same x as kHardSwitchPosition, so that the hole in the shade lies over the switch. The
// height is measured from the header and not from the row, so a change to the row layout has to be
// matched here.
constexpr float kHardWindowX = 330;
constexpr float kHardWindowDrop = 170;
constexpr const char* kHardTutorialPicture = "tutorial/new4.png";
constexpr float kHardTutorialScale = 1.25f;
constexpr float kHardTutorialHeight = 0.45f;
constexpr float kHardArrowX = 250;
constexpr float kHardArrowDrop = 100;
constexpr const char* kOkPicture = "tutorial/ok.png";
constexpr float kOkX = 600;
constexpr float kOkDrop = 260;

constexpr float kHeartsInterval = 1.0f;

float contentScale() {
    return engine::Director::getInstance()->getContentScaleFactor();
}

// The two moves cancel out, so the node is back at its start after each second and does not drift.
// The sign picks the first direction: bob(20) goes up first, bob(-20) goes down first.
engine::Action* bob(float distance) {
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveBy::create(kArrowTime, engine::Vec2(0, distance)),
                                 engine::MoveBy::create(kArrowTime, engine::Vec2(0, -distance))));
}

// The name is a folder: for "x" and ".json" the result is "anim/x/skeleton.json". The .json and
// .atlas files of a character differ only in the ending.
std::string skeletonFile(const std::string& name, const char* ending) {
    return kAnimFolder + name + kSkeletonName + ending;
}

}  // namespace

// Both options must be set before setUp runs, because the header and the rows read them while they
// are built. unlockIndex is a zero-based row and has an effect only when animate is false.
engine::Scene* SinglePlayerScene::createScene(bool animate, int unlockIndex) {
    auto* layer = new SinglePlayerScene();
    layer->animate_ = animate;
    layer->unlockIndex_ = unlockIndex;
    return sceneWithLayer(layer, layer->setUp());
}

bool SinglePlayerScene::setUp() {
    if (!init()) return false;
    headerHeight_ = screenType_ == 0 ? kHeaderHeightType0 : kHeaderHeight;
    // Levels count from 1, so level 1 gives 0 / kStagesPerStory + 1 = 1 story. The integer
    // division moves the count up by one with the first level of each further story.
    unlockedCount_ = (game_->getCurrentLevelIndex() - 1) / VGame::kStagesPerStory + 1;

    addChild(engine::LayerColor::create(kBackground, kListWidth, visibleHeight_));
    // The view reaches 80 units up behind the header, so rows slide under it. With a visible
    // height of 1280 and a header of 110 the view is 1250 high.
    scroll_ = engine::ScrollView::create(
        engine::Size(kListWidth, visibleHeight_ - headerHeight_ + kScrollUnderHeader));
    scroll_->setBounceEnabled(true);
    addChild(scroll_);

    // This needs scroll_, which it may lock, and has to run before the rows are built, because the
    // first row hides its divider when a tutorial is already on. The header comes after the scroll
    // view so that it is drawn over the rows.
    handleTutorial();
    addHeader();
    populateScrollView();
    scheduleIdleAnimations();
    // The first drawing has already happened in addHeader; this timer needs the header_ made
    // there.
    schedule([this](float dt) { updateHearts(dt); }, kHeartsInterval, kHeartsTimerKey);
    return true;
}

void SinglePlayerScene::onEnter() {
    VLayer::onEnter();
    // Row taps are attached on entering and detached in onExit, so the list reacts only while the
    // layer is in the running scene. The rows themselves were registered earlier, by addListItem.
    rows_.attach(scroll_, [this](engine::Node* target) { onListTap(target); });
}

void SinglePlayerScene::onExit() {
    VLayer::onExit();
    rows_.detach();
}

void SinglePlayerScene::addHeader() {
    header_ = engine::LayerColor::create(kHeaderColour, kListWidth, headerHeight_);
    header_->setPosition(0, headerBottom());
    addChild(header_);
    engine::Sprite* close = engine::Sprite::createWithSpriteFrameName(kClosePicture);
    close->setPosition(kCloseX, kHeaderButtonY);
    close->setTag(kCloseTag);
    header_->addChild(close);
    buttons_.pushBack(close);
    // Draws the hearts at once, so the header does not wait a second for the timer, and also
    // registers the touch area over them.
    updateHearts(0);
    engine::Sprite* invite = engine::Sprite::createWithSpriteFrameName(kInvitePicture);
    invite->setPosition(kInviteX, kHeaderButtonY);
    invite->setTag(kInviteTag);
    header_->addChild(invite);
    buttons_.pushBack(invite);
    if (!animate_) return;

    // Without animation the header stays at its final place. Here it starts with its lower edge at
    // the top of the visible area and slides down to that place.
    header_->setPosition(0, visibleHeight_);
    header_->runAction(
        engine::MoveTo::create(scaled(kHeaderDropTime), engine::Vec2(0, headerBottom())));
    // Before scaling, the close button starts at 0.16 seconds, reaches 1.2 times its size at 0.28
    // and settles at 0.40; the invite button does the same from 0.30 to 0.54.
    for (const auto& [button, delay] : {std::pair<engine::Node*, float>(close, kCloseDelay),
                                        std::pair<engine::Node*, float>(invite, kInviteDelay)}) {
        button->setScale(0);
        button->runAction(
            engine::Sequence::create(engine::DelayTime::create(scaled(delay)),
                                     engine::ScaleTo::create(scaled(kPopTime), kPopScale),
                                     engine::ScaleTo::create(scaled(kPopTime), 1)));
    }
}

// Rebuilds the list from the story file. The collections are cleared together with the nodes
// because they describe the old rows: idleQueue_ holds indices into idleList_, and titles_ is
// indexed by story.
void SinglePlayerScene::populateScrollView() {
    scroll_->getInnerContainer()->removeAllChildren();
    rows_.clear();
    idleList_.clear();
    idleQueue_.clear();
    titles_.clear();
    const rapidjson::Document stories = StoryFiles::readArray(VGame::LEVEL_PATH + kStoryFile);
    // One story per character: the character tables end there.
    const int count = std::min<int>(stories.Size(), VGame::kCharacterCount);
    // The content is at least as tall as the view, so a short list still hangs from the top. The
    // extra row in count + 1 leaves room beyond the last story.
    const float height =
        std::max(scroll_->getContentSize().height, static_cast<float>((count + 1) * kRowHeight));
    scroll_->setInnerContainerSize(engine::Size(kListWidth, height));
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& story = stories[i];
        addListItem(i, StoryFiles::text(story, "id"), StoryFiles::text(story, "title"),
                    StoryFiles::text(story, "info"), StoryFiles::text(story, "icon"), height);
    }
}

void SinglePlayerScene::addListItem(int index, const std::string& id, const std::string& title,
                                    const std::string& info, const std::string& icon,
                                    float contentHeight) {
    engine::Node* row = engine::Node::create();
    row->setContentSize(engine::Size(kListWidth, kRowHeight));
    // Positions count up from the bottom of the content, so each further index lies one row height
    // lower. contentHeight has to be the height given to the scroll view.
    row->setPosition(0, contentHeight - kFirstRowTop - kRowHeight * index);
    // The row tag is the story number from 1, while the hard switch below is tagged with the
    // zero-based index. onListTap and flipHardMode rely on this difference.
    row->setTag(index + 1);
    row->setName(id);
    scroll_->getInnerContainer()->addChild(row);
    titles_.push_back(title);
    const bool unlocked = index < unlockedCount_;
    // With an unlockedCount_ of 3, indices 0, 1 and 2 are unlocked, 0 and 1 are completed, and 2
    // is the story in progress.
    const bool completed = index < unlockedCount_ - 1;
    // The lock breaks only in a list that does not animate its entrance, since both would run
    // scale actions on the same parts. An unlockIndex_ of a story that is still locked plays
    // nothing.
    const bool breaking = !animate_ && index == unlockIndex_ && unlocked;

    engine::Node* character = nullptr;
    if (unlocked) {
        // The index is within the character table because populateScrollView caps the count at
        // kCharacterCount. Locked rows load a plain picture instead, so only unlocked characters
        // enter idleList_.
        const std::string& name = VGame::CHARACTERS_SPINE[index];
        engine::SkeletonNode* skeleton = engine::SkeletonNode::createWithFile(
            skeletonFile(name, ".json"), skeletonFile(name, ".atlas"),
            index == kLargeCharacterRow ? kLargeCharacterScale : kCharacterScale);
        idleList_.emplace_back(skeleton);
        character = skeleton;
    } else {
        engine::Sprite* picture = engine::Sprite::create(kIconFolder + icon);
        picture->setScale(kIconScale * contentScale());
        picture->setOpacity(kDimmed);
        character = picture;
    }
    character->setPosition(kIconX, kRowMiddle);
    row->addChild(character);

    VLabel* titleLabel = VLabel::create(title, kTitleSize, false);
    titleLabel->setName(title);
    titleLabel->setTag(kTitleTag);
    titleLabel->setColor(kTitleColour);
    titleLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
    titleLabel->setPosition(kTextX, kTitleY);
    row->addChild(titleLabel);

    VLabel* infoLabel = VLabel::create(info, kInfoSize, false);
    infoLabel->setName("info");
    infoLabel->setMaxLineWidth(kInfoWidth);
    infoLabel->setAlignment(engine::TextHAlignment::LEFT);
    infoLabel->setColor(kInfoColour);
    infoLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
    infoLabel->setPosition(kTextX, kInfoY);
    row->addChild(infoLabel);
    // A breaking row starts out looking locked, although it is unlocked, and breakLock brightens
    // it later.
    if (!unlocked || breaking) {
        titleLabel->setOpacity(kDimmed);
        infoLabel->setOpacity(kDimmed);
    }
    if (breaking) character->setOpacity(kDimmed);

    engine::Sprite* status =
        engine::Sprite::createWithSpriteFrameName(unlocked && !breaking ? kUnlocked : kLocked);
    status->setName("status");
    status->setPosition(kStatusX, kRowMiddle);
    row->addChild(status);
    engine::Sprite* divider = engine::Sprite::createWithSpriteFrameName(kDivider);
    divider->setName("divider");
    divider->setPosition(kDividerX, 0);
    // Hidden under the first-run tutorial only: the hard mode tutorial sets its state a second
    // later, when this row already exists.
    divider->setVisible(!(index == 0 && tutorialState_ != kNoTutorial));
    row->addChild(divider);

    if (completed) {
        // The hard switch takes the place of the info text in a completed story.
        infoLabel->setVisible(false);
        // Whether hard mode is on is asked by zero-based index, the hard mode progress below by
        // story number from 1.
        const bool hard = game_->isHardMode(index);
        engine::Sprite* toggle =
            engine::Sprite::createWithSpriteFrameName(hard ? kHardOnPicture : kHardOffPicture);
        // The name holds the state of the switch; onListTap recognises a switch by it and
        // flipHardMode reads the old state from it.
        toggle->setName(hard ? kHardOnName : kHardOffName);
        toggle->setTag(index);
        toggle->setPosition(kHardSwitchPosition);
        row->addChild(toggle);
        // The switch and the row around it are separate tap targets, both reported to onListTap.
        rows_.add(toggle);
        const char* badgePicture =
            game_->getHardModeStage(index + 1) == VGame::kAllStagesDone ? kHardWon : kHardOpen;
        engine::Sprite* badge = engine::Sprite::createWithSpriteFrameName(badgePicture);
        badge->setName(badgePicture);
        // The badge follows the title's width, so the label must already have its text: a title
        // 240 wide puts the badge at 200 + 240 + 30 = 470.
        badge->setPosition(kTextX + titleLabel->getContentSize().width + kBadgeGap, kTitleY);
        row->addChild(badge);
    }
    rows_.add(row);

    if (animate_) {
        animateRow(row, index);
    } else if (breaking) {
        breakLock(row, character, titleLabel, infoLabel, status);
    }
}

// Parts appear one after another in the order they were added to the row. Before scaling, row 2
// starts at 0.08 + 2 × 0.04 = 0.16 seconds, its title follows at 0.18 and its info at 0.20.
void SinglePlayerScene::animateRow(engine::Node* row, int index) {
    float delay = kFirstRowDelay + kRowDelayStep * index;
    for (engine::Node* part : row->getChildren()) {
        auto* wait = engine::DelayTime::create(scaled(delay));
        // The divider fades in rather than popping, and leaves the delay as it is, so the part
        // after it starts at the same moment.
        if (part->getName() == "divider") {
            const std::uint8_t opacity = part->getOpacity();
            part->setOpacity(0);
            part->runAction(
                engine::Sequence::create(wait, engine::FadeTo::create(scaled(kPopTime), opacity)));
            continue;
        }
        // The part's own scale is read before it is set to 0, because the pop has to end there;
        // locked icons, for example, are not at scale 1.
        const float scale = part->getScale();
        part->setScale(0);
        part->runAction(engine::Sequence::create(
            wait, engine::ScaleTo::create(scaled(kPopTime), scale * kPopScale),
            engine::ScaleTo::create(scaled(kPopTime), scale)));
        delay += kRowDelayStep / 2;
    }
}

// Plays the unlocking of a row that addListItem has built in its locked look: the lock picture
// gives way to a breaking lock, and character, title and info shrink and come back bright.
void SinglePlayerScene::breakLock(engine::Node* row, engine::Node* character, engine::Node* title,
                                  engine::Node* info, engine::Sprite* status) {
    lockBreaking_ = engine::SkeletonNode::createWithFile(std::string(kLockSkeleton) + ".json",
                                                         std::string(kLockSkeleton) + ".atlas");
    lockBreaking_->setScale(kLockScale);
    lockBreaking_->setPosition(status->getPosition());
    // The skeleton stays hidden until the picture it replaces is hidden, in the same callback, so
    // the two locks are not seen together.
    lockBreaking_->setVisible(false);
    row->addChild(lockBreaking_);
    engine::SkeletonNode* lock = lockBreaking_;
    status->runAction(engine::Sequence::create(engine::DelayTime::create(scaled(kLockDelay)),
                                               engine::CallFunc::create([status, lock] {
                                                   status->setVisible(false);
                                                   lock->setVisible(true);
                                                   lock->setAnimation(0, kIdleAnimation, false);
                                               })));
    for (const auto& [part, delay] :
         {std::pair(character, kLockDelay), std::pair(title, kTitleLockDelay),
          std::pair(info, kInfoLockDelay)}) {
        const float scale = part->getScale();
        engine::Node* node = part;
        part->runAction(engine::Sequence::create(
            engine::DelayTime::create(scaled(delay)),
            engine::ScaleTo::create(scaled(kShrinkTime), 0),
            engine::CallFunc::create([node] { node->setOpacity(kOpaque); }),
            engine::ScaleTo::create(scaled(kGrowTime), scale * kGrowScale),
            engine::ScaleTo::create(scaled(kSettleTime), scale)));
    }
}

// story counts from 1, like the row tags. The result is nullptr when no row carries that number.
engine::Node* SinglePlayerScene::getRow(int story) const {
    for (engine::Node* row : scroll_->getInnerContainer()->getChildren()) {
        if (row->getTag() == story) return row;
    }
    return nullptr;
}

float SinglePlayerScene::getIdleInterval() const {
    return idleList_.size() > kManyCharacters ? kFastIdleInterval : kSlowIdleInterval;
}

// One run comes a second after the build, then a repeating timer takes over. The interval is
// worked out when that timer starts, after the rows have filled idleList_.
void SinglePlayerScene::scheduleIdleAnimations() {
    scheduleOnce(
        [this](float dt) {
            characterAnimateCallback(dt);
            schedule(
                [this](float dt) {
                    characterAnimateCallback(dt);
                    // The counter is tested after the run, so the timer ends in the tick that uses
                    // up the last one. The first run counts too: a counter of 5 gives one run
                    // there and four here.
                    if (idleRunsLeft_ <= 0) unschedule(kIdleTimerKey);
                },
                getIdleInterval(), kIdleTimerKey);
        },
        kFirstIdleDelay, kFirstIdleKey);
}

void SinglePlayerScene::characterAnimateCallback(float) {
    // Counted down even when there is nothing to play, so that the timer also ends with an empty
    // list.
    --idleRunsLeft_;
    // Without a story file there is no character to play.
    if (idleList_.empty()) return;
    // The queue gives each character one turn before any gets a second. A new round can still
    // begin with the character that ended the last one.
    if (idleQueue_.empty()) {
        idleQueue_.resize(idleList_.size());
        std::iota(idleQueue_.begin(), idleQueue_.end(), 0);
    }
    // What is left is shuffled again and its front is taken: with three characters, an order of 2,
    // 0, 1 plays 2 and leaves 0 and 1 for the next runs.
    std::shuffle(idleQueue_.begin(), idleQueue_.end(), engine::randomEngine());
    idleList_[idleQueue_.front()]->setAnimation(0, kIdleAnimation, false);
    idleQueue_.erase(idleQueue_.begin());
}

void SinglePlayerScene::updateHearts(float) {
    LivesHearts::draw(header_, kHeaderButtonY, game_->getLivesPercentage());
    // The area comes back only from the call that creates it and is nullptr on later ticks, so it
    // enters buttons_ once although this runs every second.
    if (engine::Node* area = LivesHearts::addTouchArea(header_, kHeaderButtonY)) {
        area->setTag(kLivesTag);
        buttons_.pushBack(area);
    }
}

// Starts at most one tutorial. The first-run one is set up at once, before the rows exist; the
// hard mode one waits until the list has been on for a second.
void SinglePlayerScene::handleTutorial() {
    const int level = game_->getCurrentLevelIndex();
    if (game_->pendingTutorial(TUTORIAL_SP_1) && level == 1) {
        tutorialState_ = kFirstRunTutorial;
        overlay_->setOpacity(kTutorialShade);
        // Only scrolling is locked; the first story can still be tapped, and onListTap turns down
        // the others.
        scroll_->setTouchEnabled(false);
        const float scale = kTutorialScale * contentScale();
        const float pictureY = headerBottom() - kTutorialDrop;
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
        arrow->setPosition(kArrowX, pictureY - kTutorialGap + kArrowRise);
        arrow->runAction(bob(kArrowMove));
        overlay_->addChild(arrow);
        return;
    }
    // Needs the step before it done, its own step still open, and exactly this level; at level 10
    // the hint no longer appears.
    if (!game_->pendingTutorial(TUTORIAL_SP_5) && game_->pendingTutorial(TUTORIAL_SP_6) &&
        level == kFirstStoryDoneLevel) {
        scheduleOnce(
            [this](float) {
                // Lock and state are set when the delay ends, so during that second the list still
                // scrolls and takes taps.
                scroll_->setTouchEnabled(false);
                tutorialState_ = kHardModeTutorial;
                handleTutorial2();
            },
            kTutorialDelay, kTutorialKey);
    }
}

// Darkens the screen except for a window over the hard switch and adds the explanation, an arrow
// and an OK button. The shade is a child of the overlay because the overlay's own opacity would
// cover the window as well.
void SinglePlayerScene::handleTutorial2() {
    const engine::Vec2 window(kHardWindowX, headerBottom() - kHardWindowDrop);
    engine::LayerColor* stencil = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255),
                                                             kHardWindow.width, kHardWindow.height);
    // The layer is placed by its lower left corner, so half its size is taken off the centre: 330
    // - 150 puts the left edge at x 180.
    stencil->setPosition(window.x - kHardWindow.width / 2, window.y - kHardWindow.height / 2);
    engine::ClippingNode* shade = engine::ClippingNode::create(stencil);
    // Inverting makes the stencil a hole: the shade is drawn everywhere but inside it.
    shade->setInverted(true);
    shade->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, kTutorialShade), kListWidth,
                                               visibleHeight_));
    overlay_->addChild(shade);

    const float scale = kHardTutorialScale * kTutorialScale * contentScale();
    const engine::Vec2 pictureAt(kListWidth / 2, visibleHeight_ * kHardTutorialHeight);
    engine::Sprite* picture = engine::Sprite::create(kHardTutorialPicture);
    picture->setScale(scale);
    picture->setPosition(pictureAt);
    overlay_->addChild(picture);
    engine::Sprite* arrow = engine::Sprite::create(kTutorialArrow);
    arrow->setScale(kTutorialScale * contentScale());
    arrow->setRotation(kTurned);
    arrow->setPosition(kHardArrowX, window.y - kHardArrowDrop);
    arrow->runAction(bob(-kArrowMove));
    overlay_->addChild(arrow);
    engine::Sprite* ok = engine::Sprite::create(kOkPicture);
    ok->setPosition(kOkX, pictureAt.y - kOkDrop);
    ok->setTag(kTutorialOkTag);
    overlay_->addChild(ok);
    // Clicks reach onClick through buttons_, so the OK button has to be added here as well as to
    // the overlay.
    buttons_.pushBack(ok);
}

void SinglePlayerScene::onClick(engine::Ref* ref) {
    auto* node = static_cast<engine::Node*>(ref);
    switch (node->getTag()) {
        // The close button takes the same way out as the back key, and works during a tutorial
        // too.
        case kCloseTag:
            onBackButtonPressed();
            break;
        case kInviteTag:
            if (tutorialState_ != kNoTutorial) return;
            game_->playSound(kClickSound);
            PCTrackEvent(kInviteReport, "");
            PCInviteFriends();
            break;
        case kLivesTag:
            // With all lives there, the tap does nothing.
            if (game_->getNoOfLivesAvailable() < VGame::kLifeSlots) {
                if (auto* dialog = CurrentLivesDialog::createDialog(overlay_)) dialog->show();
            }
            break;
        case kTutorialOkTag:
            // The button stays in buttons_ after it has been removed from the overlay, so the
            // state is what makes a second OK do nothing.
            if (tutorialState_ != kHardModeTutorial) return;
            game_->playSound(kClickSound);
            overlay_->removeAllChildren();
            game_->setTutorialComplete(TUTORIAL_SP_6);
            tutorialState_ = kNoTutorial;
            scroll_->setTouchEnabled(true);
            break;
        default:
            break;
    }
}

void SinglePlayerScene::onListTap(engine::Node* target) {
    const std::string& name = target->getName();
    // Names are tested before tags because a switch carries a zero-based tag: read as a story
    // number, the second story's switch would open the first story. It also keeps the switch
    // usable during the hard mode tutorial, which blocks the rows.
    if (name == kHardOnName || name == kHardOffName) {
        flipHardMode(static_cast<engine::Sprite*>(target));
        return;
    }
    const int story = target->getTag();
    // With three stories unlocked, story 4 is the first that shows the locked dialog; during a
    // tutorial the tap is ignored instead.
    if (story > unlockedCount_) {
        if (tutorialState_ != kNoTutorial) return;
        if (auto* dialog = LevelLockedDialog::createDialog(overlay_)) dialog->show();
        return;
    }
    if (tutorialState_ == kHardModeTutorial) return;
    if (tutorialState_ == kFirstRunTutorial && story != 1) return;
    game_->playSound(kClickSound);
    // titles_ is filled in row order from 0, hence the minus one. If no scene comes back, the list
    // stays on screen.
    if (engine::Scene* stages = StoryScene::createScene(story, titles_[story - 1])) {
        engine::Director::getInstance()->replaceScene(stages, kFadeTime);
    }
}

// Picture, name and stored setting change together, since the next tap reads the state from the
// name and a rebuilt row reads it from the game.
void SinglePlayerScene::flipHardMode(engine::Sprite* toggle) {
    const bool on = toggle->getName() != kHardOnName;
    toggle->setSpriteFrame(on ? kHardOnPicture : kHardOffPicture);
    toggle->setName(on ? kHardOnName : kHardOffName);
    game_->setHardMode(toggle->getTag(), on);
    game_->playSound(kClickSound);
}

void SinglePlayerScene::onBackButtonPressed() {
    game_->playSound(kClickSound);
    // The scene changes only if the home screen could be created; otherwise the list remains
    // usable.
    if (engine::Scene* home = HomeScene::createScene()) {
        engine::Director::getInstance()->replaceScene(home, kFadeTime);
    }
}
