// The stage list: which stages a story's progress opens, how each row shows it, the match
// parameter map a stage tap starts with, and what a tap does with no life left.
#include "core/MatchKeys.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/Label.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"
#include "frontend/RateAppDialog.h"
#include "progression/CurrentLivesDialog.h"
#include "progression/OutOfLivesDialog.h"
#include "progression/SinglePlayerScene.h"
#include "progression/StoryScene.h"
#include "rapidjson/document.h"
#include "social/LoginDialog.h"
#include "tests/progression/StoryRoadFixture.h"

namespace storyroadtest {
namespace {

using engine::Value;
using engine::ValueMap;

// Drives the stage list through the harness: a test stores progress in game_, enters the screen,
// then reads its rows, taps or moves the frame clock. Progress is one running level index with
// eight levels to a story, so index 11 is stage 3 of story 2 (8 + 3). Where hard mode is on, the
// story's own hard stage takes the place of that index. The tests store progress before enter(),
// so that the rows are built from it. The rows and the prompts are checked from tables of cases,
// the rest in single tests.
constexpr int kStages = VGame::kStagesPerStory;

class StageList : public StoryRoadFixture {
protected:
    // Runs the scene for one frame and gives its main layer, or nullptr if another screen is
    // running. The name is the character's, which stageMap() hands on as the opponent's name.
    StoryScene* enter(int story, const std::string& name = "Rozizedoru") {
        run(StoryScene::createScene(story, name));
        return screen<StoryScene>();
    }
    std::size_t countNamed(const std::string& name) const {
        return harness_->findAll([&](const engine::Node* n) { return n->getName() == name; })
            .size();
    }
    // The first stage file element of the story, as the game ships it.
    static rapidjson::Document stageFile(const std::string& file) {
        const std::string text =
            engine::FileUtils::getInstance()->getStringFromFile(VGame::LEVEL_PATH + file);
        rapidjson::Document stages;
        // Parse() copies the strings into the document, so it can outlive the text. The result is
        // the whole array of stages, counted from 0: stage 3 is stages[2].
        stages.Parse(text.c_str());
        return stages;
    }
};

// HARD_OPEN stands for two children of the row, hard-uncompleted.png and hard-anim1.png. NONE
// means that no badge image is there at all.
enum Badge { NONE, TICK, HARD_WON, HARD_OPEN };

struct RowsCase {
    const char* name;
    int level;
    int story;
    int hardStage;  // 0: normal mode
    // One past the last stage, 9, once the story is complete.
    int currentStage;
    std::vector<Badge> badges;  // per stage
};

class StageRows : public StageList, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(StageRows, ProgressOpensAndMarksTheStages) {
    const RowsCase& c = GetParam();
    game_->setCurrentLevelIndex(c.level);
    if (c.hardStage > 0) {
        // setHardMode() counts stories from 0 but setHardModeStage() from 1, so story 2 is 1 in
        // the first call and 2 in the second.
        game_->setHardMode(c.story - 1, true);
        game_->setHardModeStage(c.story, c.hardStage);
    }
    StoryScene* list = enter(c.story);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->isHardModeList(), c.hardStage > 0);
    EXPECT_EQ(list->getCurrentStage(), c.currentStage);
    for (int stage = 1; stage <= kStages; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        engine::Node* row = list->getRow(stage);
        ASSERT_NE(row, nullptr);
        // Stages already won stay playable, so the tag is the stage number up to and including the
        // current stage.
        const bool playable = stage <= c.currentStage;
        EXPECT_EQ(row->getTag(), playable ? stage : -1);
        const Badge badge = c.badges[stage - 1];
        EXPECT_EQ(row->getChildByName("stage-completed-tick.png") != nullptr, badge == TICK);
        EXPECT_EQ(row->getChildByName("hard-completed.png") != nullptr, badge == HARD_WON);
        EXPECT_EQ(row->getChildByName("hard-uncompleted.png") != nullptr, badge == HARD_OPEN);
        EXPECT_EQ(row->getChildByName("hard-anim1.png") != nullptr, badge == HARD_OPEN);
        // With a current stage of 9 no row matches, so a completed story has no pulse.
        EXPECT_EQ(row->getChildByName(StoryScene::kPulseName) != nullptr, stage == c.currentStage);
    }
    // The stages before the current one, at most eight. Current stage 3 gives 2 small red circles,
    // a large black one and 2 red lines. Current stage 9 gives 8 red circles, no black one and 7
    // lines, as eight rows have seven gaps between them.
    const int won = std::min(c.currentStage, kStages + 1) - 1;
    EXPECT_EQ(countNamed("circle-red-small.png"), static_cast<std::size_t>(won));
    EXPECT_EQ(countNamed("circle-black-large.png"), c.currentStage <= kStages ? 1u : 0u);
    EXPECT_EQ(countNamed("red-line.png"), static_cast<std::size_t>(std::min(won, kStages - 1)));
    EXPECT_EQ(countNamed("hard-start-indicator.png"), c.hardStage > 0 ? 1u : 0u);
}

// Index 17 has stories 1 and 2 complete in normal mode, so in the hard-mode cases the badges
// depend on the hard stage alone. At hard stage 4, stages 1 to 3 are won, while stage 4 is
// playable but still wears the open badge.
const RowsCase kRowsCases[] = {
    {"SecondStoryThirdStage", 11, 2, 0, 3, {TICK, TICK, NONE, NONE, NONE, NONE, NONE, NONE}},
    {"CompletedStory", 17, 1, 0, 9, {TICK, TICK, TICK, TICK, TICK, TICK, TICK, TICK}},
    {"HardModeFirstStage",
     17,
     1,
     1,
     1,
     {HARD_OPEN, HARD_OPEN, HARD_OPEN, HARD_OPEN, HARD_OPEN, HARD_OPEN, HARD_OPEN, HARD_OPEN}},
    {"HardModeFourthStage",
     17,
     2,
     4,
     4,
     {HARD_WON, HARD_WON, HARD_WON, HARD_OPEN, HARD_OPEN, HARD_OPEN, HARD_OPEN, HARD_OPEN}},
};

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Progress, StageRows, ::testing::ValuesIn(kRowsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageList, StageMapIsTheStagesDefinitionAndTheCharacter) {
    game_->setCurrentLevelIndex(11);
    StoryScene* list = enter(2, "Rozizedoru");
    const rapidjson::Document stages = stageFile("story2.json");
    ValueMap expected = {
        {matchkeys::GAME_TYPE, Value(1)},
        {matchkeys::GAME_ROOM_ID, Value("single_player")},
        {matchkeys::GAME_CREATOR, Value(false)},
        {matchkeys::GAME_OPPONENT_CLIENT_ID, Value("ai")},
        {matchkeys::GAME_OPPONENT_ID, Value("")},
        {matchkeys::GAME_OPPONENT_NAME, Value("Rozizedoru")},
        {matchkeys::GAME_OPPONENT_ICON, Value(0)},
        {matchkeys::GAME_OPPONENT_XP, Value(9)},
        {matchkeys::GAME_CHARACTER, Value(2)},
        {matchkeys::GAME_STAGE, Value(3)},
        {matchkeys::GAME_OPPONENT_AVATAR,
         Value(std::string("icons/") + stages[2]["icon"].GetString())},
    };
    // The expected rules come from the game's own copy function. RULE_MIN_L is therefore also
    // checked against a plain number below.
    VGame::copyRulesFromJSONToValueMap(stages[2], expected);
    const ValueMap map = list->stageMap(3);
    EXPECT_EQ(map, expected);
    // A normal-mode map has no hard-mode key at all, not even an empty one.
    EXPECT_EQ(map.count(matchkeys::GAME_HARD_MODE), 0u);
    EXPECT_EQ(map.at(matchkeys::RULE_MIN_L), Value(4));
}

TEST_F(StageList, HardModeMapReadsTheHardStageFile) {
    game_->setCurrentLevelIndex(17);
    game_->setHardMode(1, true);
    game_->setHardModeStage(2, 2);
    StoryScene* list = enter(2);
    // Hard stage 2 is element 1 of this file, from which the expected icon and score are read.
    const rapidjson::Document stages = stageFile("story_hard2.json");
    const ValueMap map = list->stageMap(2);
    EXPECT_EQ(map.at(matchkeys::GAME_HARD_MODE), Value(true));
    EXPECT_EQ(map.at(matchkeys::GAME_OPPONENT_AVATAR),
              Value(std::string("icons/") + stages[1]["icon"].GetString()));
    EXPECT_EQ(map.at(matchkeys::RULE_SCORE_TO_WIN), Value(stages[1]["scoreToWin"].GetInt()));
}

TEST_F(StageList, TapOnAPlayableStageStartsTheMatchOthersDoNothing) {
    game_->setCurrentLevelIndex(11);
    StoryScene* list = enter(2);
    // Stage 3 is the current one, so row 4 is closed. Half a second passes before the check, to
    // give a match started by mistake time to show.
    harness_->tap(list->getRow(4));
    harness_->advance(0.5f);
    EXPECT_NE(screen<StoryScene>(), nullptr);
    harness_->tap(list->getRow(3));
    EXPECT_NE(screenAfterFade<GameScene>(), nullptr);
}

TEST_F(StageList, DragScrollsTheListWithoutStartingAStage) {
    game_->setCurrentLevelIndex(11);
    StoryScene* list = enter(2);
    engine::Node* container = list->getScrollView()->getInnerContainer();
    const float before = container->getPosition().y;
    // The drag begins inside row 2, which is playable, so a drag taken for a tap would start a
    // match. The point is local to the row and has to be turned into world coordinates for the
    // harness.
    const engine::Vec2 from = list->getRow(2)->convertToWorldSpace(engine::Vec2(400, 103));
    harness_->drag(from, from + engine::Vec2(0, 150));
    harness_->advance(0.5f);
    EXPECT_NE(container->getPosition().y, before);
    EXPECT_NE(screen<StoryScene>(), nullptr);
}

TEST_F(StageList, NoLifeLeftOpensOutOfLivesEvenWhereTheTutorialWouldIgnoreTheTap) {
    // A first-run player in hard mode: the tutorial lets only stage 1 start.
    game_->setCurrentLevelIndex(1);
    engine::UserDefault::getInstance()->setBoolForKey("sp_tut1", true);
    game_->setHardMode(0, true);
    // Hard stage 3 makes row 2 playable, so the first tap is dropped because of the tutorial and
    // not because the stage is closed.
    game_->setHardModeStage(1, 3);
    StoryScene* list = enter(1, "Duzo");
    ASSERT_TRUE(list->isTutorialOn());
    harness_->tap(list->getRow(2));
    harness_->advance(0.5f);
    EXPECT_EQ(dialog<OutOfLivesDialog>(), nullptr);
    EXPECT_NE(screen<StoryScene>(), nullptr);

    // Empties all five slots, the first to return in 5 minutes and the last in 25. Nothing else
    // changes, so the same tap now shows that missing lives are dealt with before the tutorial's
    // limit.
    storeSlots({300, 600, 900, 1200, 1500});
    harness_->tap(list->getRow(2));
    harness_->advance(0.5f);
    EXPECT_NE(dialog<OutOfLivesDialog>(), nullptr);
    EXPECT_NE(screen<StoryScene>(), nullptr);
}

TEST_F(StageList, InviteIsIgnoredDuringTheTutorial) {
    game_->setCurrentLevelIndex(1);
    // The fixture has marked the tutorials complete, so this one is set back to pending before the
    // scene is made.
    engine::UserDefault::getInstance()->setBoolForKey("sp_tut1", true);
    enter(1, "Duzo");
    harness_->tap(harness_->findByTag(StoryScene::kInviteTag));
    EXPECT_TRUE(host_.callsTo("inviteFriends").empty());
}

TEST_F(StageList, HeartsRedrawOnARestoredLifeAndOpenTheLivesDialog) {
    game_->setCurrentLevelIndex(11);
    enter(2);
    // Looks the heart up anew on each call, so it reads the node now in the tree even if a redraw
    // has replaced it. The cast is unchecked: the heart's first child must be the progress bar.
    auto fifthHeart = [this] {
        engine::Node* heart = harness_->findByName("live_5");
        return static_cast<engine::ProgressBar*>(heart->getChildren().front())->getPercentage();
    };
    EXPECT_EQ(fifthHeart(), 100);
    harness_->tap(harness_->findByName("lives_touch"));
    harness_->advance(0.3f);
    EXPECT_EQ(dialog<CurrentLivesDialog>(), nullptr);

    // No frame runs between this change and the check, so the heart is redrawn within the call
    // itself.
    game_->setLiveStatus(5, now() + 30);
    EXPECT_EQ(fifthHeart(), 75);
    harness_->tap(harness_->findByName("lives_touch"));
    harness_->advance(0.3f);
    EXPECT_NE(dialog<CurrentLivesDialog>(), nullptr);
}

TEST_F(StageList, BackLeadsToTheStoryList) {
    enter(1, "Duzo");
    harness_->pressBack();
    EXPECT_NE(screenAfterFade<SinglePlayerScene>(), nullptr);
}

TEST_F(StageList, AStageFileOfMoreThanEightStagesShowsEight) {
    // start() builds a new harness and assigns game_ again, so the level index has to be set after
    // it.
    start({fixtureAssets("long")});
    game_->setCurrentLevelIndex(17);
    StoryScene* list = enter(1, "Duzo");
    EXPECT_NE(list->getRow(8), nullptr);
    EXPECT_EQ(list->getRow(9), nullptr);
    EXPECT_TRUE(list->stageMap(9).empty());
}

TEST_F(StageList, MissingStageFileLeavesTheListEmpty) {
    // Story 10 covers levels 73 to 80, so at 81 all its stages would be open. The list is empty
    // for want of the file, not of progress.
    game_->setCurrentLevelIndex(81);
    StoryScene* list = enter(10, "Nobody");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getRow(1), nullptr);
    EXPECT_TRUE(list->stageMap(1).empty());
}

