/*
 * Steps a scripted player through story mode one frame at a time: next looks up the running
 * screen, restarts the per-visit state when it has changed, and passes the frame to that screen's
 * handler, which answers with a single action. Waiting is done by counting frames. The handlers
 * leave notes for each other in fields: onMatch and onResult set livesToLookAt_, and onStageList
 * acts on it before it starts another stage.
 */
#include "app/play/StoryRoadPlayer.h"

#include "app/play/RunningScreen.h"

#include <algorithm>

#include "core/VGame.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "match/GameScene.h"
#include "match/SPExitDialog.h"
#include "progression/GameCompletedScene.h"
#include "progression/LivesDialog.h"
#include "progression/LivesHearts.h"
#include "progression/OutOfLivesDialog.h"
#include "progression/SinglePlayerScene.h"
#include "progression/StoryScene.h"

namespace {

using Action = MatchAutoPlayer::Action;

// Frames a screen is left to settle (its fade in, the stage list's scrolling) before a tap.
constexpr long kSettleFrames = 60;
// Frames a dialog is shown before it is closed again.
constexpr long kDialogFrames = 45;
// Frames the results screen may take to lead back after the back key.
constexpr long kBackFrames = 180;
constexpr long kLeaveAfterTurns = 2;
// In the row's own coordinates, so it has to go through convertToWorldSpace before it is tapped;
// story and stage rows share it.
const engine::Vec2 kRowMiddle(400, 103);

Action tap(const engine::Vec2& point) {
    return {Action::Kind::TAP, point};
}

Action back() {
    return {Action::Kind::BACK, {}};
}

}  // namespace

// Goes by the type of the running layer, so a dialog on the overlay does not change the answer.
StoryRoadPlayer::Screen StoryRoadPlayer::runningScreen() const {
    if (RunningScreen::layer<SinglePlayerScene>()) return Screen::STORY_LIST;
    if (RunningScreen::layer<StoryScene>()) return Screen::STAGE_LIST;
    if (RunningScreen::layer<GameScene>()) return Screen::MATCH;
    if (RunningScreen::layer<GameCompletedScene>()) return Screen::RESULT;
    return Screen::NONE;
}

std::string StoryRoadPlayer::settledScreen() {
    std::string name;
    std::swap(name, settledName_);
    return name;
}

Action StoryRoadPlayer::next() {
    if (done_) return {};
    const Screen screen = runningScreen();
    if (screen != screen_) {
        screen_ = screen;
        frames_ = 0;
        settledReported_ = false;
        backPressed_ = false;
        // Each match gets a fresh match player, which is kept after the match screen because
        // onResult logs through it.
        if (screen == Screen::MATCH) match_.emplace(log_);
    }
    ++frames_;
    // The match and result screens skip this wait because their handlers have work on frame 1:
    // counting the match and logging the result.
    if (frames_ < kSettleFrames && screen != Screen::MATCH && screen != Screen::RESULT) return {};
    switch (screen) {
        case Screen::STORY_LIST:
            return onStoryList();
        case Screen::STAGE_LIST:
            return onStageList();
        case Screen::MATCH:
            return onMatch();
        case Screen::RESULT:
            return onResult();
        case Screen::NONE:
            break;
    }
    return {};
}

Action StoryRoadPlayer::onStoryList() {
    auto* list = RunningScreen::layer<SinglePlayerScene>();
    if (!settledReported_) {
        settledReported_ = true;
        settled("story-list");
        return {};
    }
    const int story = std::min(list->getUnlockedCount(), list->getStoryCount());
    engine::Node* row = list->getRow(story);
    if (!row) {
        fail("the story list has no story to open");
        return {};
    }
    std::fprintf(log_, "story list: opening story %d\n", story);
    // Starts the wait again, so a list still running 60 frames later gets a second tap.
    // settledReported_ stays set, so its picture is not announced twice.
    frames_ = 0;
    return tap(row->convertToWorldSpace(kRowMiddle));
}

