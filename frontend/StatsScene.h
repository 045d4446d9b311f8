// StatsScene: the statistics screen. It shows the player's record (new words found, games won and
// lost, story progress) and places the player's brain power as a percentile on a bell curve,
// with a marker for each friend; a share button captures the screen and hands it to the host.
//
// Promises:
// - Until "brainpower.json" has been downloaded into the writable folder (or while the shipped
//   curve is unreadable) the screen holds only its close button.
// - Friends stand on the curve in order of brain power, the lowest first; a tap on a marker opens
//   the friend's profile, or, when neighbours stand less than kGroupDistance apart, a box with
//   the whole group (the tapped one first), from which each profile opens; a tap outside closes
//   the box. A friend whose id is not a plain file name has brain power 0 and no picture, and no
//   file is read for it.
// - The share happens only after the capture has succeeded, and only while the screen is still
//   up; a failed capture does nothing further.
//
// Thread rules: main thread only; the capture result arrives on the main thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/VLayer.h"
#include "engine/base/Types.h"
#include "frontend/BrainPowerScale.h"

namespace engine {
class EventListenerTouchOneByOne;
class Node;
class Scene;
class Sprite;
}  // namespace engine

class StatsScene : public VLayer {
public:
    static constexpr int kCloseTag = 1;
    static constexpr int kFriendMarkerTag = 2;
    static constexpr int kShareTag = 3;
    // Friend markers take touches ahead of the screen's buttons.
    static constexpr int kMarkerTouchPriority = -4;
    // Markers closer than this (horizontally) open together as a group.
    static constexpr float kGroupDistance = 56;
    // The unit of every entrance timing.
    static constexpr float kTimeUnit = 1.1f;
    static constexpr float kStepUnits = 0.006f;
    static constexpr int kStars = 4;

    static constexpr const char* kThresholdsFile = "brainpower.json";
    static constexpr const char* kCurveFile = "curve_points.json";
    static constexpr const char* kFriendsFile = "v2_friends.plist";
    static constexpr const char* kCaptureFile = "ss.png";
    static constexpr const char* kShareTrigger = "SHARE_YOUR_WIN";

    // Names of nodes, for tests and the scripted player.
    static constexpr const char* kPlayerMarkerName = "playerMarker";
    static constexpr const char* kResultPanelName = "resultPanel";
    static constexpr const char* kPercentileTextName = "percentileText";
    static constexpr const char* kGroupBoxName = "groupBox";
    static constexpr const char* kRedLayerName = "redLayer";
    static constexpr const char* kNewWordsName = "newWords";
    static constexpr const char* kWinsName = "wins";
    static constexpr const char* kLossesName = "losses";
    static constexpr const char* kProgressName = "storyProgress";

    struct Friend {
        std::string id;
        int xp = 0;
    };

    ~StatsScene() override;

    static engine::Scene* createScene(bool animate);

    // The markers' order: the lowest friend, the others in list order, the highest last, then
    // sorted by brain power keeping that order among equals. 9999 and more never counts as lowest,
    // 0 never as highest; each of them is placed once.
    static std::vector<Friend> orderMarkers(const std::vector<Friend>& friends);
    // The markers that open with the touched one: the touched one, the following markers while
    // each stands less than kGroupDistance from the one before, then the preceding ones going
    // back while each stands less than that from the one after it. xs in marker order.
    static std::vector<std::size_t> groupOf(const std::vector<float>& xs, std::size_t touched);
    // Story progress in whole percent of the 72 stages.
    static int storyProgress(int levelIndex);
    // Star 1 to 4's picture for a percentile.
    static const char* starPicture(int star, int percentile);
    // The brain power as shown: five characters or more are cut to four and "...".
    static std::string brainPowerText(int xp);

    int getPercentage(int xp) const { return scale_.getPercentage(xp); }
    engine::Vec2 getCurvePoint(float percentile, bool) const {
        return scale_.getCurvePoint(percentile);
    }

    void onEnter() override;
    void onExit() override;
    void onClick(engine::Ref* node) override;
    void onBackButtonPressed() override;
    void captureScreenCallback(bool succeeded, const std::string& path);

    // The friend markers in marker order, and the open group box (nullptr when none).
    const std::vector<engine::Node*>& getFriendMarkers() const { return markers_; }
    engine::Node* getGroupBox() const { return groupBox_; }
    bool isShowingRecord() const { return showingRecord_; }

private:
    explicit StatsScene(bool animate);
    bool setUp();
    void addCloseButton();
    void buildRecord();
    std::vector<Friend> readFriends() const;
    void addFigures();
    void addResultPanel(int percentile);
    void addPlayerMarker(int percentile);
    void addFriendMarkers(const std::vector<Friend>& friends);
    void share();
    void animateEntrance(int percentile);
    void animatePlayerMarker(int percentile);

    bool onMarkerTouchBegan(const engine::Vec2& point) const;
    void onMarkerTouchEnded(const engine::Vec2& point);
    void openGroupBox(const std::vector<std::size_t>& group);
    void closeGroupBox();
    void openProfile(const std::string& id);

    bool animate_ = false;
    bool showingRecord_ = false;
    float curveBaseY_ = 0;
    float headerMargin_ = 0;
    BrainPowerScale scale_;
    std::vector<Friend> friends_;
    std::vector<engine::Node*> markers_;
    engine::Node* groupBox_ = nullptr;
    engine::Node* close_ = nullptr;
    engine::Node* title_ = nullptr;
    engine::Node* redLayer_ = nullptr;
    engine::Node* bellCurve_ = nullptr;
    engine::Node* playerMarker_ = nullptr;
    engine::Node* panel_ = nullptr;
    engine::Node* shareButton_ = nullptr;
    engine::Node* percentileText_ = nullptr;
    std::vector<engine::Sprite*> stars_;
    // The value and caption of each figure, in screen order.
    std::vector<std::vector<engine::Node*>> figures_;
    float panelScale_ = 1;
    engine::RefPtr<engine::EventListenerTouchOneByOne> markerListener_;
};
