/*
 * Shows the player's record: brain power becomes a percentile, and the percentile a point on the
 * bell curve where the marker stands and the red layer ends. setUp loads thresholds and curve;
 * without a thresholds file or a usable curve it adds just a close button. Otherwise buildRecord
 * puts the nodes at their resting places, and animateEntrance, run last, moves them away and plays
 * them in. Button taps come through onClick, while the friends' markers have a touch listener of
 * their own from onEnter to onExit, with groupBox_ telling it whether a group is open.
 */
#include "frontend/StatsScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "bridge/PlatformBridge.h"
#include "core/ButtonList.h"
#include "core/FileNameCheck.h"
#include "core/GameKeys.h"
#include "core/ImageMasker.h"
#include "core/LayerScene.h"
#include "core/ScreenSetup.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Plist.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Texture2D.h"
#include "frontend/HomeScene.h"
#include "social/ProfileDialog.h"

namespace {

constexpr float kScreenWidth = 800;
const ScreenSetup::ByScreenType<float> kCurveBaseY = {800, 800, 760, 670, 560};
const ScreenSetup::ByScreenType<float> kPanelCentreY = {330, 330, 310, 260, 230};
const ScreenSetup::ByScreenType<float> kPanelScale = {1.0f, 1.0f, 1.0f, 0.9f, 0.775f};
const ScreenSetup::ByScreenType<float> kHeaderMargin = {80, 56, 56, 56, 56};

const engine::Color4B kBackground(45, 48, 71, 255);
const engine::Color4B kRed(232, 72, 85, 255);
const engine::Color3B kBlack(0, 0, 0);
const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kPercentileColor(254, 221, 36);

constexpr const char* kClickSound = "sounds/GSpar_Click.mp3";
constexpr const char* kClosePicture = "header_close.png";
constexpr float kCloseX = 56;
constexpr const char* kTitle = "Stats";
constexpr float kTitleSize = 90;
constexpr float kTitleX = 650;
constexpr float kTitleBelowMargin = 20;
constexpr const char* kBellCurvePicture = "bell_curve.png";
constexpr float kCurveX = 400;
// The red reaches this far past the left edge, so its slide-in never shows an edge.
constexpr float kRedOverhang = 100;

// The figures: a value above its caption, left-aligned.
constexpr float kFigureX = 20;
constexpr float kValueSize = 56;
constexpr float kCaptionSize = 28;
constexpr std::uint8_t kCaptionOpacity = 130;
constexpr float kProgressCaptionWidth = 250;
constexpr float kProgressLineSpacing = -8;
constexpr int kStoryStages = 72;
constexpr int kFullProgress = 100;

// The result panel.
constexpr const char* kPanelPicture = "stats-dark-rounded.png";
constexpr float kPanelRight = 670;
constexpr float kPanelHalfWidth = 150;
constexpr const char* kSharePicture = "stats-share.png";
const engine::Vec2 kShareShare(0.5f, 0.19f);
constexpr float kPercentileSize = 54;
constexpr float kPercentileLineSpacing = -12;
constexpr float kPercentileWidthShare = 0.8f;
const engine::Vec2 kPercentileShare(0.5f, 0.52f);
constexpr float kStarXShare[StatsScene::kStars] = {0.18f, 0.39f, 0.61f, 0.82f};
constexpr float kStarYShare = 0.82f;
constexpr int kGoldAbove[StatsScene::kStars] = {20, 45, 70, 95};
constexpr int kHalfAbove[StatsScene::kStars] = {10, 35, 60, 85};
constexpr const char* kGoldStar = "gold-star.png";
constexpr const char* kHalfStar = "half-star.png";
constexpr const char* kDarkStar = "dark-star.png";

// The markers.
constexpr const char* kPlayerMarkerPicture = "brain-power.png";
constexpr float kMarkerTextSize = 40;
constexpr std::size_t kBrainPowerMaxChars = 5;
constexpr std::size_t kBrainPowerShownChars = 4;
constexpr const char* kFriendMarkerPicture = "user-popup.png";
constexpr float kFriendMarkerBelow = 72;
constexpr float kCloseToPlayer = 96;
constexpr float kAbovePlayer = 86;
constexpr const char* kAvatarsFolder = "avatars/";
constexpr const char* kAvatarExtension = ".jpg";
constexpr const char* kProfileExtension = ".json";
constexpr const char* kMask = "icons/small-image-mask.png";
constexpr float kMarkerPictureScale = 0.195f;
const engine::Vec2 kMarkerPictureShare(0.46f, 0.63f);
// A cached profile is a few hundred bytes.
constexpr std::size_t kMaxProfileBytes = 64 * engine::JsonReader::kKiB;
// A friend with this much brain power or more is not considered for the lowest place in
// orderMarkers.
constexpr int kNeverLowest = 9999;

// The group box.
constexpr const char* kGroupBoxPicture = "clamp-gb.png";
constexpr const char* kGroupMemberPicture = "clamp-white.png";
constexpr float kGroupStep = 54;
constexpr float kGroupPadding = 12;
constexpr float kGroupHeight = 68;
constexpr float kGroupFirstX = 32;
constexpr float kGroupMemberY = 29;
constexpr float kGroupPictureScale = 0.185f;
const engine::Vec2 kGroupPictureShare(0.5f, 0.58f);

// The share's flash.
constexpr float kFlashHold = 0.2f;
constexpr float kFlashFade = 0.5f;
constexpr int kShareType = 1;

// The entrance, in time units.
constexpr float kCurveRise = 100;
constexpr std::uint8_t kCurveStartOpacity = 100;
// The first stroke overshoots by 160 - 60 = 100, the width of kRedOverhang. A larger difference
// would pull the layer's left edge into view.
constexpr float kRedBounceBack = 160;
constexpr float kRedBounceForward = 60;
constexpr const char* kTrailPicture = "brain-ellipse2.png";
constexpr float kTrailStartScale = 0.2f;
constexpr float kTrailBelow = 64;
constexpr const char* kLandingRing = "brain-ellipse1.png";
constexpr const char* kLandingGlow = "brain-layer2.png";
constexpr float kGlowAbove = 90;
constexpr float kGlowRise = 44;
constexpr float kGlowSettle = 10;
constexpr float kGlowRiseSeconds = 0.24f;
constexpr float kGlowSettleSeconds = 0.06f;
constexpr const char* kLandingBrain = "brain-layer1.png";
constexpr float kBrainAbove = 32;
constexpr float kLandingTextSize = 44;
const engine::Vec2 kLandingTextOffset(26, 56);
// Up 100, down 115 and up 15 again add up to 0, so a friend's marker ends where addFriendMarkers
// put it; changing one of the three needs a change in another.
constexpr float kFriendRise = 100;
constexpr float kFriendDrop = 115;
constexpr float kFriendSettle = 15;

// One step of a pop: the scale reached and the time units it takes.
struct PopStep {
    float scale;
    float units;
};

engine::Director* director() {
    return engine::Director::getInstance();
}

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

// Turns time units into the seconds that the actions take, so one constant sets the pace of the
// entrance; the glow's two moves are given in seconds and do not follow it.
float units(float n) {
    return n * StatsScene::kTimeUnit;
}

// The node starts at scale 0 and, after the delay, goes through the steps to finalScale.
void pop(engine::Node* node, float delayUnits, std::initializer_list<PopStep> steps,
         float finalScale = 1) {
    // Scale 0 keeps the node out of sight during the delay. The step scales are relative: with
    // finalScale 0.9 a step of 1.15 reaches 1.035 and a last step of 1.0 rests at 0.9, so a list
    // must end in 1.0 to leave the node at its own size.
    node->setScale(0);
    std::vector<engine::FiniteTimeAction*> actions{engine::DelayTime::create(units(delayUnits))};
    for (const PopStep& step : steps) {
        actions.push_back(engine::ScaleTo::create(units(step.units), step.scale * finalScale));
    }
    node->runAction(engine::Sequence::create(actions));
}

void popFigure(engine::Node* node, float delayUnits) {
    pop(node, delayUnits, {{1.2f, 0.24f}, {1.0f, 0.1f}});
}

// These lists live at namespace scope, so their elements last as long as the lists and can be
// passed to pop at a later time.
const std::initializer_list<PopStep> kPanelPop = {{0.3f, 0.02f}, {1.15f, 0.22f}, {1.0f, 0.08f}};
const std::initializer_list<PopStep> kPanelPartPop = {{0.3f, 0.02f}, {1.15f, 0.18f}, {1.0f, 0.08f}};
const std::initializer_list<PopStep> kHeaderPop = {{1.15f, 0.32f}, {1.0f, 0.1f}};

VLabel* label(const std::string& text, float size, bool bold) {
    return VLabel::create(text, size, bold);
}

VLabel* leftAligned(const std::string& text, float size, float y) {
    VLabel* value = label(text, size, false);
    value->setAnchorPoint(engine::Vec2(0, 0.5f));
    value->setAlignment(engine::TextHAlignment::LEFT);
    value->setPosition(kFigureX, y);
    return value;
}

// The picture of a friend, when it was downloaded, cut round.
engine::Sprite* friendPicture(const std::string& id, float scale) {
    // The id becomes part of a path, so it must be a plain file name before the path is made. A
    // null result is normal and leaves the marker without a picture.
    if (!FileNameCheck::isPlainFileName(id)) return nullptr;
    const std::string path = files()->writableFilePath(kAvatarsFolder + id + kAvatarExtension);
    if (!files()->isFileExist(path)) return nullptr;
    engine::Sprite* picture =
        engine::Sprite::createWithTexture(ImageMasker::getMaskedRoundSprite(path, kMask));
    picture->setScale(scale * director()->getContentScaleFactor());
    return picture;
}

// share is a fraction of the parent's content size: in a parent of 200 by 100, (0.5, 0.19) becomes
// (100, 19). The child then moves and scales with the parent, which is how the panel's parts
// follow panelScale_.
void placeAt(engine::Node* child, engine::Node* parent, const engine::Vec2& share) {
    const engine::Size size = parent->getContentSize();
    child->setPosition(size.width * share.x, size.height * share.y);
    parent->addChild(child);
}

// A friend's brain power from the cached profile, 0 without one.
int cachedBrainPower(const std::string& id) {
    // Whatever goes wrong on the way gives 0 as well: an id that is no plain file name, a file
    // that cannot be read, text that is not an object, or an xp that is missing or not an int.
    if (!FileNameCheck::isPlainFileName(id)) return 0;
    std::string text;
    if (!files()->readFile(files()->writableFilePath(id + kProfileExtension), text)) return 0;
    rapidjson::Document document;
    if (!engine::JsonReader::parse(text, kMaxProfileBytes, document) || !document.IsObject()) {
        return 0;
    }
    const auto xp = document.FindMember("xp");
    return xp != document.MemberEnd() && xp->value.IsInt() ? xp->value.GetInt() : 0;
}

}  // namespace

