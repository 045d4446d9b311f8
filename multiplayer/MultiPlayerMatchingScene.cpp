/*
 * Runs the screen between choosing a multiplayer opponent and playing the match. One of four
 * factory methods sets the mode, start() then searches, invites, joins or reuses the open
 * connection, and the client's events report the outcome to onNewCustomEvent. Once an opponent is
 * known, both devices take the same path: slot strip, landing, countdown, toss, openMatch. The
 * work is split by role: the room creator draws the rule and sends it, the other device draws the
 * toss and sends it. A non-empty botParameterMap_ marks the opponent as a bot, and mapInUse() then
 * returns that map instead of the client's.
 */
#include "multiplayer/MultiPlayerMatchingScene.h"

#include <algorithm>

#include "bridge/PlatformBridge.h"
#include "core/Avatar.h"
#include "core/EventNames.h"
#include "core/FileNameCheck.h"
#include "core/GameKeys.h"
#include "core/LayerScene.h"
#include "core/MatchKeys.h"
#include "core/ScreenSetup.h"
#include "core/SettingKeys.h"
#include "core/VLabel.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Settings.h"
#include "engine/ui/SkeletonNode.h"
#include "engine/ui/Sprite.h"
#include "match/GameScene.h"
#include "multiplayer/MultiPlayerStageScene.h"
#include "multiplayer/MultiplayerEngine.h"
#include "rapidjson/document.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace {

// Positions are laid out on a screen 800 wide. The own half covers x 0 to 400 and the opponent's
// half 400 to 800, so the opponent's avatar mirrors the own one: 800 - 180 = 620.
constexpr float kScreenWidth = 800;
constexpr float kHalfWidth = 400;
const engine::Color4B kOwnHalfColor(232, 72, 85, 255);
const engine::Color4B kOpponentHalfColor(45, 48, 71, 255);

// Each of these tables holds one height per screen type and is read through
// ScreenSetup::byScreenType.
const ScreenSetup::ByScreenType<float> kAvatarRowY = {1240, 1100, 1030, 930, 830};
const ScreenSetup::ByScreenType<float> kStatusY = {440, 400, 340, 320, 260};
const ScreenSetup::ByScreenType<float> kSlotStripY = {520, 430, 440, 400, 370};
const ScreenSetup::ByScreenType<float> kCountdownY = {790, 700, 630, 570, 540};
const ScreenSetup::ByScreenType<float> kSearchingY = {810, 730, 670, 600, 530};

constexpr const char* kBackPicture = "back.png";
const engine::Vec2 kBackPosition(730, 70);
constexpr const char* kVsPicture = "vs.png";
constexpr float kOwnAvatarX = 180;
constexpr float kAvatarScale = 0.9f;
constexpr float kNameBelow = 160;
constexpr float kNameSize = 60;
constexpr float kNameWidth = 300;
constexpr float kStatusSize = 90;
constexpr float kStatusWidth = 700;
constexpr const char* kSearchingSkeleton = "anim/matching/skeleton.json";
constexpr const char* kSearchingAtlas = "anim/matching/skeleton.atlas";
constexpr float kSearchingScale = 1.2f;
constexpr const char* kAnimation = "animation";

constexpr const char* kClickSound = "sounds/GSpar_Click.mp3";
constexpr const char* kSlotSound = "sounds/GSpar_SlotSequence.mp3";
constexpr const char* kCountdownSound = "sounds/GSpar_Countdown.mp3";

// The disguised bot.
constexpr int kBotMinXp = 50;
constexpr int kBotMaxXp = 500;
constexpr int kBotMinIcon = 2;
constexpr int kBotMaxIcon = 20;
constexpr const char* kTutorialBotPicture = "icons/emoji1.png";
// Only opponents from this version on know the last rule.
constexpr int kLastRuleVersion = 4;

// The slot strip.
constexpr float kStripWidth = 48240;
// Half of this height is the line on which the icons and mascots of the strip are centred.
constexpr float kStripHeight = 300;
// The left edge starts 200 to the right of the 800 wide screen, so the strip runs in from outside.
constexpr float kStripStartX = 1000;
constexpr int kBlurredIcons = 200;
constexpr float kIconSpacing = 240;
constexpr std::uint8_t kIconOpacity = 175;
constexpr float kIconScaleX = 0.65f;
constexpr float kIconScaleY = 0.45f;
const std::array<const char*, 5> kBlurredIconPictures = {
    "icons/smile_blur_01.png", "icons/smile_blur_04.png", "icons/smile_blur_03.png",
    "icons/smile_blur_04.png", "icons/smile_blur_05.png"};
// The four mascots continue the row of blurred icons without a gap. The last icon stands at 199 *
// 240 = 47760, and from there each mascot follows 240 further on, which puts the chosen one third.
constexpr float kDecoy1X = 48000;
constexpr float kDecoy2X = 48240;
constexpr float kChosenX = 48480;
constexpr float kDecoy3X = 48720;
constexpr float kDecoyScale = 0.7f;
constexpr float kChosenScale = 0.84f;
constexpr float kRunSeconds = 1.2f;
// Chosen so that the third mascot stops in the middle of the screen: the strip ends at 1000 -
// 49080 = -48080, which shows the mascot at 48480 - 48080 = 400. A change to the start, the icon
// count or the spacing has to be matched here.
constexpr float kRunDistance = -49080;
constexpr float kWobbleSeconds = 0.12f;
// The wobbles must add up to zero (140 - 140 + 100 - 100), or the strip would come to rest beside
// the centre.
constexpr std::array<float, 4> kWobbles = {140, -140, 100, -100};
// Decoys are drawn from the rules every client knows.
constexpr int kDecoyPool = 9;
// Must not exceed kDecoyPool - 1, because the chosen rule is taken out of the pool before the
// decoys are drawn.
constexpr int kDecoyCount = 3;

// The landing.
constexpr float kDecoyFadeSeconds = 0.3f;
// From land() to the countdown or the tutorial the steps take 0.2 + 0.05 + 4 * 0.12 + 0.02 + 0.3 +
// 0.4 = 1.45 seconds.
constexpr float kLandingDelay = 0.2f;
constexpr float kPopSeconds = 0.05f;
constexpr float kPopScale = 1.1f;
constexpr float kDimSeconds = 0.02f;
constexpr std::uint8_t kDimOpacity = 200;
constexpr float kHopSeconds = 0.12f;
constexpr float kHopHeight = 40;
// Points measured from the mascot's place in the strip, not from the previous point; land() turns
// them into steps. The last one leaves the mascot at x 400 - 235 = 165 on the screen.
const std::array<engine::Vec2, 4> kHops = {engine::Vec2(-120, 75), engine::Vec2(-240, 50),
                                           engine::Vec2(-250, -30), engine::Vec2(-235, -120)};
