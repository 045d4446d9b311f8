#include "app/play/MenuAutoPlayer.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "core/StandInScreen.h"
#include "core/VDialog.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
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

MenuAutoPlayer::Action onHome(HomeScene* home) {
    for (engine::Node* child : home->getOverlay()->getChildren()) {
        if (dynamic_cast<VDialog*>(child)) return {MenuAutoPlayer::Action::Kind::BACK, {}};
        if (child->getTag() == HomeScene::kTutorialOkTag) return tap(child);
    }
    return tap(home->getChildByTag(HomeScene::kStoryTag));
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
    Action action;
    if (auto* home = dynamic_cast<HomeScene*>(layer)) {
        action = onHome(home);
    } else if (auto* list = dynamic_cast<SinglePlayerScene*>(layer)) {
        action = tap(list->getChildByName(SinglePlayerScene::kPlayName));
    } else if (auto* terms = dynamic_cast<PrivacyScene*>(layer)) {
        action = tap(terms->getChildByTag(StandInScreen::kBackTag));
    }
    if (action.kind != Action::Kind::NONE) wait_ = kFramesPerAction;
    return action;
}