StatsScene::StatsScene(bool animate) : animate_(animate) {}

StatsScene::~StatsScene() = default;

engine::Scene* StatsScene::createScene(bool animate) {
    auto* layer = new StatsScene(animate);
    // setUp returns false when init fails; missing or broken data still gives true, so the player
    // gets a screen with a way back.
    return sceneWithLayer(layer, layer->setUp());
}

// Puts friends in rising order of brain power, which groupOf relies on when it compares
// neighbours. The lowest goes in first and the highest last before the stable sort, so among
// equals the one picked as highest comes last: A 50, B 50, C 20 becomes C, B, A. A lone friend can
// be both and is added once; an empty list stays empty.
std::vector<StatsScene::Friend> StatsScene::orderMarkers(const std::vector<Friend>& friends) {
    const Friend* lowest = nullptr;
    const Friend* highest = nullptr;
    for (const Friend& f : friends) {
        if (f.xp < kNeverLowest && (!lowest || f.xp < lowest->xp)) lowest = &f;
        if (f.xp != 0 && (!highest || f.xp > highest->xp)) highest = &f;
    }
    std::vector<Friend> order;
    if (lowest) order.push_back(*lowest);
    for (const Friend& f : friends) {
        if ((lowest && f.id == lowest->id) || (highest && f.id == highest->id)) continue;
        order.push_back(f);
    }
    if (highest && !(lowest && highest->id == lowest->id)) order.push_back(*highest);
    std::stable_sort(order.begin(), order.end(),
                     [](const Friend& a, const Friend& b) { return a.xp < b.xp; });
    return order;
}

