/*
 * Lays out the settings dialog piece by piece and turns taps into changes of the game's settings.
 * build sizes the background and then adds the switches, the keyboard chooser and the account
 * block; tappable parts go into buttons_ with a tag, and onClick chooses the action by that tag
 * alone. The drop-down has no nodes of its own: openDropDown and chooseLayout change the tags,
 * picture and texts of nodes made once by addLayoutChooser. The stored layout number is the shared
 * state behind the chooser, read afresh through getKeyboardOrder whenever lines are filled or
 * picked.
 */
#include "frontend/SettingsDialog.h"

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/base/Value.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "match/VKeyboard.h"
#include "social/DataSettingsDialog.h"
#include "social/LogoutDialog.h"

namespace {

constexpr float kWidth = 790;
constexpr float kHeight = 1130;
const engine::Vec2 kClosePosition(700, 1050);
const engine::Color3B kBlack(0, 0, 0);
const engine::Color3B kWhite(255, 255, 255);

constexpr const char* kTitle = "Settings";
constexpr float kTitleSize = 100;
constexpr float kTitleWidth = 400;
const engine::Vec2 kTitlePosition(395, 1005.7f);

constexpr float kCheckboxX = 118.5f;
constexpr float kPushY = 870.1f;
constexpr float kSoundY = 779.7f;
constexpr const char* kPushText = "Push Notifications";
constexpr const char* kSoundText = "Sound";
constexpr float kSwitchTextSize = 60;
constexpr float kSwitchTextX = 165.9f;

constexpr const char* kLayoutTitle = "Keyboard Layout:";
constexpr float kLayoutTitleSize = 46;
const engine::Vec2 kLayoutTitlePosition(284.4f, 678);
const engine::Vec2 kSelectorTopLeft(104.4f, 628);
const engine::Size kLineArea(500, 80);
constexpr float kLineAreaX = 360.4f;
constexpr float kSecondLineAreaY = 518;
constexpr float kThirdLineAreaY = 436;
constexpr float kLayoutTextSize = 38;
const engine::Vec2 kFirstLayoutText(128.4f, 588);
constexpr float kLayoutLineStep = 70;

constexpr const char* kLoggedInBottom = "settings-dialog-bottom.png";
constexpr const char* kGuestBottom = "settings-not-logged-in.png";
const engine::Vec2 kBottomPosition(395, 40);

constexpr const char* kDataSettingsPicture = "data_settings.png";
const engine::Vec2 kDataSettingsPosition(189.6f, 101.7f);
constexpr const char* kGuestDataSettingsPicture = "data_settings2.png";
const engine::Vec2 kGuestDataSettingsPosition(158, 100);

constexpr float kReferenceNumberSize = 60;
const engine::Vec2 kReferenceNumberPosition(395, 271.2f);
constexpr const char* kSendIdPicture = "send-id.png";
const engine::Vec2 kSendIdPosition(395, 194.4f);
// How a send button that cannot send yet shows.
constexpr std::uint8_t kUnavailableOpacity = 110;
constexpr float kLoggedInSize = 20;
const engine::Color3B kLoggedInColour(255, 173, 180);
const engine::Vec2 kLoggedInRightEnd(584.6f, 101.7f);
constexpr const char* kLogoutPicture = "logout_small.png";
constexpr float kLogoutX = 663.6f;

const engine::Size kLoginArea(250, 50);
const engine::Vec2 kLoginAreaPosition(395, 146.9f);

constexpr int kFirstLine = 0;
constexpr int kSecondLine = 1;
constexpr int kThirdLine = 2;

// Makes a tappable node with no picture of its own: its size and centre give the touch area. The
// caller still has to add it to a parent and to buttons_.
engine::Node* area(const engine::Size& size, const engine::Vec2& centre, int tag) {
    engine::Node* node = engine::Node::create();
    node->setContentSize(size);
    node->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    node->setPosition(centre);
    node->setTag(tag);
    return node;
}

// A one-line text wider than width is scaled down to it, rather than broken inside a word.
void fitWidth(VLabel* label, float width) {
    // A 500-wide text in a width of 400 gets scale 0.8; a narrower one keeps its size. The width
    // is measured now, so the text must be set before this call.
    const float natural = label->getContentSize().width;
    if (natural > width) label->setScale(width / natural);
}

// Without a stored choice this is 0, which puts QWERTY first.
int storedLayout() {
    return engine::UserDefault::getInstance()->getIntegerForKey(VKeyboard::kLayoutKey, 0);
}

}  // namespace