constexpr float kAfterCardDelay = 0.3f;
constexpr float kAfterAnimationDelay = 0.4f;

// The rule info card.
constexpr const char* kInfoCardPicture = "rule-info-canvas.png";
// Measured from where the mascot lands, so the left edge of the card is at about 165 + 120 = 285
// on the screen.
constexpr float kInfoCardRight = 120;
constexpr float kInfoCardAbove = 10;
constexpr float kInfoTextSize = 32;
constexpr float kInfoTextWidth = 380;
constexpr float kInfoTextAcross = 0.54f;
constexpr float kInfoCardGrowSeconds = 0.5f;
// Upper limit handed to the JSON reader for the text of the rules file.
constexpr std::size_t kMaxRulesBytes = engine::JsonReader::kMiB;

// The match tutorial.
constexpr std::uint8_t kTutorialDimming = 210;
constexpr const char* kTutorialPicture = "tutorial/mp1.png";
constexpr float kTutorialAbove = 350;
constexpr float kTutorialScale = 0.5f;
constexpr const char* kOkPicture = "tutorial/ok.png";
constexpr float kOkX = 620;
constexpr float kOkBelow = 170;

// The countdown.
constexpr int kCountdownFrom = 5;
constexpr float kCountdownSize = 280;
constexpr float kTickSeconds = 0.9f;
constexpr const char* kTickKeySuffix = "timer";
constexpr float kTickGrowSeconds = 0.3f;
constexpr float kTickGrowScale = 1.2f;
constexpr float kTickSettleSeconds = 0.1f;
constexpr float kTickSettleScale = 0.8f;
constexpr float kTickHoldSeconds = 0.2f;

// The invitation push.
constexpr const char* kPushPath = "/push";
constexpr const char* kPushContentType = "Content-Type: application/json; charset=utf-8";
constexpr const char* kGuestName = "Guest";
constexpr std::size_t kMaxProfileBytes = engine::JsonReader::kMiB;

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

MultiplayerEngine* client() {
    return MultiplayerEngine::getInstance();
}

engine::Director* director() {
    return engine::Director::getInstance();
}

const engine::Value& valueOf(const engine::ValueMap& map, const char* key) {
    return engine::valueForKey(map, key);
}

// Passes the length along, so a text with a zero byte in it is not cut short. The writer escapes
// quotes and control characters, which matters for names typed by players.
void writeText(Writer& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// A member of a message from outside; nullptr when it is missing.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    // Looked up with FindMember because operator[] of rapidjson asserts on a missing name. The
    // value must already be known to be an object; callers test IsObject() first.
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// The text of the label, shrunk to fit width.
void fitWidth(VLabel* label, float width) {
    // The content size does not include the scale, and a label that fits keeps the scale it has. A
    // text 400 wide in a width of 300 gets 300 / 400 = 0.75.
    const float shown = label->getContentSize().width;
    if (shown > width) label->setScale(width / shown);
}

// A curve from where the node stands to the point by delta, bowing upwards.
engine::BezierBy* hop(const engine::Vec2& delta) {
    // The control points lie at one and two thirds of the straight way, both raised by kHopHeight.
    // For a step of (-120, 75) they are (-40, 65) and (-80, 90).
    engine::BezierConfig curve;
    curve.controlPoint1 = engine::Vec2(delta.x / 3, delta.y / 3 + kHopHeight);
    curve.controlPoint2 = engine::Vec2(delta.x * 2 / 3, delta.y * 2 / 3 + kHopHeight);
    curve.endPosition = delta;
    return engine::BezierBy::create(kHopSeconds, curve);
}

}  // namespace

// Indexed by rule number, the same index that picks the entry in the rules file, so both must keep
// the same order. Each folder holds a skeleton.json and a skeleton.atlas. Two rules may share a
// folder, as the first and the last do.
const std::array<std::string, MultiPlayerMatchingScene::kRuleCount>
    MultiPlayerMatchingScene::EXPRESSION_PATH = {
        "emojis/default/1/", "emojis/default/2/", "emojis/default/3/", "emojis/default/5/",
        "anim/robot/",       "anim/cat/",         "emojis/monkey/3/",  "emojis/bot/1/",
        "emojis/cat/4/",     "emojis/default/1/"};

engine::Scene* MultiPlayerMatchingScene::createSceneForQuickMatch() {
    auto* layer = new MultiPlayerMatchingScene();
    // The mode has to be set before setUp(), because buildPanels() reads it for the back button
    // and the status text.
    layer->mode_ = kQuickMatchMode;
    return sceneWithLayer(layer, layer->setUp());
}

engine::Scene* MultiPlayerMatchingScene::createSceneForChallenge(const std::string& id,
                                                                 const std::string& name, int xp,
                                                                 bool byRefNumber) {
    auto* layer = new MultiPlayerMatchingScene();
    layer->mode_ = kChallengeMode;
    layer->opponentId_ = id;
    layer->opponentNameText_ = name;
    layer->opponentXp_ = xp;
    // Does not change how the match is made; it only adds a flag to the invitation push.
    layer->byReferenceNumber_ = byRefNumber;
    return sceneWithLayer(layer, layer->setUp());
}

engine::Scene* MultiPlayerMatchingScene::createSceneForAcceptChallenge(const std::string& roomId,
                                                                       const std::string& id,
                                                                       const std::string& name,
                                                                       int xp) {
    auto* layer = new MultiPlayerMatchingScene();
    layer->mode_ = kAcceptMode;
    // The room already exists on the challenger's side. acceptChallenge() joins it by this id
    // instead of asking for a match.
    layer->roomId_ = roomId;
    layer->opponentId_ = id;
    layer->opponentNameText_ = name;
    layer->opponentXp_ = xp;
    return sceneWithLayer(layer, layer->setUp());
}

engine::Scene* MultiPlayerMatchingScene::createSceneForReMatch() {
    auto* layer = new MultiPlayerMatchingScene();
    layer->mode_ = kReMatchMode;
    return sceneWithLayer(layer, layer->setUp());
}

MultiPlayerMatchingScene::~MultiPlayerMatchingScene() = default;

// Returns false when the base layer fails to initialise, before any panel is built; the factory
// methods hand that result on to sceneWithLayer.
bool MultiPlayerMatchingScene::setUp() {
    if (!init()) return false;
    // True only while the first multiplayer tutorial is pending and the player has no win yet. A
    // quick match then skips the server and goes to a bot, and land() shows the tutorial before
    // the countdown.
    tutorialBot_ = game_->pendingTutorial(TUTORIAL_MP_1) &&
                   valueOf(game_->getUserData(), keys::USER_WINS).asInt() == 0;
    buildPanels();
    return true;
}

