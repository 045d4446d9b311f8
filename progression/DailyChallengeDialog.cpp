// The dialog side of DailyChallenge; the store is DailyChallenge.cpp.
#include <algorithm>
#include <array>

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/VLabel.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Random.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/SkeletonNode.h"
#include "progression/ChallengeResetDialog.h"
#include "progression/ChallengeWidget.h"
#include "progression/DailyChallenge.h"

namespace {

// Builds the dialog in two stages: the frame, labels, clipping window and countdown at once, then
// the reset button and the cards from one-shot timers. Whether the stored set had expired is
// decided once, early in the build, and newDraw_ carries the answer to the later steps: it selects
// their delays, the pop-ins, a draw instead of the stored set, and the run of the cards. That run
// is a chain of relative moves, so the distances, times and sounds must fit together. Handled taps
// and events end in hide() or in another dialog on the same overlay.
const engine::Vec2 kClosePosition(730, 1100);
constexpr const char* kTitle = "Daily\nChallenges";
constexpr float kTitleSize = 80;
constexpr float kTitleLineSpacing = -10;
const engine::Vec2 kTitlePosition(410, 1050.2f);
constexpr const char* kResetsIn = "Resets in";
constexpr float kCountdownSize = 30;
const engine::Vec2 kResetsInPosition(344.4f, 932.2f);
const engine::Vec2 kCountdownPosition(459.2f, 932.2f);
constexpr const char* kNoTimeLeft = "00:00";
const engine::Color3B kTextColor(0, 0, 0);
const engine::Color3B kCountdownColor(254, 51, 80);
// The lower left corner of the window: 30 points in from the left, which leaves 820 - 30 - 760 =
// 30 on the right as well.
const engine::Vec2 kWindowPosition(30, 290);

// The labels' pop-in with a new draw: after its wait each grows past its size and settles.
constexpr float kTitlePopDelay = 0.2f;
constexpr float kCountdownPopDelay = 0.32f;
constexpr std::array<float, 3> kLabelPopScales = {0.3f, 1.2f, 1.0f};
constexpr std::array<float, 3> kLabelPopTimes = {0.04f, 0.24f, 0.08f};

constexpr const char* kResetSkeleton = "anim/challenge_reset/skeleton.json";
constexpr const char* kResetAtlas = "anim/challenge_reset/skeleton.atlas";
constexpr const char* kAnimationName = "animation";
const engine::Vec2 kResetPosition(410, 177);
constexpr float kResetScale = 0.5f;
constexpr std::array<float, 3> kResetPopScales = {0.1f, 0.6f, kResetScale};
constexpr std::array<float, 3> kResetPopTimes = {0.04f, 0.24f, 0.08f};

// The slot-machine entry of a card: blurred pictures race through the window, then the card
// comes in from one and a half window widths to the right, overshoots to the window's left edge
// and bounces past its place and back.
constexpr std::array<const char*, 7> kBlurPictures = {
    "c_blur_1.png", "c_blur_2.png", "c_blur_3.png", "c_blur_4.png",
    "c_blur_5.png", "c_blur_6.png", "c_blur_5.png"};
// Only the first six of the shuffled seven are used.
constexpr int kBlurCycle = 6;
constexpr float kBlurScale = 1.666f;
constexpr float kBlurRunSeconds = 0.2167f;
// 1.5 * 760 = 1140, measured inside the window, whose right edge is at 760. The clipping hides
// what waits there.
constexpr float kEntryX = 1.5f * DailyChallenge::kWindowWidth;
constexpr float kCardRestX = DailyChallenge::kWindowWidth / 2;
constexpr float kArriveSeconds = 0.165f;
struct Bounce {
    float seconds;
    float dx;
};
// Relative moves, so their sum fixes the resting place. From x = 0 the card goes to 420, 330, 410
// and finally 380, the middle of the 760-wide window.
constexpr std::array<Bounce, 4> kBounces = {
    {{0.12f, 420}, {0.1f, -90}, {0.09f, 80}, {DailyChallenge::kLastBounceSeconds, -30}}};
// The index of the last bounce, 3: the step that ends the spin sound is inserted just before it.
constexpr std::size_t kSpinStopsBefore = kBounces.size() - 1;
constexpr float kEntrySum = kArriveSeconds + kBounces[0].seconds + kBounces[1].seconds +
                            kBounces[2].seconds + kBounces[3].seconds;
// The two one-sided comparisons together bound the absolute difference, which leaves room for
// float rounding: 0.165 + 0.12 + 0.1 + 0.09 + 0.06 = 0.535. Changing a bounce's time means
// changing kCardEntrySeconds too.
static_assert(kEntrySum - DailyChallenge::kCardEntrySeconds < 1e-5f &&
                  DailyChallenge::kCardEntrySeconds - kEntrySum < 1e-5f,
              "a card's entry lasts as long as the header says");
// An exact comparison works here because small whole numbers are exact as floats.
static_assert(kBounces[0].dx + kBounces[1].dx + kBounces[2].dx + kBounces[3].dx == kCardRestX,
              "from the window's left edge the bounces end at the card's place");

constexpr const char* kCommonLanding = "sounds/GSpar_DailyChallenge_Common.mp3";
constexpr const char* kRareLanding = "sounds/GSpar_DailyChallenge_Rare.mp3";
constexpr const char* kLegendaryLanding = "sounds/GSpar_DailyChallenge_Legendary.mp3";

constexpr int kMinutesPerHour = 60;
// Below ten hours, and below ten minutes, the number takes a leading zero.
constexpr std::int64_t kLastMinuteOfOneDigitHours = 10 * kMinutesPerHour - 1;
constexpr std::int64_t kLastOneDigitMinute = 9;

// A rarity that is neither common nor rare, an unknown or empty one included, gets the legendary
// sound.
const char* landingSound(const std::string& rarity) {
    if (rarity == DailyChallenge::kCommon) return kCommonLanding;
    if (rarity == DailyChallenge::kRare) return kRareLanding;
    return kLegendaryLanding;
}

// The caller sets the scale to 0 first, so that the node stays invisible during the delay. The
// last entry of scales is the size it keeps.
engine::FiniteTimeAction* popIn(float delay, const std::array<float, 3>& scales,
                                const std::array<float, 3>& times) {
    return engine::Sequence::create(
        engine::DelayTime::create(delay), engine::ScaleTo::create(times[0], scales[0]),
        engine::ScaleTo::create(times[1], scales[1]), engine::ScaleTo::create(times[2], scales[2]));
}

}  // namespace