// Story comes before level here, the other way round from RowsCase.
struct PromptCase {
    const char* name;
    int story;
    int level;
    const char* userId;
    // Whether the login prompt, else the rate prompt, shows on entries one to three.
    bool login;
    // One element for each entry, so the length also sets how often the screen is entered.
    std::vector<bool> shown;
};

class StagePrompts : public StageList, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(StagePrompts, ShowASecondAfterEntryAndOnlySoOften) {
    const PromptCase& c = GetParam();
    game_->setCurrentLevelIndex(c.level);
    game_->getUserData()[keys::USER_ID] = engine::Value(c.userId);
    for (std::size_t entry = 0; entry < c.shown.size(); ++entry) {
        SCOPED_TRACE("entry " + std::to_string(entry + 1));
        engine::Director::getInstance()->replaceScene(StoryScene::createScene(c.story, "Zodeva"));
        ASSERT_NE(screenAfterFade<StoryScene>(), nullptr);
        // The fade and a further 0.1 seconds are over here, which is still short of the prompt's
        // delay.
        EXPECT_EQ(dialog<LoginDialog>(), nullptr);
        EXPECT_EQ(dialog<RateAppDialog>(), nullptr);
        harness_->advance(1.0f);
        // Both dialogs are checked on each entry, so a prompt of the wrong kind fails too.
        EXPECT_EQ(dialog<LoginDialog>() != nullptr, c.login && c.shown[entry]);
        EXPECT_EQ(dialog<RateAppDialog>() != nullptr, !c.login && c.shown[entry]);
    }
}

