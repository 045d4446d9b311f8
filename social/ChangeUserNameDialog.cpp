/*
 * Builds the rename dialog and carries a typed name into the stored user data. A tap on the input
 * picture opens the keyboard, the field then asks onTextFieldInsertText whether to take an
 * insertion, and both the line break there and the submit button end in submit(). That method
 * either shows a notice and leaves the dialog open, or hides it. The field and the notice picture
 * are created once in build() and reused for as long as the dialog lives.
 */
#include "social/ChangeUserNameDialog.h"

#include <algorithm>

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/input/TextField.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"

namespace {

const engine::Size kSize(820, 700);
constexpr float kHeightShare = 0.7f;
const engine::Vec2 kClosePosition(750, 630);
constexpr const char* kTitle = "Change\nUsername";
constexpr float kTitleSize = 70;
constexpr float kTitleLineSpacing = -16;
const engine::Vec2 kTitlePosition(410, 540);
const engine::Vec2 kNoticePosition(410, 410);
constexpr const char* kInputPicture = "name_input_grey.png";
const engine::Vec2 kInputPosition(410, 300);
constexpr float kFieldTextSize = 44;
constexpr const char* kSubmitPicture = "name_input_submit.png";
const engine::Vec2 kSubmitPosition(560, 150);
const engine::Color3B kBlack(0, 0, 0);
const engine::Color4B kFieldText(0, 0, 0, 255);
const engine::Color4B kPlaceholder(120, 120, 120, 255);
constexpr const char* kClickSound = "sounds/GSpar_Click.mp3";
constexpr const char* kReport = "Name Changed";

// Written as plain ASCII ranges so the answer does not depend on the locale: the bytes of an
// accented or other non-ASCII letter in UTF-8 lie outside all three ranges and are refused.
bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

ChangeUserNameDialog* ChangeUserNameDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new ChangeUserNameDialog();
    return builtOrNull(dialog, dialog->build(overlay));
}

bool ChangeUserNameDialog::build(engine::LayerColor* overlay) {
    if (!initWithOverlay(overlay)) return false;
    background_->setPreferredSize(kSize);
    // Above the middle, so the soft keyboard leaves the field in view.
    background_->setPositionY(overlay->getContentSize().height * kHeightShare);
    addButton(kClosePicture, kClosePosition, kCloseTag);
    VLabel* title = VLabel::create(kTitle, kTitleSize, true);
    title->setColor(kBlack);
    title->setLineSpacing(kTitleLineSpacing);
    title->setAlignment(engine::TextHAlignment::CENTER);
    title->setPosition(kTitlePosition);
    background_->addChild(title);

    // Starts with one of the two notice pictures but hidden; showNotice() swaps the frame and
    // reveals it.
    noticePicture_ = engine::Sprite::createWithSpriteFrameName(kBadNotice);
    noticePicture_->setName(kNoticeName);
    noticePicture_->setPosition(kNoticePosition);
    noticePicture_->setVisible(false);
    background_->addChild(noticePicture_);

    // The picture itself is the button that opens the keyboard; the text field is laid over it at
    // the same position and takes its size.
    engine::Sprite* input = addButton(kInputPicture, kInputPosition, kInputTag);
    const std::string current = VGame::getFormattedName(
        engine::valueForKey(game_->getUserData(), keys::USER_NAME).asString());
    // The current name goes in as the placeholder, not as text, so getString() stays empty until
    // the player types and submit() can tell that nothing was entered.
    field_ = engine::TextField::create(current, VLabel::kRegularFont, kFieldTextSize);
    field_->setContentSize(input->getContentSize());
    field_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    field_->setPosition(kInputPosition);
    field_->setTextColor(kFieldText);
    field_->setPlaceHolderColor(kPlaceholder);
    field_->setDelegate(this);
    background_->addChild(field_);
    addButton(kSubmitPicture, kSubmitPosition, kSubmitTag);
    return true;
}

void ChangeUserNameDialog::onClick(engine::Node* node) {
    switch (node->getTag()) {
        case kInputTag:
            game_->playSound(kClickSound);
            field_->attachWithIME();
            break;
        case kSubmitTag:
            game_->playSound(kClickSound);
            submit();
            break;
        case kCloseTag:
            hide();
            break;
        default:
            break;
    }
}

void ChangeUserNameDialog::onExit() {
    // The field is still null when build() gave up early. Otherwise the keyboard is let go here,
    // so it does not stay up after the dialog has left the screen.
    if (field_) field_->detachWithIME();
    VDialog::onExit();
}

// Returning true refuses the insertion. A line break is therefore never added to the name: it
// submits instead. With 10 bytes in the field, 4 more make 14 and are taken, while 5 more make 15
// and are refused as a whole, not cut short.
bool ChangeUserNameDialog::onTextFieldInsertText(engine::TextField* sender, const char* text,
                                                 std::size_t length) {
    if (length > 0 && text[0] == '\n') {
        submit();
        return true;
    }
    // The whole insertion must fit: a pasted or composed run of letters is measured too.
    return sender->getString().size() + length > kMaxNameBytes;
}

void ChangeUserNameDialog::showNotice(const char* picture) {
    notice_ = picture;
    noticePicture_->setSpriteFrame(picture);
    noticePicture_->setVisible(true);
}

// Lower-cases a copy, so the field keeps what was typed. "Bob_7" becomes "bob_7" and, if the word
// check lets it pass, is refused for the underscore with the invalid notice.
bool ChangeUserNameDialog::submit() {
    std::string name = field_->getString();
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (name.empty()) {
        // Nothing typed: the placeholder shows the current name, which stays.
        hide();
        return true;
    }
    if (game_->isBadWord(name)) {
        showNotice(kBadNotice);
        return false;
    }
    if (!std::all_of(name.begin(), name.end(), isLetterOrDigit)) {
        showNotice(kInvalidNotice);
        return false;
    }
    // The name is stored and saved before the event goes out, so a listener that reads the user
    // data finds the new name there.
    game_->getUserData()[keys::USER_NAME] = engine::Value(name);
    game_->saveUserData(true);
    hide();
    game_->sendCustomEvent(events::EVENT_USER_NAME_CHANGED);
    PCTrackEvent(kReport, "");
    return true;
}
