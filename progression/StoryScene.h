// StoryScene: the stage list of one story, in normal or hard mode (the story's hard-mode switch
// on the story list): the stages of the story's stage file with a row of progress dots in the
// header, the five life hearts, a back button to the story list and an invite button. Tapping a
// playable stage builds the stage's match parameter map and opens the match screen, or, with no
// life left, the out-of-lives dialog. On the first run it points at stage 1. Two prompts come a
// second after entry: the login prompt once for a guest near the end of the first story, and the
// rate-the-app prompt at most twice in the second and third stories.
//
// Promises: hard mode, the current stage and the rows are fixed at creation. A story shows at
// most eight stages, the stages its progress counts. A stage whose definition is gone from the
// file by the time it is tapped starts nothing.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/VLayer.h"
#include "engine/base/Value.h"
#include "progression/ListRowTaps.h"
#include "rapidjson/document.h"

namespace engine {
class Node;
class Scene;
class ScrollView;
class Sprite;
}  // namespace engine

class StoryScene : public VLayer {
public:
    // Apart from the rows' tags, which are story or stage numbers.
    static constexpr int kCloseTag = 101;
    static constexpr int kInviteTag = 102;
    static constexpr int kLivesTag = 103;
    static constexpr int kRowHeight = 206;
    static constexpr const char* kHeaderPicture = "story-header.png";
    static constexpr const char* kPulseName = "current_stage";
    static constexpr const char* kHeartsTimerKey = "StoryScene.updateHearts";
    static constexpr const char* kLoginPromptKey = "FBConnectDialog";
    static constexpr const char* kRatePromptKey = "RateAppDialog";
    static constexpr const char* kLoginShownKey = "story-fb-shown";
    static constexpr const char* kRateCountKey = "rate_count";

    // story: the story number (1-based); characterName: the story's title, the opponent's name.
    static engine::Scene* createScene(int character, const std::string& characterName);

    void onClick(engine::Ref* node) override;
    void onNewCustomEvent(std::string name) override;
    void onBackButtonPressed() override;
    void onEnter() override;
    void onExit() override;

    int getCharacter() const { return story_; }
    const std::string& getCharacterName() const { return name_; }
    bool isHardModeList() const { return hardMode_; }
    int getCurrentStage() const { return currentStage_; }
    bool isTutorialOn() const { return tutorial_; }
    engine::ScrollView* getScrollView() const { return scroll_; }
    engine::Sprite* getHeader() const { return header_; }
    // The row of a stage (1-based), nullptr when the list has none.
    engine::Node* getRow(int stage) const;
    // The match parameter map a tap on the stage starts; empty when the stage file lacks it.
    engine::ValueMap stageMap(int stage) const;

    void populateScrollView();
    void addListItem(int index, const std::string& title, const std::string& info,
                     const std::string& icon, float contentHeight);
    void updateHearts(float);
    void handleTutorial();
    void showRateAppDialog();

private:
    StoryScene() = default;
    bool setUp();
    std::string stageFileName() const;
    // The stage definitions, an empty array when the file is missing or no array.
    rapidjson::Document readStages() const;
    void addProgressDots();
    void onStageTap(int stage);
    // At most one of the one-time prompts, a second after entry.
    void schedulePrompt();

    int story_ = 0;
    std::string name_;
    bool hardMode_ = false;
    int currentStage_ = 1;
    bool tutorial_ = false;
    float extraHeaderHeight_ = 0;
    engine::Sprite* header_ = nullptr;
    engine::ScrollView* scroll_ = nullptr;
    ListRowTaps rows_;
};