// Neighbours are compared in pairs, so a group can span more than kGroupDistance from end to end.
// The touched index comes first, then those to its right, then those to its left: with three
// markers close together, touching index 1 gives {1, 2, 0}. An index past the end gives an empty
// group.
std::vector<std::size_t> StatsScene::groupOf(const std::vector<float>& xs, std::size_t touched) {
    std::vector<std::size_t> group;
    if (touched >= xs.size()) return group;
    group.push_back(touched);
    for (std::size_t i = touched + 1; i < xs.size(); ++i) {
        if (std::fabs(xs[i] - xs[i - 1]) >= kGroupDistance) break;
        group.push_back(i);
    }
    // The condition tests i and then lowers it, so the body sees touched - 1 down to 0, and a
    // touched index of 0 skips the loop.
    for (std::size_t i = touched; i-- > 0;) {
        if (std::fabs(xs[i + 1] - xs[i]) >= kGroupDistance) break;
        group.push_back(i);
    }
    return group;
}

// Divides as floats and cuts off the fraction: index 36 gives 50, and 71 gives 98 from 98.6. Full
// progress appears from index 72 on.
int StatsScene::storyProgress(int levelIndex) {
    if (levelIndex < 1) return 0;
    if (levelIndex >= kStoryStages) return kFullProgress;
    return static_cast<int>(static_cast<float>(levelIndex) / static_cast<float>(kStoryStages) *
                            static_cast<float>(kFullProgress));
}

// A percentile of 65 makes stars 1 and 2 gold, since it is above 20 and 45, star 3 half, above 60
// but not 70, and star 4 dark. The limits themselves do not count: 20 gives star 1 the half
// picture.
const char* StatsScene::starPicture(int star, int percentile) {
    if (star < 1 || star > kStars) return kDarkStar;
    if (percentile > kGoldAbove[star - 1]) return kGoldStar;
    if (percentile > kHalfAbove[star - 1]) return kHalfStar;
    return kDarkStar;
}

