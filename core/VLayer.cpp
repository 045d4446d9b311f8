/*
 * Gives a screen its common frame: an overlay that holds dialogs, button touches, the back key,
 * the event bus and a repeating lives check. The overlay is built once in init, while listeners,
 * bus link and timer are made in onEnter and taken down in onExit. Input and events arrive here
 * first; the topmost dialog or a shared popup may take them, and the rest is passed to root_. A
 * press is carried from touch start to touch end in selectedButton_.
 */
#include "core/VLayer.h"

#include <vector>

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/ScreenSetup.h"
#include "core/VDialog.h"
#include "core/VGame.h"
#include "core/VMessagePopup.h"
#include "engine/base/JsonReader.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/LayerColor.h"
#include "match/HintsEarnedDialog.h"
#include "multiplayer/MPInvitationDialog.h"
#include "rapidjson/document.h"
#include "social/SocialHelper.h"

namespace {

constexpr float kScreenWidth = 800;
constexpr ScreenSetup::ByScreenType<float> kUIScale = {1.0f, 1.0f, 0.975f, 0.95f, 0.86f};
// An invitation is a room, a challenger and a few rule members.
constexpr std::size_t kMaxInvitationBytes = 64 * engine::JsonReader::kKiB;

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

// A member of the pending invitation, as text; false when it is missing or not a text.
bool readText(const rapidjson::Value& object, const char* name, std::string& out) {
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString()) return false;
    out.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

// A missing member and one of the wrong type both read as 0, which makes xp and icon optional in
// an invitation.
int readInt(const rapidjson::Value& object, const char* name) {
    const auto member = object.FindMember(name);
    return member != object.MemberEnd() && member->value.IsInt() ? member->value.GetInt() : 0;
}

}  // namespace

// The scale and screen type are read through game_, so game_ must stay declared before them in the
// class: members are initialised in declaration order, not in the order written here.
VLayer::VLayer()
    : game_(VGame::getInstance()),
      uiScale_(ScreenSetup::byScreenType(kUIScale, game_->getScreenType())),
      screenType_(game_->getScreenType()) {}

VLayer::~VLayer() = default;

bool VLayer::init() {
    if (!Layer::init()) return false;
    visibleHeight_ = engine::Director::getInstance()->getVisibleSize().height;
    setContentSize(engine::Size(kScreenWidth, visibleHeight_));
    overlay_ =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), kScreenWidth, visibleHeight_);
    // With the anchor honoured, bottom centre at x 400 makes the 800 wide overlay span 0 to 800.
    // If it were ignored, the position would be the lower left corner and the overlay would start
    // at mid-screen.
    overlay_->setIgnoreAnchorPointForPosition(false);
    overlay_->setAnchorPoint(engine::Vec2(0.5f, 0));
    overlay_->setPosition(kScreenWidth / 2, 0);
    addChild(overlay_, kOverlayZOrder);
    return true;
}

// root_ must be set by now, because the callbacks installed here call through it without a check.
void VLayer::onEnter() {
    Layer::onEnter();
    addTouchListener();
    bus_.attach(root_, [this](const std::string& name) { onBusEvent(name); });
    addBackKeyListener();
    // Checked at once as well as on the timer, whose first tick comes only after a full interval.
    // With three lives overdue, one returns here and the others on the next two ticks.
    game_->checkLives();
    schedule([this](float) { game_->checkLives(); }, kLivesCheckInterval, kLivesCheckKey);
}

void VLayer::onExit() {
    Layer::onExit();
    removeListeners();
    unschedule(kLivesCheckKey);
}

void VLayer::addTouchListener() {
    touchListener_ = engine::EventListenerTouchOneByOne::create();
    // Only a claimed touch is swallowed: when no button is hit, onTouchBegan returns false and the
    // touch goes on to other listeners.
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        selectedButton_ = touchEnabled_ ? buttons_.hit(touch->getLocation(), false) : nullptr;
        return selectedButton_ != nullptr;
    };
    // A touch that leaves its button and comes back before lifting still clicks.
    touchListener_->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        // The press moves into a local reference before the click, because onClick may remove the
        // button or make this layer exit. The reference keeps the node alive until the handler
        // returns.
        const engine::RefPtr<engine::Node> button = std::move(selectedButton_);
        selectedButton_ = nullptr;
        if (button && ButtonList::contains(button.get(), touch->getLocation())) {
            root_->onClick(button.get());
        }
    };
    touchListener_->onTouchCancelled = [this](engine::Touch*, engine::Event*) {
        selectedButton_ = nullptr;
    };
    dispatcher()->addEventListenerWithFixedPriority(touchListener_.get(), kTouchPriority, this);
}

