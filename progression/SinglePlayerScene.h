// SinglePlayerScene: the story list: one row per story of "stories.json", top to bottom. An
// unlocked row shows its character, which now and then plays its animation, and opens the
// story's stage list; a locked row shows a dimmed picture and opens the locked-story notice; a
// completed story carries a hard-mode switch and a badge for its hard-mode progress. The header
// holds the back button, the five life hearts and an invite button. The screen runs the first-run
// tutorial (pointing at the first story), the hard-mode tutorial once the first story is done,
// and breaks the lock of a story that the last match has just unlocked.
//
// Promises: the unlocked count, the rows and the characters are fixed at creation. The list holds
// at most one story per character (ten); a missing or damaged story file shows an empty list.
// Every character plays once, in random order, before any plays again.
//
// Thread rules: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/VLayer.h"
#include "engine/base/Ref.h"
#include "progression/ListRowTaps.h"

namespace engine {
class LayerColor;
class Node;
class Scene;
class ScrollView;
class SkeletonNode;
class Sprite;
}  // namespace engine

class SinglePlayerScene : public VLayer {
public:
    // Apart from the rows' tags, which are story or stage numbers.
    static constexpr int kCloseTag = 101;
    static constexpr int kInviteTag = 102;
    static constexpr int kLivesTag = 103;
    static constexpr int kTutorialOkTag = 104;
    static constexpr int kTitleTag = 47;
    static constexpr int kRowHeight = 206;
    static constexpr const char* kStoryFile = "stories.json";
    static constexpr const char* kHardOnName = "hard-on";
    static constexpr const char* kHardOffName = "hard-off";
    static constexpr const char* kIdleAnimation = "animation";
    static constexpr const char* kIdleTimerKey = "SinglePlayerScene.characterAnimate";
    static constexpr const char* kHeartsTimerKey = "SinglePlayerScene.updateHearts";
    static constexpr const char* kTutorialKey = "tutorial";
    static constexpr int kIdleRuns = 301;
    static constexpr float kTimeScale = 1.2f;
    // Tutorial states.
    static constexpr int kNoTutorial = 1;
    static constexpr int kFirstRunTutorial = 2;
    static constexpr int kHardModeTutorial = 7;

    // animate: the entrance animation; unlockIndex: the 0-based row whose lock breaks, -1 none.
    static engine::Scene* createScene(bool animate = false, int unlockIndex = -1);

    void onBackButtonPressed() override;
    void onClick(engine::Ref* node) override;
    void onEnter() override;
    void onExit() override;

    int getUnlockedCount() const { return unlockedCount_; }
    int getTutorialState() const { return tutorialState_; }
    int getStoryCount() const { return static_cast<int>(titles_.size()); }
    engine::ScrollView* getScrollView() const { return scroll_; }
    engine::LayerColor* getHeader() const { return header_; }
    // The row of a story (1-based), nullptr when the list has none.
    engine::Node* getRow(int story) const;
    const std::vector<engine::RefPtr<engine::SkeletonNode>>& getIdleList() const {
        return idleList_;
    }
    const std::vector<int>& getIdleQueue() const { return idleQueue_; }
    // The idle animation's interval after its first run.
    float getIdleInterval() const;

    void populateScrollView();
    void addListItem(int index, const std::string& id, const std::string& title,
                     const std::string& info, const std::string& icon, float contentHeight);
    void updateHearts(float);
    void characterAnimateCallback(float);
    void handleTutorial();
    void handleTutorial2();

private:
    SinglePlayerScene() = default;
    bool setUp();
    void addHeader();
    void animateRow(engine::Node* row, int index);
    void breakLock(engine::Node* row, engine::Node* character, engine::Node* title,
                   engine::Node* info, engine::Sprite* status);
    void onListTap(engine::Node* target);
    void flipHardMode(engine::Sprite* toggle);
    void scheduleIdleAnimations();
    float scaled(float seconds) const { return seconds * kTimeScale; }
    float headerBottom() const { return visibleHeight_ - headerHeight_; }

    bool animate_ = false;
    int unlockIndex_ = -1;
    int unlockedCount_ = 1;
    int tutorialState_ = kNoTutorial;
    float headerHeight_ = 0;
    std::vector<std::string> titles_;
    std::vector<engine::RefPtr<engine::SkeletonNode>> idleList_;
    std::vector<int> idleQueue_;
    int idleRunsLeft_ = kIdleRuns;
    engine::ScrollView* scroll_ = nullptr;
    engine::LayerColor* header_ = nullptr;
    engine::SkeletonNode* lockBreaking_ = nullptr;
    ListRowTaps rows_;
};
