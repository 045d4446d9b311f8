/*
 * Shows a friend's cached record in a dialog and, on request, leads from it to a battle against
 * that friend. createDialog stores the id, and build uses it to find the name in the friends file
 * and the figures in the cached profile; nothing is fetched from the network. Both buttons end in
 * hide, and onDialogDidHide then decides what follows. An empty friendId_ is the sign that the
 * player only closed the dialog, so dismiss must clear it before hiding.
 */
#include "social/ProfileDialog.h"

#include "core/Avatar.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "multiplayer/MultiPlayerMatchingScene.h"
#include "rapidjson/document.h"
#include "social/SocialHelper.h"

namespace {

constexpr float kW = 480;
constexpr float kH = 630;
constexpr float kScaleFactor = 1.1f;
constexpr float kCloseScale = 0.9f;
constexpr float kAvatarScale = 0.9f;
constexpr float kAvatarDrop = 2;
constexpr float kNameSize = 50;
constexpr float kFigureSize = 43;
constexpr float kFigureKerning = -5;
constexpr float kCaptionSize = 21;
constexpr float kCaptionKerning = -2;
const engine::Color3B kBlack(0, 0, 0);
const engine::Color3B kCaptionGrey(140, 140, 140);
// Shares of the width kW for the three figures: 0.23 * 480 puts the first column at x = 110.4, and
// 0.77 mirrors it at 369.6.
constexpr float kColumns[] = {0.23f, 0.5f, 0.77f};
constexpr const char* kCaptions[] = {"Games Won", "Games Lost", "Story Mode"};
constexpr float kFadeSeconds = 0.25f;

// Needs a JSON object, which readCachedProfile guarantees when it returns true. A missing member,
// a string or a number such as 3.5 gives the fallback.
int intOf(const rapidjson::Value& object, const char* key, int fallback) {
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsInt() ? member->value.GetInt()
                                                                 : fallback;
}

VLabel* addLabel(engine::Node* parent, const std::string& text, float size,
                 const engine::Color3B& colour, float kerning, const engine::Vec2& position) {
    VLabel* label = VLabel::create(text, size, false);
    label->setColor(colour);
    label->setAdditionalKerning(kerning);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

}  // namespace

// The id must be in place before build runs, since build looks up both the name and the profile by
// it.
ProfileDialog* ProfileDialog::createDialog(engine::LayerColor* overlay, const std::string& uID) {
    auto* dialog = new ProfileDialog();
    dialog->friendId_ = uID;
    return builtOrNull(dialog, dialog->build(overlay));
}

// Whole-number division rounds down, so the last stage before kStoryStages still shows less than
// 100. Zero and negative indexes give 0, and indexes past the end stay at 100.
int ProfileDialog::storyPercentage(int storyIndex) {
    if (storyIndex < 1) return 0;
    if (storyIndex >= kStoryStages) return 100;
    return storyIndex * 100 / kStoryStages;
}

bool ProfileDialog::build(engine::LayerColor* overlay) {
    if (!initWithOverlay(overlay)) return false;
    scale_ *= kScaleFactor;
    background_->setPreferredSize(engine::Size(kW, kH));

    // The name comes from the friends file, not from the profile. The first entry with this id
    // wins, and a player who is not in the list leaves name_ as it was.
    for (const engine::Value& entry : SocialHelper::readPlayerList(SocialHelper::kFriendsFile)) {
        if (entry.getType() != engine::Value::Type::MAP) continue;
        const engine::ValueMap& map = entry.asValueMap();
        if (engine::valueForKey(map, "uID").asString() != friendId_) continue;
        name_ = VGame::getFormattedName(engine::valueForKey(map, "name").asString());
        break;
    }
    // These values stay when there is no readable profile, so the dialog still opens, with zeros
    // and picture 1.
    int wins = 0, losses = 0, storyIndex = 0, icon = 1;
    rapidjson::Document profile;
    if (SocialHelper::readCachedProfile(friendId_, profile)) {
        wins = intOf(profile, "wins", 0);
        losses = intOf(profile, "losses", 0);
        xp_ = intOf(profile, "xp", 0);
        storyIndex = intOf(profile, "storyIndex", 0);
        icon = intOf(profile, "icon", 1);
    }

    engine::Sprite* close = addButton(kClosePicture, engine::Vec2(kW - 75, kH - 67), kCloseTag);
    close->setScale(kCloseScale);
    engine::Sprite* shadow = engine::Sprite::createWithSpriteFrameName("avatar-shadow.png");
    shadow->setPosition(0.5f * kW, 0.76f * kH);
    background_->addChild(shadow);
    Avatar* avatar = Avatar::create(friendId_, xp_, icon);
    avatar->setScale(kAvatarScale);
    avatar->setPosition(0.5f * kW, 0.76f * kH - kAvatarDrop);
    background_->addChild(avatar);
    VLabel* name = VLabel::create(name_, kNameSize, true);
    name->setColor(kBlack);
    name->setPosition(0.5f * kW, 0.5f * kH);
    background_->addChild(name);
    const std::string figures[] = {std::to_string(wins), std::to_string(losses),
                                   std::to_string(storyPercentage(storyIndex)) + "%"};
    for (int i = 0; i < 3; ++i) {
        addLabel(background_, figures[i], kFigureSize, kBlack, kFigureKerning,
                 engine::Vec2(kColumns[i] * kW, 0.33f * kH));
        addLabel(background_, kCaptions[i], kCaptionSize, kCaptionGrey, kCaptionKerning,
                 engine::Vec2(kColumns[i] * kW, 0.28f * kH));
    }
    addButton("profile-challenge.png", engine::Vec2(0.5f * kW, 0.175f * kH), kChallengeTag);
    return true;
}

void ProfileDialog::onClick(engine::Node* node) {
    if (node->getTag() == kChallengeTag) {
        hide();
    } else if (node->getTag() == kCloseTag) {
        dismiss();
    }
}

// Clearing the id first makes onDialogDidHide return early; the challenge button skips this step
// and so reaches the matching scene.
void ProfileDialog::dismiss() {
    friendId_.clear();
    hide();
}

// Waits for the dialog to be hidden before the scene is replaced. The matching scene gets the id,
// name and xp that build collected.
void ProfileDialog::onDialogDidHide() {
    if (friendId_.empty()) return;
    engine::Director::getInstance()->replaceScene(
        MultiPlayerMatchingScene::createSceneForChallenge(friendId_, name_, xp_, false),
        kFadeSeconds);
}