void MultiPlayerMatchingScene::buildPanels() {
    // Both halves lie at order -1, behind everything added later with the default order.
    addChild(engine::LayerColor::create(kOwnHalfColor, kHalfWidth, visibleHeight_), -1);
    auto* right = engine::LayerColor::create(kOpponentHalfColor, kHalfWidth, visibleHeight_);
    right->setPosition(kHalfWidth, 0);
    addChild(right, -1);

    engine::Sprite* back = engine::Sprite::createWithSpriteFrameName(kBackPicture);
    back->setPosition(kBackPosition);
    back->setTag(kBackTag);
    // Once a challenge is accepted the challenger is waiting: only the back key leaves.
    back->setVisible(mode_ != kAcceptMode);
    addChild(back);
    // Being in buttons_ is separate from being visible, so onClick() checks the visibility itself.
    buttons_.pushBack(back);
    backButton_ = back;

    const float avatarY = ScreenSetup::byScreenType(kAvatarRowY, screenType_);
    const engine::ValueMap& user = game_->getUserData();
    ownAvatar_ = Avatar::create(valueOf(user, keys::USER_ID).asString(),
                                valueOf(user, keys::USER_XP).asInt(), game_->getSelectedAvatar());
    ownAvatar_->setPosition(kOwnAvatarX, avatarY);
    ownAvatar_->setScale(kAvatarScale * uiScale_);
    addChild(ownAvatar_);
    ownName_ = VLabel::create(VGame::getFormattedName(valueOf(user, keys::USER_NAME).asString()),
                              kNameSize, true);
    ownName_->setPosition(kOwnAvatarX, avatarY - kNameBelow * uiScale_);
    fitWidth(ownName_, kNameWidth);
    addChild(ownName_);

    engine::Sprite* vs = engine::Sprite::createWithSpriteFrameName(kVsPicture);
    vs->setPosition(kHalfWidth, avatarY);
    addChild(vs);

    searchingAnimation_ =
        engine::SkeletonNode::createWithFile(kSearchingSkeleton, kSearchingAtlas, 1);
    searchingAnimation_->setAnimation(0, kAnimation, true);
    searchingAnimation_->setScale(kSearchingScale);
    searchingAnimation_->setPosition(kHalfWidth,
                                     ScreenSetup::byScreenType(kSearchingY, screenType_));
    addChild(searchingAnimation_);

    // Only a quick match searches; the other modes already have their opponent and just ask for
    // patience.
    statusLabel_ = VLabel::create(mode_ == kQuickMatchMode ? kSearchingText : kPleaseWaitText,
                                  kStatusSize * uiScale_, false);
    statusLabel_->setMaxLineWidth(kStatusWidth);
    statusLabel_->setPosition(kHalfWidth, ScreenSetup::byScreenType(kStatusY, screenType_));
    addChild(statusLabel_);
}

void MultiPlayerMatchingScene::onEnter() {
    VLayer::onEnter();
    // The screen can be entered again, but the request to the server must go out once, so the flag
    // is cleared before the timer is set.
    if (!firstEnter_) return;
    firstEnter_ = false;
    // The request waits for a short delay instead of being made while the screen is being entered.
    // stopSearching() removes this timer by its key if the player leaves before it fires.
    scheduleOnce([this](float) { start(); },
                 mode_ == kChallengeMode ? kChallengeStartDelay : kStartDelay, kFirstEnterKey);
}

// A fade runs the outgoing screen's timers to its end: a request due then (the first one, or the
// widened one) would open a search behind the next screen, and a challenge just accepted would
// then close it, with the closed event, on its way into the challenger's room.
void MultiPlayerMatchingScene::onExitTransitionDidStart() {
    VLayer::onExitTransitionDidStart();
    stopSearching();
}

// Stops the first request, the widening and the bot. The bot timer is removed by its key rather
// than through prepareBot(false), which would also empty botParameterMap_ while a bot match may be
// on its way in.
void MultiPlayerMatchingScene::stopSearching() {
    unschedule(kFirstEnterKey);
    resetQuickMatchCriteria(false);
    unschedule(kBotKey);
}

void MultiPlayerMatchingScene::onExit() {
    VLayer::onExit();
}

// Called once, from the timer set in onEnter().
void MultiPlayerMatchingScene::start() {
    switch (mode_) {
        case kQuickMatchMode:
            beginQuickMatch();
            break;
        case kChallengeMode:
            beginChallenge();
            break;
        case kAcceptMode:
            acceptChallenge();
            break;
        case kReMatchMode:
            // The connection of the last match is still open: no request.
            setStatus("");
            hideSearching();
            // The client's map still describes the opponent of the last match, so it is used as if
            // that opponent had just been announced.
            handleOpponentFound();
            break;
        default:
            break;
    }
}

void MultiPlayerMatchingScene::beginQuickMatch() {
    // Must come first: clearing also removes the widening and bot timers, so timers armed before
    // it would be lost.
    clearOpponentUI();
    setStatus(kSearchingText);
    searchStage_ = kStageSearching;
    if (tutorialBot_) {
        // No connection is opened for the tutorial bot, and no widening timer is needed.
        scheduleOnce([this](float) { startBot(); }, kTutorialBotDelay, kBotKey);
        return;
    }
    // A quick match goes through up to three stages: a narrow request, a widened one after
    // wideningDelay_, and a bot after a further botDelay_. An opponent found at any stage cancels
    // what is left.
    client()->quickMatch(true);
    resetQuickMatchCriteria(true);
}

// With arm set, starts the wait before the search is widened. Without it, removes both that timer
// and the one for the second request, since the search may be in the gap between closing and
// asking again.
void MultiPlayerMatchingScene::resetQuickMatchCriteria(bool arm) {
    if (!arm) {
        unschedule(kResetCriteriaKey);
        unschedule(kWidenedRequestKey);
        return;
    }
    scheduleOnce([this](float) { widenSearch(); }, wideningDelay_, kResetCriteriaKey);
}

void MultiPlayerMatchingScene::widenSearch() {
    // Nothing is widened, and no bot is armed from here, once the connection is gone or in any
    // mode but quick match.
    if (!client()->isConnected() || mode_ != kQuickMatchMode) return;
    client()->close(false);
    // The second request waits a moment after the close. The bot's delay is counted from that
    // request, not from the first one.
    scheduleOnce(
        [this](float) {
            client()->quickMatch(false);
            searchStage_ = kStageWidened;
            prepareBot(true);
        },
        kWidenedRequestDelay, kWidenedRequestKey);
}