// The index is the number chooseLayout writes to storage, so reordering the names would change
// what an already stored choice means.
const std::array<std::string, SettingsDialog::kLayoutCount> SettingsDialog::LAYOUT_NAMES = {
    "QWERTY (Default)", "QWERTZ", "AZERTY"};

SettingsDialog* SettingsDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new SettingsDialog();
    return builtOrNull(dialog, dialog->build(overlay));
}

// The entries are layout numbers to look up in LAYOUT_NAMES. Stored 1 gives {1, 0, 2}: QWERTZ,
// QWERTY, AZERTY. The default branch takes 2 and also a number outside the range, which then shows
// as AZERTY and keeps the lookup within the array.
std::array<int, SettingsDialog::kLayoutCount> SettingsDialog::getKeyboardOrder() {
    switch (storedLayout()) {
        case 0:
            return {0, 1, 2};
        case 1:
            return {1, 0, 2};
        default:
            return {2, 1, 0};
    }
}

bool SettingsDialog::build(engine::LayerColor* overlay) {
    if (!initWithOverlay(overlay)) return false;
    background_->setPreferredSize(engine::Size(kWidth, kHeight));
    addButton(kClosePicture, kClosePosition, kCloseTag);
    VLabel* title = VLabel::create(kTitle, kTitleSize, false);
    title->setColor(kBlack);
    fitWidth(title, kTitleWidth);
    title->setPosition(kTitlePosition);
    background_->addChild(title);
    addSwitches();
    addLayoutChooser();
    addAccount();
    return true;
}

void SettingsDialog::addSwitches() {
    const auto picture = [](bool on) { return on ? kCheckedPicture : kUncheckedPicture; };
    pushCheckbox_ = addButton(picture(game_->isPushEnabled()), {kCheckboxX, kPushY}, kPushTag);
    soundCheckbox_ = addButton(picture(game_->isSoundEnabled()), {kCheckboxX, kSoundY}, kSoundTag);
    for (const auto& [text, y, tag] :
         {std::tuple(kPushText, kPushY, kPushTag), std::tuple(kSoundText, kSoundY, kSoundTag)}) {
        // The text is a button too, so tapping it works like tapping its box.
        VLabel* label = VLabel::create(text, kSwitchTextSize, false);
        label->setColor(kBlack);
        label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
        label->setAlignment(engine::TextHAlignment::LEFT);
        label->setPosition(kSwitchTextX, y);
        label->setTag(tag);
        background_->addChild(label);
        buttons_.pushBack(label);
    }
}

void SettingsDialog::addLayoutChooser() {
    VLabel* title = VLabel::create(kLayoutTitle, kLayoutTitleSize, true);
    title->setColor(kBlack);
    title->setPosition(kLayoutTitlePosition);
    background_->addChild(title);

    // The open drop-down's picture covers its lines, so the lines are tested before it; while it
    // is closed they take no taps at all, and a tap at the selector's lower edge still opens it.
    for (const auto& [y, index] : {std::pair(kSecondLineAreaY, 0), std::pair(kThirdLineAreaY, 1)}) {
        // Index 0 is the second line and index 1 the third, since the first line belongs to the
        // selector; getLineArea subtracts 1 for this.
        lineAreas_[index] = area(kLineArea, {kLineAreaX, y}, ButtonList::kInactiveTag);
        background_->addChild(lineAreas_[index]);
        buttons_.pushBack(lineAreas_[index]);
    }
    selector_ = engine::Sprite::createWithSpriteFrameName(kSelectorPicture);
    selector_->setAnchorPoint(engine::Vec2::ANCHOR_TOP_LEFT);
    selector_->setPosition(kSelectorTopLeft);
    selector_->setTag(kSelectorClosedTag);
    background_->addChild(selector_);
    buttons_.pushBack(selector_);

    for (int line = kFirstLine; line <= kThirdLine; ++line) {
        VLabel* label = VLabel::create("", kLayoutTextSize, false);
        label->setColor(kBlack);
        label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
        label->setAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER);
        label->setPosition(kFirstLayoutText.x, kFirstLayoutText.y - line * kLayoutLineStep);
        background_->addChild(label);
        layoutLabels_[line] = label;
    }
    layoutLabels_[kFirstLine]->setString(LAYOUT_NAMES[getKeyboardOrder()[kFirstLine]]);
}

