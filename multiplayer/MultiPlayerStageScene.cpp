/*
 * Builds and runs the multiplayer lobby: a header with the player's avatar, name, figures and
 * quick-match button, and below it either a login prompt for a guest or a tabbed list of
 * opponents. Nearly all of it hangs in one scroll view that populateScrollView throws away and
 * builds anew, so a change of tab or a finished login is shown by a rebuild and not by patching
 * nodes. Tappable nodes are registered with taps_ and told apart by their tags in tap, which opens
 * dialogs, other screens or a match. Custom events patch the hearts, the name and the first row in
 * place, or set off a delayed rebuild after a login. The screen metrics must be set before the
 * first build, and the header must be built before the hearts, because it sets their height.
 */
#include "multiplayer/MultiPlayerStageScene.h"

#include <algorithm>
#include <set>

#include "bridge/PlatformBridge.h"
#include "core/Avatar.h"
#include "core/EventNames.h"
#include "core/FileNameCheck.h"
#include "core/GameKeys.h"
#include "core/LayerScene.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "frontend/ChooseAvatarScene.h"
#include "frontend/EmojiShopScene.h"
#include "frontend/HomeScene.h"
#include "multiplayer/MultiPlayerMatchingScene.h"
#include "progression/CurrentLivesDialog.h"
#include "progression/LivesHearts.h"
#include "progression/OutOfLivesDialog.h"
#include "rapidjson/document.h"
#include "social/AddFriendDialog.h"
#include "social/ChangeUserNameDialog.h"
#include "social/SocialHelper.h"

