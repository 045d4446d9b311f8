// The daily challenges' dialogs on the home screen, on the frame clock: the story road's harness
// and game state, the game's own challenges file, a player with an account past the first story
// level, and the home screen running with its entry steps done. The dialog is opened as a player
// opens it, with the home screen's button.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/GameKeys.h"
#include "engine/ui/NineSliceSprite.h"
#include "frontend/HomeScene.h"
#include "progression/ChallengeWidget.h"
#include "progression/DailyChallenge.h"
#include "tests/progression/StoryRoadFixture.h"

namespace dailytest {

inline constexpr const char* kPlayerId = "fb42";
// Past the home screen's entry steps (the queued rewards are looked for after 0.5 s).
inline constexpr float kHomeSettles = 0.6f;
// A dialog's pop-in and pop-out are over.
inline constexpr float kDialogSettles = 0.4f;
// Longer than any step of the dialogs.
inline constexpr float kEverythingSettles = 5.0f;

class DailyDialogFixture : public storyroadtest::StoryRoadFixture {
protected:
    void SetUp() override {
        StoryRoadFixture::SetUp();
        HomeScene::s_InvitationLookupDone = true;
        HomeScene::s_ShowDailyChallengeDialog = false;
        game_->getUserData()[keys::USER_ID] = kPlayerId;
        game_->setCurrentLevelIndex(2);
        DailyChallenge::start();
        run(HomeScene::createScene());
        harness_->advance(kHomeSettles);
        forget();
    }

    void TearDown() override {
        DailyChallenge::stop();
        DailyChallenge::s_CheckedProgressedWord.clear();
        StoryRoadFixture::TearDown();
    }

    // What was asked of the host, played and posted so far is forgotten.
    void forget() {
        host_.clear();
        sounds_.log.clear();
        harness_->clearEvents();
    }

    HomeScene* home() const { return screen<HomeScene>(); }
    // The class of the running screen's main layer.
    std::string screenName() const {
        const VLayer* layer = screen<VLayer>();
        if (!layer) return "";
        int status = 0;
        const std::unique_ptr<char, void (*)(void*)> name(
            abi::__cxa_demangle(typeid(*layer).name(), nullptr, nullptr, &status), std::free);
        return status == 0 && name ? name.get() : typeid(*layer).name();
    }
    engine::LayerColor* overlay() const { return home()->getOverlay(); }

    // The dialog on top of the home screen's overlay as T, nullptr when it is none or another.
    template <class T>
    T* top() const {
        if (!home() || overlay()->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(overlay()->getChildren().back());
    }
    int dialogCount() const {
        int count = 0;
        for (engine::Node* child : overlay()->getChildren()) {
            if (dynamic_cast<VDialog*>(child)) ++count;
        }
        return count;
    }

    DailyChallenge* openFromHome() {
        harness_->tap(home()->getChildByTag(HomeScene::kDailyChallengeTag));
        return top<DailyChallenge>();
    }
    // Opens the dialog and waits until its cards stand still.
    DailyChallenge* openAndSettle() {
        DailyChallenge* dialog = openFromHome();
        harness_->advance(kEverythingSettles);
        return top<DailyChallenge>() == dialog ? dialog : nullptr;
    }

    // A set drawn a moment ago, running to the end of the Eastern day.
    static void storeSet(const std::vector<int>& set) { DailyChallenge::setActiveChallenges(set); }
    // Completed without a reward dialog waiting, so the home screen shows none.
    static void complete(int index) { DailyChallenge::setChallengeCompleted(index, false); }

    int reports(const std::string& name) const {
        int count = 0;
        for (const auto& call : host_.callsTo("trackEvent")) {
            if (!call.args.empty() && call.args.front() == name) ++count;
        }
        return count;
    }
    // Every host call as "method arg arg".
    std::vector<std::string> hostCalls() const {
        std::vector<std::string> calls;
        for (const auto& call : host_.calls()) {
            std::string text = call.method;
            for (const auto& arg : call.args) text += " " + arg;
            calls.push_back(text);
        }
        return calls;
    }
    std::vector<std::string> posted() const {
        return harness_->eventData(events::QMT_CUSTOM_EVENT);
    }
    int played(const std::string& sound) const {
        int count = 0;
        for (const auto& line : sounds_.log) count += line == "play " + sound ? 1 : 0;
        return count;
    }

    void tapGo(const DailyChallenge::ChallengeWidget* card) { harness_->tap(card->getGoButton()); }
    void tapButton(VDialog* dialog, int tag) {
        engine::Node* button = dialog->getBackground()->getChildByTag(tag);
        ASSERT_NE(button, nullptr) << tag;
        harness_->tap(button);
    }
};

}  // namespace dailytest