// 9999 stays as it is and 12345 becomes 1234 with three dots, so the text has at most seven
// characters.
std::string StatsScene::brainPowerText(int xp) {
    const std::string text = std::to_string(xp);
    return text.size() < kBrainPowerMaxChars ? text : text.substr(0, kBrainPowerShownChars) + "...";
}

bool StatsScene::setUp() {
    if (!init()) return false;
    // These come first: addCloseButton uses headerMargin_, setCurve takes curveBaseY_, and
    // addResultPanel uses panelScale_.
    curveBaseY_ = ScreenSetup::byScreenType(kCurveBaseY, screenType_);
    headerMargin_ = ScreenSetup::byScreenType(kHeaderMargin, screenType_);
    panelScale_ = ScreenSetup::byScreenType(kPanelScale, screenType_);
    PCTrackEvent("Stats Screen View", "");

    std::string thresholds;
    // Without a thresholds file there is nothing to work out a percentile from, so the screen ends
    // with the close button and setUp still succeeds.
    if (!files()->readFile(files()->writableFilePath(kThresholdsFile), thresholds)) {
        addCloseButton();
        return true;
    }
    if (!scale_.setThresholds(thresholds)) {
        engine::log("stats: %s is not an array of %zu numbers; every percentile is 1",
                    kThresholdsFile, BrainPowerScale::kThresholdCount);
    }
    if (!scale_.setCurve(files()->getStringFromFile(kCurveFile), curveBaseY_)) {
        // Without its curve the screen has nowhere to put anyone.
        engine::log("stats: %s is not an array of %zu [x, y] pairs; the record is not shown",
                    kCurveFile, BrainPowerScale::kCurvePointCount);
        addCloseButton();
        return true;
    }
    buildRecord();
    return true;
}

void StatsScene::addCloseButton() {
    auto* close = engine::Sprite::createWithSpriteFrameName(kClosePicture);
    close->setPosition(kCloseX, visibleHeight_ - headerMargin_);
    close->setTag(kCloseTag);
    addChild(close, 1);
    buttons_.pushBack(close);
    close_ = close;
}

// Later steps lean on earlier ones: addFriendMarkers reads the position of playerMarker_, and
// animateEntrance moves the nodes kept before it, so it runs last. The depths run from the
// background at -2 and the red at -1 through 0 for the curve and the figures and 1 for the
// player's marker to 2 for the friends and 3 for the group box.
void StatsScene::buildRecord() {
    showingRecord_ = true;
    friends_ = orderMarkers(readFriends());

    addChild(engine::LayerColor::create(kBackground, kScreenWidth, visibleHeight_), -2);
    const int xp = engine::valueForKey(game_->getUserData(), keys::USER_XP).asInt();
    const int percentile = getPercentage(xp);
    const engine::Vec2 point = getCurvePoint(static_cast<float>(percentile), false);
    // The layer's right edge lands on the player's point: with point.x at 300 it is 400 wide and
    // starts at -100.
    auto* red = engine::LayerColor::create(kRed, point.x + kRedOverhang, visibleHeight_);
    red->setPosition(-kRedOverhang, 0);
    red->setName(kRedLayerName);
    addChild(red, -1);
    redLayer_ = red;

    addCloseButton();
    VLabel* title = label(kTitle, kTitleSize, true);
    title->setPosition(kTitleX, visibleHeight_ - headerMargin_ - kTitleBelowMargin);
    addChild(title);
    title_ = title;
    auto* curve = engine::Sprite::create(kBellCurvePicture);
    curve->setPosition(kCurveX, curveBaseY_);
    addChild(curve);
    bellCurve_ = curve;

    addFigures();
    // Without brain power there is no panel, and animateEntrance tests panel_ before it uses the
    // panel's parts.
    if (xp > 0) addResultPanel(percentile);
    addPlayerMarker(percentile);
    addFriendMarkers(friends_);
    if (animate_) animateEntrance(percentile);
}

// A missing file means no friends and is not logged; a file that does not parse to a list is. An
// entry that is no map or has no string uID is skipped and the rest are kept, and a friend without
// a cached profile still counts, with brain power 0.
std::vector<StatsScene::Friend> StatsScene::readFriends() const {
    std::vector<Friend> friends;
    std::string bytes;
    if (!files()->readFile(files()->writableFilePath(kFriendsFile), bytes)) return friends;
    engine::Value list;
    if (!engine::parsePlist(bytes, list) || list.getType() != engine::Value::Type::VECTOR) {
        engine::log("stats: %s is no list of players; no friends are shown", kFriendsFile);
        return friends;
    }
    for (const engine::Value& entry : list.asValueVector()) {
        if (entry.getType() != engine::Value::Type::MAP) continue;
        const engine::Value& id = engine::valueForKey(entry.asValueMap(), "uID");
        if (id.getType() != engine::Value::Type::STRING) continue;
        friends.push_back(Friend{id.asString(), cachedBrainPower(id.asString())});
    }
    return friends;
}

