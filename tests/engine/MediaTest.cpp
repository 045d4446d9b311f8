/*
 * Checks text layout, placeholder pictures, sprite sheets and asynchronous texture loading with
 * real fonts and with picture files written on the spot. Text is judged by comparing measured
 * sizes and letter boxes, and pictures by reading single pixels back from their textures. The
 * caches, the media catalogue and the main-thread queue are shared singletons. TearDown() resets
 * the texture and frame caches, while a test that changes the catalogue has to restore it itself.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <set>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/MediaCatalog.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TextureCache.h"

namespace {

using namespace engine;

const char* const kRegular = "fonts/MuseoSansRounded-900.ttf";
const char* const kBold = "fonts/MuseoSansRounded-1000.ttf";

class MediaTest : public ::testing::Test {
protected:
    // The pool is emptied first, so that labels and other pooled objects are released while the
    // caches and the director still exist.
    void TearDown() override {
        // Nothing here ticks a frame, so the objects made by create() wait in the pool.
        AutoreleasePool::getInstance().drain();
        TextureCache::destroyInstance();
        SpriteFrameCache::destroyInstance();
        Director::destroyInstance();
    }
};

// Sizes are compared with each other instead of with exact pixel counts, which would tie the test
// to one rendering of the font.
TEST_F(MediaTest, WiderTextMeasuresWiderWithTheRealFont) {
    Label* shorter = Label::createWithTTF("word", kRegular, 40);
    Label* longer = Label::createWithTTF("words", kRegular, 40);
    EXPECT_GT(longer->getContentSize().width, shorter->getContentSize().width);
    EXPECT_GT(Label::createWithTTF("WWW", kRegular, 40)->getContentSize().width,
              Label::createWithTTF("iii", kRegular, 40)->getContentSize().width);
    // Two different files must not end up as the same font, as they would if both fell back to a
    // common one.
    EXPECT_NE(FontCache::getInstance().resolve(kRegular), FontCache::getInstance().resolve(kBold));
    EXPECT_GT(shorter->getContentSize().height, 30);
    // Doubling the size should about double the width. The factor 1.8 leaves room for rounding.
    EXPECT_GT(Label::createWithTTF("word", kRegular, 80)->getContentSize().width,
              1.8f * shorter->getContentSize().width);
}

TEST_F(MediaTest, WrappingBreaksAtSpacesWithinTheMaximumWidth) {
    const std::string text = "the quick brown fox jumps over the lazy dog";
    Label* label = Label::createWithTTF(text, kRegular, 36);
    const float oneLine = label->getContentSize().width;
    // Half the natural width cannot hold the text on one line, so at least two are needed.
    label->setMaxLineWidth(oneLine / 2);
    EXPECT_GE(label->getLineCount(), 2);
    EXPECT_LE(label->getContentSize().width, oneLine / 2);
    // Every line starts with a word, not with the space it was broken at.
    for (int i = 1; i < label->getStringLength(); ++i) {
        const Rect box = label->getLetterRect(i);
        // An x of 0 marks the first letter of a line. Letter 0 is skipped by the loop, as it
        // starts the text and not a wrapped line.
        if (box.origin.x == 0) {
            EXPECT_NE(text[i], ' ') << "line starting at letter " << i;
        }
    }
    // A word wider than the line still breaks, between letters.
    Label* word = Label::createWithTTF("abcdefghijklmnop", kRegular, 36);
    // The argument is measured before the limit applies, so it is a third of the unwrapped width
    // and needs three lines or more.
    word->setMaxLineWidth(word->getContentSize().width / 3);
    EXPECT_GE(word->getLineCount(), 3);
}

TEST_F(MediaTest, LetterBoxesLieInsideTheLabelInReadingOrder) {
    struct Case {
        const char* text;
        TextHAlignment align;
        float spacing;
    };
    // Each alignment is paired with a different line spacing: none, negative to pull lines
    // together, and positive to push them apart. The boxes must stay inside the label in all
    // three.
    const Case cases[] = {{"Hello world\nsecond line", TextHAlignment::LEFT, 0},
                          {"Centred\nlines of text", TextHAlignment::CENTER, -8},
                          {"Right\naligned", TextHAlignment::RIGHT, 12}};
    for (const Case& c : cases) {
        Label* label = Label::createWithTTF(c.text, kRegular, 40);
        label->setAlignment(c.align);
        label->setLineSpacing(c.spacing);
        const Rect bounds(Vec2::ZERO, label->getContentSize());
        // Letters are counted with spaces and line breaks included. The texts are plain ASCII, so
        // the byte count is the letter count and i indexes both.
        ASSERT_EQ(label->getStringLength(), static_cast<int>(std::string(c.text).size()));
        for (int i = 0; i < label->getStringLength(); ++i) {
            const Rect box = label->getLetterRect(i);
            EXPECT_GE(box.getMinX(), -0.01f) << c.text << " letter " << i;
            EXPECT_LE(box.getMaxX(), bounds.getMaxX() + 0.01f) << c.text << " letter " << i;
            EXPECT_GE(box.getMinY(), -0.01f) << c.text << " letter " << i;
            EXPECT_LE(box.getMaxY(), bounds.getMaxY() + 0.01f) << c.text << " letter " << i;
            // Pairs that touch a line break are left out, because x starts over on the new line.
            if (i > 0 && c.text[i - 1] != '\n' && c.text[i] != '\n') {
                EXPECT_GT(box.getMinX(), label->getLetterRect(i - 1).getMinX()) << c.text << i;
            }
        }
    }
    Label* spaced = Label::createWithTTF("ab", kRegular, 40);
    const float plain = spaced->getLetterRect(1).getMinX();
    spaced->setAdditionalKerning(-5);
    // One gap lies before the second letter, so it moves by exactly the kerning.
    EXPECT_FLOAT_EQ(spaced->getLetterRect(1).getMinX(), plain - 5);
}

// Colours belong to letter positions: position 1 stays red when the text grows, and the new
// position 2 starts out white.
TEST_F(MediaTest, LetterColoursSurviveATextChangeAndTintTheirPixels) {
    Label* label = Label::createWithTTF("AB", kBold, 60);
    label->setLetterColor(1, Color3B::RED);
    label->setString("ABC");
    EXPECT_EQ(label->getLetterColor(1), Color3B::RED);
    EXPECT_EQ(label->getLetterColor(2), Color3B::WHITE);
    Texture2D* texture = label->getTexture();
    const Rect b = label->getLetterRect(1);
    int red = 0;
    for (int x = static_cast<int>(b.getMinX()); x < static_cast<int>(b.getMaxX()); ++x)
        for (int y = 0; y < texture->getPixelsHigh(); ++y) {
            const Color4B p = texture->getPixel(x, y);
            // Faint pixels at the glyph edges are skipped, and the test on green tells red from
            // the white of the other letters.
            if (p.a > 200 && p.r == 255 && p.g == 0) ++red;
        }
    EXPECT_GT(red, 20);
}

TEST_F(MediaTest, MissingPicturesGetTheirCatalogueSizeOrTheDefault) {
    MediaCatalog::getInstance().loadJson(R"({
      "default": {"size": [64, 32], "shape": "rect", "color": "#ff00ffff"},
      "pictures": {"badge.png": {"size": [120, 40], "shape": "circle", "color": "#00ff00ff"}},
      "frames": {"star.png": {"size": [30, 30], "shape": "rect", "color": "#0000ffff", "sheet": "pack.plist"}},
      "sheets": {"pack.plist": {"texture": "pack.png"}}})");
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* badge = cache->addImage("badge.png");
    EXPECT_TRUE(badge->isPlaceholder());
    EXPECT_EQ(badge->getContentSize(), Size(120, 40));
    // The middle of the 120 by 40 picture, well inside the circle.
    EXPECT_EQ(badge->getPixel(60, 20), Color4B(0, 255, 0, 255));
    EXPECT_EQ(badge->getPixel(0, 0).a, 0);  // outside the circle
    EXPECT_EQ(cache->addImage("nothing.png")->getContentSize(), Size(64, 32));
    // A second request returns the same object, so placeholders are cached like loaded pictures.
    EXPECT_EQ(cache->addImage("badge.png"), badge);
    SpriteFrame* star = SpriteFrameCache::getInstance()->getSpriteFrameByName("star.png");
    EXPECT_EQ(star->getOriginalSize(), Size(30, 30));
    // The catalogue is not reset by TearDown(), so the project's own is loaded again for later
    // tests.
    MediaCatalog::getInstance().loadFile(WG_ASSET_SOURCE_DIR "/media.json");
}

TEST_F(MediaTest, SheetFramesComeFromThePropertyList) {
    enginetest::TempFolder dir;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    // The left half stays red and the right half turns blue, so a pixel's colour tells which frame
    // it came from.
    const SDL_Rect rightHalf{32, 0, 32, 32};
    SDL_FillRect(s, &rightHalf, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    ASSERT_EQ(IMG_SavePNG(s, (dir / "sheet.png").c_str()), 0);
    SDL_FreeSurface(s);
    // right.png leaves out the rotated key, which must be accepted. outside.png spans x 48 to 80
    // in a texture only 64 wide.
    const std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
<key>left.png</key><dict><key>frame</key><string>{{0,0},{32,32}}</string><key>rotated</key><false/></dict>
<key>right.png</key><dict><key>frame</key><string>{{32,0},{32,32}}</string></dict>
<key>outside.png</key><dict><key>frame</key><string>{{48,0},{32,32}}</string></dict>
</dict><key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict></dict></plist>)";
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(plist, dir / "sheet.plist"));
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(dir / "sheet.plist");
    ASSERT_TRUE(frames->hasSpriteFrame("right.png"));
    EXPECT_FALSE(frames->hasSpriteFrame("outside.png"));  // reaches past the texture
    SpriteFrame* right = frames->getSpriteFrameByName("right.png");
    EXPECT_FALSE(right->getTexture()->isPlaceholder());
    // The middle of the right frame is pixel (48, 16), or (0.75, 0.5) as a fraction of the
    // texture. Multiplying by 64 and 32 gives the pixel back.
    const Vec2 uv = right->texCoordAt(0.5f, 0.5f);
    EXPECT_EQ(
        right->getTexture()->getPixel(static_cast<int>(uv.x * 64), static_cast<int>(uv.y * 32)),
        Color4B(0, 0, 255, 255));
}

TEST_F(MediaTest, AsyncLoadsCallBackOncePerRequestOnTheMainThread) {
    enginetest::TempFolder dir;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 1, 2, 3, 255));
    constexpr int kRequests = 150;
    constexpr int kNames = 140;  // the last ten requests ask for names again
    std::vector<std::string> names;
    int missing = 0;
    for (int i = 0; i < kRequests; ++i) {
        // Requests 140 to 149 wrap round to names 0 to 9.
        const int n = i % kNames;
        const std::string name = dir / ("picture" + std::to_string(n) + ".png");
        const bool hasFile = n % 3 != 0;
        if (hasFile && i < kNames) {
            ASSERT_EQ(IMG_SavePNG(s, name.c_str()), 0);
        }
        // Counted per request, not per name: 47 of the 140 names have no file, and names 0, 3, 6
        // and 9 are asked for twice, so 51 placeholders are expected.
        if (!hasFile) ++missing;
        names.push_back(name);
    }
    SDL_FreeSurface(s);
    const std::thread::id mainThread = std::this_thread::get_id();
    int callbacks = 0, offMain = 0, placeholders = 0;
    std::set<int> seen;
    for (int i = 0; i < kRequests; ++i)
        TextureCache::getInstance()->addImageAsync(names[i], [&, i](Texture2D* texture) {
            ++callbacks;
            seen.insert(i);
            if (std::this_thread::get_id() != mainThread) ++offMain;
            if (!texture || texture->isPlaceholder()) ++placeholders;
        });
    // The callbacks run inside these drains, on this thread. The limit on rounds turns a lost
    // callback into a failed check instead of a hang.
    for (int frame = 0; TextureCache::getInstance()->getPendingCount() > 0 && frame < 100000;
         ++frame) {
        MainThreadQueue::getInstance().drain();
        std::this_thread::yield();
    }
    // Runs anything still queued after the pending count has reached zero.
    MainThreadQueue::getInstance().drain();
    EXPECT_EQ(callbacks, kRequests);
    // 150 calls with 150 different numbers means that each request was answered exactly once.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kRequests));
    EXPECT_EQ(offMain, 0);
    EXPECT_EQ(placeholders, missing);
}

}  // namespace