void SettingsDialog::addAccount() {
    // User type 0 means a guest; this one test picks the bottom picture, the data settings
    // button's look and place, and the rows below.
    const bool loggedIn = game_->getUserType("") != 0;
    engine::Sprite* bottom =
        engine::Sprite::createWithSpriteFrameName(loggedIn ? kLoggedInBottom : kGuestBottom);
    bottom->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    bottom->setPosition(kBottomPosition);
    background_->addChild(bottom);

    if (engine::UserDefault::getInstance()->getBoolForKey(keys::CONSENT_DIALOG_SHOWN, false)) {
        addButton(loggedIn ? kDataSettingsPicture : kGuestDataSettingsPicture,
                  loggedIn ? kDataSettingsPosition : kGuestDataSettingsPosition, kDataSettingsTag);
    }
    if (loggedIn) {
        addLoggedInRows();
    } else {
        engine::Node* login = area(kLoginArea, kLoginAreaPosition, kLoginTag);
        background_->addChild(login);
        buttons_.pushBack(login);
    }
}

void SettingsDialog::addLoggedInRows() {
    const engine::ValueMap& user = game_->getUserData();
    // A missing key gives an empty string, and the assigned test then decides between the stored
    // number and the placeholder, so the row has a number to show in both cases. The formatted
    // text is kept because the send button passes on the same text.
    const std::string stored =
        engine::hasKey(user, keys::USER_REFERENCE_NUMBER)
            ? engine::valueForKey(user, keys::USER_REFERENCE_NUMBER).asString()
            : "";
    const bool assigned = VGame::isReferenceNumberAssigned(stored);
    formattedReferenceNumber_ =
        VGame::getFormattedReferenceNumber(assigned ? stored : VGame::kUnassignedReferenceNumber);
    VLabel* number = VLabel::create(formattedReferenceNumber_, kReferenceNumberSize, true);
    number->setColor(kWhite);
    number->setPosition(kReferenceNumberPosition);
    background_->addChild(number);
    engine::Sprite* send = addButton(kSendIdPicture, kSendIdPosition,
                                     assigned ? kSendIdTag : ButtonList::kInactiveTag);
    if (!assigned) send->setOpacity(kUnavailableOpacity);

    const std::string account =
        engine::UserDefault::getInstance()->getStringForKey(keys::LOGGED_IN_TEXT, "");
    VLabel* loggedIn = VLabel::create(kLoggedInPrefix + account, kLoggedInSize, false);
    loggedIn->setColor(kLoggedInColour);
    loggedIn->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_RIGHT);
    loggedIn->setAlignment(engine::TextHAlignment::RIGHT);
    loggedIn->setPosition(kLoggedInRightEnd);
    // The text is anchored at its right end, so shrinking it leaves that end at 584.6, beside the
    // log-out button, and its left end no further out than 109.6.
    fitWidth(loggedIn, kLoggedInMaxWidth);
    background_->addChild(loggedIn);
    addButton(kLogoutPicture, {kLogoutX, kLoggedInRightEnd.y}, kLogoutTag);
}