namespace {

// Horizontal positions are laid out in a space 800 units wide, while the height follows the
// device.
constexpr float kWidth = 800;
constexpr float kTopOffsetType0 = 50;
const engine::Color4B kLobbyBackground(45, 48, 71, 255);
const engine::Color4B kListBackground(31, 33, 49, 255);
const engine::Color4B kHeaderRed(232, 72, 85, 255);
constexpr float kRowHeightUnit = 240;
constexpr float kHeaderHeightShareType0 = 0.56f;
// These are the heights of the area below the header: fixed for a guest and for an empty list,
// while a filled list takes its rows plus kListExtra.
constexpr float kGuestContent = 650;
constexpr float kEmptyContent = 600;
constexpr float kListExtra = 450;
// The distance from the header's lower edge to the top of the first row, which leaves room for the
// title and the tabs. It is part of kListExtra, so 450 - 200 = 250 units stay free under the last
// row.
constexpr float kListTopGap = 200;
constexpr const char* kClickSound = "sounds/GSpar_Click.mp3";
constexpr const char* kBoldFont = VLabel::kBoldFont;

// The header, in the inner container's space, measured down from its top.
constexpr const char* kClosePicture = "close-game.png";
constexpr float kCloseX = 750;
constexpr float kCloseDrop = 50;
constexpr float kHeartsDrop = 50;
constexpr const char* kEmojiButton = "emoji-shop-button.png";
constexpr float kEmojiX = 802;
constexpr float kEmojiDrop = 170;
constexpr float kAvatarX = 400;
constexpr float kAvatarDrop = 250;
constexpr const char* kAvatarBadge = "avatar_edit.png";
constexpr const char* kAvatarCover = "stats-dark-rounded.png";
constexpr float kNameDrop = 420;
constexpr float kNameSize = 80;
constexpr const char* kPencil = "name_edit.png";
constexpr float kPencilGap = 50;
constexpr float kWinsX = 250;
constexpr float kLossesX = 550;
constexpr float kFiguresDrop = 500;
constexpr float kFigureTitleSize = 46;
const engine::Color3B kFigureTitleColour(142, 30, 39);
constexpr float kFigureGap = 75;
constexpr float kFigureSize = 110;
// The space in which the quick-match picture, its emoji and the pack icon are placed. It is
// unscaled: the node holding them carries scale_, so their positions must not be multiplied by it
// again.
const engine::Size kQuickMatchArea(605, 120);
constexpr float kQuickMatchRise = 80;
constexpr const char* kQuickMatchPicture = "quick-match.png";
constexpr const char* kQuickMatchEmoji = "quick-match-emoji.png";
const engine::Vec2 kPackIconPosition(530, 66);
constexpr float kPackIconScale = 0.74f;
constexpr float kReferenceSize = 34;
const engine::Color3B kReferenceColour(255, 173, 180);
constexpr float kReferenceRise = 26;
constexpr const char* kReferencePrefix = "USER ID: ";

// Below the header.
constexpr float kGuestTextSize = 48;
const engine::Color3B kGuestTextColour(216, 223, 240);
constexpr float kGuestTextWidth = 600;
constexpr float kGuestTextDrop = 140;
constexpr const char* kLoginPicture = "login_fb.png";
constexpr float kLoginGap = 280;
constexpr const char* kPlayFriends = "Play Friends";
constexpr float kPlayFriendsSize = 74;
constexpr float kPlayFriendsX = 40;
constexpr float kPlayFriendsDrop = 70;
constexpr const char* kInvitePicture = "invite-a-friend.png";
constexpr float kInviteX = 630;
constexpr float kTabsDrop = 170;
constexpr float kTab1X = 170;
constexpr float kTab2X = 555;
constexpr float kTabIconX = 45;
constexpr float kTabTextShift = 25;
constexpr float kTabTextSize = 36;
const engine::Color3B kShownTabText(139, 143, 184);
const engine::Color3B kOtherTabText(122, 126, 165);
constexpr float kEmptyTextSize = 38;
constexpr float kEmptyTextDrop = 120;
constexpr const char* kInviteLarge = "invite-a-friend-large.png";
constexpr float kInviteLargeGap = 180;

// A row, in its own space.
constexpr float kRowWidth = 800;
constexpr float kRowAvatarX = 110;
constexpr float kRowAvatarScale = 0.7f;
constexpr float kRowTextX = 210;
constexpr float kRowNameSize = 60;
constexpr float kRowFigureSize = 22;
// The rise and the drops count from the row's middle, so with a row 240 high the name sits at 150,
// the wins at 95 and the losses at 65.
constexpr float kRowNameRise = 30;
constexpr float kRowWinsDrop = 25;
constexpr float kRowLossesDrop = 55;
constexpr float kRowButtonX = 610;
constexpr const char* kDivider = "list_divider.png";

// The entrance, in units of the animation time.
constexpr float kSwingFrom = 105;
constexpr float kRestAngle = 90;
// Each angle has kRestAngle taken off before use, so the panel starts at 15 degrees and turns to
// -5, 5 and 0. The fourth time in kSwingTimes belongs to a closing turn to 0.
constexpr float kSwingAngles[] = {85, 95, 90};
constexpr float kSwingTimes[] = {0.35f, 0.16f, 0.12f, 0.08f};
constexpr float kBackgroundFadeDelay = 0.3f;
constexpr float kSlideDistance = 500;
constexpr float kSlideTime = 0.4f;
constexpr float kSlideBounce = 20;
// Start times of the pops: the header's parts go from 0.16 in steps of 0.08, and kLastPop is the
// latest start, used by the rows and by the guest's login button.
constexpr float kFirstPop = 0.16f;
constexpr float kPopStep = 0.08f;
constexpr float kLastPop = 0.96f;
constexpr float kPopGrow = 0.12f;
constexpr float kPopSettle = 0.08f;
constexpr float kPopOvershoot = 1.1f;
// Only the first rows built take part in the entrance; the later ones stand at full size from the
// start.
constexpr int kRowsPopped = 2;

// Names the one-shot that rebuilds the list after a tap on a tab, so that onExit can call it off.
constexpr const char* kRebuildKey = "MultiPlayerStageScene.rebuild";
// The icon given to a player whose cached profile names none or holds one that cannot be read as a
// number.
constexpr int kNoIcon = 1;
constexpr int kGuest = 0;

// The header's height and the factor applied to its contents and to the rows, chosen by screen
// type.
struct HeaderLayout {
    float height;
    float scale;
};
// Indexed by the clamped screen type. The height of entry 0 is not used, because setUp takes a
// share of the visible height for that type. Type 4 gives a header of 634 and a scale of 0.8,
// hence rows of 240 * 0.8 = 192.
constexpr HeaderLayout kHeaderByType[] = {
    {0, 1.0f}, {808, 1.0f}, {756, 0.9f}, {700, 0.9f}, {634, 0.8f}};

// A value that is not a string reads as empty, so a number under a text key is dropped and not
// converted.
std::string textOf(const engine::ValueMap& map, const char* key) {
    const engine::Value& value = engine::valueForKey(map, key);
    return value.getType() == engine::Value::Type::STRING ? value.asString() : "";
}

// Takes the member as an integer, or as a string that starts with one, since the cached profiles
// may hold either. "12" gives 12; "abc" or a number too large for an int makes stoi throw and
// gives the fallback, as does any other type. The value passed in must be a JSON object, which
// FindMember requires.
int intOf(const rapidjson::Value& object, const char* key, int fallback) {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return fallback;
    if (member->value.IsInt()) return member->value.GetInt();
    if (member->value.IsString()) {
        try {
            return std::stoi(member->value.GetString());
        } catch (...) {
            return fallback;
        }
    }
    return fallback;
}

// A null value counts as 0, so a user without recorded figures shows zeros.
int userInt(const engine::ValueMap& map, const char* key) {
    const engine::Value& value = engine::valueForKey(map, key);
    return value.isNull() ? 0 : value.asInt();
}

}  // namespace

// The tab last chosen, shared by all instances and set back to friends by setUp. It changes at the
// tap, whereas showingFriends_ follows only when the rebuild runs.
bool MultiPlayerStageScene::s_ShowingFriends = true;

// The result of setUp is handed on with the layer, so a failed set-up reaches sceneWithLayer;
// openScene in turn ignores a null scene.
engine::Scene* MultiPlayerStageScene::createScene(bool animate) {
    auto* layer = new MultiPlayerStageScene();
    return sceneWithLayer(layer, layer->setUp(animate));
}

