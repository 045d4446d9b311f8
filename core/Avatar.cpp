/*
 * Shows a player's round picture with optional layers above it: an emoji or character animation, a
 * brain-power badge and a hard badge. setUp only decides where the picture may come from; onEnter
 * loads it, preferring the downloaded photo, falling back to the local icon and listening for a
 * download as long as the photo is missing. Emojis and characters share one animation layer, so
 * starting either one ends the other and puts a background in place of the picture. Callbacks that
 * capture the avatar are cancelled when it leaves the scene, when its animation changes or when it
 * is destroyed.
 */
#include "core/Avatar.h"

#include <array>
#include <charconv>
#include <climits>
#include <cstdio>
#include <string_view>
#include <vector>

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/FileNameCheck.h"
#include "core/ImageMasker.h"
#include "core/SoundPlayer.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/Animate.h"
#include "engine/ui/Animation.h"
#include "engine/ui/MediaCatalog.h"
#include "engine/ui/SkeletonNode.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TextureCache.h"

namespace {

constexpr int kDefaultPack = 0;
constexpr int kFirstEmoji = 1;
constexpr int kLastEmoji = VGame::kEmojisPerPack;
// An emoji code is pack × kCodeBase + emoji.
constexpr int kCodeBase = 10;
// Icons up to this number let the player's photo be shown; a higher one means a chosen picture,
// for which no photo is looked up.
constexpr int kPhotoIcon = 1;

constexpr const char* kIconFormat = "avatars/icon%d.png";
constexpr const char* kPhotoFolder = "avatars/";
constexpr const char* kPhotoExtension = ".jpg";

constexpr float kPictureScale = 1.12f;
constexpr int kPictureZ = 0;
constexpr int kAnimationZ = 1;
constexpr int kBadgeZ = 1;
constexpr int kHardBadgeZ = kAnimationZ + 1;

constexpr float kBadgeScale = 1.2f;
constexpr float kBadgeX = 0.5f;
constexpr float kBadgeY = 0.07f;
constexpr float kBadgeLabelY = 0.51f;
const engine::Color3B kBadgeTextColor = engine::Color3B::BLACK;

// The brain-power text gets smaller and moves right as it gets longer.
struct BadgeText {
    // Inclusive upper bound. The entries must stay in ascending order and end with INT_MAX, since
    // updateBrain takes the first that fits: 99 uses the first, 100 the second and 1000 the third.
    int maxValue;
    float size;
    float x;  // of the badge's width
};
constexpr std::array<BadgeText, 3> kBadgeTexts = {{
    {99, 28, 0.58f},
    {999, 28, 0.59f},
    {INT_MAX, 24, 0.6f},
}};

constexpr const char* kSkeletonFile = "skeleton.json";
constexpr const char* kAtlasFile = "skeleton.atlas";
constexpr const char* kEmojiFolder = "emojis/";
constexpr const char* kCharacterFolder = "anim/";
constexpr const char* kAnimation = "animation";
constexpr int kTrack = 0;
constexpr float kEmojiScale = 1.0f;
constexpr float kBotEmojiScale = 0.75f;
constexpr int kBotSkeleton = 1;
// Indexed by emoji - 1. The bot pack has one skeleton with an animation per emoji, while the other
// packs have a skeleton per emoji.
constexpr std::array<const char*, kLastEmoji> kBotAnimations = {"angry", "crying", "laughing",
                                                                "shock", "winking"};

constexpr float kCharacterScale = 0.75f;
constexpr float kFirstReplayDelay = 1.0f;
constexpr float kReplayInterval = 3.5f;
// One replay after 1 second and 300 more at 3.5 seconds each, so a character keeps moving for
// about 1,050 seconds.
constexpr int kReplayRuns = 301;
constexpr const char* kFirstReplayKey = "characterFirstReplay";
constexpr const char* kReplayKey = "characterReplay";

constexpr const char* kHardBadgeName = "hardBadge";
constexpr const char* kHardBadgeFrameFormat = "hard-anim%d.png";
constexpr int kHardBadgeFrames = 4;
constexpr float kHardBadgeFrameDelay = 0.5f;
// Four frames of half a second make a loop of 2 seconds, so 100 loops last 200 seconds.
constexpr unsigned kHardBadgeLoops = 100;
constexpr float kHardBadgeY = 0.95f;

// The format must hold exactly one %d. A result longer than 63 characters would be cut.
std::string formatted(const char* format, int n) {
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// Tells a file in the writable folder, which has a full path, from an asset name, which is
// relative.
bool isAbsolute(const std::string& file) {
    return !file.empty() && file.front() == '/';
}

// A picture the game can show: a file that decodes, or for an asset name a picture the media
// catalogue stands in for. A file that exists but does not decode (a download still being
// written, a broken one) is dropped from the texture cache so that the next look reads it again.
bool canShow(const std::string& file) {
    auto* files = engine::FileUtils::getInstance();
    if (files->isFileExist(file)) {
        auto* textures = engine::TextureCache::getInstance();
        if (!textures->addImage(file)->isPlaceholder()) return true;
        textures->removeTextureForKey(file);
        engine::log("avatar: \"%s\" is not a picture", file.c_str());
        return false;
    }
    return !isAbsolute(file) && engine::MediaCatalog::getInstance().hasPicture(file);
}

// The cat pack with emoji 3 gives "emojis/cat/3/", while the bot pack gives "emojis/bot/1/" for
// any emoji.
std::string skeletonFolder(int pack, int emoji) {
    const int folder = pack == Avatar::kBotPack ? kBotSkeleton : emoji;
    return std::string(kEmojiFolder) + Avatar::EMOJI_PACKS[pack] + "/" + std::to_string(folder) +
           "/";
}

}  // namespace

const std::array<std::string, VGame::kEmojiPackCount> Avatar::EMOJI_PACKS = {"default", "cat",
                                                                             "monkey", "bot"};

// Checks neither argument: pack must be a valid index into EMOJI_PACKS and emoji must lie between
// kFirstEmoji and kLastEmoji, since both are used as array indices.
engine::SkeletonNode* Avatar::createEmojiAnimation(int pack, int emoji, float scale) {
    const std::string folder = skeletonFolder(pack, emoji);
    auto* skeleton =
        engine::SkeletonNode::createWithFile(folder + kSkeletonFile, folder + kAtlasFile, scale);
    skeleton->setAnimation(kTrack, pack == kBotPack ? kBotAnimations[emoji - 1] : kAnimation, true);
    return skeleton;
}

// A failed set-up deletes the half-built avatar and returns nullptr. On success the avatar is
// autoreleased, so the caller has to add it to a parent or retain it.
Avatar* Avatar::create(const std::string& userId, int brainLevel, int icon) {
    auto* avatar = new Avatar();
    if (!avatar->setUp(userId, brainLevel, icon)) {
        delete avatar;
        return nullptr;
    }
    avatar->autorelease();
    return avatar;
}

bool Avatar::setUp(const std::string& userId, int brainLevel, int icon) {
    if (!init()) return false;
    setSpriteFrame(kFrame);
    const engine::Size size = getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    // An icon of 0 or below leaves the name empty, and onEnter then has no local picture to fall
    // back on.
    if (icon > 0) localIcon_ = formatted(kIconFormat, icon);

    picture_ = engine::Sprite::create(kMask);
    picture_->setVisible(false);
    picture_->setScale(kPictureScale * engine::Director::getInstance()->getContentScaleFactor());
    picture_->setPosition(centre);
    addChild(picture_, kPictureZ);

    animationLayer_ = engine::Layer::create();
    // A layer ignores its anchor point by default; without this its corner, not its middle, would
    // sit at the centre of the avatar.
    animationLayer_->setIgnoreAnchorPointForPosition(false);
    animationLayer_->setContentSize(size);
    animationLayer_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    animationLayer_->setPosition(centre);
    addChild(animationLayer_, kAnimationZ);

    if (icon <= kPhotoIcon && !userId.empty()) {
        // The id becomes part of a path, so one with a folder separator could lead out of the
        // photo folder.
        if (FileNameCheck::isPlainFileName(userId)) {
            downloadedPicture_ = engine::FileUtils::getInstance()->writableFilePath(
                std::string(kPhotoFolder) + userId + kPhotoExtension);
        } else {
            engine::log("avatar: player id \"%s\" is not a file name; no photo", userId.c_str());
        }
    }
    updateBrain(brainLevel);
    return true;
}

Avatar::~Avatar() {
    // The sound may outlive the avatar; its end must not reach a destroyed one.
    if (emojiSound_ != VGame::kNoSound) SoundPlayer::get()->setFinishCallback(emojiSound_, nullptr);
}

// Runs at each entry into a scene. photoShown_ keeps a photo that is already up from being loaded
// again, and a missing one starts the wait for its download.
void Avatar::onEnter() {
    engine::Sprite::onEnter();
    if (!photoShown_ && !downloadedPicture_.empty() && !setIconTexture(downloadedPicture_)) {
        waitForDownload();
    }
    // Reached with a hidden picture when there is no photo yet. The icon then fills the gap, and a
    // later download replaces it.
    if (!picture_->isVisible() && !localIcon_.empty() && canShow(localIcon_)) {
        picture_->setTexture(localIcon_);
        picture_->setVisible(true);
    }
}

// Stops listening while off the scene. The next onEnter looks for the file again, so a download
// that finished in between is still found.
void Avatar::onExit() {
    stopWaitingForDownload();
    engine::Sprite::onExit();
}

void Avatar::waitForDownload() {
    waitingForDownload_ = true;
    // The handler gets only the event's name, so a download for another player arrives here too.
    // setIconTexture then fails for this avatar's own file and the wait goes on.
    downloadListener_.attach(picture_, [this](const std::string& name) {
        if (name == events::EVENT_IMAGE_DOWNLOADED && setIconTexture(downloadedPicture_)) {
            stopWaitingForDownload();
        }
    });
}

void Avatar::stopWaitingForDownload() {
    waitingForDownload_ = false;
    downloadListener_.detach();
}

// Returns false and leaves the current picture as it is when the file cannot be shown, so callers
// can simply try again later.
bool Avatar::setIconTexture(const std::string& file) {
    if (!canShow(file)) return false;
    // The reference keeps the masked texture alive until the sprite has taken it.
    engine::RefPtr<engine::Texture2D> masked = ImageMasker::getMaskedRoundSprite(file, kMask);
    // A photo in the writable folder may be downloaded again; keep only its round copy.
    if (isAbsolute(file)) engine::TextureCache::getInstance()->removeTextureForKey(file);
    picture_->setTexture(masked.get());
    picture_->setVisible(true);
    if (file == downloadedPicture_) photoShown_ = true;
    return true;
}

// Removes the old badge before anything else, so repeated calls leave one badge at most, and a
// level of 0 or below leaves none.
void Avatar::updateBrain(int brainLevel) {
    if (badge_) {
        badge_->removeFromParent();
        badge_ = nullptr;
    }
    if (brainLevel <= 0) return;
    const engine::Size size = getContentSize();
    badge_ = engine::Sprite::createWithSpriteFrameName(kBadgeFrame);
    badge_->setScale(kBadgeScale);
    badge_->setPosition(size.width * kBadgeX, size.height * kBadgeY);
    addChild(badge_, kBadgeZ);

    const BadgeText* text = &kBadgeTexts.back();
    for (const BadgeText& candidate : kBadgeTexts) {
        if (brainLevel <= candidate.maxValue) {
            text = &candidate;
            break;
        }
    }
    const engine::Size badgeSize = badge_->getContentSize();
    // The label is a child of the badge, so its position is measured in the badge's own size and
    // it is scaled and removed together with it.
    VLabel* label = VLabel::create(std::to_string(brainLevel), text->size, false);
    label->setColor(kBadgeTextColor);
    label->setPosition(badgeSize.width * text->x, badgeSize.height * kBadgeLabelY);
    badge_->addChild(label);
}

void Avatar::showEmotion(const std::string& code) {
    const std::string_view digits(code);
    int n = 0;
    const char* const last = digits.data() + digits.size();
    const auto [end, error] = std::from_chars(digits.data(), last, n);
    // The whole code must be the number: "13abc" is no emoji code, not emoji 13.
    if (error != std::errc() || end == digits.data() || end != last) {
        engine::log("avatar: emoji code \"%s\" is not a number", code.c_str());
        return;
    }
    // "23" is pack 2, emoji 3. "20" gives emoji 0 and "-13" gives emoji -3; the overload below
    // turns both away.
    showEmotion(n / kCodeBase, n % kCodeBase);
}

// An unknown emoji shows nothing, but an unknown pack falls back to the default one. Both checks
// come before the first use, because the numbers index arrays further down.
void Avatar::showEmotion(int pack, int emoji) {
    if (emoji < kFirstEmoji || emoji > kLastEmoji) {
        engine::log("avatar: no emoji %d; nothing shown", emoji);
        return;
    }
    if (pack < 0 || pack >= VGame::kEmojiPackCount) pack = kDefaultPack;
    playEmojiSound(pack, emoji);

    const bool bot = pack == kBotPack;
    showAnimation(skeletonFolder(pack, emoji), bot ? kBotEmojiScale : kEmojiScale,
                  bot ? kBotAnimations[emoji - 1] : kAnimation, true);

    // Needs no escaping, since the values are a name from EMOJI_PACKS and a number.
    const std::string body =
        "{\"pack\":\"" + EMOJI_PACKS[pack] + "\",\"emoji\":" + std::to_string(emoji) + "}";
    PCTrackEvent(kEmojiReport, body.c_str());
}

void Avatar::playEmojiSound(int pack, int emoji) {
    // One emoji sound per avatar at a time: an emoji shown while the last sound still plays is
    // animated without a sound of its own.
    if (emojiSound_ != VGame::kNoSound) return;
    const std::string& sound = VGame::getInstance()->getEmojiSound(pack, emoji);
    if (sound.empty()) return;
    const int id = VGame::getInstance()->playSound(sound);
    if (id == VGame::kNoSound) return;
    emojiSound_ = id;
    // Frees the slot when the sound ends. The callback holds this avatar, which is why the
    // destructor has to clear it.
    SoundPlayer::get()->setFinishCallback(id, [this] { emojiSound_ = VGame::kNoSound; });
}

// Replays are stopped first, because characterAnimation_ points to a child of the layer that is
// about to be emptied; a replay after that would use a node that may be gone.
engine::SkeletonNode* Avatar::showAnimation(const std::string& folder, float scale,
                                            const std::string& animation, bool loop) {
    stopCharacterReplays();
    showEmotionBackground();
    animationLayer_->removeAllChildren();
    auto* skeleton =
        engine::SkeletonNode::createWithFile(folder + kSkeletonFile, folder + kAtlasFile, scale);
    const engine::Size layer = animationLayer_->getContentSize();
    skeleton->setPosition(layer.width / 2, layer.height / 2);
    skeleton->setAnimation(kTrack, animation, loop);
    animationLayer_->addChild(skeleton);
    return skeleton;
}

// The background takes the place of the photo or icon in picture_, so it also shows on an avatar
// that had no picture.
void Avatar::showEmotionBackground() {
    engine::RefPtr<engine::Texture2D> background =
        ImageMasker::getMaskedRoundSprite(kEmotionBackground, kMask);
    picture_->setTexture(background.get());
    picture_->setVisible(true);
}

void Avatar::showCharacterAnimation(const std::string& name) {
    // The name becomes a folder in a path and is therefore held to the same rule as the player id.
    if (!FileNameCheck::isPlainFileName(name)) {
        engine::log("avatar: character \"%s\" is not a folder name; not shown", name.c_str());
        return;
    }
    // Assigned after the call, since showAnimation clears characterAnimation_ on its way. The
    // animation runs once here, and the timers below repeat it.
    characterAnimation_ = showAnimation(std::string(kCharacterFolder) + name + "/", kCharacterScale,
                                        kAnimation, false);

    replaysLeft_ = kReplayRuns;
    scheduleOnce(
        [this](float) {
            replayCharacterAnimation();
            // The first replay may have ended the series, and a repeating timer started after that
            // would run for nothing.
            if (replaysLeft_ > 0) {
                schedule([this](float) { replayCharacterAnimation(); }, kReplayInterval,
                         kReplayKey);
            }
        },
        kFirstReplayDelay, kFirstReplayKey);
}

// Restarts the animation on the existing skeleton and counts down. The call that reaches 0 removes
// the timers at once instead of leaving them to fire again.
void Avatar::replayCharacterAnimation() {
    if (!characterAnimation_ || replaysLeft_ <= 0) {
        stopCharacterReplays();
        return;
    }
    characterAnimation_->setAnimation(kTrack, kAnimation, false);
    if (--replaysLeft_ == 0) stopCharacterReplays();
}

// Ends the repeats only: the skeleton stays in animationLayer_ until showAnimation empties it.
void Avatar::stopCharacterReplays() {
    characterAnimation_ = nullptr;
    replaysLeft_ = 0;
    unschedule(kFirstReplayKey);
    unschedule(kReplayKey);
}

// The badge is found by name, so calling this again replaces the old badge and starts its
// animation anew.
void Avatar::showHardBadge() {
    removeChildByName(kHardBadgeName);
    std::vector<engine::SpriteFrame*> frames;
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (int i = 1; i <= kHardBadgeFrames; ++i) {
        frames.push_back(cache->getSpriteFrameByName(formatted(kHardBadgeFrameFormat, i)));
    }
    // Begins with the picture of the last frame, number 4, until the animation sets its first.
    auto* badge = engine::Sprite::createWithSpriteFrame(frames.back());
    const engine::Size size = getContentSize();
    badge->setPosition(size.width * kBadgeX, size.height * kHardBadgeY);
    badge->setScale(kBadgeScale);
    addChild(badge, kHardBadgeZ, kHardBadgeName);
    badge->runAction(engine::Animate::create(
        engine::Animation::create(frames, kHardBadgeFrameDelay, kHardBadgeLoops)));
}

// Changes only the avatar's own frame; the picture, the animation and the badges are children and
// stay as they are.
void Avatar::setDarkBackground() {
    setSpriteFrame(kDarkFrame);
}