void SettingsDialog::onClick(engine::Node* node) {
    switch (node->getTag()) {
        case kCloseTag:
            hide();
            break;
        case kPushTag:
            // The new value is read back from the game for the picture, so the box shows what the
            // game holds rather than what was asked for.
            game_->setPushEnabled(!game_->isPushEnabled());
            pushCheckbox_->setSpriteFrame(game_->isPushEnabled() ? kCheckedPicture
                                                                 : kUncheckedPicture);
            game_->playSound(kClickSound);
            break;
        case kSoundTag:
            PCTrackEventDDNA(kSoundReport, "");
            game_->setSoundEnabled(!game_->isSoundEnabled());
            soundCheckbox_->setSpriteFrame(game_->isSoundEnabled() ? kCheckedPicture
                                                                   : kUncheckedPicture);
            game_->playSound(kClickSound);
            break;
        case kSendIdTag:
            game_->playSound(kClickSound);
            PCSendIDToFriend(formattedReferenceNumber_.c_str());
            break;
        case kLoginTag:
            // Set before the connect call, so a connected event that arrives during the call
            // already closes the dialog.
            loginRequested_ = true;
            PCConnectFacebook(true);
            game_->playSound(kClickSound);
            break;
        case kLogoutTag:
            // replaceWith removes this dialog, so nothing that uses its members may follow the
            // call; the same holds for the data settings below.
            replaceWith<LogoutDialog>();
            break;
        case kDataSettingsTag:
            replaceWith<DataSettingsDialog>();
            break;
        case kSelectorClosedTag:
            openDropDown();
            break;
        // A tap on the open selector counts as choosing its first line, the current layout, and so
        // closes the list without changing the choice.
        case kSelectorOpenTag:
        case kSecondLineTag:
        case kThirdLineTag:
            chooseLayout(node->getTag());
            break;
        default:
            break;
    }
}

void SettingsDialog::onNewCustomEvent(std::string name) {
    // A connection that was not asked for in this dialog leaves it open.
    if (name == events::EVENT_FB_CONNECTED && loginRequested_) hide();
}

// The tag change is what switches the behaviour: the next tap on the selector goes to
// chooseLayout, and the two line areas start to take taps. The order is read at each opening, so
// it follows a choice made earlier in the same dialog.
void SettingsDialog::openDropDown() {
    game_->playSound(kClickSound);
    selector_->setTag(kSelectorOpenTag);
    selector_->setSpriteFrame(kExpandedPicture);
    dropDownOpen_ = true;
    lineAreas_[0]->setTag(kSecondLineTag);
    lineAreas_[1]->setTag(kThirdLineTag);
    const std::array<int, kLayoutCount> order = getKeyboardOrder();
    layoutLabels_[kSecondLine]->setString(LAYOUT_NAMES[order[kSecondLine]]);
    layoutLabels_[kThirdLine]->setString(LAYOUT_NAMES[order[kThirdLine]]);
}

void SettingsDialog::chooseLayout(int tag) {
    game_->playSound(kClickSound);
    selector_->setTag(kSelectorClosedTag);
    selector_->setSpriteFrame(kSelectorPicture);
    dropDownOpen_ = false;
    // The line areas go inactive again so that taps where the open list used to be do nothing.
    for (engine::Node* line : lineAreas_) line->setTag(ButtonList::kInactiveTag);
    const int line = tag == kSecondLineTag  ? kSecondLine
                     : tag == kThirdLineTag ? kThirdLine
                                            : kFirstLine;
    // The order must be read before the store below, because storing changes it. With 0 stored,
    // the third line gives layout 2; once 2 is stored, the order is {2, 1, 0} and that same line
    // would give 0.
    const int layout = getKeyboardOrder()[line];
    layoutLabels_[kFirstLine]->setString(LAYOUT_NAMES[layout]);
    // A match may start right after; the keyboard reads the layout when it is made.
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(VKeyboard::kLayoutKey, layout);
    store->flush();
    layoutLabels_[kSecondLine]->setString("");
    layoutLabels_[kThirdLine]->setString("");
}

template <class Dialog>
void SettingsDialog::replaceWith() {
    // This dialog goes with the overlay's children; from here on only locals are used, so nothing
    // depends on how long the removed dialog lives on.
    engine::LayerColor* overlay = overlay_;
    overlay->removeAllChildren();
    // hide is not run on this path, so the overlay's opacity is reset here. If the next dialog
    // cannot be built, the overlay stays empty and transparent.
    overlay->setOpacity(0);
    if (Dialog* next = Dialog::createDialog(overlay)) next->show();
}