// Arms or cancels the bot. Cancelling also empties botParameterMap_, so from then on the opponent
// counts as a real one and mapInUse() returns the client's map.
void MultiPlayerMatchingScene::prepareBot(bool arm) {
    if (!arm) {
        unschedule(kBotKey);
        botParameterMap_.clear();
        return;
    }
    scheduleOnce([this](float) { startBot(); }, botDelay_, kBotKey);
}

void MultiPlayerMatchingScene::startBot() {
    // The search ends before the bot appears, so that a late opponent cannot arrive on top of it.
    client()->close(false);
    searchStage_ = kStageBot;
    const std::string name = tutorialBot_ ? kTutorialBotName : kBotName;
    const int xp = engine::random(kBotMinXp, kBotMaxXp);
    const int icon = tutorialBot_ ? 0 : engine::random(kBotMinIcon, kBotMaxIcon);
    // Has to run before the map is filled: it goes through clearOpponentUI() and
    // prepareBot(false), which empties botParameterMap_. In the reverse order the bot's data would
    // be lost and the match would count as one against a real player.
    showOpponentUI(kBotId, name, xp, icon);
    botParameterMap_[matchkeys::GAME_OPPONENT_ID] = kBotId;
    botParameterMap_[matchkeys::GAME_OPPONENT_NAME] = name;
    botParameterMap_[matchkeys::GAME_OPPONENT_XP] = xp;
    // sendGIAction() compares this version with kLastRuleVersion to decide whether the last rule
    // may be drawn.
    botParameterMap_[matchkeys::GAME_OPPONENT_MP_VER] = kBotVersion;
    if (tutorialBot_) {
        botParameterMap_[matchkeys::GAME_OPPONENT_AVATAR] = kTutorialBotPicture;
        if (opponentAvatar_) opponentAvatar_->setIconTexture(kTutorialBotPicture);
    } else {
        botParameterMap_[matchkeys::GAME_OPPONENT_ICON] = icon;
    }
    hideSearching();
    setStatus("");
    // With a bot this device always draws the rule itself. Nothing is sent, because the bot map is
    // no longer empty.
    sendGIAction();
}

void MultiPlayerMatchingScene::beginChallenge() {
    setStatus(kPleaseWaitText);
    // The push is not sent here but on the event that the room exists, because it has to carry the
    // room id.
    client()->inviteForMatch(opponentId_);
    showOpponentUI(opponentId_, opponentNameText_, opponentXp_, 0);
}

void MultiPlayerMatchingScene::sendInvitationPush() {
    // Set before the token is looked for, so the player reads that the friend was invited even
    // when no push can be sent.
    setStatus(VGame::getFormattedName(opponentNameText_) + kInvitedText);

    std::string token;
    // The id becomes part of a file path, so it is used only if it is a plain file name. Otherwise
    // the token stays empty and no push goes out.
    if (FileNameCheck::isPlainFileName(opponentId_)) {
        auto* files = engine::FileUtils::getInstance();
        std::string text;
        rapidjson::Document profile;
        // The profile is a file named after the opponent's id in the writable folder. A file that
        // is missing, unreadable, over the limit or not an object simply leaves the token empty.
        if (files->readFile(files->getWritablePath() + opponentId_ + ".json", text) &&
            engine::JsonReader::parse(text, kMaxProfileBytes, profile) && profile.IsObject()) {
            const rapidjson::Value* found = member(profile, "messagingToken");
            if (found && found->IsString())
                token.assign(found->GetString(), found->GetStringLength());
        }
    }
    // Without a token there is nobody to address. The room stays open and this screen keeps
    // waiting.
    if (token.empty()) return;

    const engine::ValueMap& user = game_->getUserData();
    const std::string userName = valueOf(user, keys::USER_NAME).asString();
    // A player without a name is announced as a guest, both in the data and in the text of the
    // notification.
    const std::string sender = VGame::getFormattedName(userName.empty() ? kGuestName : userName);
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    w.Key("key");
    w.Int(1);
    w.Key("payload");
    w.StartObject();
    writeText(w, "to", token);
    writeText(w, "priority", "high");
    w.Key("data");
    w.StartObject();
    // The data describes the sender as the receiver will see them: this player's id, name,
    // experience and icon are given as the opponent's.
    writeText(w, "roomId",
              valueOf(client()->getMatchParameterMap(), matchkeys::GAME_ROOM_ID).asString());
    writeText(w, "opponentId", valueOf(user, keys::USER_ID).asString());
    writeText(w, "opponentName", sender);
    w.Key("xp");
    w.Int(valueOf(user, keys::USER_XP).asInt());
    w.Key("icon");
    w.Int(game_->getSelectedAvatar());
    writeText(w, "action", "multiplayer_invite");
    if (byReferenceNumber_) {
        w.Key("addByReferenceNumber");
        w.Int(1);
    }
    w.EndObject();
    w.Key("notification");
    w.StartObject();
    writeText(w, "title", "Multiplayer Challenge");
    writeText(w, "body", sender + " challenged you for a match");
    writeText(w, "icon", "invite");
    writeText(w, "sound", "invite.mp3");
    writeText(w, "color", "#e84855");
    w.EndObject();
    w.EndObject();
    w.EndObject();

    const std::string host = engine::Settings::getInstance().getString(
        settingkeys::MATCH_HOST, settingkeys::MATCH_HOST_DEFAULT);
    engine::HttpRequest request;
    request.setUrl("http://" + host + kPushPath);
    request.setRequestType(engine::HttpRequest::Type::POST);
    request.setHeaders({kPushContentType});
    // Built with the buffer's own size. No response handler is set, so the outcome of the push has
    // no effect on this screen.
    request.setRequestData(std::string(buffer.GetString(), buffer.GetSize()));
    engine::HttpClient::getInstance().send(request);
}

void MultiPlayerMatchingScene::acceptChallenge() {
    setStatus(kPleaseWaitText);
    // The challenger is waiting in the room, so the button stays hidden until the connection
    // closes, the room expires or the opponent leaves.
    setBackVisible(false);
    showOpponentUI(opponentId_, opponentNameText_, opponentXp_, 0);
    client()->joinToMatch(roomId_);
}

