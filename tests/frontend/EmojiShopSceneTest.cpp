#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "engine/ui/SkeletonNode.h"
#include "frontend/EmojiShopScene.h"
#include "frontend/HomeScene.h"
#include "multiplayer/MultiPlayerStageScene.h"
#include "tests/frontend/SettingsFixture.h"

namespace {

using settingstest::kClick;

class EmojiShop : public settingstest::SettingsFixture {
protected:
    EmojiShopScene* openShop() {
        run(EmojiShopScene::createScene());
        return dynamic_cast<EmojiShopScene*>(runningLayer());
    }
    // The icon of emoji 1 to 5 of a pack, in its row.
    engine::Node* icon(EmojiShopScene* shop, int pack, int emoji) const {
        return shop->getRow(pack)->getChildByTag(pack * EmojiShopScene::kCodeBase + emoji);
    }
    // Taps a node of a pack's row, with the list scrolled so that the row shows: the first two
    // packs show at the top of the list, the last two at its bottom.
    void tapInRow(EmojiShopScene* shop, int pack, engine::Node* node) {
        ASSERT_NE(node, nullptr);
        if (pack < 2) {
            shop->getList()->scrollToTop();
        } else {
            shop->getList()->scrollToBottom();
        }
        harness_.frame();
        harness_.tap(node);
    }
    void tapIcon(EmojiShopScene* shop, int pack, int emoji) {
        tapInRow(shop, pack, icon(shop, pack, emoji));
    }
    std::string played(int pack, int emoji) const {
        return "play " + game_->getEmojiSound(pack, emoji);
    }
    static std::string previewed(const EmojiShopScene* shop) {
        const engine::SkeletonNode* preview = shop->getPreview();
        return preview ? preview->getSkeletonFile() + " " + preview->getCurrentAnimation(0) : "";
    }
};

// What each emoji previews: its own skeleton, except in the bot pack, whose emojis share one
// skeleton and differ by animation.
struct PreviewCase {
    int pack;
    int emoji;
    const char* shows;
};

class Previews : public EmojiShop, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(Previews, ShowTheEmojisAnimationLooping) {
    const PreviewCase& c = GetParam();
    EmojiShopScene* shop = openShop();
    tapIcon(shop, c.pack, c.emoji);
    EXPECT_EQ(previewed(shop), c.shows);
    EXPECT_FLOAT_EQ(shop->getPreview()->getScale(), 0.9f);
    harness_.advance(3);
    EXPECT_EQ(previewed(shop), c.shows) << "it loops";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Previews,
    ::testing::Values(PreviewCase{0, 2, "emojis/default/2/skeleton.json animation"},
                      PreviewCase{1, 3, "emojis/cat/3/skeleton.json animation"},
                      PreviewCase{2, 5, "emojis/monkey/5/skeleton.json animation"},
                      PreviewCase{3, 1, "emojis/bot/1/skeleton.json angry"},
                      PreviewCase{3, 2, "emojis/bot/1/skeleton.json crying"},
                      PreviewCase{3, 3, "emojis/bot/1/skeleton.json laughing"},
                      PreviewCase{3, 4, "emojis/bot/1/skeleton.json shock"},
                      PreviewCase{3, 5, "emojis/bot/1/skeleton.json winking"}));

// The screen opens on emoji 1 of the current pack, with its sound; a stored pack that names none
// counts as the default pack.
TEST_F(EmojiShop, OpensWithTheFirstEmojiOfTheCurrentPack) {
    struct Case {
        int stored;
        int pack;
        const char* shows;
    };
    for (const Case c : {Case{0, 0, "emojis/default/1/skeleton.json animation"},
                         Case{2, 2, "emojis/monkey/1/skeleton.json animation"},
                         Case{3, 3, "emojis/bot/1/skeleton.json angry"},
                         Case{9, 0, "emojis/default/1/skeleton.json animation"}}) {
        SCOPED_TRACE(c.stored);
        game_->setCurrentEmojiPack(c.stored);
        sounds_.log.clear();
        EmojiShopScene* shop = openShop();
        EXPECT_EQ(previewed(shop), c.shows);
        EXPECT_EQ(sounds_.log, std::vector<std::string>{played(c.pack, 1)});
        EXPECT_NE(shop->getRow(c.pack)->getChildByName(EmojiShopScene::kTickName), nullptr);
    }
}

// While a preview's sound plays, further previews change the animation silently; once it has
// ended the next preview is heard.
TEST_F(EmojiShop, APreviewIsHeardOnlyAfterThePreviousSoundEnded) {
    EmojiShopScene* shop = openShop();
    const int first = shop->getPreviewSound();
    ASSERT_NE(first, VGame::kNoSound);
    sounds_.log.clear();

    tapIcon(shop, 1, 2);
    tapIcon(shop, 2, 4);
    EXPECT_EQ(previewed(shop), "emojis/monkey/4/skeleton.json animation");
    EXPECT_EQ(sounds_.log, (std::vector<std::string>{kClick, kClick}));
    EXPECT_EQ(shop->getPreviewSound(), first);

    sounds_.finish(first);
    EXPECT_EQ(shop->getPreviewSound(), VGame::kNoSound);
    sounds_.log.clear();
    tapIcon(shop, 3, 5);
    EXPECT_EQ(sounds_.log, (std::vector<std::string>{kClick, played(3, 5)}));
    EXPECT_NE(shop->getPreviewSound(), VGame::kNoSound);
    EXPECT_EQ(previewed(shop), "emojis/bot/1/skeleton.json winking");
}

TEST_F(EmojiShop, WithSoundOffEveryTapPreviewsAndNothingPlays) {
    game_->setSoundEnabled(false);
    EmojiShopScene* shop = openShop();
    for (const int emoji : {2, 3, 4}) {
        tapIcon(shop, 0, emoji);
        EXPECT_EQ(previewed(shop),
                  "emojis/default/" + std::to_string(emoji) + "/skeleton.json animation");
        EXPECT_EQ(shop->getPreviewSound(), VGame::kNoSound);
    }
    EXPECT_TRUE(sounds_.log.empty());
}

// Selecting a pack stores it and moves the tick, the highlight and the select button at once;
// the preview stays.
TEST_F(EmojiShop, SelectingAPackMovesTheTickAndKeepsThePreview) {
    game_->setCurrentEmojiPack(0);
    EmojiShopScene* shop = openShop();
    tapIcon(shop, 1, 3);
    const std::string preview = previewed(shop);
    engine::Node* select = shop->getRow(3)->getChildByName(EmojiShopScene::kSelectName);
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(shop->getRow(0)->getChildByName(EmojiShopScene::kSelectName), nullptr);
    sounds_.log.clear();
    tapInRow(shop, 3, select);

    EXPECT_EQ(game_->getCurrentEmojiPack(), 3);
    EXPECT_EQ(sounds_.log, std::vector<std::string>{kClick});
    EXPECT_EQ(previewed(shop), preview);
    for (int pack = 0; pack < VGame::kEmojiPackCount; ++pack) {
        SCOPED_TRACE(pack);
        engine::Node* row = shop->getRow(pack);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getChildByName(EmojiShopScene::kTickName) != nullptr, pack == 3);
        EXPECT_EQ(row->getChildByName(EmojiShopScene::kSelectName) != nullptr, pack != 3);
    }
    EXPECT_EQ(shop->getList()->getInnerContainer()->getChildren().size(),
              static_cast<std::size_t>(VGame::kEmojiPackCount))
        << "the old rows are gone";
    // The current row's icons sit closer together.
    EXPECT_EQ(icon(shop, 3, 1)->getPosition(), engine::Vec2(98, 115));
    EXPECT_EQ(icon(shop, 0, 1)->getPosition(), engine::Vec2(80, 110));
}