void VLayer::addBackKeyListener() {
    keyListener_ = engine::EventListenerKeyboard::create();
    keyListener_->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::KEY_BACK) onBackKey();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(keyListener_.get(), root_);
}

void VLayer::removeListeners() {
    for (auto* listener : {static_cast<engine::EventListener*>(touchListener_.get()),
                           static_cast<engine::EventListener*>(keyListener_.get())}) {
        if (listener) dispatcher()->removeEventListener(listener);
    }
    touchListener_ = nullptr;
    keyListener_ = nullptr;
    // A press still under way when the layer exits is forgotten, so it cannot click after the
    // layer is entered again.
    selectedButton_ = nullptr;
    bus_.detach();
}

void VLayer::onBackKey() {
    // Only the overlay's last child is looked at. If that is not a dialog, a tutorial for example,
    // the key goes to root_ even when a dialog lies beneath it.
    const auto& onOverlay = overlay_->getChildren();
    if (!onOverlay.empty()) {
        if (auto* dialog = dynamic_cast<VDialog*>(onOverlay.back())) {
            dialog->dismiss();
            return;
        }
    }
    root_->onBackButtonPressed();
}

// The three events named here stop at this layer; a screen does not get them through
// onNewCustomEvent.
void VLayer::onBusEvent(const std::string& name) {
    if (name == events::EVENT_NEW_HINT_EARNED) {
        if (VDialog* dialog = HintsEarnedDialog::createDialog(overlay_)) dialog->show();
    } else if (name == events::EVENT_SHOW_MESSAGE_POPUP) {
        showMessagePopup();
    } else if (name == events::EVENT_MP_NEW_CHALLENGE) {
        checkPendingMPInvitations();
    } else {
        root_->onNewCustomEvent(name);
    }
}

void VLayer::showMessagePopup() {
    // Every dialog goes at once: no pop-out and no after-hide hook, so nothing a dialog would do
    // after hiding happens behind the popup. A tutorial on the overlay is no dialog and stays: its
    // screen waits for it (the home screen's story character and OK button live there), so taking
    // it away would leave that screen blocked.
    std::vector<engine::Node*> dialogs;
    // Collected first and removed afterwards, since removing a child changes the very list this
    // loop walks.
    for (engine::Node* child : overlay_->getChildren()) {
        if (dynamic_cast<VDialog*>(child)) dialogs.push_back(child);
    }
    for (engine::Node* dialog : dialogs) dialog->removeFromParentAndCleanup(true);
    if (VMessagePopup* popup = VMessagePopup::createMessagePopup(overlay_)) popup->show();
}

// Returns true only once a dialog is shown. No text, unreadable text, a missing required member or
// a dialog that could not be created all give false.
bool VLayer::checkPendingMPInvitations() {
    const std::string text = PCGetPendingMPInvitation();
    if (text.empty()) return false;
    rapidjson::Document invitation;
    if (!engine::JsonReader::parse(text, kMaxInvitationBytes, invitation) ||
        !invitation.IsObject()) {
        return false;
    }
    // Without the room and the challenger there is nothing to accept or decline.
    std::string roomId;
    std::string opponentId;
    std::string opponentName;
    if (!readText(invitation, "roomId", roomId) ||
        !readText(invitation, "opponentId", opponentId) ||
        !readText(invitation, "opponentName", opponentName)) {
        return false;
    }
    const int xp = readInt(invitation, "xp");
    const int icon = readInt(invitation, "icon");
    // Only the member's presence counts, so even a value of false adds the challenger. This
    // happens before the dialog is created and does not depend on the player's answer.
    if (invitation.HasMember("addByReferenceNumber")) {
        SocialHelper::getInstance()->addToFriendsList(opponentId, opponentName);
    }
    VDialog* dialog =
        MPInvitationDialog::createDialog(overlay_, roomId, opponentId, opponentName, xp, icon);
    if (!dialog) return false;
    dialog->show();
    return true;
}