Action StoryRoadPlayer::onStageList() {
    auto* list = RunningScreen::layer<StoryScene>();
    VGame* game = VGame::getInstance();
    if (auto* dialog = RunningScreen::dialogOn<LivesDialog>(list)) {
        // Frame 45 of the dialog announces its picture and frame 90 presses back. Testing for
        // equality makes each happen once, even if the dialog takes some frames to go.
        if (++dialogFrames_ == kDialogFrames) {
            settled("lives-dialog");
            livesShotReported_ = true;
            std::fprintf(log_, "lives dialog: %s\n", dialog->getCountdownText().c_str());
            if (dynamic_cast<OutOfLivesDialog*>(dialog)) {
                std::fprintf(log_, "out of lives\n");
                done_ = true;
                return {};
            }
        }
        if (dialogFrames_ == 2 * kDialogFrames) return back();
        return {};
    }
    dialogFrames_ = 0;
    if (!settledReported_) {
        settledReported_ = true;
        settled("stage-list");
        return {};
    }
    if (livesToLookAt_) {
        livesToLookAt_ = false;
        std::fprintf(log_, "stage list: looking at the lives\n");
        engine::Node* hearts = list->getHeader()->getChildByName(LivesHearts::kTouchName);
        if (hearts) return tap(RunningScreen::centreOf(hearts));
    }
    if (played_ >= options_.stages) {
        done_ = true;
        return {};
    }
    const int stage = std::min(list->getCurrentStage(), VGame::kStagesPerStory);
    engine::Node* row = list->getRow(stage);
    if (!row) {
        fail("the stage list has no stage to start");
        return {};
    }
    std::fprintf(log_, "stage list: story %d, starting stage %d with %d lives\n",
                 list->getCharacter(), stage, game->getNoOfLivesAvailable());
    frames_ = 0;
    return tap(row->convertToWorldSpace(kRowMiddle));
}

Action StoryRoadPlayer::onMatch() {
    auto* scene = RunningScreen::layer<GameScene>();
    match_->logTurns(scene);
    if (frames_ == 1) ++matches_;
    // Leaving is spread over several frames. After two player turns, with no result scheduled,
    // back is pressed and leaving_ holds the typing until the exit dialog shows. Tapping its leave
    // button clears leaving_, so later frames with the dialog still up do nothing.
    if (options_.leaveFirstMatch && matches_ == 1) {
        if (auto* exit = RunningScreen::dialogOn<SPExitDialog>(scene)) {
            if (!leaving_) return {};
            leaving_ = false;
            livesToLookAt_ = true;
            std::fprintf(log_, "match: leaving it, which costs a life\n");
            engine::Node* leave = exit->getBackground()->getChildByTag(SPExitDialog::kLeaveTag);
            return tap(RunningScreen::centreOf(leave));
        }
        if (!leaving_ && scene->getPlayerTurns() >= kLeaveAfterTurns &&
            !scene->isResultScheduled()) {
            leaving_ = true;
            return back();
        }
        if (leaving_) return {};
    }
    return match_->next(scene);
}

Action StoryRoadPlayer::onResult() {
    VGame* game = VGame::getInstance();
    if (frames_ == 1) {
        match_->logResult();
        ++played_;
        const int level = game->getCurrentLevelIndex();
        // Levels count from 1 across the stories, hence the subtraction before dividing: level
        // kStagesPerStory is the last stage of story 1, and the next level is story 2, stage 1.
        std::fprintf(log_, "lives left %d, frontier: level %d (story %d, stage %d)\n",
                     game->getNoOfLivesAvailable(), level, (level - 1) / VGame::kStagesPerStory + 1,
                     (level - 1) % VGame::kStagesPerStory + 1);
        if (game->getNoOfLivesAvailable() < VGame::kLifeSlots && !livesShotReported_) {
            livesToLookAt_ = true;
        }
    }
    if (frames_ == kSettleFrames) settled("result");
    if (frames_ < kSettleFrames) return {};
    if (played_ >= options_.stages) {
        done_ = true;
        return {};
    }
    if (!backPressed_) {
        backPressed_ = true;
        return back();
    }
    // Back went out on frame 60, so the run fails on frame 241 if the results are still up.
    if (frames_ > kSettleFrames + kBackFrames) fail("the results screen does not lead back yet");
    return {};
}

void StoryRoadPlayer::fail(const char* why) {
    std::fprintf(log_, "story road stopped: %s\n", why);
    failed_ = true;
    done_ = true;
}
