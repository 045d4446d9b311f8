// The lives dialogs on the fake clock: what each refresh shows and frees, when the dialogs close
// by themselves, and the rewarded video that gives a life back.
#include "bridge/PlatformBridge.h"
#include "engine/ui/NineSliceSprite.h"
#include "progression/CurrentLivesDialog.h"
#include "progression/LevelLockedDialog.h"
#include "progression/LivesCountdown.h"
#include "progression/OutOfLivesDialog.h"
#include "tests/progression/StoryRoadFixture.h"

namespace storyroadtest {
namespace {

class PlainScreen : public VLayer {
public:
    static PlainScreen* create() { return initAndAutorelease(new PlainScreen()); }
};

enum class Kind { CURRENT, OUT_OF_LIVES };

class LivesDialogs : public StoryRoadFixture {
protected:
    void SetUp() override {
        StoryRoadFixture::SetUp();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(PlainScreen::create());
        run(scene);
    }

    LivesDialog* open(Kind kind) {
        engine::LayerColor* overlay = screen<VLayer>()->getOverlay();
        LivesDialog* dialog =
            kind == Kind::CURRENT
                ? static_cast<LivesDialog*>(CurrentLivesDialog::createDialog(overlay))
                : OutOfLivesDialog::createDialog(overlay);
        EXPECT_NE(dialog, nullptr);
        dialog->show();
        harness_->advance(0.3f);
        return dialog;
    }
    bool isOpen() const { return dialog<LivesDialog>() != nullptr; }
    void tapVideo(LivesDialog* dialog) {
        harness_->tap(dialog->getBackground()->getChildByTag(LivesDialog::kWatchVideoTag));
    }
    void videoWatched() {
        // The host reports a finished video this way (the trigger was stored when it was asked).
        post(events::EVENT_VIDEO_COMPLETED);
        harness_->advance(0.3f);
    }
};

TEST_F(LivesDialogs, CountdownShowsTheNextLifeAndCountsDown) {
    storeSlots({kFree, kFree, kFree, kFree, 7 * 60 + 5});
    auto* dialog = static_cast<CurrentLivesDialog*>(open(Kind::CURRENT));
    EXPECT_EQ(dialog->getCountdownText(), "Lives regenerate slowly over time - 7m 5s");
    for (int heart = 0; heart < 4; ++heart) EXPECT_EQ(dialog->getGaugePercentage(heart), 100);
    // 425 of 600 seconds still to go: the heart is a little under a third full.
    EXPECT_EQ(dialog->getGaugePercentage(4), 30);
    harness_->advance(1.0f);
    EXPECT_EQ(dialog->getCountdownText(), "Lives regenerate slowly over time - 7m 4s");
}

struct RefreshCase {
    const char* name;
    Kind kind;
    int period;
    Slots before;
    // After the refresh that follows the one at the build.
    bool open;
    Slots after;
    const char* countdown;  // nullptr: not checked
};

class LivesDialogRefresh : public LivesDialogs,
                           public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(LivesDialogRefresh, FreesAndClosesAsTheSlotsSay) {
    const RefreshCase& c = GetParam();
    setPeriod(c.period);
    storeSlots(c.before);
    LivesDialog* dialog = open(c.kind);
    EXPECT_EQ(slots(), c.after);
    if (c.countdown) {
        EXPECT_EQ(dialog->getCountdownText(),
                  std::string("Lives regenerate slowly over time - ") + c.countdown);
    }
    // A dialog built with nothing to say shows, and its next refresh closes it.
    harness_->advance(1.0f);
    EXPECT_EQ(isOpen(), c.open);
}

constexpr int kPeriod = 600;
constexpr int kLongPeriod = 7200;
// The dialogs are built at the fixture's clock; the checks come 0.3 s later, which is still
// the same second of the lives clock.
const RefreshCase kRefreshCases[] = {
    {"AllLivesThereClosesCurrent",
     Kind::CURRENT,
     kPeriod,
     {kFree, kFree, kFree, kFree, kFree},
     false,
     {kFree, kFree, kFree, kFree, kFree},
     nullptr},
    // A long life period from the remote configuration: a life just lost is nearly two hours
    // away, and that is no clock trouble.
    {"LongPeriodGivesNoFreeLifeCurrent",
     Kind::CURRENT,
     kLongPeriod,
     {kFree, kFree, kFree, kFree, kLongPeriod - 10},
     true,
     {kFree, kFree, kFree, kFree, kLongPeriod - 10},
     "119m 50s"},
    {"LongPeriodGivesNoFreeLifeOutOfLives",
     Kind::OUT_OF_LIVES,
     kLongPeriod,
     {kLongPeriod - 10, 2 * kLongPeriod, 3 * kLongPeriod, 4 * kLongPeriod, 5 * kLongPeriod},
     true,
     {kLongPeriod - 10, 2 * kLongPeriod, 3 * kLongPeriod, 4 * kLongPeriod, 5 * kLongPeriod},
     "119m 50s"},
    // With the usual period a life two hours away means the device clock was set back.
    {"ClockSetBackFreesAllCurrent",
     Kind::CURRENT,
     kPeriod,
     {kFree, kFree, kFree, 7000, 7600},
     false,
     {kFree, kFree, kFree, kFree, kFree},
     nullptr},
    {"ClockSetBackFreesAllOutOfLives",
     Kind::OUT_OF_LIVES,
     kPeriod,
     {7000, 7600, 8200, 8800, 9400},
     false,
     {kFree, kFree, kFree, kFree, kFree},
     "116m 40s"},
    {"HundredMinutesIsNoTrouble",
     Kind::CURRENT,
     kPeriod,
     {kFree, kFree, kFree, kFree, 6059},
     true,
     {kFree, kFree, kFree, kFree, 6059},
     "100m 59s"},
    // A life long overdue is freed at once; the one still on its way keeps its time.
    {"OverdueLifeFreedOthersKeepTheirTime",
     Kind::CURRENT,
     kPeriod,
     {kFree, kFree, kFree, -120, 300},
     true,
     {kFree, kFree, kFree, kFree, 300},
     "5m 0s"},
    {"LifeJustDueWaitsForTheCheck",
     Kind::CURRENT,
     kPeriod,
     {kFree, kFree, kFree, -5, 300},
     true,
     {kFree, kFree, kFree, -5, 300},
     "0m -5s"},
    {"LifeThereClosesOutOfLives",
     Kind::OUT_OF_LIVES,
     kPeriod,
     {kFree, 100, 200, 300, 400},
     false,
     {kFree, 100, 200, 300, 400},
     nullptr},
    {"LifeDueClosesOutOfLives",
     Kind::OUT_OF_LIVES,
     kPeriod,
     {0, 100, 200, 300, 400},
     false,
     {0, 100, 200, 300, 400},
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Slots, LivesDialogRefresh, ::testing::ValuesIn(kRefreshCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LivesDialogs, CurrentLivesClosesWhenTheLastLifeReturns) {
    storeSlots({kFree, kFree, kFree, kFree, 3});
    open(Kind::CURRENT);
    harness_->advance(2.0f);
    EXPECT_TRUE(isOpen());
    // The screen's check frees the life; the dialog's next refresh sees all five.
    harness_->advance(2.5f);
    EXPECT_EQ(game_->getNoOfLivesAvailable(), 5);
    EXPECT_FALSE(isOpen());
}

TEST_F(LivesDialogs, OutOfLivesClosesOnceTheFirstLifeIsDue) {
    storeSlots({1, 600, 1200, 1800, 2400});
    auto* dialog = open(Kind::OUT_OF_LIVES);
    EXPECT_EQ(dialog->getCountdownText(), "Lives regenerate slowly over time - 0m 1s");
    harness_->advance(1.0f);
    EXPECT_FALSE(isOpen());
}

TEST_F(LivesDialogs, OutOfLivesClosesOnAnyFreedLifeCurrentLivesDoesNot) {
    storeSlots({300, 600, 900, 1200, 1500});
    open(Kind::CURRENT);
    game_->setLiveStatus(1, VGame::kLifeAvailable);
    harness_->advance(0.3f);
    EXPECT_TRUE(isOpen());

    storeSlots({300, 600, 900, 1200, 1500});
    open(Kind::OUT_OF_LIVES);
    game_->setLiveStatus(5, now() + 1500);
    harness_->advance(0.3f);
    EXPECT_FALSE(isOpen());
}

TEST_F(LivesDialogs, VideoRestoresTheLifeDueFirstAndCloses) {
    constexpr int kPeriod = VGame::kDefaultLifePeriod;
    for (Kind kind : {Kind::CURRENT, Kind::OUT_OF_LIVES}) {
        SCOPED_TRACE(kind == Kind::CURRENT ? "current" : "out of lives");
        storeSlots({300, 600, 900, 1200, 100});
        host_.clear();
        tapVideo(open(kind));
        const auto calls = host_.callsTo("showRewardVideo");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args.at(0), LivesCountdown::kVideoPlacement);
        const std::int64_t watchedAt = now();
        videoWatched();
        EXPECT_FALSE(isOpen());
        // The life due first is back; the others return one period apart from then.
        EXPECT_EQ(game_->getLiveStatus(5), VGame::kLifeAvailable);
        for (int slot = 1; slot <= 4; ++slot) {
            EXPECT_EQ(game_->getLiveStatus(slot), watchedAt + slot * kPeriod) << slot;
        }
    }
}

TEST_F(LivesDialogs, VideoOfAnotherTriggerGivesNothing) {
    storeSlots({300, 600, 900, 1200, 1500});
    open(Kind::OUT_OF_LIVES);
    PCWatchRewardVideo("FREE_AUTOCOMPLETE", "VIDEO_FOR_AUTOCOMPLETE");
    videoWatched();
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(game_->getNoOfLivesAvailable(), 0);
}

TEST_F(LivesDialogs, VideoFinishedAfterThePlayerClosedGivesNothing) {
    storeSlots({300, 600, 900, 1200, 1500});
    LivesDialog* dialog = open(Kind::OUT_OF_LIVES);
    tapVideo(dialog);
    harness_->tap(dialog->getBackground()->getChildByTag(VDialog::kCloseTag));
    harness_->advance(0.3f);
    EXPECT_FALSE(isOpen());
    videoWatched();
    EXPECT_EQ(game_->getNoOfLivesAvailable(), 0);
}

TEST_F(LivesDialogs, LifeReturningDuringTheVideoKeepsTheRewardOwed) {
    host_.rewardVideoAvailable = true;
    storeSlots({2, 600, 1200, 1800, 2400});
    LivesDialog* dialog = open(Kind::OUT_OF_LIVES);
    tapVideo(dialog);
    // While the video plays the first life comes back, by the screen's check.
    harness_->advance(4.5f);
    EXPECT_EQ(game_->getNoOfLivesAvailable(), 1);
    ASSERT_TRUE(isOpen());
    EXPECT_TRUE(dialog->isWaitingForVideo());
    videoWatched();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(game_->getNoOfLivesAvailable(), 2);
}

TEST_F(LivesDialogs, WithoutAVideoToShowTheDialogStillClosesByItself) {
    storeSlots({2, 600, 1200, 1800, 2400});
    LivesDialog* dialog = open(Kind::OUT_OF_LIVES);
    tapVideo(dialog);
    EXPECT_FALSE(dialog->isWaitingForVideo());
    harness_->advance(4.5f);
    EXPECT_FALSE(isOpen());
}

TEST_F(LivesDialogs, BackKeyAndCloseButtonClose) {
    storeSlots({300, 600, 900, 1200, 1500});
    open(Kind::OUT_OF_LIVES);
    harness_->pressBack();
    harness_->advance(0.3f);
    EXPECT_FALSE(isOpen());
    storeSlots({kFree, 600, 900, 1200, 1500});
    LivesDialog* dialog = open(Kind::CURRENT);
    harness_->tap(dialog->getBackground()->getChildByTag(VDialog::kCloseTag));
    harness_->advance(0.3f);
    EXPECT_FALSE(isOpen());
}

TEST_F(LivesDialogs, LockedNoticeClosesOnlyByItsButtonOrTheBackKey) {
    engine::LayerColor* overlay = screen<VLayer>()->getOverlay();
    LevelLockedDialog* notice = LevelLockedDialog::createDialog(overlay);
    ASSERT_NE(notice, nullptr);
    notice->show();
    harness_->advance(0.3f);
    harness_->tap(engine::Vec2(400, 654));
    harness_->advance(0.3f);
    EXPECT_NE(dialog<LevelLockedDialog>(), nullptr);
    harness_->tap(notice->getBackground()->getChildByTag(VDialog::kCloseTag));
    harness_->advance(0.3f);
    EXPECT_EQ(dialog<LevelLockedDialog>(), nullptr);

    notice = LevelLockedDialog::createDialog(overlay);
    notice->show();
    harness_->advance(0.3f);
    harness_->pressBack();
    harness_->advance(0.3f);
    EXPECT_EQ(dialog<LevelLockedDialog>(), nullptr);
}

}  // namespace
}  // namespace storyroadtest
