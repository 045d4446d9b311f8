#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/RenderTexture.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Texture2D.h"
#include "frontend/ChooseAvatarScene.h"
#include "frontend/HomeScene.h"
#include "multiplayer/MultiPlayerStageScene.h"
#include "social/SocialHelper.h"
#include "tests/frontend/SettingsFixture.h"

namespace {

using settingstest::kClick;
using settingstest::kSocialId;

class AvatarChooser : public settingstest::SettingsFixture {
protected:
    ChooseAvatarScene* openChooser() {
        run(ChooseAvatarScene::createScene());
        return dynamic_cast<ChooseAvatarScene*>(runningLayer());
    }
    // The avatars whose frames show, by number.
    static std::vector<int> shownFrames(const ChooseAvatarScene* chooser) {
        std::vector<int> shown;
        for (int i = 1; i <= ChooseAvatarScene::kAvatarCount; ++i) {
            if (chooser->getFrame(i)->getOpacity() == ChooseAvatarScene::kShownFrameOpacity)
                shown.push_back(i);
        }
        return shown;
    }
    // A picture file in the writable folder that the picture loader reads.
    void writePhoto(const std::string& file) {
        auto* picture = engine::RenderTexture::create(64, 64);
        picture->clear(engine::Color4B(200, 30, 30, 255));
        const std::string path = harness_.writablePath() + file;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(picture->saveToFile(path)) << path;
    }
};

// On entry only the stored avatar is framed; a stored number that names no avatar frames
// avatar 1 and is left for the player's next pick.
TEST_F(AvatarChooser, OnlyTheStoredAvatarIsFramedOnEntry) {
    struct Case {
        int stored;
        int framed;
    };
    for (const Case c :
         {Case{1, 1}, Case{5, 5}, Case{26, 26}, Case{0, 1}, Case{27, 1}, Case{-4, 1}}) {
        SCOPED_TRACE(c.stored);
        game_->setSelectedAvatar(c.stored);
        ChooseAvatarScene* chooser = openChooser();
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(shownFrames(chooser), std::vector<int>{c.framed});
        EXPECT_EQ(chooser->getSelectedFrame(), chooser->getFrame(c.framed));
        EXPECT_EQ(game_->getSelectedAvatar(), c.stored) << "nothing is written on entry";
    }
}

// The grid: two columns, rows 280 apart from the top of the scrolled area down.
TEST_F(AvatarChooser, TheGridHasTwoColumnsFromTheTopOfItsScrolledArea) {
    struct Case {
        int avatar;
        float x, y;
    };
    ChooseAvatarScene* chooser = openChooser();
    EXPECT_EQ(chooser->getScrollView()->getInnerContainerSize().height, 3740);
    for (const Case c : {Case{1, 200, 3560}, Case{2, 500, 3560}, Case{5, 200, 3000},
                         Case{6, 500, 3000}, Case{25, 200, 200}, Case{26, 500, 200}}) {
        SCOPED_TRACE(c.avatar);
        EXPECT_EQ(chooser->getFrame(c.avatar)->getPosition(), engine::Vec2(c.x, c.y));
        EXPECT_EQ(chooser->getPicture(c.avatar)->getPosition(), engine::Vec2(c.x, c.y));
        EXPECT_FLOAT_EQ(chooser->getPicture(c.avatar)->getScale(), 1.1f);
    }
}

// A pick is stored and saved with its cloud copy at once, moves the frame, and is what the next
// visit shows.
TEST_F(AvatarChooser, APickIsKeptAndSavedWithItsCloudCopy) {
    struct Case {
        int stored;
        int picked;
    };
    for (const Case c : {Case{1, 2}, Case{3, 3}, Case{30, 4}}) {
        SCOPED_TRACE(c.picked);
        game_->setSelectedAvatar(c.stored);
        ChooseAvatarScene* chooser = openChooser();
        const int cloudSaves = SocialHelper::getInstance()->getCloudSaveRequests();
        sounds_.log.clear();
        harness_.tap(chooser->getFrame(c.picked));

        EXPECT_EQ(shownFrames(chooser), std::vector<int>{c.picked});
        EXPECT_EQ(chooser->getSelectedFrame(), chooser->getFrame(c.picked));
        EXPECT_EQ(game_->getSelectedAvatar(), c.picked);
        EXPECT_EQ(sounds_.log, std::vector<std::string>{kClick});
        harness_.advance(VGame::kSaveDelay + 0.1f);
        EXPECT_EQ(SocialHelper::getInstance()->getCloudSaveRequests(), cloudSaves + 1);

        ChooseAvatarScene* again = openChooser();
        EXPECT_EQ(shownFrames(again), std::vector<int>{c.picked});
    }
}

// Avatars below the visible part of the list take no taps until the list is scrolled to them.
TEST_F(AvatarChooser, TheLastAvatarsAreReachedByScrolling) {
    game_->setSelectedAvatar(1);
    ChooseAvatarScene* chooser = openChooser();
    harness_.tap(chooser->getFrame(26));
    EXPECT_EQ(game_->getSelectedAvatar(), 1) << "out of view";

    chooser->getScrollView()->scrollToBottom();
    harness_.frame();
    for (const int avatar : {25, 26}) {
        harness_.tap(chooser->getFrame(avatar));
        EXPECT_EQ(game_->getSelectedAvatar(), avatar);
    }
    EXPECT_EQ(shownFrames(chooser), std::vector<int>{26});
}

// The player's downloaded picture stands for avatar 1, for a player id that is a plain file name.
TEST_F(AvatarChooser, TheOwnPictureTakesThePlaceOfTheFirstAvatar) {
    struct Case {
        const char* what;
        const char* id;
        const char* file;  // written to the writable folder; nullptr for none
        bool own;
    };
    const Case cases[] = {
        {"guest without a picture", "gdevice-1", nullptr, false},
        {"logged in, not downloaded", kSocialId, nullptr, false},
        {"logged in, downloaded", kSocialId, "avatars/fb1234.jpg", true},
        {"an id that climbs out of the folder", "../fb1234", "fb1234.jpg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setPlayer(c.id);
        if (c.file) writePhoto(c.file);
        ChooseAvatarScene* chooser = openChooser();
        EXPECT_EQ(chooser->showsOwnPicture(), c.own);
        const std::string texture = chooser->getPicture(1)->getTexture()->getName();
        EXPECT_EQ(texture.find("avatars/icon1.png") != std::string::npos, !c.own) << texture;
        EXPECT_NE(chooser->getPicture(2)->getTexture()->getName().find("avatars/icon2.png"),
                  std::string::npos);
    }
}

TEST_F(AvatarChooser, BackLeadsToTheLobby) {
    for (const bool key : {true, false}) {
        SCOPED_TRACE(key);
        openChooser();
        sounds_.log.clear();
        if (key) {
            harness_.pressBack();
        } else {
            harness_.tap(harness_.findByTag(ChooseAvatarScene::kCloseTag));
        }
        EXPECT_EQ(sounds_.log, std::vector<std::string>{kClick});
        harness_.advance(HomeScene::kFadeSeconds + 0.1f);
        EXPECT_NE(dynamic_cast<MultiPlayerStageScene*>(runningLayer()), nullptr);
    }
}

}  // namespace