void StatsScene::addFigures() {
    struct Figure {
        std::string value;
        const char* caption;
        float valueY;
        float captionY;
        const char* name;
        bool wrapped;
    };
    const auto& user = game_->getUserData();
    // The labels go into figures_ in this order, and animateEntrance pairs them by index with its
    // four delays, so a fifth figure needs a fifth delay there.
    const Figure figures[] = {
        {std::to_string(game_->getNewWordsCount(false)), "New Words", 420, 384, kNewWordsName,
         false},
        {std::to_string(engine::valueForKey(user, keys::USER_WINS).asInt()), "Games Won", 320, 284,
         kWinsName, false},
        {std::to_string(engine::valueForKey(user, keys::USER_LOSSES).asInt()), "Games Lost", 220,
         184, kLossesName, false},
        {std::to_string(storyProgress(game_->getCurrentLevelIndex())) + "%", "Story Mode Progress",
         120, 64, kProgressName, true},
    };
    for (const Figure& figure : figures) {
        VLabel* value = leftAligned(figure.value, kValueSize, figure.valueY);
        value->setName(figure.name);
        addChild(value);
        VLabel* caption = leftAligned(figure.caption, kCaptionSize, figure.captionY);
        caption->setOpacity(kCaptionOpacity);
        if (figure.wrapped) {
            caption->setMaxLineWidth(kProgressCaptionWidth);
            caption->setLineSpacing(kProgressLineSpacing);
        }
        addChild(caption);
        figures_.push_back({value, caption});
    }
}

void StatsScene::addResultPanel(int percentile) {
    auto* panel = engine::Sprite::create(kPanelPicture);
    panel->setScale(panelScale_);
    // The right edge is held at 670 whatever the scale, for a half width of 150: scale 1 gives a
    // centre at 520, scale 0.9 one at 535.
    panel->setPosition(kPanelRight - kPanelHalfWidth * panelScale_,
                       ScreenSetup::byScreenType(kPanelCentreY, screenType_));
    panel->setName(kResultPanelName);
    addChild(panel);
    panel_ = panel;

    auto* share = engine::Sprite::createWithSpriteFrameName(kSharePicture);
    share->setTag(kShareTag);
    placeAt(share, panel, kShareShare);
    buttons_.pushBack(share);
    shareButton_ = share;

    // The fixed text has 32 characters and an int at most 11, so 43 and the terminator fit in the
    // 64 bytes.
    char text[64];
    std::snprintf(text, sizeof text, "You're better than %d%% of players!", percentile);
    VLabel* result = label(text, kPercentileSize, true);
    result->setColor(kPercentileColor);
    result->setLineSpacing(kPercentileLineSpacing);
    result->setMaxLineWidth(panel->getContentSize().width * kPercentileWidthShare);
    result->setName(kPercentileTextName);
    placeAt(result, panel, kPercentileShare);
    percentileText_ = result;

    for (int n = 1; n <= kStars; ++n) {
        auto* star = engine::Sprite::createWithSpriteFrameName(starPicture(n, percentile));
        star->setName(std::string("star") + std::to_string(n));
        placeAt(star, panel, engine::Vec2(kStarXShare[n - 1], kStarYShare));
        stars_.push_back(star);
    }
}

void StatsScene::addPlayerMarker(int percentile) {
    auto* marker = engine::Sprite::createWithSpriteFrameName(kPlayerMarkerPicture);
    marker->setPosition(getCurvePoint(static_cast<float>(percentile), false));
    marker->setTag(percentile);
    marker->setName(kPlayerMarkerName);
    VLabel* text =
        label(brainPowerText(engine::valueForKey(game_->getUserData(), keys::USER_XP).asInt()),
              kMarkerTextSize, true);
    text->setColor(kBlack);
    placeAt(text, marker, engine::Vec2(0.5f, 0.5f));
    addChild(marker, 1);
    playerMarker_ = marker;
}

