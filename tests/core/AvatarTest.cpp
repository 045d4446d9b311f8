/*
 * Shows Avatar widgets in a running scene and checks the picture, the brain badge, emotions,
 * character animations and the hard badge. A photo moves from a file in the avatars folder to the
 * screen either at once or when EVENT_IMAGE_DOWNLOADED arrives, and the avatar listens for that
 * event only while it is in the scene and still lacks a usable photo. Emotions pass through the
 * sound player and the trackEvent link, both replaced here so that sounds end on command and
 * reports can be read back. The last test renders a whole avatar and reads its pixels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/Avatar.h"
#include "core/EventNames.h"
#include "core/GameLinks.h"
#include "core/SoundPlayer.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Layer.h"
#include "engine/ui/SkeletonNode.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/Texture2D.h"
#include "tests/core/WidgetFixture.h"

namespace {

using gametest::WidgetFixture;

// Photos are filled with this one colour, so a single pixel is enough to recognise them.
const engine::Color4B kPhotoColour(30, 160, 60, 255);

// Sounds that end only when the test says so.
class HeldSoundPlayer : public SoundPlayer {
public:
    // The player is installed for exactly as long as it lives, so a test must declare it before
    // the first sound it wants to catch.
    HeldSoundPlayer() { SoundPlayer::install(this); }
    ~HeldSoundPlayer() override { SoundPlayer::install(nullptr); }

    // Ids count up from 7 and so never meet -1, the avatar's value for no sound. Loop flag and
    // volume are ignored.
    int play2d(const std::string& path, bool, float) override {
        played.push_back(path);
        return nextId_++;
    }
    void stop(int) override {}
    void pauseAll() override {}
    void resumeAll() override {}
    void end() override {}
    // An empty callback removes the entry, which is how an avatar that goes away can withdraw its
    // own.
    void setFinishCallback(int id, std::function<void()> callback) override {
        if (callback) {
            finish_[id] = std::move(callback);
        } else {
            finish_.erase(id);
        }
    }
    void finish(int id) {
        auto it = finish_.find(id);
        if (it == finish_.end()) return;
        // The callback is moved out and its entry erased before it runs. It fires at most once,
        // and it may set or remove callbacks itself without disturbing the iterator. An unknown id
        // does nothing.
        auto callback = std::move(it->second);
        finish_.erase(it);
        callback();
    }
    bool hasFinishCallback(int id) const { return finish_.contains(id); }

    std::vector<std::string> played;

private:
    int nextId_ = 7;
    std::map<int, std::function<void()>> finish_;
};

class AvatarTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        GameLinks links;
        // A report is kept as its name, a space and its JSON body, the form the emotion cases
        // compare against.
        links.trackEvent = [this](const std::string& name, const std::string& body) {
            reports.push_back(name + " " + body);
        };
        GameLinks::install(std::move(links));
    }

    Avatar* show(const std::string& userId, int brainLevel, int icon) {
        Avatar* avatar = Avatar::create(userId, brainLevel, icon);
        // Adding the avatar to the running scene is what makes it start waiting for its photo. The
        // scene then holds it, so the plain pointer is good while it stays a child.
        scene_->addChild(avatar);
        return avatar;
    }

    std::string writePhoto(const std::string& userId) {
        return writePicture("avatars/" + userId + ".jpg", 64, 64, kPhotoColour, kPhotoColour);
    }

    // The name tells where the picture came from: an icon has its file path, while a picture drawn
    // at run time is called "render texture".
    static std::string textureName(const Avatar* avatar) {
        return avatar->getPicture()->getTexture()->getName();
    }
    // The photo is cut round, so its corners may not carry the colour; the centre always lies
    // inside the circle.
    static bool showsPhoto(const Avatar* avatar) {
        const engine::Texture2D* texture = avatar->getPicture()->getTexture();
        return avatar->getPicture()->isVisible() &&
               texture->getPixel(texture->getPixelsWide() / 2, texture->getPixelsHigh() / 2) ==
                   kPhotoColour;
    }
    // Null stands for no child, for several children and for a child of another type. A result
    // other than null thus also proves that no older animation was left in the layer.
    static engine::SkeletonNode* shownAnimation(const Avatar* avatar) {
        const auto& children = avatar->getAnimationLayer()->getChildren();
        return children.size() == 1 ? dynamic_cast<engine::SkeletonNode*>(children[0]) : nullptr;
    }

    void post(const char* name) { game_->sendCustomEvent(name); }

    std::vector<std::string> reports;
};

TEST_F(AvatarTest, LocalIconWithoutPlayerIdNeverWaits) {
    Avatar* avatar = show("", 0, 5);

    EXPECT_TRUE(avatar->getPicture()->isVisible());
    EXPECT_EQ(textureName(avatar), "avatars/icon5.png");
    EXPECT_EQ(avatar->getBadge(), nullptr);
    EXPECT_TRUE(avatar->getDownloadedPicture().empty());
    EXPECT_FALSE(avatar->isWaitingForDownload());
}

TEST_F(AvatarTest, IconOneShowsUntilThePhotoArrives) {
    Avatar* avatar = show("guest42", 12, 1);
    EXPECT_EQ(avatar->getDownloadedPicture(), harness().writablePath() + "avatars/guest42.jpg");
    EXPECT_EQ(textureName(avatar), "avatars/icon1.png");
    ASSERT_TRUE(avatar->isWaitingForDownload());

    // The file is in place before the unrelated event is sent. The icon staying put shows that the
    // avatar reacts to the download event and not to the file merely being there.
    writePhoto("guest42");
    post(events::EVENT_FB_CONNECTED);  // another name: not looked at
    EXPECT_EQ(textureName(avatar), "avatars/icon1.png");

    post(events::EVENT_IMAGE_DOWNLOADED);
    EXPECT_TRUE(showsPhoto(avatar));
    EXPECT_FALSE(avatar->isWaitingForDownload());
}

TEST_F(AvatarTest, PhotoAlreadyDownloadedShowsAtOnce) {
    writePhoto("fb1001");
    Avatar* avatar = show("fb1001", 0, 0);

    EXPECT_TRUE(showsPhoto(avatar));
    EXPECT_FALSE(avatar->isWaitingForDownload());
}

TEST_F(AvatarTest, BrokenPhotoFileKeepsWaitingForAGoodOne) {
    const std::string path = harness().writablePath() + "avatars/fb7.jpg";
    std::filesystem::create_directories(harness().writablePath() + "avatars");
    // The file exists under the right name but is no picture, so testing for its existence would
    // not be enough. Icon 0 has no placeholder, which is why the picture stays hidden meanwhile.
    std::ofstream(path) << "<html>not found</html>";

    Avatar* avatar = show("fb7", 0, 0);
    EXPECT_FALSE(avatar->getPicture()->isVisible());
    EXPECT_TRUE(avatar->isWaitingForDownload());

    writePhoto("fb7");
    post(events::EVENT_IMAGE_DOWNLOADED);
    EXPECT_TRUE(showsPhoto(avatar));
}

TEST_F(AvatarTest, WaitsOnlyWhileInTheRunningScene) {
    Avatar* avatar = Avatar::create("guest9", 0, 0);
    // Removal from the scene drops the scene's hold; this reference keeps the avatar alive until
    // it is added again.
    engine::RefPtr<Avatar> keep(avatar);
    scene_->addChild(avatar);
    ASSERT_TRUE(avatar->isWaitingForDownload());

    avatar->removeFromParentAndCleanup(false);
    EXPECT_FALSE(avatar->isWaitingForDownload());
    writePhoto("guest9");
    // Nobody listens at this point, so the event is lost to the avatar. Coming back into the scene
    // must look for the file again, or the photo would never appear.
    post(events::EVENT_IMAGE_DOWNLOADED);
    EXPECT_FALSE(avatar->getPicture()->isVisible());

    scene_->addChild(avatar);  // the photo is there by now
    EXPECT_TRUE(showsPhoto(avatar));
}

TEST_F(AvatarTest, PlayerIdThatIsNotAFileNameHasNoPhoto) {
    // A photo outside the avatars folder that such an id would reach.
    writePicture("secret.jpg", 8, 8, kPhotoColour, kPhotoColour);
    // The ids cover both kinds of slash, the two dot names and an embedded zero character. The
    // length 4 is given explicitly, because without it the string would end at the zero and become
    // the ordinary id "fb".
    const std::vector<std::string> ids = {"../secret", "a/b", "a\\b",
                                          ".",         "..",  std::string("fb\0x", 4)};
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        Avatar* avatar = show(id, 0, 1);
        EXPECT_TRUE(avatar->getDownloadedPicture().empty());
        EXPECT_FALSE(avatar->isWaitingForDownload());
        EXPECT_EQ(textureName(avatar), "avatars/icon1.png");
    }
}

TEST_F(AvatarTest, OtherIconsIgnoreThePhotoAndUnknownIconsShowNothing) {
    writePhoto("fb5");
    // Icon 2 is a choice of the player and wins although a photo for fb5 is on disk. Icons 0 and 1
    // are the ones that make way for a photo.
    Avatar* chosen = show("fb5", 0, 2);
    EXPECT_TRUE(chosen->getDownloadedPicture().empty());
    EXPECT_EQ(textureName(chosen), "avatars/icon2.png");

    Avatar* unknown = show("", 0, 999);
    EXPECT_FALSE(unknown->getPicture()->isVisible());
}

// The last value is the label's x position as a fraction of the badge's width, so it holds for any
// picture size.
struct BadgeCase {
    int brainLevel;
    float fontSize;
    float xOfWidth;
};

class AvatarBadgeTest : public AvatarTest, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(AvatarBadgeTest, TextShrinksAndMovesWithItsDigits) {
    const BadgeCase& c = GetParam();
    // The avatar starts with level 50, so a badge already exists and the update has to replace it.
    // An avatar without a badge has two children; a third is the new badge, and a fourth would be
    // the old one left behind.
    Avatar* avatar = show("", 50, 3);
    avatar->updateBrain(c.brainLevel);

    engine::Sprite* badge = avatar->getBadge();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(avatar->getChildrenCount(), 3u) << "the old badge is gone";
    const engine::Size frame = avatar->getContentSize();
    EXPECT_FLOAT_EQ(badge->getPosition().x, frame.width * 0.5f);
    EXPECT_FLOAT_EQ(badge->getPosition().y, frame.height * 0.07f);
    ASSERT_EQ(badge->getChildrenCount(), 1u);
    auto* label = dynamic_cast<VLabel*>(badge->getChildren()[0]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), std::to_string(c.brainLevel));
    EXPECT_EQ(label->getFontFile(), VLabel::kRegularFont);
    EXPECT_FLOAT_EQ(label->getFontSize(), c.fontSize);
    EXPECT_EQ(label->getTextColor(), engine::Color4B(0, 0, 0, 255));
    const engine::Size size = badge->getContentSize();
    EXPECT_FLOAT_EQ(label->getPosition().x, size.width * c.xOfWidth);
    EXPECT_FLOAT_EQ(label->getPosition().y, size.height * 0.51f);
}

// The values sit on both sides of each change in length. Up to 99 the text is 28 high at 0.58,
// three digits move it to 0.59, and from 1000 on it shrinks to 24 at 0.6.
INSTANTIATE_TEST_SUITE_P(Digits, AvatarBadgeTest,
                         ::testing::Values(BadgeCase{7, 28, 0.58f}, BadgeCase{99, 28, 0.58f},
                                           BadgeCase{100, 28, 0.59f}, BadgeCase{999, 28, 0.59f},
                                           BadgeCase{1000, 24, 0.6f}, BadgeCase{1234, 24, 0.6f}));

TEST_F(AvatarTest, NoBadgeWithoutBrainPower) {
    // Level 12 gives the first pass a badge to remove. The second pass, with -4, finds none and
    // must cope with that as well.
    Avatar* avatar = show("", 12, 3);
    ASSERT_NE(avatar->getBadge(), nullptr);
    for (int level : {0, -4}) {
        avatar->updateBrain(level);
        EXPECT_EQ(avatar->getBadge(), nullptr);
        EXPECT_EQ(avatar->getChildrenCount(), 2u);
    }
}

// One row lists everything a single code decides: skeleton file, animation name, scale, sound and
// report.
struct EmotionCase {
    const char* code;
    const char* skeleton;
    const char* animation;
    float scale;
    const char* sound;
    const char* report;
};

class AvatarEmotionTest : public AvatarTest, public ::testing::WithParamInterface<EmotionCase> {};

TEST_P(AvatarEmotionTest, CodePicksPackEmojiSoundAndReport) {
    const EmotionCase& c = GetParam();
    // Declared before the avatar so that the emotion's sound lands in this list and not in another
    // player.
    HeldSoundPlayer sounds;
    Avatar* avatar = show("", 0, 1);

    avatar->showEmotion(c.code);

    engine::SkeletonNode* skeleton = shownAnimation(avatar);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->getSkeletonFile(), c.skeleton);
    EXPECT_EQ(skeleton->getCurrentAnimation(0), c.animation);
    EXPECT_FLOAT_EQ(skeleton->getScale(), c.scale);
    EXPECT_EQ(sounds.played, std::vector<std::string>{c.sound});
    EXPECT_EQ(reports, std::vector<std::string>{c.report});
    EXPECT_TRUE(avatar->getPicture()->isVisible());
    EXPECT_EQ(textureName(avatar), "render texture") << "the dark background, cut round";
}

// The tens digit picks the pack and the ones digit the emoji: "13" is pack 1, cat, emoji 3, and
// "1" has no tens and so uses the default pack. The bot pack differs: "35" loads skeleton 1 and
// picks the animation "winking" by name at scale 0.75, while its report still says emoji 5.
INSTANTIATE_TEST_SUITE_P(
    Codes, AvatarEmotionTest,
    ::testing::Values(EmotionCase{"1", "emojis/default/1/skeleton.json", "animation", 1.0f,
                                  "sounds/GSpar_Emoji_Surprise.mp3",
                                  R"(Emoji Pack Used {"pack":"default","emoji":1})"},
                      EmotionCase{"13", "emojis/cat/3/skeleton.json", "animation", 1.0f,
                                  "sounds/GSpar_Char_Kitty_3.mp3",
                                  R"(Emoji Pack Used {"pack":"cat","emoji":3})"},
                      EmotionCase{"25", "emojis/monkey/5/skeleton.json", "animation", 1.0f,
                                  "sounds/GSpar_Char_Monkey_5.mp3",
                                  R"(Emoji Pack Used {"pack":"monkey","emoji":5})"},
                      EmotionCase{"35", "emojis/bot/1/skeleton.json", "winking", 0.75f,
                                  "sounds/winking_BOT.mp3",
                                  R"(Emoji Pack Used {"pack":"bot","emoji":5})"},
                      // A pack that does not exist plays the default pack.
                      EmotionCase{"93", "emojis/default/3/skeleton.json", "animation", 1.0f,
                                  "sounds/GSpar_Emoji_Smile_Tears.mp3",
                                  R"(Emoji Pack Used {"pack":"default","emoji":3})"}));

TEST_F(AvatarTest, MalformedEmojiCodesShowAndPlayNothing) {
    HeldSoundPlayer sounds;
    Avatar* avatar = show("", 0, 1);
    // Emoji numbers run from 1 to 5, so "10" and "17" fail on their last digit. The longest code
    // does not fit a 32-bit int, and must not wrap round into a valid number.
    for (const char* code : {"", "abc", "10", "17", "-13", "0", "99999999999999"}) {
        SCOPED_TRACE(code);
        avatar->showEmotion(code);
    }
    // This form takes pack and emoji as numbers and so bypasses the parsing of a code; the range
    // has to hold here too.
    avatar->showEmotion(1, 6);
    avatar->showEmotion(2, -1);

    EXPECT_EQ(avatar->getAnimationLayer()->getChildrenCount(), 0u);
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(textureName(avatar), "avatars/icon1.png");
}

TEST_F(AvatarTest, SecondEmotionReplacesTheAnimationButWaitsForTheSound) {
    HeldSoundPlayer sounds;
    Avatar* avatar = show("", 0, 1);

    avatar->showEmotion("11");
    const int first = avatar->getEmojiSound();
    ASSERT_NE(first, -1);
    // The new animation takes the place of the old one at once, but the sound of code 12 is
    // dropped and not queued: after the first sound ends, the next one heard belongs to code 14.
    avatar->showEmotion("12");
    EXPECT_EQ(shownAnimation(avatar)->getSkeletonFile(), "emojis/cat/2/skeleton.json");
    EXPECT_EQ(sounds.played.size(), 1u) << "silent while the first sound plays";

    // Ending the sound runs the avatar's callback, which sets the id back to -1 and so allows the
    // next sound.
    sounds.finish(first);
    EXPECT_EQ(avatar->getEmojiSound(), -1);
    avatar->showEmotion("14");
    EXPECT_EQ(sounds.played.back(), "sounds/GSpar_Char_Kitty_4.mp3");
}

TEST_F(AvatarTest, SoundEndingAfterTheAvatarIsGoneReachesNothing) {
    HeldSoundPlayer sounds;
    int id = -1;
    {
        // This avatar never joins a scene, so no parent keeps it alive past the closing brace.
        engine::RefPtr<Avatar> avatar(Avatar::create("", 0, 1));
        avatar->showEmotion("2");
        id = avatar->getEmojiSound();
        ASSERT_TRUE(sounds.hasFinishCallback(id));
    }
    harness().frame();
    // A callback still registered here would call into a destroyed avatar once the sound ended.
    EXPECT_FALSE(sounds.hasFinishCallback(id));
}

TEST_F(AvatarTest, SoundOffShowsTheEmotionSilently) {
    HeldSoundPlayer sounds;
    game_->setSoundEnabled(false);
    Avatar* avatar = show("", 0, 1);

    // The setting silences the sound alone. No id is stored either, so nothing waits for an ending
    // that would not come.
    avatar->showEmotion("4");
    EXPECT_NE(shownAnimation(avatar), nullptr);
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_EQ(avatar->getEmojiSound(), -1);
}

TEST_F(AvatarTest, CharacterAnimationReplaysUntilAnEmotion) {
    Avatar* avatar = show("", 0, 0);
    avatar->showCharacterAnimation("duzo");

    engine::SkeletonNode* character = shownAnimation(avatar);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character, avatar->getCharacterAnimation());
    EXPECT_EQ(character->getSkeletonFile(), "anim/duzo/skeleton.json");
    EXPECT_FLOAT_EQ(character->getScale(), 0.75f);
    EXPECT_TRUE(avatar->getPicture()->isVisible());

    // The catalogue gives the animation 1.5 s; it plays once, again at 1.0 s, then every 3.5 s.
    struct Sample {
        float at;
        bool playing;
    };
    float now = 0;
    // The replay at 1.0 s runs until 2.5 s, and the next ones start at 4.5 s and 8.0 s. From 2.4 s
    // on the samples lie 0.1 s either side of these moments, so a shift in the timing of more than
    // that fails.
    for (const Sample s :
         {Sample{0.9f, true}, Sample{2.4f, true}, Sample{2.6f, false}, Sample{4.4f, false},
          Sample{4.6f, true}, Sample{7.9f, false}, Sample{8.1f, true}}) {
        // The samples are absolute times but advance() takes a step, hence the difference.
        harness().advance(s.at - now);
        now = s.at;
        EXPECT_EQ(character->getCurrentAnimation(0) == "animation", s.playing) << "at " << s.at;
    }

    avatar->showEmotion("3");
    EXPECT_EQ(avatar->getCharacterAnimation(), nullptr);
    // Had the replay timer survived the emotion, it would fire at 11.5 s and 15.0 s, both within
    // this wait.
    harness().advance(8);
    EXPECT_NE(shownAnimation(avatar), nullptr);
    EXPECT_EQ(shownAnimation(avatar)->getSkeletonFile(), "emojis/default/3/skeleton.json");
}

TEST_F(AvatarTest, CharacterNameThatIsNotAFolderNameChangesNothing) {
    Avatar* avatar = show("", 0, 4);
    // The name becomes a folder in the skeleton's path, so slashes, an empty name and ".." are
    // refused before the picture or the layer changes.
    for (const char* name : {"../../etc", "a/b", "", ".."}) avatar->showCharacterAnimation(name);

    EXPECT_EQ(avatar->getAnimationLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(avatar->getCharacterAnimation(), nullptr);
    EXPECT_EQ(textureName(avatar), "avatars/icon4.png");
}

TEST_F(AvatarTest, HardBadgeRunsItsFramesAboveTheAnimationAndEndsOnTheLast) {
    Avatar* avatar = show("", 0, 1);
    avatar->showHardBadge();
    avatar->showHardBadge();  // replaces, never stacks

    std::vector<engine::Sprite*> badges;
    for (engine::Node* child : avatar->getChildren()) {
        // The badge is found by its place above the animation layer. The avatar has brain level 0
        // and thus no brain badge that could be picked up by mistake, and the cast relies on that.
        if (child->getLocalZOrder() > avatar->getAnimationLayer()->getLocalZOrder()) {
            badges.push_back(static_cast<engine::Sprite*>(child));
        }
    }
    ASSERT_EQ(badges.size(), 1u);
    engine::Sprite* badge = badges[0];
    EXPECT_FLOAT_EQ(badge->getPosition().y, avatar->getContentSize().height * 0.95f);
    auto* frames = engine::SpriteFrameCache::getInstance();
    harness().advance(0.75f);
    // After 0.75 s the second picture is due. The long wait that follows shows that the animation
    // comes to an end instead of looping, and that it rests on picture 4.
    EXPECT_EQ(badge->getSpriteFrame(), frames->getSpriteFrameByName("hard-anim2.png"));
    harness().advance(200);
    EXPECT_EQ(badge->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(badge->getSpriteFrame(), frames->getSpriteFrameByName("hard-anim4.png"));
}

// The picture a player sees: the frame, the photo cut round inside it, and the badge.
TEST_F(AvatarTest, RendersFrameRoundPhotoAndBadge) {
    // The lower half gets its own colour so that a photo drawn upside down would be noticed.
    const engine::Color4B lower(240, 140, 30, 255);
    writePicture("avatars/fb2024.jpg", 64, 64, kPhotoColour, lower);
    Avatar* avatar = show("fb2024", 1234, 1);
    ASSERT_FALSE(avatar->isWaitingForDownload());

    const int side = 280;  // room for the badge hanging below the frame
    const engine::Color4B backdrop(70, 80, 100, 255);
    auto* canvas = engine::RenderTexture::create(side, side);
    canvas->clear(backdrop);
    // Node positions count upwards from the bottom, pixel rows downwards from the top. The y of
    // 160 is therefore row 280 - 160 = 120, the same as cy below.
    avatar->setPosition(side / 2.0f, side / 2.0f + 20);
    canvas->renderNode(avatar);
    const std::string png = std::string(WG_TEST_BINARY_DIR) + "/avatar_with_photo_and_badge.png";
    ASSERT_TRUE(canvas->saveToFile(png));

    const engine::Texture2D* picture = canvas->getTexture();
    const int cx = side / 2, cy = side / 2 - 20;  // the avatar's centre, rows from the top
    EXPECT_EQ(picture->getPixel(cx, cy - 60), kPhotoColour) << "photo, upright";
    EXPECT_EQ(picture->getPixel(cx, cy + 60), lower) << "photo, upright";
    // The frame is 220 wide, so its edge is 110 from the centre and 106 falls on the ring. The
    // next point, 90 left and 90 up, is about 127 away: within the square of the frame but outside
    // its circle.
    EXPECT_EQ(picture->getPixel(cx - 106, cy), engine::Color4B::WHITE) << "frame ring";
    EXPECT_EQ(picture->getPixel(cx - 90, cy - 90), backdrop) << "outside the round frame";
    // The badge: yellow, centred at 7% of the frame's height, with black digits on it.
    const int badgeY = cy + 110 - static_cast<int>(220 * 0.07f);
    // The frame's bottom edge is row 230, and 7% of 220, cut to 15, puts the badge's centre on row
    // 215. The point 48 left of the centre lies beside the digits, on plain yellow.
    EXPECT_EQ(picture->getPixel(cx - 48, badgeY), engine::Color4B(0xfe, 0xdd, 0x24, 255));
    int dark = 0;
    for (int x = cx - 40; x < cx + 50; ++x) {
        const engine::Color4B p = picture->getPixel(x, badgeY);
        // Glyph edges blend with the yellow, so anything below 60 in all three channels counts as
        // black. The test asks for more than five such pixels along the row, not for exact shapes.
        if (p.r < 60 && p.g < 60 && p.b < 60) ++dark;
    }
    EXPECT_GT(dark, 5) << "the digits";
}

}  // namespace
