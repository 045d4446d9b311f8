// The story list: which stories the frontier unlocks and completes, where a tap on each kind of
// row leads, the hard-mode switches, both tutorials, the lock that breaks, and the characters'
// idle animations, also with a story file that is missing or too long.
#include "engine/ui/ScrollView.h"
#include "engine/ui/SkeletonNode.h"
#include "frontend/HomeScene.h"
#include "progression/LevelLockedDialog.h"
#include "progression/SinglePlayerScene.h"
#include "progression/StoryScene.h"
#include "tests/progression/StoryRoadFixture.h"

namespace storyroadtest {
namespace {

// Drives the story list through the harness, from the level index stored in game_ to the rows,
// dialogs and screens that follow from it. With eight stages to a story, the number of unlocked
// stories is (index - 1) / 8 + 1, and the stories before the last of these are complete. Tests set
// the index and any pending tutorial before enter(), then tap rows or advance the frame clock,
// since tutorials, the breaking lock and idle animations start after a delay. Leaving the screen
// is checked through screenAfterFade(), which waits for the next one.
constexpr int kStories = 9;

class StoryList : public StoryRoadFixture {
protected:
    // Runs the scene for one frame and gives its main layer. The unlock index counts stories from
    // 0, and the default of -1 means that no lock is to break.
    SinglePlayerScene* enter(bool animate = false, int unlockIndex = -1) {
        run(SinglePlayerScene::createScene(animate, unlockIndex));
        return screen<SinglePlayerScene>();
    }
    // Sets the first tutorial back to pending, as the fixture has marked it complete. Call it
    // before enter().
    void firstRun() {
        game_->setCurrentLevelIndex(1);
        engine::UserDefault::getInstance()->setBoolForKey("sp_tut1", true);
    }
};

struct FrontierCase {
    int level;
    int unlocked;
};

class StoryFrontier : public StoryList, public ::testing::WithParamInterface<FrontierCase> {};

// Three kinds of row are told apart. With 3 stories unlocked, rows 1 and 2 are complete and carry
// the hard-mode switch, row 3 is open without it, and rows 4 to 9 are locked with a dimmed title.
TEST_P(StoryFrontier, RowsAreCompletedUnlockedOrLocked) {
    game_->setCurrentLevelIndex(GetParam().level);
    SinglePlayerScene* list = enter();
    const int unlocked = GetParam().unlocked;
    EXPECT_EQ(list->getUnlockedCount(), unlocked);
    ASSERT_EQ(list->getStoryCount(), kStories);
    // One idle character for each unlocked story; locked ones are left out.
    EXPECT_EQ(list->getIdleList().size(), static_cast<std::size_t>(unlocked));
    for (int story = 1; story <= kStories; ++story) {
        SCOPED_TRACE("story " + std::to_string(story));
        engine::Node* row = list->getRow(story);
        ASSERT_NE(row, nullptr);
        const bool completed = story < unlocked;
        EXPECT_EQ(row->getChildByName(SinglePlayerScene::kHardOffName) != nullptr, completed);
        EXPECT_EQ(row->getChildByName("hard-uncompleted.png") != nullptr, completed);
        EXPECT_EQ(row->getChildByName("info")->isVisible(), !completed);
        EXPECT_EQ(row->getChildByTag(SinglePlayerScene::kTitleTag)->getOpacity(),
                  story <= unlocked ? 255 : 170);
    }
}

// Indexes 8 and 9 lie on either side of a story's end: (8 - 1) / 8 + 1 is 1, (9 - 1) / 8 + 1 is 2.
// Index 72 is the last stage of story 9.
INSTANTIATE_TEST_SUITE_P(Levels, StoryFrontier,
                         ::testing::Values(FrontierCase{1, 1}, FrontierCase{8, 1},
                                           FrontierCase{9, 2}, FrontierCase{17, 3},
                                           FrontierCase{72, 9}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

TEST_F(StoryList, UnlockedRowOpensItsStagesLockedRowTheNotice) {
    game_->setCurrentLevelIndex(11);
    SinglePlayerScene* list = enter();
    harness_->tap(list->getRow(3));
    harness_->advance(0.3f);
    EXPECT_NE(dialog<LevelLockedDialog>(), nullptr);
    // Back closes only the notice here, so the list and its rows are still there for the next tap.
    harness_->pressBack();
    harness_->advance(0.3f);
    harness_->tap(list->getRow(2));
    StoryScene* stages = screenAfterFade<StoryScene>();
    ASSERT_NE(stages, nullptr);
    EXPECT_EQ(stages->getCharacter(), 2);
    EXPECT_EQ(stages->getCharacterName(), "Rozizedoru");
}

TEST_F(StoryList, NoLifeIsNeededToOpenAStory) {
    // All five slots are empty. Lives matter only on the stage list, when a stage is tapped.
    storeSlots({300, 600, 900, 1200, 1500});
    SinglePlayerScene* list = enter();
    harness_->tap(list->getRow(1));
    EXPECT_NE(screenAfterFade<StoryScene>(), nullptr);
}

TEST_F(StoryList, HardModeSwitchFlipsAndIsStored) {
    game_->setCurrentLevelIndex(17);
    // Stories are counted from 1 here but from 0 in isHardMode(), so isHardMode(0) below belongs
    // to row 1.
    game_->setHardModeStage(2, VGame::kAllStagesDone);
    SinglePlayerScene* list = enter();
    EXPECT_NE(list->getRow(2)->getChildByName("hard-completed.png"), nullptr);
    // The node is kept and not looked up again, because a tap changes its name from kHardOffName
    // to kHardOnName.
    engine::Node* toggle = list->getRow(1)->getChildByName(SinglePlayerScene::kHardOffName);
    harness_->tap(toggle);
    EXPECT_EQ(toggle->getName(), SinglePlayerScene::kHardOnName);
    EXPECT_TRUE(game_->isHardMode(0));
    EXPECT_NE(screen<SinglePlayerScene>(), nullptr);
    harness_->tap(toggle);
    EXPECT_FALSE(game_->isHardMode(0));
}

TEST_F(StoryList, FirstRunTutorialLetsOnlyTheFirstStoryReact) {
    firstRun();
    SinglePlayerScene* list = enter();
    EXPECT_EQ(list->getTutorialState(), SinglePlayerScene::kFirstRunTutorial);
    EXPECT_FALSE(list->getScrollView()->isTouchEnabled());
    EXPECT_FALSE(list->getRow(1)->getChildByName("divider")->isVisible());
    // Row 2 is locked at index 1 and would otherwise open the notice, so its absence shows that
    // the tutorial swallowed the tap.
    harness_->tap(list->getRow(2));
    harness_->tap(harness_->findByTag(SinglePlayerScene::kInviteTag));
    harness_->advance(0.3f);
    EXPECT_EQ(dialog<LevelLockedDialog>(), nullptr);
    EXPECT_TRUE(host_.callsTo("inviteFriends").empty());
    harness_->tap(list->getRow(1));
    EXPECT_NE(screenAfterFade<StoryScene>(), nullptr);
}

TEST_F(StoryList, BackKeyAndCloseButtonLeadHomeAlsoDuringTheTutorial) {
    firstRun();
    enter();
    harness_->pressBack();
    EXPECT_NE(screenAfterFade<HomeScene>(), nullptr);
    // The first list went away with its scene, so a new one is made and the close button is looked
    // up in it. The tutorial is still pending for this second visit.
    engine::Director::getInstance()->replaceScene(SinglePlayerScene::createScene());
    ASSERT_NE(screenAfterFade<SinglePlayerScene>(), nullptr);
    harness_->tap(harness_->findByTag(SinglePlayerScene::kCloseTag));
    EXPECT_NE(screenAfterFade<HomeScene>(), nullptr);
}

TEST_F(StoryList, HardModeTutorialFollowsTheFirstStory) {
    // Index 9 is the first level after story 1, so that story has just been completed.
    game_->setCurrentLevelIndex(9);
    engine::UserDefault::getInstance()->setBoolForKey("sp_tut6", true);
    SinglePlayerScene* list = enter();
    EXPECT_EQ(list->getTutorialState(), SinglePlayerScene::kNoTutorial);
    // The tutorial starts about a second after entry, not with the first frame.
    harness_->advance(1.1f);
    ASSERT_EQ(list->getTutorialState(), SinglePlayerScene::kHardModeTutorial);
    harness_->tap(list->getRow(1));
    harness_->advance(0.5f);
    EXPECT_NE(screen<SinglePlayerScene>(), nullptr);
    // Only the OK button ends the tutorial: it marks it as done and gives scrolling back. The same
    // tap on row 1 that did nothing before now opens the story.
    harness_->tap(harness_->findByTag(SinglePlayerScene::kTutorialOkTag));
    EXPECT_EQ(list->getTutorialState(), SinglePlayerScene::kNoTutorial);
    EXPECT_FALSE(game_->pendingTutorial(TUTORIAL_SP_6));
    EXPECT_TRUE(list->getScrollView()->isTouchEnabled());
    harness_->tap(list->getRow(1));
    EXPECT_NE(screenAfterFade<StoryScene>(), nullptr);
}

TEST_F(StoryList, HardModeTutorialWaitsForTheDailyRewardTutorial) {
    game_->setCurrentLevelIndex(9);
    engine::UserDefault::getInstance()->setBoolForKey("sp_tut5", true);
    engine::UserDefault::getInstance()->setBoolForKey("sp_tut6", true);
    SinglePlayerScene* list = enter();
    // Longer than the 1.1 seconds after which the tutorial is up in the test before, so it is held
    // back and not merely late.
    harness_->advance(1.5f);
    EXPECT_EQ(list->getTutorialState(), SinglePlayerScene::kNoTutorial);
}

TEST_F(StoryList, JustUnlockedStoryBreaksItsLock) {
    game_->setCurrentLevelIndex(17);
    // Unlock index 2 means row 3. Its title starts out dimmed although index 17 has the story
    // unlocked, until the lock has broken.
    SinglePlayerScene* list = enter(false, 2);
    engine::Node* row = list->getRow(3);
    engine::Node* status = row->getChildByName("status");
    EXPECT_EQ(row->getChildByTag(SinglePlayerScene::kTitleTag)->getOpacity(), 170);
    // The two steps enclose the moment of the swap: the still lock is there at 0.55 seconds and
    // hidden at 0.65, when the skeleton has taken its place.
    harness_->advance(0.55f);
    EXPECT_TRUE(status->isVisible());
    harness_->advance(0.1f);
    EXPECT_FALSE(status->isVisible());
    // The skeleton is found by its file, as the search gives plain nodes. The predicate has proved
    // the type, which makes the static cast below valid.
    auto* lock = harness_->find([](const engine::Node* n) {
        auto* skeleton = dynamic_cast<const engine::SkeletonNode*>(n);
        return skeleton && skeleton->getSkeletonFile() == "anim/lock-breaking/skeleton.json";
    });
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->isVisible());
    EXPECT_EQ(static_cast<engine::SkeletonNode*>(lock)->getCurrentAnimation(0), "animation");
    harness_->advance(1.0f);
    EXPECT_EQ(row->getChildByTag(SinglePlayerScene::kTitleTag)->getOpacity(), 255);
}

struct IdleCase {
    int level;
    float interval;
};

class IdleAnimations : public StoryList, public ::testing::WithParamInterface<IdleCase> {};

// Calls the timer's callback by hand and runs no frames, so each call starts one character. With
// three characters, three calls must bring each count to 1 and three more to 2, in whatever order
// they are drawn.
TEST_P(IdleAnimations, EveryCharacterPlaysOnceBeforeAnyAgain) {
    game_->setCurrentLevelIndex(GetParam().level);
    SinglePlayerScene* list = enter();
    EXPECT_EQ(list->getIdleInterval(), GetParam().interval);
    const auto& idle = list->getIdleList();
    std::vector<int> played(idle.size(), 0);
    for (std::size_t round = 1; round <= 2; ++round) {
        for (std::size_t i = 0; i < idle.size(); ++i) {
            list->characterAnimateCallback(0);
            for (std::size_t c = 0; c < idle.size(); ++c) {
                if (idle[c]->getCurrentAnimation(0).empty()) continue;
                ++played[c];
                // Clearing the track lets the next call's character be the only one found playing.
                idle[c]->clearTrack(0);
            }
        }
        for (int count : played) EXPECT_EQ(count, static_cast<int>(round));
    }
}

// Index 17 unlocks three stories and 25 unlocks four, and the interval is shorter with the larger
// number.
INSTANTIATE_TEST_SUITE_P(Characters, IdleAnimations,
                         ::testing::Values(IdleCase{17, 3.0f}, IdleCase{25, 2.0f}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

TEST_F(StoryList, IdleAnimationRunsOnItsTimer) {
    game_->setCurrentLevelIndex(17);
    SinglePlayerScene* list = enter();
    auto playing = [list] {
        int count = 0;
        for (const auto& c : list->getIdleList()) count += !c->getCurrentAnimation(0).empty();
        return count;
    };
    // The first animation comes about one second after entry, the next after the interval of 3
    // seconds. Each start takes one character off the queue, from three to two and then to one.
    harness_->advance(0.9f);
    EXPECT_EQ(playing(), 0);
    harness_->advance(0.2f);
    EXPECT_EQ(playing(), 1);
    EXPECT_EQ(list->getIdleQueue().size(), 2u);
    harness_->advance(3.0f);
    EXPECT_EQ(list->getIdleQueue().size(), 1u);
}

TEST_F(StoryList, MissingStoryFileShowsAnEmptyListAndNothingToAnimate) {
    // Leaves out the game's own assets too, or the story file would be found there.
    start({fixtureAssets("none")}, false);
    SinglePlayerScene* list = enter();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getStoryCount(), 0);
    harness_->advance(8.0f);
    EXPECT_TRUE(list->getIdleQueue().empty());
}

TEST_F(StoryList, AStoryFileLongerThanTheCharactersShowsTen) {
    start({fixtureAssets("long")});
    // One past the last stage of the last character, so all the stories are unlocked and the idle
    // list is limited by the number of characters alone.
    game_->setCurrentLevelIndex(VGame::kCharacterCount * VGame::kStagesPerStory + 1);
    SinglePlayerScene* list = enter();
    EXPECT_EQ(list->getStoryCount(), VGame::kCharacterCount);
    EXPECT_EQ(list->getRow(11), nullptr);
    EXPECT_EQ(list->getIdleList().size(), static_cast<std::size_t>(VGame::kCharacterCount));
}

TEST_F(StoryList, EntranceAnimationBringsTheHeaderIntoPlace) {
    SinglePlayerScene* list = enter(true);
    // Read after the first frame, while the header is still above its place.
    const float top = list->getHeader()->getPosition().y;
    harness_->advance(1.0f);
    EXPECT_LT(list->getHeader()->getPosition().y, top);
    EXPECT_EQ(list->getRow(1)->getChildByTag(SinglePlayerScene::kTitleTag)->getScale(), 1.0f);
}

}  // namespace
}  // namespace storyroadtest
