/*
 * Builds a dialog out of a close button and one scaled picture on the background that the base
 * class sets up, and hides it when the close button is tapped.
 */
#include "progression/LevelLockedDialog.h"

#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureCache.h"
#include "match/DialogParts.h"

namespace {

const engine::Vec2 kClosePosition(730, 1000);
const engine::Vec2 kPicturePosition(410, 540);
constexpr float kPictureScale = 1.05f;

}  // namespace

LevelLockedDialog* LevelLockedDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new LevelLockedDialog();
    return builtOrNull(dialog, dialog->build(overlay));
}

// The overlay step comes first because background_ is used right after it. If it fails, nothing is
// added and createDialog passes the false on to builtOrNull.
bool LevelLockedDialog::build(engine::LayerColor* overlay) {
    if (!initWithOverlay(overlay)) return false;
    dialogparts::addCloseButton(background_, buttons_, kClosePosition);
    // The splash screen has loaded the picture into the texture cache.
    engine::Sprite* picture =
        engine::Sprite::createWithTexture(engine::TextureCache::getInstance()->addImage(kPicture));
    picture->setScale(kPictureScale);
    picture->setPosition(kPicturePosition);
    background_->addChild(picture);
    return true;
}

void LevelLockedDialog::onClick(engine::Node* node) {
    if (node->getTag() == dialogparts::kCloseTag) hide();
}