// Fixes the metrics first, because populateScrollView and everything it calls read headerHeight_,
// scale_, rowHeight_ and topOffset_.
bool MultiPlayerStageScene::setUp(bool animate) {
    if (!init()) return false;
    s_ShowingFriends = true;
    animate_ = animate;
    if (screenType_ == 0) topOffset_ = kTopOffsetType0;
    // Keeps the index inside the table: a screen type above 4 is laid out as 4, a negative one as
    // 0.
    const int type = std::clamp(screenType_, 0, 4);
    headerHeight_ =
        type == 0 ? kHeaderHeightShareType0 * visibleHeight_ : kHeaderByType[type].height;
    scale_ = kHeaderByType[type].scale;
    rowHeight_ = kRowHeightUnit * scale_;
    // This backdrop belongs to the layer and not to the scroll view, so it survives each rebuild.
    addChild(engine::LayerColor::create(kLobbyBackground, kWidth, visibleHeight_));
    populateScrollView(true);
    return true;
}

// The tap handler lives from onEnter to onExit; the targets themselves are registered while the
// content is built, which first happens earlier, in setUp.
void MultiPlayerStageScene::onEnter() {
    VLayer::onEnter();
    taps_.attach(this, [this](engine::Node* node) { tap(node); });
}

// Both delayed rebuilds are called off here, since each would build content for a screen that has
// been left. With scroll_ null, updateHearts and getRow do nothing.
void MultiPlayerStageScene::onExit() {
    VLayer::onExit();
    taps_.detach();
    unschedule(kRefreshKey);
    unschedule(kRebuildKey);
    scroll_ = nullptr;
}

bool MultiPlayerStageScene::isGuest() const {
    return game_->getUserType("") == kGuest;
}

// Sets pendingChallengerId_ when an invitation was put off no longer than kPendingWindowSeconds
// ago, the limit included. A stored time of 0 means there is none. The id must also pass as a
// plain file name, otherwise it stays empty and no row offers to accept.
void MultiPlayerStageScene::readPendingChallenger() {
    auto* store = engine::UserDefault::getInstance();
    const long declinedAt = store->getIntegerForKey(keys::PENDING_INVITATION_TIME, 0);
    if (declinedAt == 0) return;
    const long age = VGame::getCurrentTimeInSec() - declinedAt;
    // A time ahead of the clock is no recent decline.
    if (age < 0 || age > kPendingWindowSeconds) return;
    const std::string id = store->getStringForKey(keys::PENDING_INVITATION_OPPONENT_ID, "");
    if (FileNameCheck::isPlainFileName(id)) pendingChallengerId_ = id;
}

// Reads the chosen list in file order. Friends come from two files, the social login's first, so
// for a player in both the name from kFriendsFile is the one shown. Items that are not maps are
// skipped.
std::vector<MultiPlayerStageScene::Entry> MultiPlayerStageScene::readEntries(bool friends) const {
    std::vector<Entry> entries;
    std::set<std::string> listed;
    const auto add = [&](const engine::ValueVector& list) {
        for (const engine::Value& item : list) {
            if (item.getType() != engine::Value::Type::MAP) continue;
            // An entry without an id is kept, and several such entries may stand side by side,
            // because only ids that are not empty are checked for repeats.
            Entry entry{textOf(item.asValueMap(), "uID"), textOf(item.asValueMap(), "name")};
            // A friend both found by the social login and added by number is one player.
            if (!entry.playerId.empty() && !listed.insert(entry.playerId).second) continue;
            entries.push_back(std::move(entry));
        }
    };
    if (friends) {
        add(SocialHelper::readPlayerList(kFriendsFile));
        add(SocialHelper::readPlayerList(kFriendsAddedFile));
    } else {
        add(SocialHelper::readPlayerList(kRecentsFile));
    }
    return entries;
}

// Works from the cached profile alone. Without a readable one the defaults of Profile are
// returned, so a row can be built for a player whose data has not arrived.
MultiPlayerStageScene::Profile MultiPlayerStageScene::readProfile(const std::string& playerId) {
    Profile profile;
    rapidjson::Document document;
    if (!SocialHelper::readCachedProfile(playerId, document)) return profile;
    profile.wins = intOf(document, "wins", 0);
    profile.losses = intOf(document, "losses", 0);
    profile.xp = intOf(document, "xp", 0);
    profile.icon = intOf(document, "icon", kNoIcon);
    return profile;
}

// Creates a sprite, adds it to the parent and registers it for taps. The tag is what tap switches
// on, so two sprites with one tag, such as the two emoji buttons, do the same thing.
engine::Sprite* MultiPlayerStageScene::addTapTarget(engine::Node* parent,
                                                    const std::string& frameName, int tag,
                                                    const engine::Vec2& position) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    sprite->setPosition(position);
    sprite->setTag(tag);
    parent->addChild(sprite);
    taps_.add(sprite);
    return sprite;
}