DailyChallenge* DailyChallenge::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new DailyChallenge();
    return builtOrNull(dialog, dialog->build(overlay));
}

// Defined here, where ChallengeWidget is a complete type: the header only declares it, and
// destroying cards_ releases the widgets.
DailyChallenge::~DailyChallenge() = default;

bool DailyChallenge::build(engine::LayerColor* overlay) {
    if (!initWithOverlay(overlay)) return false;
    PCTrackEvent(kMenuOpenedReport, "");
    background_->setPreferredSize(engine::Size(kDialogWidth, kDialogHeight));
    // Comes before the labels and the timers, which read newDraw_. The answer has to be kept,
    // since the store no longer reports an expired set once the draw has stored a new one.
    if (isChallengesExpired()) {
        clearActiveChallenges();
        newDraw_ = true;
    }
    addButton(kClosePicture, kClosePosition, kCloseTag);
    addLabels();

    auto* stencil = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), kWindowWidth,
                                               kWindowHeight);
    window_ = engine::ClippingNode::create(stencil);
    window_->setContentSize(engine::Size(kWindowWidth, kWindowHeight));
    // With the anchor at the lower left corner, kWindowPosition places that corner.
    window_->setAnchorPoint(engine::Vec2::ZERO);
    window_->setPosition(kWindowPosition);
    background_->addChild(window_);

    scheduleOnce([this](float) { addResetButton(); },
                 newDraw_ ? kResetButtonDelayDrawing : kStepDelayStanding, kResetButtonKey);
    scheduleOnce([this](float) { populateSlots(); },
                 newDraw_ ? kSlotAnimsDelayDrawing : kStepDelayStanding, kSlotAnimsKey);
    minuteUpdateCallback(0);
    schedule([this](float elapsed) { minuteUpdateCallback(elapsed); }, kRefreshSeconds,
             kRefreshKey);
    return true;
}