// Takes the opponent from the client's match map. It serves both the announcement of a new
// opponent and a rematch, where that map is left from the last match.
void MultiPlayerMatchingScene::handleOpponentFound() {
    const engine::ValueMap& map = client()->getMatchParameterMap();
    showOpponentUI(valueOf(map, matchkeys::GAME_OPPONENT_ID).asString(),
                   valueOf(map, matchkeys::GAME_OPPONENT_NAME).asString(),
                   valueOf(map, matchkeys::GAME_OPPONENT_XP).asInt(),
                   valueOf(map, matchkeys::GAME_OPPONENT_ICON).asInt());
    opponentKnown_ = true;
    // Kept in a field of its own because the toss later overwrites GAME_CREATOR in the same map.
    // This field decides who draws the rule and who waits for the toss; the map entry tells the
    // match the result of the toss.
    roomCreator_ = valueOf(map, matchkeys::GAME_CREATOR).asBool();
    // The other device does nothing here: it waits for the rule, which arrives as a message and
    // starts its strip through receiveRule().
    if (roomCreator_) sendGIAction();
}

void MultiPlayerMatchingScene::showOpponentUI(const std::string& id, const std::string& name,
                                              int xp, int icon) {
    // Removes an earlier opponent, but also every search timer, the bot's data and the wait for
    // the toss. Callers must set those up after this call, never before it.
    clearOpponentUI();
    opponentAvatar_ = Avatar::create(id, xp, icon);
    opponentAvatar_->setPosition(kScreenWidth - kOwnAvatarX, ownAvatar_->getPositionY());
    opponentAvatar_->setScale(kAvatarScale * uiScale_);
    addChild(opponentAvatar_);
    opponentName_ = VLabel::create(VGame::getFormattedName(name), kNameSize, true);
    opponentName_->setPosition(kScreenWidth - kOwnAvatarX, ownName_->getPositionY());
    fitWidth(opponentName_, kNameWidth);
    addChild(opponentName_);
}

// Resets everything tied to one opponent: avatar, name, search and bot timers, bot data, the wait
// for the toss and running sounds. It may be called when nothing is shown, as each pointer and
// sound id is tested first.
void MultiPlayerMatchingScene::clearOpponentUI() {
    if (opponentAvatar_) opponentAvatar_->removeFromParent();
    if (opponentName_) opponentName_->removeFromParent();
    opponentAvatar_ = nullptr;
    opponentName_ = nullptr;
    resetQuickMatchCriteria(false);
    prepareBot(false);
    unschedule(kTossWaitKey);
    // The ids are reset after pausing, so a second call does not touch a sound that was already
    // stopped.
    for (int* sound : {&countdownSoundId_, &slotSoundId_}) {
        if (*sound == VGame::kNoSound) continue;
        game_->pauseSound(*sound);
        *sound = VGame::kNoSound;
    }
}

// Puts the screen back into a state the player can leave, from any point between the search and
// the start of the match. The slot strip takes the mascots and the info card with it.
void MultiPlayerMatchingScene::showOpponentLeftUI() {
    if (slotStrip_) slotStrip_->removeFromParent();
    if (countdownLabel_) countdownLabel_->removeFromParent();
    // The mascots are children of the strip, so their pointers have to be dropped together with
    // it. The cleared countdown label also tells ticks that are still scheduled to do nothing.
    slotStrip_ = nullptr;
    chosenMascot_ = nullptr;
    decoy2_ = nullptr;
    decoy3_ = nullptr;
    countdownLabel_ = nullptr;
    setStatus(kNoOpponentText);
    setBackVisible(true);
    clearOpponentUI();
}

// Turns the client's events into screen changes. Names not listed here are ignored.
void MultiPlayerMatchingScene::onNewCustomEvent(std::string name) {
    if (name == events::EVENT_MP_ON_CLOSED) {
        setBackVisible(true);
        hideSearching();
        setStatus(kUnableToConnectText);
        clearOpponentUI();
    } else if (name == events::EVENT_MP_ROOM_EXPIRED || name == events::EVENT_MP_OPPONENT_LEFT) {
        hideSearching();
        showOpponentLeftUI();
    } else if (name == events::EVENT_MP_OPPONENT_FOUND) {
        // One opponent per screen: a second announcement would draw a second rule.
        if (opponentKnown_) return;
        hideSearching();
        setStatus("");
        resetQuickMatchCriteria(false);
        prepareBot(false);
        // Runs last, after the bot is cancelled: otherwise a leftover bot map would make the
        // device keep its rule to itself or refuse the opponent's.
        handleOpponentFound();
    } else if (name == events::EVENT_MP_INVITE_DECLINED) {
        setBackVisible(true);
        setStatus(kDeclinedText);
        hideSearching();
        // The opponent stays on the screen next to the text that the invitation was declined; only
        // the search and the bot are stopped.
        resetQuickMatchCriteria(false);
        prepareBot(false);
    } else if (name == events::EVENT_MP_INVITE_ROOM_CREATED) {
        sendInvitationPush();
    } else if (name == events::EVENT_MP_WAITING_ON_OPPONENT) {
        setStatus(kSearchingText);
    } else if (name == events::EVENT_MP_NEW_IN_GAME_MESSAGE) {
        handleInGameMessage();
    }
}

// Two messages matter before the match: "gi" carries the rule, as in {"an":"gi", "rule":3}, and
// "gb" carries the toss, as in {"an":"gb","creator":true}. Text that is not a JSON object, or has
// no text under "an", is dropped.
void MultiPlayerMatchingScene::handleInGameMessage() {
    const std::string& text = client()->getLastInGameMessage();
    rapidjson::Document message;
    if (!engine::JsonReader::parse(text, text.size(), message) || !message.IsObject()) return;
    const rapidjson::Value* kind = member(message, "an");
    if (!kind || !kind->IsString()) return;
    const std::string an(kind->GetString(), kind->GetStringLength());
    if (an == "gi") {
        const rapidjson::Value* rule = member(message, "rule");
        // A missing rule, or one that is not an integer, counts as rule 0. The range is not tested
        // here; prepareSlotAnimation() and createMascot() cope with a number outside it.
        receiveRule(rule && rule->IsInt() ? rule->GetInt() : 0);
    } else if (an == "gb") {
        const rapidjson::Value* creator = member(message, "creator");
        // Anything but a plain true counts as false, which makes this device the creator.
        receiveToss(creator && creator->IsBool() && creator->GetBool());
    }
}

void MultiPlayerMatchingScene::receiveRule(int rule) {
    // Only the device that did not make the room takes a rule, and only the first: a second one
    // would run a second strip over the first.
    if (!opponentKnown_ || roomCreator_ || ruleReceived_ || !botParameterMap_.empty()) return;
    ruleReceived_ = true;
    // Taken as sent, so both strips land on the same mascot. The decoys around it are drawn on
    // each device separately and may differ.
    ruleIndex_ = rule;
    setBackVisible(false);
    startSlotAnimation();
}