// Discards the old content and builds the lobby for the given tab. The pointers to nodes are
// cleared together with the scroll view that owned them, so that no event handler reaches a
// removed node.
void MultiPlayerStageScene::populateScrollView(bool friends) {
    if (scroll_) scroll_->removeFromParent();
    scroll_ = nullptr;
    taps_.clear();
    pendingChallengerId_.clear();
    firstRow_ = nullptr;
    nameText_ = nullptr;
    namePencil_ = nullptr;
    showingFriends_ = friends;
    // Must run before the rows are built, as addListItem compares each id with
    // pendingChallengerId_.
    readPendingChallenger();

    scroll_ = engine::ScrollView::create(engine::Size(kWidth, visibleHeight_));
    scroll_->setBounceEnabled(true);
    addChild(scroll_);
    engine::Node* content = scroll_->getInnerContainer();

    const bool guest = isGuest();
    const std::vector<Entry> entries = guest ? std::vector<Entry>{} : readEntries(friends);
    // With three entries at scale 1 the content is 3 * 240 + 450 = 1170 high. Under a header of
    // 808 the scrolled height is 1978, and the first row starts at 1978 - 808 - 200 = 970.
    const float contentHeight = guest ? kGuestContent
                                : entries.empty()
                                    ? kEmptyContent
                                    : rowHeight_ * static_cast<float>(entries.size()) + kListExtra;
    // Never less than the visible height, so a short list still fills the screen and the header
    // stays at its top.
    const float scrolled = std::max(headerHeight_ + contentHeight, visibleHeight_);
    const float listTop = scrolled - headerHeight_ - kListTopGap;
    scroll_->setInnerContainerSize(engine::Size(kWidth, scrolled));

    engine::LayerColor* background = engine::LayerColor::create(
        guest ? kLobbyBackground : kListBackground, kWidth, scrolled - headerHeight_);
    content->addChild(background);
    // A guest's background has the colour of the backdrop behind it, so only the darker list
    // background is faded in.
    if (animate_ && !guest) {
        background->setOpacity(0);
        background->runAction(engine::Sequence::create(
            engine::DelayTime::create(kBackgroundFadeDelay * animationTime_),
            engine::FadeTo::create(kSlideTime * animationTime_, 255)));
    }
    addHeader(content, scrolled);

    // The list area: everything under the header, which slides up on the entrance.
    engine::Node* list = engine::Node::create();
    content->addChild(list);
    const float belowHeader = scrolled - headerHeight_;
    if (guest) {
        addGuestPrompt(list, belowHeader);
    } else {
        addTabs(list, belowHeader, friends);
        if (entries.empty()) addEmptyList(list, belowHeader);
    }
    // Rows count from 1: addListItem works out their height from the index and treats index 1 as
    // the head of the list.
    int index = 1;
    for (const Entry& entry : entries) {
        const Profile profile = readProfile(entry.playerId);
        addListItem(index++, entry.playerId, entry.name, profile.xp, profile.wins, profile.losses,
                    profile.icon, listTop);
    }
    // Starts 500 below its place, rises by 520 and drops back by 20, so it ends exactly at its own
    // position.
    if (animate_) {
        list->setPosition(0, -kSlideDistance);
        list->runAction(engine::Sequence::create(
            engine::MoveBy::create(kSlideTime * animationTime_,
                                   engine::Vec2(0, kSlideDistance + kSlideBounce)),
            engine::MoveBy::create(kPopSettle * animationTime_, engine::Vec2(0, -kSlideBounce))));
    }
    // Needs heartsY_, which addHeader has just set.
    updateHearts();
    scroll_->scrollToTop();
    // The entrance plays once; later rebuilds show the content at rest, because popIn and the
    // other animations look at this flag.
    animate_ = false;
}

