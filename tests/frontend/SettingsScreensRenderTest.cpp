// The settings and support dialogs and the two choosers drawn offscreen on a phone of screen
// type 1, each saved as <name>.png in the test's build folder for a look, and each checked for
// what a player must be able to reach: everything on a dialog, and each screen's buttons, lie on
// the screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/VLabel.h"
#include "engine/ui/ScrollView.h"
#include "frontend/ChooseAvatarScene.h"
#include "frontend/EmojiShopScene.h"
#include "frontend/FeedbackDialog.h"
#include "frontend/RateAppDialog.h"
#include "frontend/SettingsDialog.h"
#include "tests/frontend/SettingsFixture.h"

namespace {

using settingstest::kDesignHeight;

// Slack in design units at each screen edge, so that rounding in the layout does not fail a node
// lying right on the border.
constexpr float kEdge = 1;

class SettingsScreensRender : public settingstest::SettingsFixture {
protected:
    // A bounding box is given in the parent's space, so its corners are converted through the
    // parent, which the node must have. Two opposite corners are enough as long as no ancestor is
    // rotated or flipped. With the slack, x may run from -1 to 801 and y from -1 to 1417.
    void expectOnScreen(const engine::Node* node, const std::string& what) const {
        const engine::Rect box = node->getBoundingBox();
        const engine::Node* parent = node->getParent();
        const engine::Vec2 low = parent->convertToWorldSpace(box.origin);
        const engine::Vec2 high = parent->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
        EXPECT_GE(low.x, -kEdge) << what;
        EXPECT_GE(low.y, -kEdge) << what;
        EXPECT_LE(high.x, 800 + kEdge) << what;
        EXPECT_LE(high.y, kDesignHeight + kEdge) << what;
    }
    // Everything on the dialog, the invisible tap areas included.
    void expectDialogOnScreen(VDialog* dialog) const {
        // Covers the background's direct children; nodes nested deeper are not measured on their
        // own.
        for (const engine::Node* child : dialog->getBackground()->getChildren()) {
            expectOnScreen(child, "tag " + std::to_string(child->getTag()));
        }
    }
};

TEST_F(SettingsScreensRender, SettingsForALoggedInPlayerWithTheDropDownOpen) {
    setPlayer(settingstest::kSocialId);
    game_->getUserData()[keys::USER_REFERENCE_NUMBER] = "123456789";
    store()->setStringForKey(keys::LOGGED_IN_TEXT, "Facebook");
    store()->setBoolForKey(keys::CONSENT_DIALOG_SHOWN, true);
    SettingsDialog* dialog = openDialog<SettingsDialog>();
    // Has to come before the first saveShot, which draws a frame and then reads it back from the
    // backend created here.
    drawOffscreen();
    saveShot("settings_logged_in");
    expectDialogOnScreen(dialog);
    // The title is one line, scaled down to its width rather than broken inside the word.
    const auto* title = dynamic_cast<const VLabel*>(harness_.find([](const engine::Node* node) {
        const auto* label = dynamic_cast<const VLabel*>(node);
        return label && label->getString() == "Settings";
    }));
    ASSERT_NE(title, nullptr);
    EXPECT_LE(title->getBoundingBox().size.width, 400.01f);
    // Content height is taken before scaling, so it reveals the number of lines: at a font size of
    // 60 the limit is 90, which one line stays under and two lines would pass.
    EXPECT_LT(title->getContentSize().height, 1.5f * title->getFontSize());
    harness_.tap(dialog->getSelector());
    // Fatal, so that a tap that missed does not save a closed list under the drop-down's name.
    ASSERT_TRUE(dialog->isDropDownOpen());
    saveShot("settings_drop_down");
}

TEST_F(SettingsScreensRender, SettingsForAGuest) {
    setPlayer(settingstest::kGuestId);
    store()->setBoolForKey(keys::CONSENT_DIALOG_SHOWN, true);
    // Turns push off so that the guest picture includes an unchecked box.
    game_->setPushEnabled(false);
    SettingsDialog* dialog = openDialog<SettingsDialog>();
    drawOffscreen();
    saveShot("settings_guest");
    expectDialogOnScreen(dialog);
}

TEST_F(SettingsScreensRender, TheSupportDialogs) {
    // The dialogs are held as functions and not as pointers because opening one puts a new screen
    // in the running scene. Each is therefore opened, drawn and measured within its own pass.
    const std::pair<const char*, std::function<VDialog*()>> dialogs[] = {
        {"feedback", [this] { return openDialog<FeedbackDialog>(); }},
        {"rate_app", [this] { return openDialog<RateAppDialog>(); }},
    };
    drawOffscreen();
    for (const auto& [name, open] : dialogs) {
        SCOPED_TRACE(name);
        VDialog* dialog = open();
        saveShot(name);
        expectDialogOnScreen(dialog);
    }
}

TEST_F(SettingsScreensRender, TheAvatarChooser) {
    game_->setSelectedAvatar(4);
    // The chooser is a scene of its own, so it is run directly in place of a plain screen. The
    // fixture's screen_ stays null here, and helpers that use it, such as dialogOnTop, must not be
    // called.
    run(ChooseAvatarScene::createScene());
    auto* chooser = dynamic_cast<ChooseAvatarScene*>(runningLayer());
    ASSERT_NE(chooser, nullptr);
    drawOffscreen();
    saveShot("avatar_chooser");
    expectOnScreen(harness_.findByTag(ChooseAvatarScene::kCloseTag), "close");
    for (const int avatar : {1, 2}) expectOnScreen(chooser->getFrame(avatar), "first row");
    // The last row is measured after scrolling down and after the frame that saveShot draws, as
    // the first row was measured with the list at its top.
    chooser->getScrollView()->scrollToBottom();
    saveShot("avatar_chooser_end");
    for (const int avatar : {25, 26}) expectOnScreen(chooser->getFrame(avatar), "last row");
}

TEST_F(SettingsScreensRender, TheEmojiShop) {
    game_->setCurrentEmojiPack(1);
    run(EmojiShopScene::createScene());
    auto* shop = dynamic_cast<EmojiShopScene*>(runningLayer());
    ASSERT_NE(shop, nullptr);
    drawOffscreen();
    saveShot("emoji_shop");
    expectOnScreen(harness_.findByTag(EmojiShopScene::kCloseTag), "close");
    expectOnScreen(shop->getPreviewArea(), "preview");
    shop->getList()->scrollToBottom();
    saveShot("emoji_shop_end");
    // Rows are checked for width alone, in the row's own coordinates, so the limits match the
    // screen as long as a row starts at its left edge. The extra slack allows boxes from -5 to
    // 809.
    for (int pack = 0; pack < VGame::kEmojiPackCount; ++pack) {
        for (const engine::Node* node : shop->getRow(pack)->getChildren()) {
            const engine::Rect box = node->getBoundingBox();
            EXPECT_GE(box.getMinX(), -kEdge - 4) << "pack " << pack;
            EXPECT_LE(box.getMaxX(), 800 + kEdge + 8) << "pack " << pack;
        }
    }
}

}  // namespace