void MultiPlayerMatchingScene::receiveToss(bool opponentIsCreator) {
    // The toss is the other device's to make, once; the room creator alone waits for it.
    if (!roomCreator_ || tossDone_ || !botParameterMap_.empty() || !client()->isConnected()) return;
    tossDone_ = true;
    unschedule(kTossWaitKey);
    // The message says what the sender is, so this device is the opposite. If the sender reports
    // true, GAME_CREATOR becomes false here, and exactly one side ends up as creator.
    client()->getMatchParameterMap()[matchkeys::GAME_CREATOR] = !opponentIsCreator;
    startGame(kTossReceivedStartDelay);
}

// Draws the rule on the device that made the room, or for a bot, and starts the strip after a
// short delay. The back button goes first, since from here on the match is being set up.
void MultiPlayerMatchingScene::sendGIAction() {
    setBackVisible(false);
    scheduleOnce(
        [this](float) {
            const int version = valueOf(mapInUse(), matchkeys::GAME_OPPONENT_MP_VER).asInt();
            // The upper bound is inclusive. An opponent below version 4 does not know the last
            // rule, so it is left out of the draw.
            ruleIndex_ =
                engine::random(0, version >= kLastRuleVersion ? kRuleCount - 1 : kRuleCount - 2);
            // The rule is sent before the own strip starts, so both devices run their animations
            // at nearly the same time.
            if (botParameterMap_.empty()) {
                client()->sendInGameMessage(R"({"an":"gi", "rule":)" + std::to_string(ruleIndex_) +
                                            "}");
            }
            startSlotAnimation();
        },
        kRulePickDelay, kRulePickKey);
}

// Reports the match for analytics, then builds the strip and runs it. The run and the wobbles take
// 1.2 + 4 * 0.12 = 1.68 seconds, after which land() takes over.
void MultiPlayerMatchingScene::startSlotAnimation() {
    const engine::ValueMap& map = client()->getMatchParameterMap();
    const std::string trigger =
        valueOf(map, matchkeys::GAME_REMATCH).isNull() ? "QUICKMATCH" : "REMATCH";
    const auto body = [&](const char* playerType) {
        return R"({"quickmatchTriggeredBy":")" + trigger + R"(","lifeBalance":)" +
               std::to_string(game_->getNoOfLivesAvailable()) + R"(,"playerType":")" + playerType +
               R"("})";
    };
    // Only challenges and quick matches are reported. Accepted challenges and rematches pass both
    // branches.
    if (mode_ == kChallengeMode) {
        PCTrackEventDDNA("quickMatchStarted", body("FRIEND"));
    } else if (mode_ == kQuickMatchMode && !searchStage_.empty()) {
        const std::string report = R"({"type":")" + searchStage_ + R"(","fbUser":")" +
                                   (game_->getUserType("") == 1 ? "YES" : "NO") + R"("})";
        PCTrackEvent("Quick Match", report.c_str());
        PCTrackEventDDNA("quickMatchStarted", body("RANDOM"));
        PCEngagementWithDecisionPoint("quickMatch", body("RANDOM"));
        PCTrackEventFirebase("quickmatch_started",
                             R"({"quickmatch_triggered_by":")" + trigger + R"("})");
        // An empty stage marks the quick match as reported, so a second strip on this screen would
        // not count it again.
        searchStage_.clear();
    }

    hideSearching();
    setStatus("");
    prepareSlotAnimation();
    slotSoundId_ = game_->playSound(kSlotSound);
    // All moves are relative to where prepareSlotAnimation() placed the strip, so it must be built
    // before the sequence runs.
    std::vector<engine::FiniteTimeAction*> steps = {
        engine::MoveBy::create(kRunSeconds, engine::Vec2(kRunDistance, 0))};
    for (const float wobble : kWobbles)
        steps.push_back(engine::MoveBy::create(kWobbleSeconds, engine::Vec2(wobble, 0)));
    steps.push_back(engine::CallFunc::create([this] { land(); }));
    slotStrip_->runAction(engine::Sequence::create(steps));
}

// Copies the drawn rule into the map the match will be started with, then builds the strip with
// that rule's mascot in third place. It relies on ruleIndex_ being set already.
void MultiPlayerMatchingScene::prepareSlotAnimation() {
    ruleInfo_.clear();
    std::string text;
    rapidjson::Document rules;
    // The index may come from the other device, so it is checked against the known rules here and
    // against the length of the file below.
    const bool inRange = ruleIndex_ >= 0 && ruleIndex_ < kRuleCount;
    if (engine::FileUtils::getInstance()->readFile(VGame::LEVEL_PATH + kRulesFile, text) &&
        engine::JsonReader::parse(text, kMaxRulesBytes, rules) && rules.IsArray() && inRange &&
        static_cast<rapidjson::SizeType>(ruleIndex_) < rules.Size()) {
        const rapidjson::Value& rule = rules[static_cast<rapidjson::SizeType>(ruleIndex_)];
        // A rematch keeps the last match's map, rules included; only the new rule may count.
        VGame::clearRulesFromValueMap(mapInUse());
        VGame::copyRulesFromJSONToValueMap(rule, mapInUse());
        const rapidjson::Value* info = rule.IsObject() ? member(rule, "info") : nullptr;
        if (info && info->IsString()) ruleInfo_.assign(info->GetString(), info->GetStringLength());
    } else {
        // The strip is built all the same, with an empty text on the info card.
        engine::log("MultiPlayerMatchingScene: no rule %d in %s", ruleIndex_, kRulesFile);
    }

    if (slotStrip_) slotStrip_->removeFromParent();
    slotStrip_ = engine::Node::create();
    slotStrip_->setName(kSlotStripName);
    slotStrip_->setContentSize(engine::Size(kStripWidth, kStripHeight));
    // Position x is the left edge of the strip and position y its middle.
    slotStrip_->setAnchorPoint(engine::Vec2(0, 0.5f));
    slotStrip_->setPosition(kStripStartX, ScreenSetup::byScreenType(kSlotStripY, screenType_));
    slotStrip_->setCascadeOpacityEnabled(true);
    addChild(slotStrip_);
    const float contentScale = director()->getContentScaleFactor();
    for (int j = 0; j < kBlurredIcons; ++j) {
        // The five pictures repeat along the strip: icon 0, 5, 10 and so on use the first one.
        engine::Sprite* icon = engine::Sprite::create(
            kBlurredIconPictures[static_cast<std::size_t>(j) % kBlurredIconPictures.size()]);
        icon->setPosition(kIconSpacing * static_cast<float>(j), kStripHeight / 2);
        icon->setOpacity(kIconOpacity);
        icon->setScaleX(kIconScaleX * contentScale);
        icon->setScaleY(kIconScaleY * contentScale);
        slotStrip_->addChild(icon);
    }

    std::vector<int> pool;
    // The chosen rule is left out, so no decoy shows the same rule number. That leaves 8
    // candidates, or 9 when the chosen rule is the last one, always enough for three.
    for (int rule = 0; rule < kDecoyPool; ++rule)
        if (rule != ruleIndex_) pool.push_back(rule);
    std::shuffle(pool.begin(), pool.end(), engine::randomEngine());
    decoyRules_.assign(pool.begin(), pool.begin() + kDecoyCount);

    createMascot(decoyRules_[0], kDecoy1X, kDecoyScale);
    // The first decoy needs no pointer: when the strip stops it stands at 48000 - 48080 = -80,
    // left of the screen. The second and third rest at 160 and 640, on either side of the chosen
    // one, and land() fades them out.
    decoy2_ = createMascot(decoyRules_[1], kDecoy2X, kDecoyScale);
    chosenMascot_ = createMascot(ruleIndex_, kChosenX, kChosenScale);
    chosenMascot_->setName(kChosenMascotName);
    decoy3_ = createMascot(decoyRules_[2], kDecoy3X, kDecoyScale);
}