// Builds the header downwards from top, the upper edge of the scrolled content. Figures named drop
// count down from there and those named rise count up from the header's lower edge.
void MultiPlayerStageScene::addHeader(engine::Node* content, float top) {
    // The red panel closing the header swings about its middle and comes to rest square to the
    // screen (its resting angle is counted as 90 degrees).
    engine::Node* hinge = engine::Node::create();
    // The hinge sits in the middle of the panel and the panel is shifted back by half its size,
    // because a node without content size turns about its own position.
    hinge->setPosition(kWidth / 2, top - headerHeight_ / 2);
    content->addChild(hinge);
    engine::LayerColor* panel = engine::LayerColor::create(kHeaderRed, kWidth, headerHeight_);
    panel->setPosition(-kWidth / 2, -headerHeight_ / 2);
    hinge->addChild(panel);
    if (animate_) {
        hinge->setRotation(kSwingFrom - kRestAngle);
        hinge->runAction(engine::Sequence::create(
            engine::RotateTo::create(kSwingTimes[0] * animationTime_, kSwingAngles[0] - kRestAngle),
            engine::RotateTo::create(kSwingTimes[1] * animationTime_, kSwingAngles[1] - kRestAngle),
            engine::RotateTo::create(kSwingTimes[2] * animationTime_, kSwingAngles[2] - kRestAngle),
            engine::RotateTo::create(kSwingTimes[3] * animationTime_, 0)));
    }

    float pop = kFirstPop;
    // Hands out the start times in the order of the calls: 0.16 for the close button, 0.24 for the
    // emoji button and so on up to 0.64 for the quick match. A part inserted in between delays all
    // those after it.
    const auto next = [&pop] {
        const float at = pop;
        pop = std::min(kLastPop, pop + kPopStep);
        return at;
    };
    const float headerTop = top - topOffset_;
    heartsY_ = headerTop - kHeartsDrop;
    popIn(addTapTarget(content, kClosePicture, kCloseTag,
                       engine::Vec2(kCloseX, headerTop - kCloseDrop)),
          next());

    engine::Sprite* emoji = addTapTarget(content, kEmojiButton, kEmojiTag,
                                         engine::Vec2(kEmojiX, headerTop - kEmojiDrop));
    // The position now marks the right edge, so the button grows to the left when its picture is
    // wider.
    emoji->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_RIGHT);
    popIn(emoji, next());

    const engine::ValueMap& user = game_->getUserData();
    Avatar* avatar = Avatar::create(textOf(user, keys::USER_ID), userInt(user, keys::USER_XP),
                                    game_->getSelectedAvatar());
    const engine::Vec2 avatarPosition(kAvatarX, headerTop - kAvatarDrop * scale_);
    avatar->setPosition(avatarPosition);
    avatar->setScale(scale_);
    content->addChild(avatar);
    // A child of the avatar, so it scales and pops along with it.
    engine::Sprite* badge = engine::Sprite::createWithSpriteFrameName(kAvatarBadge);
    badge->setPosition(avatar->getContentSize().width, 0);
    avatar->addChild(badge);
    // The avatar itself is not registered for taps; this transparent sprite over it takes them.
    engine::Sprite* cover = addTapTarget(content, kAvatarCover, kAvatarTag, avatarPosition);
    cover->setOpacity(0);
    popIn(avatar, next());

    const float nameY = headerTop - kNameDrop * scale_;
    nameText_ = VLabel::create(VGame::getFormattedName(textOf(user, keys::USER_NAME)),
                               kNameSize * scale_, true);
    nameText_->setPosition(kWidth / 2, nameY);
    nameText_->setTag(kNameTag);
    content->addChild(nameText_);
    taps_.add(nameText_);
    // Shares the name's tag, so a tap on either opens the same dialog. Its x depends on the width
    // of the name: a name 300 wide puts it at 400 + 150 + 50 = 600. The handler for a changed name
    // repeats this sum.
    namePencil_ = addTapTarget(content, kPencil, kNameTag, engine::Vec2(0, nameY));
    namePencil_->setPositionX(kWidth / 2 + nameText_->getContentSize().width / 2 + kPencilGap);
    popIn(nameText_, next());

    const float figuresY = headerTop - kFiguresDrop * scale_;
    // Both columns are built alike; the pointer in the tuple stores the label with the number in
    // winsCount_ or lossesCount_.
    for (const auto& [title, x, key, count] :
         {std::tuple("Wins", kWinsX, keys::USER_WINS, &winsCount_),
          std::tuple("Losses", kLossesX, keys::USER_LOSSES, &lossesCount_)}) {
        VLabel* label = VLabel::create(title, kFigureTitleSize * scale_, false);
        label->setColor(kFigureTitleColour);
        label->setPosition(x, figuresY);
        content->addChild(label);
        *count = VLabel::create(std::to_string(userInt(user, key)), kFigureSize * scale_, true);
        (*count)->setPosition(x, figuresY - kFigureGap * scale_);
        content->addChild(*count);
        popIn(label, next());
    }

    engine::Node* quick = engine::Node::create();
    quick->setContentSize(kQuickMatchArea);
    quick->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    quick->setScale(scale_);
    // The node is anchored at its middle, so half its height is added to leave its lower edge 80
    // units, times the scale, above the header's end.
    const float quickY =
        top - headerHeight_ + (kQuickMatchRise + kQuickMatchArea.height / 2) * scale_;
    quick->setPosition(kWidth / 2, quickY);
    content->addChild(quick);
    addTapTarget(quick, kQuickMatchPicture, kQuickMatchTag,
                 engine::Vec2(kQuickMatchArea.width / 2, kQuickMatchArea.height / 2));
    engine::Sprite* quickEmoji =
        addTapTarget(quick, kQuickMatchEmoji, kEmojiTag, engine::Vec2(kQuickMatchArea.width, 0));
    quickEmoji->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_RIGHT);
    // Keeps a stored pack number outside the range from reading past the EMOJIS array.
    const int pack = std::clamp(game_->getCurrentEmojiPack(), 0, VGame::kEmojiPackCount - 1);
    engine::Sprite* packIcon =
        engine::Sprite::create("emojis/" + EmojiShopScene::EMOJIS[pack] + "/small_icon.png");
    packIcon->setPosition(kPackIconPosition);
    packIcon->setScale(kPackIconScale * engine::Director::getInstance()->getContentScaleFactor());
    quick->addChild(packIcon);
    popIn(quick, next());

    const std::string reference = textOf(user, keys::USER_REFERENCE_NUMBER);
    // Without the key there is no line at all, rather than a prefix with nothing after it.
    if (user.count(keys::USER_REFERENCE_NUMBER) != 0) {
        VLabel* number =
            VLabel::create(kReferencePrefix + VGame::getFormattedReferenceNumber(reference),
                           kReferenceSize * scale_, true);
        number->setColor(kReferenceColour);
        number->setPosition(kWidth / 2, top - headerHeight_ + kReferenceRise);
        content->addChild(number);
    }
}

