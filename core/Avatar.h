// Avatar: the round picture of a player or a computer character: a frame, the player's downloaded
// photo or a local avatar icon cut round, a badge with the brain power, and on demand an emoji
// reaction with its sound, a looping character animation or the animated hard-mode badge.
//
// Promises:
// - A player id is used in the photo's file name only when it is a plain file name; any other id
//   has no photo. A character animation name is used in a path only on the same terms.
// - While the photo is not shown yet and the avatar is in the running scene, the avatar listens
//   to the event bus for "EVENT_IMAGE_DOWNLOADED" alone, and stops once the photo shows or the
//   avatar leaves. A photo file that cannot be decoded counts as not downloaded yet.
// - Emoji codes come from peers: a code that is not a number or names an emoji outside 1 to 5
//   shows and plays nothing; a pack outside 0 to 3 plays the default pack.
// - One emoji sound at a time per avatar: while one plays, further emotions are silent.
//
// Thread rules: main thread only.
#pragma once

#include <array>
#include <string>

#include "core/BusListener.h"
#include "core/VGame.h"
#include "engine/base/Ref.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Layer;
class SkeletonNode;
}  // namespace engine

class Avatar : public engine::Sprite {
public:
    static constexpr int kBotPack = 3;
    // The emoji packs' folders under "emojis/", by pack number; the emoji chooser lists the same.
    static const std::array<std::string, VGame::kEmojiPackCount> EMOJI_PACKS;

    static constexpr const char* kFrame = "avatar.png";
    static constexpr const char* kDarkFrame = "avatar_dark.png";
    static constexpr const char* kMask = "icons/avatar_mask.png";
    static constexpr const char* kEmotionBackground = "icons/emoji-dark.png";
    static constexpr const char* kBadgeFrame = "avatar-brain-badge.png";
    static constexpr const char* kEmojiReport = "Emoji Pack Used";

    // The looping animation of emoji 1 to 5 of pack 0 to 3 (the bot pack's emojis share one
    // skeleton, each with its own animation), autoreleased; the emoji chooser previews with it.
    static engine::SkeletonNode* createEmojiAnimation(int pack, int emoji, float scale);

    // Autoreleased. icon > 0 names a local icon; icon 0 or 1 with a player id also looks for the
    // player's downloaded photo, which wins over icon 1 once it is there.
    static Avatar* create(const std::string& userId, int brainLevel, int icon);
    ~Avatar() override;

    // Replaces the badge; brain power 0 or less shows none.
    void updateBrain(int brainLevel);
    // Shows the file cut round; false when there is no such picture to show.
    bool setIconTexture(const std::string& file);
    // The decimal text of pack × 10 + emoji.
    void showEmotion(const std::string& code);
    void showEmotion(int pack, int emoji);
    // A computer character's animation (a VGame::CHARACTERS_SPINE name), replayed every few
    // seconds until an emotion replaces it.
    void showCharacterAnimation(const std::string& name);
    void showHardBadge();
    void setDarkBackground();

    void onEnter() override;
    void onExit() override;

    engine::Sprite* getPicture() const { return picture_; }
    engine::Sprite* getBadge() const { return badge_; }
    engine::Layer* getAnimationLayer() const { return animationLayer_; }
    engine::SkeletonNode* getCharacterAnimation() const { return characterAnimation_.get(); }
    const std::string& getDownloadedPicture() const { return downloadedPicture_; }
    const std::string& getLocalIcon() const { return localIcon_; }
    // The id of the emoji sound playing; -1 when none.
    int getEmojiSound() const { return emojiSound_; }
    bool isWaitingForDownload() const { return waitingForDownload_; }

private:
    Avatar() = default;
    bool setUp(const std::string& userId, int brainLevel, int icon);
    void waitForDownload();
    void stopWaitingForDownload();
    // Replaces whatever the animation layer shows, over the dark background; forgets the
    // character animation.
    engine::SkeletonNode* showAnimation(const std::string& folder, float scale,
                                        const std::string& animation, bool loop);
    void showEmotionBackground();
    void stopCharacterReplays();
    void replayCharacterAnimation();
    void playEmojiSound(int pack, int emoji);

    engine::Sprite* picture_ = nullptr;
    engine::Sprite* badge_ = nullptr;
    std::string downloadedPicture_;
    std::string localIcon_;
    int emojiSound_ = VGame::kNoSound;
    engine::Layer* animationLayer_ = nullptr;
    engine::RefPtr<engine::SkeletonNode> characterAnimation_;
    bool photoShown_ = false;
    bool waitingForDownload_ = false;
    int replaysLeft_ = 0;
    BusListener downloadListener_;
};