// Adds a mascot for the rule to the strip and returns it; the strip must exist. The result is
// never null, so land() can use it without a test.
engine::Node* MultiPlayerMatchingScene::createMascot(int rule, float x, float scale) {
    engine::Node* mascot = nullptr;
    if (rule >= 0 && rule < kRuleCount) {
        const std::string& folder = EXPRESSION_PATH[static_cast<std::size_t>(rule)];
        mascot = engine::SkeletonNode::createWithFile(folder + "skeleton.json",
                                                      folder + "skeleton.atlas", 1);
    } else {
        // A rule without a mascot still lands, so the match goes on; nothing is drawn there.
        mascot = engine::Node::create();
    }
    mascot->setPosition(x, kStripHeight / 2);
    mascot->setScale(scale);
    slotStrip_->addChild(mascot);
    return mascot;
}

// Plays the landing as one sequence on the chosen mascot: pop, four hops to the lower left, info
// card, then the mascot's own animation. The last step leads on to the tutorial or the countdown.
void MultiPlayerMatchingScene::land() {
    for (engine::Node* decoy : {decoy2_, decoy3_}) {
        decoy->runAction(engine::Spawn::create(engine::ScaleTo::create(kDecoyFadeSeconds, 0),
                                               engine::FadeTo::create(kDecoyFadeSeconds, 0)));
    }
    engine::Node* mascot = chosenMascot_;
    std::vector<engine::FiniteTimeAction*> steps = {
        engine::DelayTime::create(kLandingDelay),
        engine::Spawn::create(engine::ScaleTo::create(kPopSeconds, mascot->getScale() * kPopScale),
                              engine::FadeTo::create(kDimSeconds, kDimOpacity))};
    // Each hop moves by the difference to the point before it. The second one goes from (-120, 75)
    // to (-240, 50), a step of (-120, -25).
    engine::Vec2 at(0, 0);
    for (const engine::Vec2& point : kHops) {
        steps.push_back(hop(point - at));
        at = point;
    }
    steps.push_back(engine::FadeTo::create(kDimSeconds, 255));
    steps.push_back(engine::CallFunc::create([this, mascot] { showInfoCard(mascot); }));
    steps.push_back(engine::DelayTime::create(kAfterCardDelay));
    steps.push_back(engine::CallFunc::create([mascot] {
        if (auto* skeleton = dynamic_cast<engine::SkeletonNode*>(mascot))
            skeleton->setAnimation(0, kAnimation, true);
    }));
    steps.push_back(engine::DelayTime::create(kAfterAnimationDelay));
    steps.push_back(engine::CallFunc::create([this] {
        // With the tutorial the countdown does not start by itself; closeTutorial() starts it when
        // the player taps OK.
        if (tutorialBot_) {
            handleTutorial();
        } else {
            beginGameStartCountDown();
        }
    }));
    mascot->runAction(engine::Sequence::create(steps));
}

void MultiPlayerMatchingScene::showInfoCard(engine::Node* mascot) {
    engine::Sprite* card = engine::Sprite::create(kInfoCardPicture);
    card->setName(kInfoCardName);
    card->setAnchorPoint(engine::Vec2(0, 0.5f));
    // Read after the last hop, so the card appears beside the place where the mascot came to rest.
    // Both are children of the strip and share its coordinates.
    card->setPosition(mascot->getPositionX() + kInfoCardRight,
                      mascot->getPositionY() + kInfoCardAbove);
    const engine::Size size = card->getContentSize();
    VLabel* info = VLabel::create(ruleInfo_, kInfoTextSize, false);
    info->setMaxLineWidth(kInfoTextWidth);
    info->setColor(engine::Color3B(0, 0, 0));
    info->setPosition(size.width * kInfoTextAcross, size.height / 2);
    card->addChild(info);
    card->setScale(0);
    card->runAction(engine::ScaleTo::create(kInfoCardGrowSeconds, 1));
    slotStrip_->addChild(card);
}

// Dims the screen and explains the rule card. No timer ends it; the match waits for the OK button.
void MultiPlayerMatchingScene::handleTutorial() {
    overlay_->setOpacity(kTutorialDimming);
    // Lifts the strip above the dimmed overlay, so the mascot and the card being explained stay
    // bright.
    slotStrip_->setLocalZOrder(kOverlayZOrder + 1);
    const float scale = kTutorialScale * director()->getContentScaleFactor();
    engine::Sprite* picture = engine::Sprite::create(kTutorialPicture);
    picture->setName(kTutorialPictureName);
    picture->setPosition(kHalfWidth, slotStrip_->getPositionY() + kTutorialAbove);
    picture->setScale(scale);
    overlay_->addChild(picture);
    engine::Sprite* ok = engine::Sprite::create(kOkPicture);
    ok->setPosition(kOkX, picture->getPositionY() - kOkBelow);
    ok->setScale(scale);
    ok->setTag(kTutorialOkTag);
    overlay_->addChild(ok);
    buttons_.pushBack(ok);
}

void MultiPlayerMatchingScene::closeTutorial() {
    game_->playSound(kClickSound);
    // Takes the OK button off its parent. It is still listed in buttons_, and onClick() uses the
    // missing parent to ignore further taps.
    overlay_->removeAllChildrenWithCleanup(true);
    overlay_->setOpacity(0);
    if (slotStrip_) slotStrip_->setLocalZOrder(0);
    tutorialBot_ = false;
    game_->setTutorialComplete(TUTORIAL_MP_1);
    beginGameStartCountDown();
}