void DailyChallenge::addLabels() {
    VLabel* title = VLabel::create(kTitle, kTitleSize, false);
    title->setLineSpacing(kTitleLineSpacing);
    title->setColor(kTextColor);
    title->setPosition(kTitlePosition);
    background_->addChild(title);
    VLabel* resetsIn = VLabel::create(kResetsIn, kCountdownSize, false);
    resetsIn->setColor(kTextColor);
    resetsIn->setPosition(kResetsInPosition);
    background_->addChild(resetsIn);
    countdown_ = VLabel::create(kNoTimeLeft, kCountdownSize, true);
    countdown_->setColor(kCountdownColor);
    countdown_->setPosition(kCountdownPosition);
    background_->addChild(countdown_);
    // A stored set stands in place at once, so its labels keep their full size and get no action.
    if (!newDraw_) return;
    for (VLabel* label : {title, resetsIn, countdown_}) {
        label->setScale(0);
        label->runAction(popIn(label == title ? kTitlePopDelay : kCountdownPopDelay,
                               kLabelPopScales, kLabelPopTimes));
    }
}

void DailyChallenge::addResetButton() {
    auto* reset = engine::SkeletonNode::createWithFile(kResetSkeleton, kResetAtlas, kResetScale);
    reset->setAnimation(0, kAnimationName, true);
    reset->setPosition(kResetPosition);
    reset->setTag(kResetTag);
    background_->addChild(reset);
    // The skeleton is not made by addButton, so it is entered in the dialog's buttons by hand;
    // onClick tells it apart by its tag.
    buttons_.pushBack(reset);
    if (!newDraw_) return;
    reset->setScale(0);
    reset->runAction(popIn(0, kResetPopScales, kResetPopTimes));
}

std::vector<int> DailyChallenge::setToShow() {
    std::vector<int> set;
    if (newDraw_) {
        set = drawNewChallenges();
        // The draw has just stored a new expiry. Without this call the countdown would show the
        // old state until the next refresh, up to 30 seconds later.
        minuteUpdateCallback(0);
    } else {
        set = getActiveChallenges();
    }
    // Filtering comes before the cut to three, so that an undefined index takes no card's place:
    // of four stored indices with the second undefined, the other three are all shown.
    std::erase_if(set, [](int index) { return !isDefined(index); });
    if (set.size() > kSetSize) set.resize(kSetSize);
    return set;
}

void DailyChallenge::populateSlots() {
    const std::vector<int> set = setToShow();
    // The id is kept so that the last card can stop this sound. An empty draw has no card to do
    // that, so it starts none.
    if (newDraw_ && !set.empty()) spinSoundId_ = game_->playSound(kSpinSound);
    for (std::size_t i = 0; i < set.size(); ++i) {
        // kBlurCounts and kCardHeights have kSetSize entries, and setToShow returns no more than
        // that. The last card is found from the set's real size, so a shorter set also ends the
        // spin sound.
        slot(set[i], kBlurCounts[i], kCardHeights[i], false, i + 1 == set.size());
    }
}

void DailyChallenge::slot(int index, int blurCount, float y, bool, bool last) {
    ChallengeWidget* card = ChallengeWidget::createWidget(index);
    if (!card) return;
    window_->addChild(card);
    cards_.emplace_back(card);
    if (!newDraw_) {
        card->setPosition(kCardRestX, y);
        return;
    }

    // Shuffled anew for each card, so the rows differ. The duplicate c_blur_5.png can appear twice
    // in a cycle when the picture left out is another one.
    std::array<const char*, kBlurPictures.size()> blurs = kBlurPictures;
    std::shuffle(blurs.begin(), blurs.end(), engine::randomEngine());
    for (int k = 0; k < blurCount; ++k) {
        engine::Sprite* blur = engine::Sprite::create(blurs[k % kBlurCycle]);
        blur->setScale(kBlurScale);
        blur->setPosition(kEntryX, y);
        // Picture k starts k * 0.11 s after the call and runs from 1140 to 1140 - 1520 = -380,
        // past the left edge. RemoveSelf then takes it out of the window; a full draw would
        // otherwise leave 15 + 20 + 25 pictures there.
        blur->runAction(engine::Sequence::create(
            engine::DelayTime::create(k * kBlurStep),
            engine::MoveBy::create(kBlurRunSeconds, engine::Vec2(-2 * kWindowWidth, 0)),
            engine::RemoveSelf::create()));
        window_->addChild(blur);
    }

    const std::string rarity = card->getRarity();
    // The card waits as long as its pictures take to start: 15 * 0.11 = 1.65 s for the first, 2.75
    // s for the third, which rests 0.535 s later, at 3.285 s. The landing sound plays on reaching
    // x = 0, before the bounces. The rarity is captured by value because the step runs after this
    // method has returned.
    std::vector<engine::FiniteTimeAction*> steps = {
        engine::DelayTime::create(blurCount * kBlurStep),
        engine::MoveBy::create(kArriveSeconds, engine::Vec2(-kEntryX, 0)),
        engine::CallFunc::create([this, rarity] { game_->playSound(landingSound(rarity)); })};
    for (std::size_t i = 0; i < kBounces.size(); ++i) {
        if (last && i == kSpinStopsBefore) {
            steps.push_back(engine::CallFunc::create([this] {
                if (spinSoundId_ == VGame::kNoSound) return;
                game_->pauseSound(spinSoundId_);
                spinSoundId_ = VGame::kNoSound;
            }));
        }
        steps.push_back(
            engine::MoveBy::create(kBounces[i].seconds, engine::Vec2(kBounces[i].dx, 0)));
    }
    card->setPosition(kEntryX, y);
    card->runAction(engine::Sequence::create(steps));
}