// Stands in for the tabs and the list when the player is a guest; y is the header's lower edge.
// The login button lies 140 + 280 = 420 units below it, inside the 650 units of kGuestContent.
void MultiPlayerStageScene::addGuestPrompt(engine::Node* content, float y) {
    VLabel* text = VLabel::create(kGuestText, kGuestTextSize * scale_, true);
    text->setColor(kGuestTextColour);
    text->setMaxLineWidth(kGuestTextWidth);
    text->setAlignment(engine::TextHAlignment::CENTER);
    text->setPosition(kWidth / 2, y - kGuestTextDrop);
    content->addChild(text);
    popIn(text, kLastPop - kPopStep);
    popIn(addTapTarget(content, kLoginPicture, kLoginTag,
                       engine::Vec2(kWidth / 2, y - kGuestTextDrop - kLoginGap)),
          kLastPop);
}

void MultiPlayerStageScene::addTabs(engine::Node* content, float y, bool friends) {
    VLabel* title = VLabel::create(kPlayFriends, kPlayFriendsSize, true);
    title->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
    title->setPosition(kPlayFriendsX, y - kPlayFriendsDrop);
    content->addChild(title);
    // Step 7 gives 0.72, the next start after the header's last one at 0.64; the tabs follow with
    // step 8 at 0.80.
    popIn(title, kFirstPop + kPopStep * 7);
    popIn(addTapTarget(content, kInvitePicture, kInviteTag,
                       engine::Vec2(kInviteX, y - kPlayFriendsDrop)),
          kFirstPop + kPopStep * 7);

    const float tabsY = y - kTabsDrop;
    for (const bool first : {true, false}) {
        // True for the first tab when friends are shown and for the second when they are not, so
        // exactly one tab is drawn as selected.
        const bool shown = first == friends;
        const std::string n = first ? "1" : "2";
        const std::string state = shown ? "-selected.png" : "-unselected.png";
        const float x = first ? kTab1X : kTab2X;
        engine::Sprite* tab = engine::Sprite::createWithSpriteFrameName("tab" + n + state);
        tab->setPosition(x, tabsY);
        tab->setName("tab" + n);
        content->addChild(tab);
        // Only the tab that is not shown can be tapped, so the current list is not rebuilt for
        // nothing.
        if (!shown) {
            tab->setTag(first ? kFriendsTabTag : kRecentTabTag);
            taps_.add(tab);
        }
        engine::Sprite* icon =
            engine::Sprite::createWithSpriteFrameName("tab" + n + "-icon" + state);
        icon->setPosition(kTabIconX, tab->getContentSize().height / 2);
        tab->addChild(icon);
        VLabel* label =
            VLabel::create(first ? "All Friends" : "Recent Opponents", kTabTextSize, true);
        label->setColor(shown ? kShownTabText : kOtherTabText);
        label->setPosition(tab->getContentSize().width / 2 + kTabTextShift,
                           tab->getContentSize().height / 2);
        tab->addChild(label);
        // The mark stays until the recent tab is tapped, which clears the stored flag.
        if (!first &&
            engine::UserDefault::getInstance()->getBoolForKey(keys::NEW_RECENT_OPPONENT, false)) {
            engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName(kExclamationName);
            mark->setName(kExclamationName);
            mark->setPosition(tab->getContentSize().width, tab->getContentSize().height);
            tab->addChild(mark);
        }
        popIn(tab, kFirstPop + kPopStep * 8);
    }
}

// Text and a large invitation button in place of rows. The button carries the same tag as the
// small one beside the title.
void MultiPlayerStageScene::addEmptyList(engine::Node* content, float y) {
    VLabel* text = VLabel::create(kEmptyListText, kEmptyTextSize, false);
    text->setColor(kShownTabText);
    text->setAlignment(engine::TextHAlignment::CENTER);
    const float textY = y - kTabsDrop - kEmptyTextDrop;
    text->setPosition(kWidth / 2, textY);
    content->addChild(text);
    addTapTarget(content, kInviteLarge, kInviteTag,
                 engine::Vec2(kWidth / 2, textY - kInviteLargeGap));
}