void MultiPlayerMatchingScene::beginGameStartCountDown() {
    hideSearching();
    setStatus("");
    countdownSoundId_ = game_->playSound(kCountdownSound);
    countdownLabel_ = VLabel::create("", kCountdownSize, false);
    countdownLabel_->setName(kCountdownName);
    countdownLabel_->setPosition(kHalfWidth, ScreenSetup::byScreenType(kCountdownY, screenType_));
    addChild(countdownLabel_);
    // The five ticks come at 0, 0.9, 1.8, 2.7 and 3.6 seconds and show 5, 4, 3, 2 and 1.
    countdownValue_ = kCountdownFrom;
    for (int tick = 0; tick < kCountdownFrom; ++tick) {
        // Each tick has a key of its own, from "0timer" to "4timer", so that all five can wait
        // side by side.
        scheduleOnce([this](float) { countdownTick(); }, kTickSeconds * static_cast<float>(tick),
                     std::to_string(tick) + kTickKeySuffix);
    }
}

void MultiPlayerMatchingScene::countdownTick() {
    // The label is gone when the opponent left during the countdown. The remaining ticks then pass
    // without showing a number or making the toss.
    if (!countdownLabel_) return;
    countdownLabel_->setString(std::to_string(countdownValue_));
    countdownLabel_->setScale(0);
    countdownLabel_->runAction(
        engine::Sequence::create({engine::ScaleTo::create(kTickGrowSeconds, kTickGrowScale),
                                  engine::ScaleTo::create(kTickSettleSeconds, kTickSettleScale),
                                  engine::ScaleTo::create(kTickSettleSeconds, 1),
                                  engine::DelayTime::create(kTickHoldSeconds),
                                  engine::ScaleTo::create(kTickSettleSeconds, 0)}));
    // The toss belongs to the last number, 3.6 seconds after the start, so the match opens as that
    // number fades.
    if (countdownValue_ == 1) toss();
    --countdownValue_;
}

// Decides who is creator in the match. The room creator waits for the other device's result, while
// the other device, or this one against a bot, draws it here.
void MultiPlayerMatchingScene::toss() {
    // The other device's countdown may finish first. Its toss has then already been taken by
    // receiveToss(), and waiting for it again would end in a false "opponent left".
    if (tossDone_) return;
    MultiplayerEngine* mp = client();
    if (mp->isConnected() && botParameterMap_.empty() && roomCreator_) {
        // The creator waits for the other device's toss, but not for ever: a device that went
        // quiet without closing would otherwise hold the player here.
        scheduleOnce(
            [this](float) {
                client()->close(false);
                showOpponentLeftUI();
            },
            kTossWaitSeconds, kTossWaitKey);
        return;
    }
    // A connection lost during the strip or the countdown is noticed here, as no real opponent is
    // left to play.
    if (!mp->isConnected() && botParameterMap_.empty()) {
        showOpponentLeftUI();
        return;
    }
    tossDone_ = true;
    const bool creator = engine::random(0, 1) == 1;
    // The same value goes into the own map and into the message, and the receiver stores its
    // opposite. Against a bot the draw has no effect, because openMatch() sets the entry itself.
    mp->getMatchParameterMap()[matchkeys::GAME_CREATOR] = creator;
    if (botParameterMap_.empty()) {
        mp->sendInGameMessage(std::string(R"({"an":"gb","creator":)") +
                              (creator ? "true" : "false") + "}");
    }
    startGame(kTossSentStartDelay);
}

// The delay depends on the side: the device that sent the toss and the one that received it pass
// different values, as they reach this point at different moments.
void MultiPlayerMatchingScene::startGame(float delay) {
    scheduleOnce([this](float) { openMatch(); }, delay, kStartKey);
}

// Opens the match with the client's map for a real opponent or with the bot's map. The connection
// is tested once more, since it can drop during the start delay.
void MultiPlayerMatchingScene::openMatch() {
    MultiplayerEngine* mp = client();
    engine::Scene* match = nullptr;
    if (mp->isConnected() && !mp->getMatchParameterMap().empty()) {
        if (mode_ == kChallengeMode) {
            PCTrackEvent(MultiPlayerStageScene::s_ShowingFriends
                             ? "Challenge Friend - Success"
                             : "Challenge Recent Opponent - Success",
                         "");
        }
        // The match gets a copy, so later changes to the client's map do not reach into it.
        match = GameScene::createScene(engine::ValueMap(mp->getMatchParameterMap()));
    } else if (botParameterMap_.empty()) {
        showOpponentLeftUI();
        return;
    } else {
        // Data of an earlier opponent must not remain beside a bot match, and the toss result
        // stored there goes with it. Against a bot this player is always the creator.
        mp->getMatchParameterMap().clear();
        botParameterMap_[matchkeys::GAME_CREATOR] = true;
        match = GameScene::createScene(engine::ValueMap(botParameterMap_));
    }
    // The screen is kept and shown as if the opponent had left, so the player can go back.
    if (!match) {
        engine::log("MultiPlayerMatchingScene: the match screen could not be built");
        showOpponentLeftUI();
        return;
    }
    director()->replaceScene(match, kFadeSeconds);
}

// The tag tells which button was tapped. Tags other than these two do nothing here.
void MultiPlayerMatchingScene::onClick(engine::Ref* ref) {
    auto* node = static_cast<engine::Node*>(ref);
    switch (node->getTag()) {
        case kBackTag:
            // A hidden button can still be in the list of buttons, and a tap on its place must not
            // leave the match.
            if (node->isVisible()) onBackButtonPressed();
            break;
        case kTutorialOkTag:
            if (node->getParent()) closeTutorial();
            break;
        default:
            break;
    }
}

// Unlike a tap on the button, this does not ask whether the button is visible, so the back key
// also works while it is hidden. Timers of a search still under way are stopped when the exit
// transition starts.
void MultiPlayerMatchingScene::onBackButtonPressed() {
    game_->pauseSound(VGame::kNoSound);
    game_->playSound(kClickSound);
    client()->close(false);
    director()->replaceScene(MultiPlayerStageScene::createScene(false), kFadeSeconds);
}

void MultiPlayerMatchingScene::setStatus(const std::string& text) {
    statusLabel_->setString(text);
}

void MultiPlayerMatchingScene::setBackVisible(bool visible) {
    backButton_->setVisible(visible);
}

void MultiPlayerMatchingScene::hideSearching() {
    searchingAnimation_->setVisible(false);
}

// Returns a reference, so writes go into the map that openMatch() later copies for the match. Ask
// for it again after the bot is armed or cancelled, because the answer changes with
// botParameterMap_.
engine::ValueMap& MultiPlayerMatchingScene::mapInUse() {
    return botParameterMap_.empty() ? client()->getMatchParameterMap() : botParameterMap_;
}
