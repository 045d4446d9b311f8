/*
 * Builds the data settings dialog and turns its three buttons into a request to the host, a change
 * to the consent page or a return to the settings dialog. Opening the dialog and tapping either of
 * the two data buttons are reported through PrivacyScene::report. The way back is scheduled on the
 * overlay, because it destroys this dialog and puts another in its place.
 */
#include "social/DataSettingsDialog.h"

#include "bridge/PlatformBridge.h"
#include "core/VGame.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/NineSliceSprite.h"
#include "frontend/SettingsDialog.h"
#include "social/PrivacyScene.h"

namespace {

const engine::Size kSize(820, 880);
const engine::Vec2 kClosePosition(720, 790);
constexpr const char* kTitle = "Data Settings";
constexpr const char* kFont = "fonts/Roboto-Bold.ttf";
constexpr float kTitleSize = 76;
const engine::Vec2 kTitlePosition(410, 704);
const engine::Vec2 kMyDataPosition(410, 440);
const engine::Vec2 kChangeConsentPosition(410, 255.2f);
constexpr const char* kClickSound = "sounds/GSpar_Click.mp3";
constexpr const char* kBackKey = "DataSettingsDialog.back";

}  // namespace

DataSettingsDialog* DataSettingsDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new DataSettingsDialog();
    return builtOrNull(dialog, dialog->build(overlay));
}

bool DataSettingsDialog::build(engine::LayerColor* overlay) {
    if (!initWithOverlay(overlay)) return false;
    background_->setPreferredSize(kSize);
    addButton(kClosePicture, kClosePosition, kCloseTag);
    engine::Label* title = engine::Label::createWithTTF(kTitle, kFont, kTitleSize);
    title->setTextColor(engine::Color4B(0, 0, 0, 255));
    title->setPosition(kTitlePosition);
    background_->addChild(title);
    addButton("my_data.png", kMyDataPosition, kMyDataTag);
    addButton("change_consent.png", kChangeConsentPosition, kChangeConsentTag);
    // Reported last, so a dialog whose overlay set-up failed is not counted as opened.
    PrivacyScene::report("dataSettingsWindowOpened");
    return true;
}

void DataSettingsDialog::onClick(engine::Node* node) {
    switch (node->getTag()) {
        case kMyDataTag:
            game_->playSound(kClickSound);
            PrivacyScene::report("myDataClicked");
            // The request goes to the host and the dialog stays open.
            PCRequestData();
            break;
        case kChangeConsentTag:
            game_->playSound(kClickSound);
            PrivacyScene::report("changeConsentClicked");
            // The argument true skips the terms page and opens the advertising consent directly.
            engine::Director::getInstance()->replaceScene(PrivacyScene::createScene(true));
            break;
        case kCloseTag: {
            // The overlay is emptied on the next frame, once this dialog's own touch is over, so
            // nothing touches the dialog after it is gone.
            engine::LayerColor* overlay = overlay_;
            // The timer belongs to the overlay because one on the dialog would go with it. The
            // lambda captures the local pointer: using the member overlay_ would capture this,
            // which is gone once the children are removed.
            overlay->scheduleOnce(
                [overlay](float) {
                    // The old dialog must go and the overlay turn clear before the new dialog is
                    // built on it; in the other order the new dialog would be removed too. If the
                    // settings dialog cannot be built, the overlay simply stays empty.
                    overlay->removeAllChildrenWithCleanup(true);
                    overlay->setOpacity(0);
                    if (auto* settings = SettingsDialog::createDialog(overlay)) settings->show();
                },
                0, kBackKey);
            break;
        }
        default:
            break;
    }
}