// Adds one row, index counting from 1, with listTop as the upper edge of the first. With rows of
// 240 and listTop 970 the first row lies at 730 and the second at 490. Rows go straight into the
// scroll view's inner container, where getRow looks them up by name.
void MultiPlayerStageScene::addListItem(int index, const std::string& playerId,
                                        const std::string& name, int xp, int wins, int losses,
                                        int icon, float listTop) {
    engine::Node* row = engine::Node::create();
    row->setContentSize(engine::Size(kRowWidth, rowHeight_));
    const float rowTop = listTop - rowHeight_ * static_cast<float>(index - 1);
    row->setPosition(0, rowTop - rowHeight_);
    row->setName("row_" + playerId);
    scroll_->getInnerContainer()->addChild(row);
    const float middle = rowHeight_ / 2;
    // The empty id is ruled out because pendingChallengerId_ is empty when nobody waits; otherwise
    // every entry without an id would offer to accept.
    const bool pending = !playerId.empty() && playerId == pendingChallengerId_;

    Avatar* avatar = Avatar::create(playerId, xp, icon);
    avatar->setScale(kRowAvatarScale * scale_);
    avatar->setPosition(kRowAvatarX, middle);
    row->addChild(avatar);
    VLabel* nameLabel = VLabel::create(VGame::getFormattedName(name), kRowNameSize * scale_, true);
    nameLabel->setTag(kRowNameTag);
    nameLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
    nameLabel->setPosition(kRowTextX, middle + kRowNameRise);
    row->addChild(nameLabel);
    for (const auto& [format, value, drop] : {std::tuple("Wins: ", wins, kRowWinsDrop),
                                              std::tuple("Losses: ", losses, kRowLossesDrop)}) {
        VLabel* figure =
            VLabel::create(format + std::to_string(value), kRowFigureSize * scale_, false);
        figure->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
        figure->setPosition(kRowTextX, middle - drop);
        row->addChild(figure);
    }
    engine::Sprite* button =
        addTapTarget(row, pending ? kAcceptPicture : kChallengePicture,
                     pending ? kAcceptTag : kChallengeTag, engine::Vec2(kRowButtonX, middle));
    // The button's name carries the player's id to onRowButton, just as kRowNameTag lets it find
    // the name label.
    button->setName(playerId);
    engine::Sprite* divider = engine::Sprite::createWithSpriteFrameName(kDivider);
    divider->setPosition(kRowWidth / 2, 0);
    row->addChild(divider);

    if (index == 1) {
        firstRow_ = row;
    } else if (pending && firstRow_) {
        // The challenger waiting for an answer always leads the list.
        const engine::Vec2 top = firstRow_->getPosition();
        // Only the two positions are exchanged: a challenger built third at 250 moves to 730, the
        // former first row takes 250 and the second stays. firstRow_ then points to the
        // challenger, which the handler for a declined invitation relies on.
        firstRow_->setPosition(row->getPosition());
        row->setPosition(top);
        firstRow_ = row;
    }
    if (index <= kRowsPopped) popIn(row, kLastPop);
}

engine::Node* MultiPlayerStageScene::getRow(const std::string& playerId) const {
    return scroll_ ? scroll_->getInnerContainer()->getChildByName("row_" + playerId) : nullptr;
}

// Grows the node from nothing to a tenth above its size, then lets it settle. The final scale is
// read from the node, so it must be set before the call: an avatar at 0.9 goes from 0 to 0.99 and
// back to 0.9. Without the entrance the node is left as it is.
void MultiPlayerStageScene::popIn(engine::Node* node, float delayUnits) {
    if (!animate_ || !node) return;
    const float settled = node->getScale();
    node->setScale(0);
    node->runAction(engine::Sequence::create(
        engine::DelayTime::create(delayUnits * animationTime_),
        engine::ScaleTo::create(kPopGrow * animationTime_, settled * kPopOvershoot),
        engine::ScaleTo::create(kPopSettle * animationTime_, settled)));
}

// Runs at the end of each build and again whenever a life is restored. The touch area may be null,
// and then nothing is registered.
void MultiPlayerStageScene::updateHearts() {
    if (!scroll_) return;
    engine::Node* content = scroll_->getInnerContainer();
    LivesHearts::draw(content, heartsY_, game_->getLivesPercentage());
    if (engine::Node* area = LivesHearts::addTouchArea(content, heartsY_)) {
        area->setTag(kLivesTag);
        taps_.add(area);
    }
}

// A scene that could not be built leaves the player on the lobby.
void MultiPlayerStageScene::openScene(engine::Scene* scene) {
    if (scene) engine::Director::getInstance()->replaceScene(scene, kFadeSeconds);
}

// Sends each tap to its action by the node's tag; an unknown tag does nothing.
void MultiPlayerStageScene::tap(engine::Node* node) {
    // A rebuild removes the scroll view whose touch is still being delivered, so it waits for
    // the next frame.
    const auto rebuild = [this](bool friends) {
        scheduleOnce([this, friends](float) { populateScrollView(friends); }, 0, kRebuildKey);
    };
    switch (node->getTag()) {
        case kCloseTag:
            onBackButtonPressed();
            break;
        case kEmojiTag:
            game_->playSound(kClickSound);
            openScene(EmojiShopScene::createScene());
            break;
        case kAvatarTag:
            game_->playSound(kClickSound);
            openScene(ChooseAvatarScene::createScene());
            break;
        case kNameTag:
            if (auto* dialog = ChangeUserNameDialog::createDialog(overlay_)) dialog->show();
            break;
        case kQuickMatchTag:
            startQuickMatch();
            break;
        case kLoginTag:
            game_->playSound(kClickSound);
            PCConnectFacebook(true);
            // Lets the next update of the player data rebuild the lobby; without it such updates
            // are ignored.
            loginRequested_ = true;
            break;
        case kInviteTag:
            if (auto* dialog = AddFriendDialog::createDialog(overlay_)) dialog->show();
            break;
        case kFriendsTabTag:
            game_->playSound(kClickSound);
            s_ShowingFriends = true;
            rebuild(true);
            break;
        case kRecentTabTag: {
            auto* store = engine::UserDefault::getInstance();
            // Cleared before the rebuild is scheduled, so the new tab is built without its mark.
            store->setBoolForKey(keys::NEW_RECENT_OPPONENT, false);
            game_->scheduleUserDefaultFlush();
            game_->playSound(kClickSound);
            s_ShowingFriends = false;
            // The rebuild comes only with the next frame, so the old mark is hidden at once.
            if (engine::Node* mark = node->getChildByName(kExclamationName))
                mark->setVisible(false);
            rebuild(false);
            break;
        }
        case kLivesTag:
            // With all lives present the dialog is not shown.
            if (game_->getNoOfLivesAvailable() < VGame::kLifeSlots) {
                if (auto* dialog = CurrentLivesDialog::createDialog(overlay_)) dialog->show();
            }
            break;
        case kChallengeTag:
        case kAcceptTag:
            onRowButton(node);
            break;
        default:
            break;
    }
}

