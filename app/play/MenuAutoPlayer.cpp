/*
 * Leads the game from its start-up screens to the point where another scripted player takes over,
 * one action at a time. Each call of next() sits out a running fade, restarts the settling wait
 * when the screen has changed, counts it down, and only then picks an action for the home or the
 * terms screen. Nothing is pressed here: the caller carries out the returned action. logScreen()
 * keeps its own memory of the last screen, so the log does not depend on next().
 */
#include "app/play/MenuAutoPlayer.h"

#include "app/play/RunningScreen.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "frontend/HomeScene.h"
#include "frontend/SplashScene.h"
#include "match/GameScene.h"
#include "progression/GameCompletedScene.h"
#include "progression/SinglePlayerScene.h"
#include "progression/StoryScene.h"
#include "social/PrivacyScene.h"

namespace {

using Action = MenuAutoPlayer::Action;

// The node must not be null: typeid looks at the object itself to find its real class.
// __cxa_demangle returns memory from malloc, hence std::free as the deleter; if it fails, the raw
// name is returned.
std::string className(const engine::Node* node) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : typeid(*node).name();
}

// A null node gives NONE, so a child lookup can be passed straight in. next() then starts no wait
// and looks again in the next frame.
Action tap(const engine::Node* node) {
    if (!node) return {};
    return {Action::Kind::TAP, RunningScreen::centreOf(node)};
}

}  // namespace

std::string MenuAutoPlayer::runningScreen() {
    const engine::Node* layer = RunningScreen::layer();
    if (!layer) return "";
    if (dynamic_cast<const SplashScene*>(layer)) return "splash";
    if (dynamic_cast<const PrivacyScene*>(layer)) return "terms";
    if (dynamic_cast<const HomeScene*>(layer)) return "home";
    if (dynamic_cast<const SinglePlayerScene*>(layer)) return "story list";
    if (dynamic_cast<const StoryScene*>(layer)) return "stage list";
    if (dynamic_cast<const GameScene*>(layer)) return "match";
    if (dynamic_cast<const GameCompletedScene*>(layer)) return "results";
    return className(layer);
}

// The home screen's way on: first whatever it shows over itself (a dialog, the custom message,
// the daily-reward tutorial's OK), then the story half or the daily-challenges button.
Action MenuAutoPlayer::onHome(HomeScene* home) {
    if (const Action close = MatchAutoPlayer::closeDialog(home); close.kind != Action::Kind::NONE)
        return close;
    for (engine::Node* child : home->getOverlay()->getChildren()) {
        if (child->getTag() == HomeScene::kTutorialOkTag) return tap(child);
    }
    if (way_ == Way::kStory) return tap(home->getChildByTag(HomeScene::kStoryTag));
    // From here on next() returns NONE, and hasOpenedDailyChallenges() tells the caller to hand
    // over.
    dailyTapped_ = true;
    std::fprintf(log_, "home: opening the daily challenges\n");
    return tap(home->getChildByTag(HomeScene::kDailyChallengeTag));
}

bool MenuAutoPlayer::isHomeUp() {
    return dynamic_cast<HomeScene*>(RunningScreen::layer()) &&
           !engine::Director::getInstance()->isInTransition();
}

void MenuAutoPlayer::logScreen() {
    const std::string screen = runningScreen();
    // An empty name is skipped without being remembered, so home, no screen, home again writes one
    // line.
    if (screen.empty() || screen == logged_) return;
    logged_ = screen;
    std::fprintf(log_, "screen: %s\n", screen.c_str());
}

Action MenuAutoPlayer::next() {
    if (engine::Director::getInstance()->isInTransition()) return {};
    // The wait starts in full for a new screen, even when the wait after an earlier action was
    // still running.
    if (const std::string screen = runningScreen(); screen != current_) {
        current_ = screen;
        wait_ = kFramesPerAction;
    }
    // The challenges dialog is not closed again: its own player takes over.
    if (dailyTapped_) return {};
    // The frame that notices a new screen is already the first of the 40 idle ones, so the 41st
    // acts. Frames in a fade have returned earlier and do not count.
    if (wait_ > 0) {
        --wait_;
        return {};
    }
    engine::Node* layer = RunningScreen::layer();
    Action action;
    if (auto* home = dynamic_cast<HomeScene*>(layer)) {
        action = onHome(home);
    } else if (auto* terms = dynamic_cast<PrivacyScene*>(layer)) {
        action = MatchAutoPlayer::closeDialog(terms);
        // The scripted player agrees: first to the terms, then to the advertising consent.
        if (action.kind == Action::Kind::NONE) {
            // The buttons tell the two steps apart: "accept" is looked up when "terms_accept" is
            // missing, and with neither there is nothing to tap.
            engine::Node* accept = terms->getButton("terms_accept");
            action = tap(accept ? accept : terms->getButton("accept"));
        }
    }
    // Only a real action restarts the wait; after a frame with nothing to press, the next one
    // looks again at once.
    if (action.kind != Action::Kind::NONE) wait_ = kFramesPerAction;
    return action;
}
