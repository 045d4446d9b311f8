#include "app/play/MenuAutoPlayer.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "core/StandInScreen.h"
#include "core/VDialog.h"
#include "core/VMessagePopup.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "frontend/HomeScene.h"
#include "progression/SinglePlayerScene.h"
#include "social/PrivacyScene.h"

namespace {

engine::Node* runningLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return scene->getChildren().front();
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

MenuAutoPlayer::Action tap(const engine::Node* node) {
    if (!node) return {};
    return {MenuAutoPlayer::Action::Kind::TAP, centreOf(node)};
}

engine::Node* findNamed(engine::Node* node, const std::string& name) {
    if (node->getName() == name) return node;
    for (engine::Node* child : node->getChildren()) {
        if (engine::Node* found = findNamed(child, name)) return found;
    }
    return nullptr;
}

// Closes what a screen shows over itself: a dialog by the back key, the message popup, which
// ignores that key, by its button.
MenuAutoPlayer::Action closeOverlay(VLayer* screen) {
    for (engine::Node* child : screen->getOverlay()->getChildren()) {
        if (dynamic_cast<VMessagePopup*>(child)) {
            return tap(findNamed(child, VMessagePopup::kCloseName));
        }
        if (dynamic_cast<VDialog*>(child)) return {MenuAutoPlayer::Action::Kind::BACK, {}};
    }
    return {};
}

MenuAutoPlayer::Action onHome(HomeScene* home) {
    for (engine::Node* child : home->getOverlay()->getChildren()) {
        if (child->getTag() == HomeScene::kTutorialOkTag) return tap(child);
    }
    return tap(home->getChildByTag(HomeScene::kStoryTag));
}

// The step on towards a story match.
MenuAutoPlayer::Action forward(engine::Node* layer) {
    if (auto* home = dynamic_cast<HomeScene*>(layer)) return onHome(home);
    if (auto* list = dynamic_cast<SinglePlayerScene*>(layer)) {
        return tap(list->getChildByName(SinglePlayerScene::kPlayName));
    }
    if (auto* terms = dynamic_cast<PrivacyScene*>(layer)) {
        return tap(terms->getChildByTag(StandInScreen::kBackTag));
    }
    return {};
}

}  // namespace

std::string MenuAutoPlayer::runningScreen() {
    const engine::Node* layer = runningLayer();
    if (!layer) return "";
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*layer).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : typeid(*layer).name();
}

bool MenuAutoPlayer::isHomeUp() {
    return dynamic_cast<HomeScene*>(runningLayer()) &&
           !engine::Director::getInstance()->isInTransition();
}

void MenuAutoPlayer::logScreen() {
    const std::string screen = runningScreen();
    if (screen.empty() || screen == logged_) return;
    logged_ = screen;
    std::fprintf(log_, "screen: %s\n", screen.c_str());
}

MenuAutoPlayer::Action MenuAutoPlayer::next() {
    if (engine::Director::getInstance()->isInTransition()) return {};
    if (const std::string screen = runningScreen(); screen != current_) {
        current_ = screen;
        wait_ = kFramesPerAction;
    }
    if (wait_ > 0) {
        --wait_;
        return {};
    }
    engine::Node* layer = runningLayer();
    auto* screen = dynamic_cast<VLayer*>(layer);
    Action action = screen ? closeOverlay(screen) : Action{};
    if (action.kind == Action::Kind::NONE) action = forward(layer);
    if (action.kind != Action::Kind::NONE) wait_ = kFramesPerAction;
    return action;
}