// A quick match needs at least one life; without one the player gets the dialog and stays here.
void MultiPlayerStageScene::startQuickMatch() {
    if (game_->getNoOfLivesAvailable() < 1) {
        if (auto* dialog = OutOfLivesDialog::createDialog(overlay_)) dialog->show();
        return;
    }
    game_->playSound(kClickSound);
    openScene(MultiPlayerMatchingScene::createSceneForQuickMatch());
}

// Serves both row buttons, telling them apart by tag. Lives are checked only on the recent tab, so
// challenging or accepting from the friends list goes ahead with none left.
void MultiPlayerStageScene::onRowButton(engine::Node* button) {
    if (!showingFriends_ && game_->getNoOfLivesAvailable() < 1) {
        if (auto* dialog = OutOfLivesDialog::createDialog(overlay_)) dialog->show();
        return;
    }
    game_->playSound(kClickSound);
    const std::string playerId = button->getName();
    std::string name;
    if (engine::Node* row = button->getParent()) {
        // This is the name as shown, already shortened or changed by getFormattedName, and it is
        // what the matching screen receives. If the label is not found the name stays empty.
        if (auto* label = dynamic_cast<VLabel*>(row->getChildByTag(kRowNameTag))) {
            name = label->getString();
        }
    }
    const int xp = readProfile(playerId).xp;
    if (button->getTag() == kAcceptTag) {
        game_->scheduleDeclineMatch(false);
        // The room comes from the stored invitation, while id, name and experience come from the
        // row.
        openScene(MultiPlayerMatchingScene::createSceneForAcceptChallenge(
            engine::UserDefault::getInstance()->getStringForKey(keys::PENDING_INVITATION_ROOM_ID,
                                                                ""),
            playerId, name, xp));
        return;
    }
    // Stored before the screen changes; s_ShowingFriends also picks the name of the tracked event.
    engine::UserDefault::getInstance()->setBoolForKey(keys::CHALLENGING_FRIEND, s_ShowingFriends);
    PCGetPlayerData(playerId.c_str());
    PCTrackEvent(s_ShowingFriends ? "Challenge Friend" : "Challenge Recent Opponent", "");
    openScene(MultiPlayerMatchingScene::createSceneForChallenge(playerId, name, xp, false));
}

// Patches what is on the screen for small changes and rebuilds only after a login.
void MultiPlayerStageScene::onNewCustomEvent(std::string name) {
    if (name == events::EVENT_LIVE_RESTORED) {
        updateHearts();
    } else if (name == events::EVENT_USER_NAME_CHANGED) {
        // Null until the header has been built.
        if (!nameText_) return;
        nameText_->setString(
            VGame::getFormattedName(textOf(game_->getUserData(), keys::USER_NAME)));
        if (namePencil_) {
            namePencil_->setPositionX(kWidth / 2 + nameText_->getContentSize().width / 2 +
                                      kPencilGap);
        }
    } else if (name == events::EVENT_INVITATION_DECLINED) {
        if (!firstRow_) return;
        // The challenger's row is always firstRow_, so looking there is enough. Its button gets
        // both the tag and the picture of a challenge; a first row without an accept button is
        // left unchanged.
        for (engine::Node* child : firstRow_->getChildren()) {
            if (child->getTag() != kAcceptTag) continue;
            child->setTag(kChallengeTag);
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
                sprite->setSpriteFrame(kChallengePicture);
            }
        }
    } else if (name == events::EVENT_PLAYER_DATA_UPDATED) {
        if (!loginRequested_) return;
        // Each update starts the wait again, so the lobby is built once, after the last one.
        unschedule(kRefreshKey);
        scheduleOnce(
            [this](float) {
                animate_ = false;
                // Closes the login's wait, so later updates do not rebuild the list under the
                // player's finger. The tab that was shown is kept.
                loginRequested_ = false;
                populateScrollView(showingFriends_);
            },
            kRefreshDelay, kRefreshKey);
    }
}

// Also called by tap for the close button, so both ways out lead to the home screen.
void MultiPlayerStageScene::onBackButtonPressed() {
    game_->playSound(kClickSound);
    openScene(HomeScene::createScene());
}
