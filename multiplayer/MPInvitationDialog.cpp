/*
 * Asks the player to accept or decline a challenge from another player, and acts on the answer
 * once the dialog has hidden. The factory stores the challenge's details, then builds the title,
 * the challenger's avatar and the two answers on the background. A click records the pressed
 * button's tag and starts the hiding; the hidden callback reads that tag to either enter the
 * challenger's room or store the invitation and schedule the decline. The stored details therefore
 * have to last until that callback.
 */
#include "multiplayer/MPInvitationDialog.h"

#include "core/Avatar.h"
#include "core/GameKeys.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/NineSliceSprite.h"
#include "match/DialogParts.h"
#include "multiplayer/MultiPlayerMatchingScene.h"
#include "multiplayer/MultiplayerEngine.h"

namespace {

const engine::Vec2 kClosePosition(730, 1000);
const engine::Vec2 kTitlePosition(410, 864);
constexpr float kTitleSize = 90;
constexpr float kTitleWidth = 650;
const engine::Vec2 kAvatarPosition(410, 594);
constexpr float kAvatarScale = 1.1f;
const engine::Vec2 kQuestionPosition(410, 378);
constexpr float kQuestionSize = 56;
constexpr const char* kButtonPicture = "dialog-button_white.png";
const engine::Size kButtonSize(340, 80);
constexpr float kButtonTextSize = 36;
const engine::Vec2 kAcceptPosition(410, 259.2f);
const engine::Color3B kAcceptTint(126, 190, 34);
// Both buttons are 80 high and their positions are 259.2 - 151.2 = 108 apart, which leaves a gap
// of 28 between them.
const engine::Vec2 kDeclinePosition(410, 151.2f);
const engine::Color3B kDeclineTint(164, 167, 191);
constexpr float kFadeSeconds = 0.25f;

// The answers' labels are in the regular weight, unlike the in-match dialogs' buttons.
void addAnswer(engine::Node* background, ButtonList& buttons, const std::string& text, int tag,
               const engine::Vec2& position, const engine::Color3B& tint) {
    engine::NineSliceSprite* button =
        engine::NineSliceSprite::createWithSpriteFrameName(kButtonPicture);
    button->setPreferredSize(kButtonSize);
    button->setPosition(position);
    button->setColor(tint);
    // The tag is all that onClick keeps of the pressed button, so each answer needs its own.
    button->setTag(tag);
    background->addChild(button);
    buttons.pushBack(button);
    VLabel* label = VLabel::create(text, kButtonTextSize, false);
    // Relative to the button, not the dialog: half of 340 by 80 gives (170, 40).
    label->setPosition(kButtonSize.width / 2, kButtonSize.height / 2);
    button->addChild(label);
}

}  // namespace

MPInvitationDialog* MPInvitationDialog::createDialog(engine::LayerColor* overlay,
                                                     const std::string& roomId,
                                                     const std::string& opponentId,
                                                     const std::string& opponentName, int xp,
                                                     int icon) {
    auto* dialog = new MPInvitationDialog();
    // The fields are set before build runs, because build already reads the opponent's id, xp and
    // icon for the avatar.
    dialog->roomId_ = roomId;
    dialog->opponentId_ = opponentId;
    dialog->opponentName_ = opponentName;
    dialog->xp_ = xp;
    dialog->icon_ = icon;
    return builtOrNull(dialog, dialog->build(overlay));
}

bool MPInvitationDialog::build(engine::LayerColor* overlay) {
    if (!initWithOverlay(overlay)) return false;
    dialogparts::addCloseButton(background_, buttons_, kClosePosition);
    VLabel* title = dialogparts::addText(background_, kTitle, kTitleSize, true, kTitlePosition);
    title->setMaxLineWidth(kTitleWidth);
    Avatar* avatar = Avatar::create(opponentId_, xp_, icon_);
    avatar->setDarkBackground();
    avatar->setScale(kAvatarScale);
    avatar->setPosition(kAvatarPosition);
    background_->addChild(avatar);
    dialogparts::addText(background_, kQuestion, kQuestionSize, true, kQuestionPosition);
    addAnswer(background_, buttons_, "Accept", kAcceptTag, kAcceptPosition, kAcceptTint);
    addAnswer(background_, buttons_, "Decline", kDeclineTag, kDeclinePosition, kDeclineTint);
    return true;
}

void MPInvitationDialog::onClick(engine::Node* node) {
    // Kept in a field because the answer is acted on only in onDialogDidHide, after this call has
    // returned.
    closedBy_ = node->getTag();
    // A search under the dialog would go on while it hides, and one request falling due then
    // would open a new search that the way into the challenger's room closes, with the closed
    // event, in front of the next screen.
    if (closedBy_ == kAcceptTag && overlay_) {
        // The cast gives null when the dialog lies over some other scene, and then there is no
        // search to stop.
        if (auto* matching = dynamic_cast<MultiPlayerMatchingScene*>(overlay_->getParent())) {
            matching->stopSearching();
        }
    }
    hide();
}

// Only the Accept tag leads into the room; any other tag recorded in closedBy_ is handled as a
// decline.
void MPInvitationDialog::onDialogDidHide() {
    if (closedBy_ == kAcceptTag) {
        // A search still holding a connection must not report its end to the screen being left.
        MultiplayerEngine::getInstance()->close(false);
        engine::Director::getInstance()->replaceScene(
            MultiPlayerMatchingScene::createSceneForAcceptChallenge(roomId_, opponentId_,
                                                                    opponentName_, xp_),
            kFadeSeconds);
        // Returning here keeps an accepted invitation from also being stored and declined below.
        return;
    }
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(keys::PENDING_INVITATION_TIME,
                            static_cast<int>(VGame::getCurrentTimeInSec()));
    store->setStringForKey(keys::PENDING_INVITATION_ROOM_ID, roomId_);
    store->setStringForKey(keys::PENDING_INVITATION_OPPONENT_ID, opponentId_);
    // Requested after all three values are set, so that the time, room and opponent are written
    // out together.
    game_->scheduleUserDefaultFlush();
    game_->scheduleDeclineMatch(true);
}
