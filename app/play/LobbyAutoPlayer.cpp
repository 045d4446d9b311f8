/*
 * Steers the game from the home screen to the multiplayer lobby and searches the lobby's node tree
 * for buttons. Each frame next() forgets the lobby pointer, sits out transitions and a countdown,
 * then either publishes a settled lobby or asks onHome() for one action. The countdown restarts on
 * a new screen and after each look at the home screen, even one that yields nothing. The button
 * lookups keep no state and search only the lobby they are given.
 */
#include "app/play/LobbyAutoPlayer.h"

#include "app/play/MenuAutoPlayer.h"
#include "app/play/RunningScreen.h"
#include "core/VDialog.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/ScrollView.h"
#include "frontend/HomeScene.h"
#include "multiplayer/MPInvitationDialog.h"
#include "multiplayer/MultiPlayerStageScene.h"
#include "social/LoginDialog.h"

namespace {

using Action = LobbyAutoPlayer::Action;

engine::Node* childWith(const engine::Node* parent, const std::string& name, int tag) {
    if (!parent) return nullptr;
    for (engine::Node* child : parent->getChildren()) {
        if (child->getName() == name && child->getTag() == tag) return child;
    }
    return nullptr;
}

Action tap(const engine::Node* node) {
    if (!node) return {};
    return {Action::Kind::TAP, RunningScreen::centreOf(node)};
}

// Searches the whole subtree, since a parent can stand still while an action runs on a child deep
// below it.
bool isMoving(const engine::Node* node) {
    if (node->getNumberOfRunningActions() > 0) return true;
    for (const engine::Node* child : node->getChildren()) {
        if (isMoving(child)) return true;
    }
    return false;
}

Action onHome(HomeScene* home, bool& loginTapped) {
    // A challenge that has come is the online run's to answer.
    if (RunningScreen::dialogOn<MPInvitationDialog>(home)) return {};
    if (LoginDialog* login = RunningScreen::dialogOn<LoginDialog>(home)) {
        engine::Node* button = login->getBackground()->getChildByTag(LoginDialog::kLoginTag);
        // Once tapped the dialog waits for the login and goes by itself.
        if (!button || loginTapped || !login->isShown()) return {};
        loginTapped = true;
        login->onClick(button);
        return {};
    }
    // Dialogs go before the tutorial button and the multiplayer button, so the home screen itself
    // is tapped only when nothing handled here lies over it.
    if (const Action close = MatchAutoPlayer::closeDialog(home); close.kind != Action::Kind::NONE)
        return close;
    for (engine::Node* child : home->getOverlay()->getChildren()) {
        if (child->getTag() == HomeScene::kTutorialOkTag) return tap(child);
    }
    return tap(home->getChildByTag(HomeScene::kMultiplayerTag));
}

}  // namespace

Action LobbyAutoPlayer::next() {
    lobby_ = nullptr;
    if (engine::Director::getInstance()->isInTransition()) return {};
    // The call that sees a new screen sets the countdown to 40 and at once lowers it to 39, so the
    // 41st call is the first that can act.
    if (const std::string screen = MenuAutoPlayer::runningScreen(); screen != current_) {
        current_ = screen;
        wait_ = kFramesPerAction;
    }
    if (wait_ > 0) {
        --wait_;
        return {};
    }
    engine::Node* layer = RunningScreen::layer();
    if (auto* lobby = dynamic_cast<MultiPlayerStageScene*>(layer)) {
        // The entrance pops its parts in one after another, for longer than a screen settles.
        if (isMoving(lobby) && ++entranceFrames_ < kMaxEntranceFrames) return {};
        lobby_ = lobby;
        return {};
    }
    auto* home = dynamic_cast<HomeScene*>(layer);
    if (!home) return {};
    const Action action = onHome(home, loginTapped_);
    wait_ = kFramesPerAction;
    return action;
}

// A button is recognised by its node name, which holds the player id, together with its tag.
engine::Node* LobbyAutoPlayer::rowButton(const MultiPlayerStageScene* lobby,
                                         const std::string& playerId, int tag) {
    if (engine::Node* first = lobby->getFirstRow()) {
        if (engine::Node* button = childWith(first, playerId, tag)) return button;
    }
    return childWith(lobby->getRow(playerId), playerId, tag);
}

engine::Node* LobbyAutoPlayer::quickMatchButton(const MultiPlayerStageScene* lobby) {
    engine::ScrollView* scroll = lobby->getScrollView();
    if (!scroll) return nullptr;
    // It stands in the header's quick-match area, one level below the list's content.
    for (engine::Node* part : scroll->getInnerContainer()->getChildren()) {
        for (engine::Node* child : part->getChildren()) {
            if (child->getTag() == MultiPlayerStageScene::kQuickMatchTag) return child;
        }
    }
    return nullptr;
}