// Expects a count that is not negative. 65 gives 1 hour and 5 minutes, "01:05"; 599 gives "09:59"
// and 600 gives "10:00", the first without a leading zero for the hours.
std::string DailyChallenge::countdownText(std::int64_t minutesLeft) {
    const std::int64_t minutes = minutesLeft % kMinutesPerHour;
    return (minutesLeft <= kLastMinuteOfOneDigitHours ? "0" : "") +
           std::to_string(minutesLeft / kMinutesPerHour) + ":" +
           (minutes <= kLastOneDigitMinute ? "0" : "") + std::to_string(minutes);
}

std::string DailyChallenge::getCountdownText() const {
    // The label does not exist until addLabels has run, so the text is empty before that.
    return countdown_ ? countdown_->getString() : "";
}

// The elapsed time is ignored: the remainder is worked out from the clock on each call, so late or
// missed refreshes add no error.
void DailyChallenge::minuteUpdateCallback(float) {
    const std::int64_t left = getChallengesExpireTimeInMins() - VGame::getTimeInMins();
    if (left <= 0) {
        countdown_->setString(kNoTimeLeft);
        hide();
        return;
    }
    countdown_->setString(countdownText(left));
}

void DailyChallenge::onClick(engine::Node* node) {
    if (node->getTag() == kCloseTag) {
        hide();
        return;
    }
    if (node->getTag() != kResetTag) return;
    // Both ways of resetting put a new dialog on the overlay, which takes this one off it while
    // this handler runs: it is kept until the handler returns, and only locals are used after.
    const engine::RefPtr<DailyChallenge> keep(this);
    engine::LayerColor* overlay = overlay_;
    const std::vector<int> set = getActiveChallenges();
    // One unfinished challenge is enough to ask first. An empty set counts as all done and is
    // reset without a question.
    if (!std::all_of(set.begin(), set.end(), isChallengeCompleted)) {
        if (VDialog* confirmation = ChallengeResetDialog::createDialog(overlay)) {
            confirmation->show();
        }
        return;
    }
    game_->playSound(kClickSound);
    // Posts "EVENT_RESET_CHALLENGE", on which this dialog gives way to a fresh one.
    resetActiveChallenges();
}

void DailyChallenge::onNewCustomEvent(std::string name) {
    if (name == events::EVENT_HIDE_DIALOG || name == events::EVENT_FB_CONNECTED ||
        name == events::EVENT_INVITE_FRIENDS) {
        hide();
    } else if (name == events::EVENT_RESET_CHALLENGE) {
        handleResetChallenge();
    }
}

// The reset has already cleared the stored set when it posts the event, so the fresh dialog finds
// it expired and draws a new one.
void DailyChallenge::handleResetChallenge() {
    const engine::RefPtr<DailyChallenge> keep(this);
    engine::LayerColor* overlay = overlay_;
    if (DailyChallenge* fresh = createDialog(overlay)) fresh->show();
}

void DailyChallenge::onDialogDidHide() {
    // A hidden dialog that kept its refresh would call hide() again once the time ran out.
    unschedule(kRefreshKey);
    game_->sendCustomEvent(events::EVENT_CHECK_CHALLENGE_COMPLETE);
    game_->pauseSound(VGame::kNoSound);
}