// The rows stack from the top of the list, one pack each, in pack order.
TEST_F(EmojiShop, TheRowsStackFromTheTopOfTheList) {
    EmojiShopScene* shop = openShop();
    const float height = shop->getList()->getInnerContainerSize().height;
    EXPECT_GE(height, 1340);
    for (int pack = 0; pack < VGame::kEmojiPackCount; ++pack) {
        EXPECT_EQ(shop->getRow(pack)->getPositionY(),
                  height - 20 - (pack + 1) * EmojiShopScene::kRowHeight);
    }
}

// A preview sound that ends after the screen has gone reaches nothing of it.
TEST_F(EmojiShop, APreviewSoundEndingAfterTheScreenIsGoneIsForgotten) {
    EmojiShopScene* shop = openShop();
    const int sound = shop->getPreviewSound();
    ASSERT_TRUE(sounds_.waits(sound));
    openScreen();
    harness_.advance(0.5f);
    EXPECT_FALSE(sounds_.waits(sound));
    sounds_.finish(sound);
}

TEST_F(EmojiShop, BackLeadsToTheLobby) {
    for (const bool key : {true, false}) {
        SCOPED_TRACE(key);
        openShop();
        sounds_.log.clear();
        if (key) {
            harness_.pressBack();
        } else {
            harness_.tap(harness_.findByTag(EmojiShopScene::kCloseTag));
        }
        EXPECT_EQ(sounds_.log.back(), kClick);
        harness_.advance(HomeScene::kFadeSeconds + 0.1f);
        EXPECT_NE(dynamic_cast<MultiPlayerStageScene*>(runningLayer()), nullptr);
    }
}

}  // namespace