void StatsScene::addFriendMarkers(const std::vector<Friend>& friends) {
    const engine::Vec2 player = playerMarker_->getPosition();
    for (const Friend& f : friends) {
        const engine::Vec2 point = getCurvePoint(static_cast<float>(getPercentage(f.xp)), false);
        auto* marker = engine::Sprite::createWithSpriteFrameName(kFriendMarkerPicture);
        marker->setAnchorPoint(engine::Vec2(0.5f, 0));
        marker->setTag(kFriendMarkerTag);
        // The name holds the friend's id; the touch handler and the group box read it back to open
        // the profile and find the picture.
        marker->setName(f.id);
        // A friend less than 96 from the player sideways goes 86 above the player's marker, not
        // below its own point. With the player at (400, 500), a friend at x 450 is placed at y
        // 586; one at (520, 480) is placed at y 408.
        const bool nearPlayer = std::fabs(point.x - player.x) < kCloseToPlayer;
        marker->setPosition(point.x,
                            nearPlayer ? player.y + kAbovePlayer : point.y - kFriendMarkerBelow);
        if (engine::Sprite* picture = friendPicture(f.id, kMarkerPictureScale)) {
            placeAt(picture, marker, kMarkerPictureShare);
        }
        addChild(marker, 2);
        markers_.push_back(marker);
    }
}

void StatsScene::onEnter() {
    VLayer::onEnter();
    if (markers_.empty()) return;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        return onMarkerTouchBegan(touch->getLocation());
    };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        onMarkerTouchEnded(touch->getLocation());
    };
    // The listener has a fixed priority rather than a node to go with, and its callbacks hold
    // this, so onExit has to take it out.
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener,
                                                                        kMarkerTouchPriority);
    markerListener_ = listener;
}

void StatsScene::onExit() {
    if (markerListener_) {
        director()->getEventDispatcher()->removeEventListener(markerListener_.get());
        markerListener_ = nullptr;
    }
    VLayer::onExit();
}

bool StatsScene::onMarkerTouchBegan(const engine::Vec2& point) const {
    // While a group box is open each touch is claimed, wherever it lands, so that
    // onMarkerTouchEnded can close the box; with swallowing on, a claimed touch goes no further.
    if (groupBox_) return true;
    return std::any_of(markers_.begin(), markers_.end(), [&](const engine::Node* marker) {
        return ButtonList::contains(marker, point);
    });
}

// Where the finger lifts decides, not where it went down. With a box open, a lift outside closes
// it, one on a member opens that profile and one elsewhere in the box does nothing. With no box,
// the first marker in list order under the point wins; alone it opens its profile, with close
// neighbours it opens the box.
void StatsScene::onMarkerTouchEnded(const engine::Vec2& point) {
    if (groupBox_) {
        if (!ButtonList::contains(groupBox_, point)) {
            closeGroupBox();
            game_->playSound(kClickSound);
            return;
        }
        for (engine::Node* member : groupBox_->getChildren()) {
            if (ButtonList::contains(member, point)) {
                openProfile(member->getName());
                return;
            }
        }
        return;
    }
    const auto touched = std::find_if(markers_.begin(), markers_.end(), [&](const auto* marker) {
        return ButtonList::contains(marker, point);
    });
    if (touched == markers_.end()) return;
    std::vector<float> xs;
    for (const engine::Node* marker : markers_) xs.push_back(marker->getPositionX());
    const auto group = groupOf(xs, static_cast<std::size_t>(touched - markers_.begin()));
    if (group.size() == 1) {
        openProfile((*touched)->getName());
        return;
    }
    openGroupBox(group);
    game_->playSound(kClickSound);
}

void StatsScene::openGroupBox(const std::vector<std::size_t>& group) {
    auto* box = engine::NineSliceSprite::createWithSpriteFrameName(kGroupBoxPicture);
    box->setAnchorPoint(engine::Vec2(0, 0));
    // Three members make a box 54 * 3 + 12 = 174 wide, with the members placed at x 32, 86 and
    // 140.
    box->setPreferredSize(
        engine::Size(kGroupStep * static_cast<float>(group.size()) + kGroupPadding, kGroupHeight));
    box->setPosition(markers_[group.front()]->getPosition());
    box->setName(kGroupBoxName);
    for (std::size_t j = 0; j < group.size(); ++j) {
        const std::string& id = markers_[group[j]]->getName();
        auto* member = engine::Sprite::createWithSpriteFrameName(kGroupMemberPicture);
        member->setName(id);
        member->setPosition(kGroupFirstX + kGroupStep * static_cast<float>(j), kGroupMemberY);
        if (engine::Sprite* picture = friendPicture(id, kGroupPictureScale)) {
            placeAt(picture, member, kGroupPictureShare);
        }
        box->addChild(member);
    }
    addChild(box, 3);
    groupBox_ = box;
}

void StatsScene::closeGroupBox() {
    groupBox_->removeFromParentAndCleanup(true);
    // The pointer is cleared as well, since the touch handlers take a set groupBox_ as an open
    // box.
    groupBox_ = nullptr;
}

void StatsScene::openProfile(const std::string& id) {
    if (VDialog* dialog = ProfileDialog::createDialog(overlay_, id)) dialog->show();
}

void StatsScene::onClick(engine::Ref* ref) {
    switch (static_cast<engine::Node*>(ref)->getTag()) {
        case kCloseTag:
            onBackButtonPressed();
            break;
        case kShareTag:
            share();
            break;
        default:
            break;
    }
}