// Index 7 is stage 7 of story 1, 13 and 21 are stage 5 of stories 2 and 3 (8 + 5 and 16 + 5), and
// 12 is one stage too early. A guest gets the login prompt once; the rate prompt comes twice, with
// or without a user id.
const PromptCase kPromptCases[] = {
    {"GuestNearTheEndOfTheFirstStory", 1, 7, "", true, {true, false}},
    {"LoggedInPlayerNeverGetsTheLoginPrompt", 1, 7, "fb1234", true, {false, false}},
    {"SecondStoryFifthStage", 2, 13, "", false, {true, true, false}},
    {"ThirdStoryFifthStage", 3, 21, "fb1234", false, {true, true, false}},
    {"OtherStagesPromptNothing", 2, 12, "", false, {false}},
};

INSTANTIATE_TEST_SUITE_P(Entries, StagePrompts, ::testing::ValuesIn(kPromptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageList, RatePromptAsksTheHostOnlyOnceHidden) {
    game_->setCurrentLevelIndex(13);
    enter(2);
    harness_->advance(1.3f);
    RateAppDialog* prompt = dialog<RateAppDialog>();
    ASSERT_NE(prompt, nullptr);
    harness_->tap(prompt->getBackground()->getChildByTag(RateAppDialog::kRateTag));
    // The tap alone must not reach the host. The call follows while the next 0.3 seconds pass, and
    // just once.
    EXPECT_TRUE(host_.callsTo("rateApp").empty());
    harness_->advance(0.3f);
    EXPECT_EQ(host_.callsTo("rateApp").size(), 1u);
}

}  // namespace
}  // namespace storyroadtest
