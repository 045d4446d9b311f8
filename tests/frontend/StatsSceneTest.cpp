/*
 * Checks the statistics screen in two layers. The first part tests plain calculations through
 * tables: percentile and curve point from BrainPowerScale, then story progress, stars, marker
 * order and grouping from StatsScene. The second part writes thresholds, friends and profiles into
 * the writable folder, opens the screen on them and reads the result from nodes found by name or
 * tag. Files and user record must be in place before the screen is opened. The chain under test
 * runs from brain power to percentile, from percentile to curve point, and from there to a
 * marker's position.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/GameKeys.h"
#include "engine/platform/Device.h"
#include "engine/platform/RecordingDeviceServices.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/Plist.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frontend/BrainPowerScale.h"
#include "frontend/StatsScene.h"
#include "social/ProfileDialog.h"
#include "tests/frontend/FrontendFixture.h"

namespace {

using fronttest::className;
using fronttest::FrontendFixture;

// Threshold i is 100 i, so a brain power's percentile is its hundreds.
std::string hundreds(std::size_t count) {
    std::string json = "[";
    for (std::size_t i = 0; i < count; ++i) json += (i ? "," : "") + std::to_string(100 * i);
    return json + "]";
}

// Fifty points of a straight line: point i is (8 i, 400 - 8 i).
std::string line(std::size_t count) {
    std::string json = "[";
    for (std::size_t i = 0; i < count; ++i) {
        // The 8.0 makes the subtraction a floating-point one. With the unsigned index alone, point
        // 60 of a longer line would wrap around instead of giving -80.
        json +=
            (i ? ",[" : "[") + std::to_string(8 * i) + "," + std::to_string(400 - 8.0 * i) + "]";
    }
    return json + "]";
}

// The same base goes into setCurve() and into linePoint(), and the two must agree. It has nothing
// to do with the 800 used for mirroring, which is the width of the screen.
constexpr float kBase = 800;

// The expected place on screen of point i. Heights in the file count down from kCurveTop, so they
// are subtracted: point 0 has height 400 and lands at kCurveTop + 400, point 49 has height 8 and
// lands at kCurveTop + 792.
engine::Vec2 linePoint(int i) {
    return engine::Vec2(8.0f * static_cast<float>(i),
                        BrainPowerScale::kCurveTop - (400 - 8.0f * static_cast<float>(i)) + kBase);
}

// A fresh scale with both tables filled. EXPECT is used because ASSERT can only stand in a
// function that returns nothing.
BrainPowerScale hundredsScale() {
    BrainPowerScale scale;
    EXPECT_TRUE(scale.setThresholds(hundreds(100)));
    EXPECT_TRUE(scale.setCurve(line(50), kBase));
    return scale;
}

struct PercentileCase {
    const char* name;
    int xp;
    int percentile;
};

class Percentile : public ::testing::TestWithParam<PercentileCase> {};

// With thresholds 100 apart, 4199 reaches threshold 41 but not 42, so its percentile is 41. The
// result stays between 1 and 99: 99 passes only threshold 0 and is raised to 1, and 99999 ends at
// the last entry.
TEST_P(Percentile, IsTheHighestThresholdNotAboveTheBrainPower) {
    EXPECT_EQ(hundredsScale().getPercentage(GetParam().xp), GetParam().percentile);
}

INSTANTIATE_TEST_SUITE_P(Table, Percentile,
                         ::testing::Values(PercentileCase{"AtThreshold42", 4200, 42},
                                           PercentileCase{"OneBelowThreshold42", 4199, 41},
                                           PercentileCase{"AtThreshold99", 9900, 99},
                                           PercentileCase{"AboveThreshold99", 99999, 99},
                                           PercentileCase{"BelowThreshold1", 99, 1},
                                           PercentileCase{"Zero", 0, 1},
                                           PercentileCase{"Negative", -5, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A thresholds file that would leave the table short or mixed is refused whole: every
// percentile is then 1, and nothing past the values present is read.
struct FileCase {
    // One pair of files with the expected answer for each. The two flags are separate because a
    // refused curve does not affect the thresholds.
    const char* name;
    std::string thresholds;
    std::string curve;
    bool thresholdsTaken;
    bool curveTaken;
};

class RefusedFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(RefusedFiles, TakeOnlyArraysOfTheFullLength) {
    BrainPowerScale scale;
    EXPECT_EQ(scale.setThresholds(GetParam().thresholds), GetParam().thresholdsTaken);
    EXPECT_EQ(scale.setCurve(GetParam().curve, kBase), GetParam().curveTaken);
    // Brain power 5000 is percentile 50 in a filled table, while 1 shows that a refused file has
    // left nothing behind.
    EXPECT_EQ(scale.getPercentage(5000), GetParam().thresholdsTaken ? 50 : 1);
}

// TextInside replaces the first threshold by the text \"0\", keeping the length at 100, and puts a
// pair holding text in front of the 50 good points. ShortPair puts a pair of one number there
// instead. Both curves have 51 entries, so they are refused for their content and not for their
// length. Extra entries alone do no harm, as Longer shows.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedFiles,
    ::testing::Values(FileCase{"Full", hundreds(100), line(50), true, true},
                      FileCase{"Longer", hundreds(120), line(70), true, true},
                      FileCase{"OneShort", hundreds(99), line(49), false, false},
                      FileCase{"Empty", "[]", "[]", false, false},
                      FileCase{"NotJson", "<html>", "{", false, false},
                      FileCase{"NotArrays", "{\"a\":1}", "7", false, false},
                      FileCase{"TextInside", "[\"0\"" + hundreds(100).substr(2),
                               "[[0,\"1\"]," + line(50).substr(1), false, false},
                      FileCase{"ShortPair", hundreds(100), "[[0]," + line(50).substr(1), true,
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

// point is the index in the curve file that the percentile must land on; mirrored says that its x
// is counted from the right edge.
struct CurveCase {
    const char* name;
    float percentile;
    int point;
    bool mirrored;
};

class CurvePoint : public ::testing::TestWithParam<CurveCase> {};

// The file covers only the left half. Up to 50 the index is the percentile less one, and above 50
// it is 99 less the percentile. So 50 uses point 49 at x = 392, and 51 uses point 48, whose x of
// 384 becomes 800 - 384 = 416.
TEST_P(CurvePoint, LeftHalfFromTheFileRightHalfMirrored) {
    const engine::Vec2 expected = linePoint(GetParam().point);
    const engine::Vec2 got = hundredsScale().getCurvePoint(GetParam().percentile);
    EXPECT_FLOAT_EQ(got.x, GetParam().mirrored ? 800 - expected.x : expected.x);
    EXPECT_FLOAT_EQ(got.y, expected.y);
}

// Both ends are held: 0, 0.7 and -3 give the first point like 1 does, and 150 gives the same point
// as 99.
INSTANTIATE_TEST_SUITE_P(
    Table, CurvePoint,
    ::testing::Values(CurveCase{"Zero", 0, 0, false}, CurveCase{"One", 1, 0, false},
                      CurveCase{"Fraction", 0.7f, 0, false}, CurveCase{"Fifty", 50, 49, false},
                      CurveCase{"FiftyOne", 51, 48, true}, CurveCase{"NinetyNine", 99, 0, true},
                      CurveCase{"Beyond", 150, 0, true}, CurveCase{"Negative", -3, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ProgressCase {
    int level;
    int percent;
};

class StoryProgress : public ::testing::TestWithParam<ProgressCase> {};

// The fraction is cut off, not rounded: 71 of 72 stages is 98.6 percent and shows as 98, so 100
// appears only when the last stage is reached. Levels below 0 and above 72 are held at 0 and 100.
TEST_P(StoryProgress, IsTruncatedPercentOf72Stages) {
    EXPECT_EQ(StatsScene::storyProgress(GetParam().level), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(Table, StoryProgress,
                         ::testing::Values(ProgressCase{-2, 0}, ProgressCase{0, 0},
                                           ProgressCase{1, 1}, ProgressCase{36, 50},
                                           ProgressCase{71, 98}, ProgressCase{72, 100},
                                           ProgressCase{500, 100}));

struct StarsCase {
    int percentile;
    std::vector<std::string> stars;
};

class Stars : public ::testing::TestWithParam<StarsCase> {};

TEST_P(Stars, GoldAboveItsMarkHalfAboveTheLowerOne) {
    std::vector<std::string> stars;
    // Stars are numbered from 1, and the whole row is compared at once so that a failure shows all
    // the pictures.
    for (int n = 1; n <= StatsScene::kStars; ++n) {
        stars.push_back(StatsScene::starPicture(n, GetParam().percentile));
    }
    EXPECT_EQ(stars, GetParam().stars);
}

const std::string kG = "gold-star.png";
const std::string kH = "half-star.png";
const std::string kD = "dark-star.png";

// The values sit close to the marks, which are exclusive: 10 leaves the first star dark and 11
// makes it half. The last star is still half at 95 and turns gold at 96.
INSTANTIATE_TEST_SUITE_P(
    Table, Stars,
    ::testing::Values(StarsCase{1, {kD, kD, kD, kD}}, StarsCase{10, {kD, kD, kD, kD}},
                      StarsCase{11, {kH, kD, kD, kD}}, StarsCase{21, {kG, kD, kD, kD}},
                      StarsCase{40, {kG, kH, kD, kD}}, StarsCase{86, {kG, kG, kG, kH}},
                      StarsCase{95, {kG, kG, kG, kH}}, StarsCase{96, {kG, kG, kG, kG}}));

using Friends = std::vector<StatsScene::Friend>;

// Reduces friends to their ids, so that an order can be written as a short list.
std::vector<std::string> ids(const Friends& friends) {
    std::vector<std::string> out;
    for (const auto& f : friends) out.push_back(f.id);
    return out;
}

struct OrderCase {
    const char* name;
    Friends friends;
    std::vector<std::string> order;
};

class MarkerOrder : public ::testing::TestWithParam<OrderCase> {};

// The lowest friend is put first, the highest last and the others between them in list order;
// sorting by value then leaves equals as they stood.
TEST_P(MarkerOrder, AscendingEachFriendOnce) {
    EXPECT_EQ(ids(StatsScene::orderMarkers(GetParam().friends)), GetParam().order);
}

// TiesKeepThatOrder traced: b is the first lowest and a the first highest, which gives b, c, d, a.
// Sorting by value keeps b before d and c before a, so the result is b, d, c, a. A plain sort of
// the list would have ended in a, c.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkerOrder,
    ::testing::Values(OrderCase{"None", {}, {}}, OrderCase{"One", {{"a", 50}}, {"a"}},
                      OrderCase{"AllEqual", {{"a", 7}, {"b", 7}, {"c", 7}}, {"a", "b", "c"}},
                      OrderCase{"Sorted", {{"a", 300}, {"b", 100}, {"c", 200}}, {"b", "c", "a"}},
                      // Equal values keep the lowest-first, others, highest-last order.
                      OrderCase{"TiesKeepThatOrder",
                                {{"a", 5}, {"b", 1}, {"c", 5}, {"d", 1}},
                                {"b", "d", "c", "a"}},
                      // With no lowest, the highest still goes last, also among equals.
                      OrderCase{"TopValueNeverLowest", {{"a", 9999}, {"b", 9999}}, {"b", "a"}},
                      OrderCase{"ZeroNeverHighest", {{"a", 0}, {"b", 0}}, {"a", "b"}},
                      // A friend listed twice stands once, as the lowest or highest entry it is.
                      OrderCase{"ListedTwice", {{"a", 10}, {"b", 20}, {"a", 10}}, {"a", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// touched and group are indices into xs, and xs holds the marker positions in ascending order.
struct GroupCase {
    const char* name;
    std::vector<float> xs;
    std::size_t touched;
    std::vector<std::size_t> group;
};

class Grouping : public ::testing::TestWithParam<GroupCase> {};

// The order of the result matters, since the group box lists its entries in the same order.
TEST_P(Grouping, TouchedFirstThenFollowingThenPreceding) {
    EXPECT_EQ(StatsScene::groupOf(GetParam().xs, GetParam().touched), GetParam().group);
}

// Two markers join when they are less than 56 apart: 55.9 joins and 56 does not. In Chain, from
// 150, the marker at 200 joins but 300 is 100 further on and ends the walk; then 100 joins on the
// other side. So 100 and 200 share a group although they are 100 apart.
INSTANTIATE_TEST_SUITE_P(
    Table, Grouping,
    ::testing::Values(GroupCase{"Alone", {100}, 0, {0}},
                      GroupCase{"ThirtyApartFirst", {100, 130}, 0, {0, 1}},
                      GroupCase{"ThirtyApartSecond", {100, 130}, 1, {1, 0}},
                      GroupCase{"SixtyApart", {100, 160}, 1, {1}},
                      GroupCase{"JustUnder", {100, 155.9f}, 0, {0, 1}},
                      GroupCase{"ExactlyTheDistance", {100, 156}, 0, {0}},
                      // A chain joins through its links, in steps under the distance.
                      GroupCase{"Chain", {100, 150, 200, 300, 340}, 1, {1, 2, 0}},
                      GroupCase{"ChainFromTheEnd", {100, 150, 200, 300, 340}, 4, {4, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// The screen, on the game's own assets and curve.
class Stats : public FrontendFixture {
protected:
    void SetUp() override {
        FrontendFixture::SetUp();
        auto device = std::make_unique<engine::RecordingDeviceServices>();
        // The plain pointer is taken before the move, because the unique_ptr is empty afterwards
        // and Device owns the object.
        device_ = device.get();
        engine::Device::setServices(std::move(device));
        startGame();
    }
    void TearDown() override {
        // This takes the recording services away from Device, so device_ must not be used after
        // it.
        engine::Device::setServices(nullptr);
        FrontendFixture::TearDown();
    }

    std::string path(const std::string& name) const { return harness_->writablePath() + name; }
    void write(const std::string& name, const std::string& text) const {
        // An id with a slash in it needs its folder made first.
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        std::ofstream(path(name), std::ios::binary) << text;
    }
    void setRecord(int xp) {
        auto& user = VGame::getInstance()->getUserData();
        user[keys::USER_XP] = xp;
        user[keys::USER_WINS] = 12;
        user[keys::USER_LOSSES] = 3;
    }
    // The friends list, each with a cached profile holding the brain power.
    void writeFriends(const Friends& friends) {
        engine::ValueVector list;
        for (const auto& f : friends) {
            list.emplace_back(engine::ValueMap{{"uID", engine::Value(f.id)}});
            // A negative brain power means that the friend is listed but gets no profile file.
            if (f.xp >= 0) write(f.id + ".json", "{\"xp\":" + std::to_string(f.xp) + "}");
        }
        write(StatsScene::kFriendsFile, engine::valueVectorToPlistXml(list));
    }
    // The pointer belongs to the running scene, so opening the screen again makes an earlier one
    // stale.
    StatsScene* open(bool animate) {
        run(StatsScene::createScene(animate));
        return running<StatsScene>();
    }
    std::string dialogName() const {
        auto& children = running<StatsScene>()->getOverlay()->getChildren();
        return children.empty() ? "" : className(children.back());
    }
    // The newest dialog is the last child of the overlay. An empty result means that there is no
    // dialog, or that the top one is not a profile.
    std::string profileShown() const {
        auto& children = running<StatsScene>()->getOverlay()->getChildren();
        auto* dialog = children.empty() ? nullptr : dynamic_cast<ProfileDialog*>(children.back());
        return dialog ? dialog->getFriendId() : "";
    }
    // Markers carry the friend's id as their name; an id without a marker gives null.
    engine::Node* marker(const std::string& id) const {
        for (engine::Node* m : running<StatsScene>()->getFriendMarkers()) {
            if (m->getName() == id) return m;
        }
        return nullptr;
    }
    int clicks() const {
        int n = 0;
        // The comparison counts as 1 or 0, so the sum is the number of clicks played since the log
        // began.
        for (const auto& entry : sounds_.log) n += entry == "play sounds/GSpar_Click.mp3";
        return n;
    }

    // Not owned: Device holds the object, and the tests use this to read the captures and to make
    // them fail.
    engine::RecordingDeviceServices* device_ = nullptr;
};

// No thresholds file exists here, so even a good record is not shown.
TEST_F(Stats, WithoutThresholdsOnlyTheCloseButtonShowsAndLeadsHome) {
    setRecord(4200);
    StatsScene* stats = open(true);
    ASSERT_NE(stats, nullptr);
    EXPECT_FALSE(stats->isShowingRecord());
    // The close button, besides the overlay every screen has.
    EXPECT_EQ(stats->getChildren().size(), 2u);
    EXPECT_EQ(stats->getChildByTag(StatsScene::kCloseTag)->getPositionY(),
              harness_->runningScene()->getContentSize().height - 56);
    EXPECT_EQ(host_.callsTo("trackEvent").at(0).args.at(0), "Stats Screen View");
    harness_->tap(stats->getChildByTag(StatsScene::kCloseTag));
    harness_->advance(0.5f);
    EXPECT_EQ(className(runningLayer()), "HomeScene");
    EXPECT_EQ(clicks(), 1);
}

// The file is there, so the record is shown, but 60 values are too few and the table is refused
// whole. Player and friend then both get percentile 1, whatever their brain power.
TEST_F(Stats, AnUnreadableThresholdsFilePutsEveryoneOnTheFirstPoint) {
    setRecord(4200);
    write(StatsScene::kThresholdsFile, hundreds(60));
    writeFriends({{"f1", 9000}});
    StatsScene* stats = open(false);
    ASSERT_TRUE(stats->isShowingRecord());
    engine::Node* player = harness_->findByName(StatsScene::kPlayerMarkerName);
    // The marker's tag holds the percentile it stands for.
    EXPECT_EQ(player->getTag(), 1);
    EXPECT_FLOAT_EQ(player->getPositionX(), stats->getCurvePoint(1, false).x);
    EXPECT_FLOAT_EQ(marker("f1")->getPositionX(), player->getPositionX());
}

// The thresholds are fine here, and it is the brain power of 0 that removes the panel and its
// share button. The percentile is still 1, and curve points 0 and 1 are the same.
TEST_F(Stats, NoBrainPowerNoResultPanelAndTheMarkerOnTheFirstPoint) {
    setRecord(0);
    write(StatsScene::kThresholdsFile, hundreds(100));
    StatsScene* stats = open(false);
    EXPECT_EQ(harness_->findByName(StatsScene::kResultPanelName), nullptr);
    EXPECT_EQ(harness_->findByTag(StatsScene::kShareTag), nullptr);
    engine::Node* player = harness_->findByName(StatsScene::kPlayerMarkerName);
    EXPECT_EQ(player->getTag(), 1);
    EXPECT_FLOAT_EQ(player->getPositionX(), stats->getCurvePoint(0, false).x);
}

// Each figure has its own source: three entries in the new words file, wins and losses from the
// user record, stage 36 of 72 for 50%, and 4250 against thresholds 100 apart for 42.
TEST_F(Stats, TheRecordFiguresAndTheResultPanel) {
    setRecord(4250);
    VGame::getInstance()->setCurrentLevelIndex(36);
    write(VGame::kNewWordsFile, "[\"cat\",\"dog\",\"emu\"]");
    write(StatsScene::kThresholdsFile, hundreds(100));
    StatsScene* stats = open(false);
    const auto text = [this](const char* name) {
        return dynamic_cast<engine::Label*>(harness_->findByName(name))->getString();
    };
    EXPECT_EQ(text(StatsScene::kNewWordsName), "3");
    EXPECT_EQ(text(StatsScene::kWinsName), "12");
    EXPECT_EQ(text(StatsScene::kLossesName), "3");
    EXPECT_EQ(text(StatsScene::kProgressName), "50%");
    EXPECT_EQ(text(StatsScene::kPercentileTextName), "You're better than 42% of players!");
    EXPECT_EQ(harness_->findByName(StatsScene::kPlayerMarkerName)->getTag(), 42);
    // The red reaches from the left edge to the player's point.
    engine::Node* red = harness_->findByName(StatsScene::kRedLayerName);
    // The layer's x is its left edge, so x plus width is the edge that must meet the player's
    // point.
    EXPECT_FLOAT_EQ(red->getPositionX() + red->getContentSize().width,
                    stats->getCurvePoint(42, false).x);
}

// A friend whose id could reach outside the writable folder is never read: brain power 0. Friends
// without a profile, or with a broken one, count 0 too.
TEST_F(Stats, FriendsWithoutAReadableProfileStandAtZero) {
    setRecord(9000);
    write(StatsScene::kThresholdsFile, hundreds(100));
    // The -1 keeps writeFriends() from making a profile for the last two; broken gets a cut-off
    // one below.
    writeFriends({{"plain", 5000}, {"sub/evil", 5000}, {"missing", -1}, {"broken", -1}});
    // This profile exists and is well formed, so the position at zero can only come from the id
    // being turned down.
    write("sub/evil.json", "{\"xp\":5000}");
    write("broken.json", "{\"xp\":");
    StatsScene* stats = open(false);
    ASSERT_EQ(stats->getFriendMarkers().size(), 4u);
    const float first = stats->getCurvePoint(1, false).x;
    EXPECT_FLOAT_EQ(marker("sub/evil")->getPositionX(), first);
    EXPECT_FLOAT_EQ(marker("missing")->getPositionX(), first);
    EXPECT_FLOAT_EQ(marker("broken")->getPositionX(), first);
    // The one ordinary friend shows that profiles are read at all: 5000 stands at percentile 50.
    EXPECT_FLOAT_EQ(marker("plain")->getPositionX(), stats->getCurvePoint(50, false).x);
}

TEST_F(Stats, ADamagedFriendsListShowsNoFriends) {
    setRecord(9000);
    write(StatsScene::kThresholdsFile, hundreds(100));
    write(StatsScene::kFriendsFile, "<plist><array><dict><key>uID");
    EXPECT_TRUE(open(false)->getFriendMarkers().empty());
}

// Percentiles 50 and 51 are next to each other on the curve, so the near friend is lifted 86 above
// the player's marker. The far one, at percentile 10, keeps the usual place 72 below its curve
// point.
TEST_F(Stats, AFriendNearThePlayerStandsAboveThePlayersMarker) {
    setRecord(5000);
    write(StatsScene::kThresholdsFile, hundreds(100));
    writeFriends({{"near", 5100}, {"far", 1000}});
    StatsScene* stats = open(false);
    engine::Node* player = harness_->findByName(StatsScene::kPlayerMarkerName);
    EXPECT_FLOAT_EQ(marker("near")->getPositionY(), player->getPositionY() + 86);
    EXPECT_FLOAT_EQ(marker("far")->getPositionY(), stats->getCurvePoint(10, false).y - 72);
}

// Taps on markers: a lone friend opens the profile; neighbours open a group box, the tapped one
// first, from which each profile opens; a tap outside closes the box.
TEST_F(Stats, TapsOnMarkersOpenProfilesOrTheGroup) {
    setRecord(9000);
    write(StatsScene::kThresholdsFile, hundreds(100));
    writeFriends({{"low", 1000}, {"next", 1300}, {"alone", 6000}});
    StatsScene* stats = open(false);
    ASSERT_EQ(stats->getFriendMarkers().size(), 3u);
    // The rest of the test needs these two to be neighbours. The distance depends on the game's
    // own curve, so it is checked before any tap.
    ASSERT_LT(marker("next")->getPositionX() - marker("low")->getPositionX(),
              StatsScene::kGroupDistance);

    harness_->tap(marker("alone"));
    EXPECT_EQ(profileShown(), "alone");
    // Back closes the profile, and the second that follows lets it go before the next tap.
    harness_->pressBack();
    harness_->advance(1);

    // The right edge of the second marker, clear of the first.
    const engine::Rect next = marker("next")->getBoundingBox();
    harness_->tap(engine::Vec2(next.getMaxX() - 3, next.getMidY()));
    engine::Node* box = stats->getGroupBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->getChildren().size(), 2u);
    // The tapped marker comes first even though it stands to the right of the other.
    EXPECT_EQ(box->getChildren()[0]->getName(), "next");
    EXPECT_EQ(box->getChildren()[1]->getName(), "low");
    // The two marker taps and the back press have given one click in all; the steps after this add
    // one more.
    EXPECT_EQ(clicks(), 1);

    harness_->tap(box->getChildren()[1]);
    EXPECT_EQ(profileShown(), "low");
    // The group box stays open under the profile, so another friend can be chosen after closing
    // it.
    EXPECT_EQ(stats->getGroupBox(), box);
    harness_->pressBack();
    harness_->advance(1);

    // This point lies outside the box and the markers, so the tap does nothing but close the box.
    harness_->tap(engine::Vec2(700, 1300));
    EXPECT_EQ(stats->getGroupBox(), nullptr);
    EXPECT_EQ(clicks(), 2);
    EXPECT_EQ(className(runningLayer()), "StatsScene");
}

// The steps come in a fixed order: the tap asks for the capture, the next frame reports it and
// covers the screen with the overlay, and the share call follows only after a wait.
TEST_F(Stats, ShareAfterASuccessfulCapture) {
    setRecord(4200);
    write(StatsScene::kThresholdsFile, hundreds(100));
    StatsScene* stats = open(false);
    // Opening the screen has already tracked a view, which would otherwise be counted with the
    // share event.
    host_.clear();
    harness_->tap(harness_->findByTag(StatsScene::kShareTag));
    ASSERT_EQ(device_->captures.size(), 1u);
    EXPECT_EQ(device_->captures[0], path(StatsScene::kCaptureFile));
    harness_->frame();
    ASSERT_EQ(host_.callsTo("trackEvent").size(), 1u);
    EXPECT_EQ(host_.callsTo("trackEvent")[0].args.at(0), "Stats Screen Share");
    EXPECT_EQ(stats->getOverlay()->getOpacity(), 255);
    // The overlay is still opaque at this point, and nothing may be shared yet.
    EXPECT_TRUE(host_.callsTo("shareApp").empty());
    harness_->advance(0.75f);
    ASSERT_EQ(host_.callsTo("shareApp").size(), 1u);
    EXPECT_EQ(host_.callsTo("shareApp")[0].args.at(0), "1");
    // The overlay must be fully clear again and back to black, so that the screen is left as it
    // was before the share.
    EXPECT_EQ(stats->getOverlay()->getOpacity(), 0);
    EXPECT_EQ(stats->getOverlay()->getColor(), engine::Color3B(0, 0, 0));
}

TEST_F(Stats, AFailedCaptureSharesNothing) {
    setRecord(4200);
    write(StatsScene::kThresholdsFile, hundreds(100));
    // This must be set before the tap, since the capture is asked for at once.
    device_->captureSucceeds = false;
    open(false);
    host_.clear();
    harness_->tap(harness_->findByTag(StatsScene::kShareTag));
    harness_->advance(1);
    // The capture was tried and the click was heard, so the missing event and share come from the
    // failure and not from a tap that missed.
    EXPECT_EQ(device_->captures.size(), 1u);
    EXPECT_TRUE(host_.callsTo("trackEvent").empty());
    EXPECT_TRUE(host_.callsTo("shareApp").empty());
    EXPECT_EQ(clicks(), 1);
}

TEST_F(Stats, ACaptureThatArrivesAfterThePlayerLeftSharesNothing) {
    setRecord(4200);
    write(StatsScene::kThresholdsFile, hundreds(100));
    open(false);
    host_.clear();
    harness_->tap(harness_->findByTag(StatsScene::kShareTag));
    // No frame runs between the tap and the back press, so the result of the capture arrives when
    // the player is already leaving. The second that follows is longer than the 0.75 s a share
    // would take.
    harness_->pressBack();
    harness_->advance(1);
    EXPECT_EQ(className(runningLayer()), "HomeScene");
    EXPECT_TRUE(host_.callsTo("shareApp").empty());
}

// With the entrance everything starts hidden or away and ends where the still screen has it.
TEST_F(Stats, TheEntranceEndsWhereTheStillScreenStands) {
    setRecord(4200);
    write(StatsScene::kThresholdsFile, hundreds(100));
    writeFriends({{"f1", 1000}});
    StatsScene* still = open(false);
    // The positions are copied now, because opening the screen again replaces the scene these
    // nodes belong to.
    const engine::Vec2 redAt = harness_->findByName(StatsScene::kRedLayerName)->getPosition();
    const engine::Vec2 friendAt = still->getFriendMarkers().at(0)->getPosition();

    StatsScene* stats = open(true);
    // The nodes are looked up again, as the earlier ones were part of the still screen.
    engine::Node* red = harness_->findByName(StatsScene::kRedLayerName);
    engine::Node* panel = harness_->findByName(StatsScene::kResultPanelName);
    EXPECT_LT(red->getPositionX(), redAt.x);
    EXPECT_EQ(panel->getScale(), 0);
    EXPECT_EQ(stats->getFriendMarkers().at(0)->getScale(), 0);
    // The whole entrance fits into three time units, after which each part must have reached its
    // final place.
    harness_->advance(3 * StatsScene::kTimeUnit);
    EXPECT_FLOAT_EQ(red->getPositionX(), redAt.x);
    EXPECT_FLOAT_EQ(panel->getScale(), 1);
    EXPECT_FLOAT_EQ(stats->getFriendMarkers().at(0)->getScale(), 1);
    // A small tolerance is left for rounding in the movement that brings the marker to its place.
    EXPECT_NEAR(stats->getFriendMarkers().at(0)->getPositionY(), friendAt.y, 0.01f);
    for (int n = 1; n <= StatsScene::kStars; ++n) {
        auto* star =
            dynamic_cast<engine::Sprite*>(harness_->findByName("star" + std::to_string(n)));
        EXPECT_FLOAT_EQ(star->getScale(), 1);
    }
    // The player's own marker gives way to the landing.
    EXPECT_FALSE(harness_->findByName(StatsScene::kPlayerMarkerName)->isVisible());
}

}  // namespace