void StatsScene::onBackButtonPressed() {
    game_->playSound(kClickSound);
    director()->replaceScene(HomeScene::createScene(), HomeScene::kFadeSeconds);
}

void StatsScene::share() {
    // The result may come after the player has left; the screen stays alive until then.
    engine::RefPtr<StatsScene> self(this);
    engine::Device::captureScreen(
        [self](bool succeeded, const std::string& path) {
            self->captureScreenCallback(succeeded, path);
        },
        kCaptureFile);
    game_->playSound(kClickSound);
}

// The path is not used. The flash is started from here, after the capture, so it does not show in
// the picture.
void StatsScene::captureScreenCallback(bool succeeded, const std::string&) {
    if (!succeeded) return;
    // If the player has left in the meantime, the result is dropped: no report, no flash and no
    // share.
    if (!isRunning()) return;
    PCTrackEvent("Stats Screen Share", "");
    overlay_->setColor(kWhite);
    overlay_->setOpacity(255);
    overlay_->runAction(engine::Sequence::create(engine::DelayTime::create(kFlashHold),
                                                 engine::FadeTo::create(kFlashFade, 0),
                                                 engine::CallFunc::create([this] {
                                                     // The sharing starts when the flash is over, 0.7
                                                     // seconds after it began. The overlay goes back to
                                                     // black and clear first, because openProfile hands
                                                     // the same overlay to its dialog.
                                                     overlay_->setColor(kBlack);
                                                     overlay_->setOpacity(0);
                                                     PCShare(kShareType, kShareTrigger);
                                                 })));
}

void StatsScene::animateEntrance(int percentile) {
    const float width = redLayer_->getContentSize().width;
    // The first stroke carries the bounce's net 100 back, so the red ends where it was built.
    redLayer_->setPositionX(redLayer_->getPositionX() - width);
    redLayer_->runAction(engine::Sequence::create(
        engine::DelayTime::create(units(0.04f)),
        engine::MoveBy::create(units(0.28f),
                               engine::Vec2(width + kRedBounceBack - kRedBounceForward, 0)),
        engine::MoveBy::create(units(0.16f), engine::Vec2(-kRedBounceBack, 0)),
        engine::MoveBy::create(units(0.12f), engine::Vec2(kRedBounceForward, 0))));

    bellCurve_->setPositionY(bellCurve_->getPositionY() - kCurveRise);
    bellCurve_->setOpacity(kCurveStartOpacity);
    bellCurve_->runAction(engine::Sequence::create(
        engine::DelayTime::create(units(0.04f)),
        engine::Spawn::create(engine::MoveBy::create(units(0.16f), engine::Vec2(0, kCurveRise)),
                              engine::FadeTo::create(units(0.16f), 255))));

    pop(close_, 0.1f, kHeaderPop);
    pop(title_, 0.4f, kHeaderPop);
    const float figureDelays[] = {0.3f, 0.35f, 0.4f, 0.45f};
    for (std::size_t i = 0; i < figures_.size(); ++i) {
        for (engine::Node* node : figures_[i]) popFigure(node, figureDelays[i]);
    }
    if (panel_) {
        pop(panel_, 0.44f, kPanelPop, panelScale_);
        pop(shareButton_, 0.64f, kPanelPartPop);
        pop(percentileText_, 0.68f, kPanelPartPop);
        for (int n = 1; n <= kStars; ++n) {
            engine::Sprite* star = stars_[static_cast<std::size_t>(n - 1)];
            const std::string own = starPicture(n, percentile);
            // Stars pop in dark and turn to their own picture later: star 1 has popped by 0.98
            // units and changes at 1.10, star 4 has popped by 1.04 and changes at 1.25.
            star->setSpriteFrame(kDarkStar);
            pop(star, 0.74f + 0.02f * static_cast<float>(n),
                {{0.3f, 0.02f}, {1.2f, 0.14f}, {1.0f, 0.06f}});
            star->runAction(engine::Sequence::create(
                engine::DelayTime::create(units(1.05f + 0.05f * static_cast<float>(n))),
                engine::CallFunc::create([star, own] { star->setSpriteFrame(own); })));
        }
    }
    animatePlayerMarker(percentile);
    // The wait grows with the percentile by one step per point, as the player's walk does, so the
    // friends start at a fixed time relative to the landing.
    const float friendsStart = static_cast<float>(percentile) * kStepUnits + 0.5f;
    for (engine::Node* marker : markers_) {
        marker->setScale(0);
        marker->runAction(engine::Sequence::create(
            engine::DelayTime::create(units(friendsStart)),
            engine::Spawn::create(
                engine::ScaleTo::create(units(0.32f), 1.08f),
                engine::MoveBy::create(units(0.32f), engine::Vec2(0, kFriendRise))),
            engine::Spawn::create(
                engine::ScaleTo::create(units(0.35f), 1.0f),
                engine::MoveBy::create(units(0.32f), engine::Vec2(0, -kFriendDrop))),
            engine::MoveBy::create(units(0.06f), engine::Vec2(0, kFriendSettle))));
    }
}

