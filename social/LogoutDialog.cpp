/*
 * Shows the log-out question as one picture with tap areas over it, and on confirmation clears the
 * account from the user data and the stored defaults. Whichever area is tapped, the dialog hides.
 */
#include "social/LogoutDialog.h"

#include "core/GameKeys.h"
#include "core/VGame.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"

namespace {

const engine::Size kSize(790, 1150);
// The picture draws the question and its buttons; invisible areas over it take the taps.
constexpr const char* kPicture = "log_out_conf.png";
struct Area {
    engine::Size size;
    engine::Vec2 centre;
    int tag;
};
// The corner cross and the lower button share the cancel tag. The log-out area spans y 194.45 to
// 318.45 and the cancel area below it 64.5 to 188.5, leaving about 6 units between them. The
// positions follow the picture, so a redrawn picture needs new numbers here.
const Area kAreas[] = {{{120, 120}, {700, 1070}, LogoutDialog::kCancelTag},
                       {{380, 124}, {395, 256.45f}, LogoutDialog::kLogOutTag},
                       {{380, 124}, {395, 126.5f}, LogoutDialog::kCancelTag}};

}  // namespace

LogoutDialog* LogoutDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new LogoutDialog();
    return builtOrNull(dialog, dialog->build(overlay));
}

bool LogoutDialog::build(engine::LayerColor* overlay) {
    if (!initWithOverlay(overlay)) return false;
    background_->setPreferredSize(kSize);
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(kPicture);
    picture->setPosition(kSize.width / 2, kSize.height / 2);
    background_->addChild(picture);
    for (const Area& area : kAreas) {
        engine::Node* target = engine::Node::create();
        target->setContentSize(area.size);
        target->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        target->setPosition(area.centre);
        target->setTag(area.tag);
        background_->addChild(target);
        buttons_.pushBack(target);
    }
    return true;
}

void LogoutDialog::onClick(engine::Node* node) {
    if (node->getTag() == kLogOutTag) {
        // A reference into the live user data, so the changes below are what saveUserData() then
        // stores.
        engine::ValueMap& user = game_->getUserData();
        user[keys::USER_ID] = engine::Value("");
        user.erase(keys::USER_REFERENCE_NUMBER);
        engine::UserDefault::getInstance()->setStringForKey(keys::LOGGED_IN_TEXT, "");
        game_->saveUserData(false);
        game_->scheduleUserDefaultFlush();
    }
    // Outside the condition on purpose: cancelling and logging out both close the dialog.
    hide();
}