// A small brain walks the curve from its first point to the player's, then lands there.
void StatsScene::animatePlayerMarker(int percentile) {
    // The marker stays hidden from here on; the ring, the glow, the brain and a text made below
    // take its place at the same point of the curve.
    playerMarker_->setVisible(false);
    const engine::Vec2 start = getCurvePoint(0, false);
    auto* trail = engine::Sprite::createWithSpriteFrameName(kTrailPicture);
    trail->setScale(kTrailStartScale);
    trail->setPosition(start.x, start.y - kTrailBelow);
    trail->setVisible(false);
    addChild(trail, 1);

    std::vector<engine::FiniteTimeAction*> walk{engine::DelayTime::create(units(0.24f)),
                                                engine::Show::create()};
    // The loop includes both ends, so the walk has percentile + 1 steps, the first of which climbs
    // from below the curve to point 0. walkSeconds counts the same number, so the trail reaches
    // full size as it arrives.
    for (int p = 0; p <= percentile; ++p) {
        walk.push_back(
            engine::MoveTo::create(units(kStepUnits), getCurvePoint(static_cast<float>(p), false)));
    }
    const float walkSeconds = units(kStepUnits) * static_cast<float>(percentile + 1);
    trail->runAction(engine::Sequence::create(walk));
    trail->runAction(engine::Sequence::create(engine::DelayTime::create(units(0.24f)),
                                              engine::ScaleTo::create(walkSeconds, 1.0f)));

    const engine::Vec2 end = getCurvePoint(static_cast<float>(percentile), false);
    const float landing = units(0.24f) + walkSeconds;
    auto* ring = engine::Sprite::createWithSpriteFrameName(kLandingRing);
    ring->setPosition(end);
    ring->setVisible(false);
    addChild(ring, 1);
    // A scale of 0.25 is set in no time while the ring is still hidden, so it appears small and
    // then swings out to full size.
    ring->runAction(engine::Sequence::create(
        engine::DelayTime::create(landing), engine::ScaleTo::create(0, 0.25f),
        engine::Show::create(), engine::ScaleTo::create(units(0.14f), 1.25f),
        engine::ScaleTo::create(units(0.1f), 0.85f), engine::ScaleTo::create(units(0.08f), 1.1f),
        engine::ScaleTo::create(units(0.06f), 1.0f)));

    auto* glow = engine::Sprite::createWithSpriteFrameName(kLandingGlow);
    glow->setPosition(end.x, end.y + kGlowAbove);
    glow->setVisible(false);
    addChild(glow, 1);
    // The two moves leave the glow 44 - 10 = 34 above its starting point, and their times are in
    // seconds and not in time units.
    glow->runAction(engine::Sequence::create(
        engine::DelayTime::create(landing + units(0.2f)), engine::Show::create(),
        engine::MoveBy::create(kGlowRiseSeconds, engine::Vec2(0, kGlowRise)),
        engine::MoveBy::create(kGlowSettleSeconds, engine::Vec2(0, -kGlowSettle))));

    auto* brain = engine::Sprite::createWithSpriteFrameName(kLandingBrain);
    brain->setAnchorPoint(engine::Vec2(0.5f, 0));
    brain->setPosition(end.x, end.y + kBrainAbove);
    addChild(brain, 1);
    // Anchored at its bottom edge, the brain grows upwards from 32 above the point; scale 0 hides
    // it until just after the landing.
    brain->setScale(0);
    brain->runAction(engine::Sequence::create(engine::DelayTime::create(landing + units(0.06f)),
                                              engine::ScaleTo::create(units(0.2f), 1.2f),
                                              engine::ScaleTo::create(units(0.12f), 0.9f),
                                              engine::ScaleTo::create(units(0.06f), 1.0f)));

    // This label repeats the hidden marker's text and is the last of the landing parts to start,
    // 0.3 units after the walk ends.
    VLabel* text =
        label(brainPowerText(engine::valueForKey(game_->getUserData(), keys::USER_XP).asInt()),
              kLandingTextSize, true);
    text->setColor(kBlack);
    text->setPosition(end.x + kLandingTextOffset.x, end.y + kLandingTextOffset.y);
    addChild(text, 1);
    text->setScale(0);
    text->runAction(engine::Sequence::create(engine::DelayTime::create(landing + units(0.3f)),
                                             engine::ScaleTo::create(units(0.18f), 1.15f),
                                             engine::ScaleTo::create(units(0.1f), 0.95f),
                                             engine::ScaleTo::create(units(0.04f), 1.0f)));
}
