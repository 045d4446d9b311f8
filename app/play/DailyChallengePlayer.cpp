/*
 * Plays the special match of the daily challenges from their dialog to the results, one step per
 * call of next(). The stages run strictly forward: the dialog waits for its cards to land and taps
 * GO, the match is handed to a MatchAutoPlayer, and the results end the run. frames_ counts the
 * frames of the current wait and restarts at GO and at each change of stage, so limits and shots
 * are measured from there. A step may also leave a name in shot_ for the window loop to save.
 */
#include "app/play/DailyChallengePlayer.h"

#include "app/play/RunningScreen.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "frontend/HomeScene.h"
#include "match/GameScene.h"
#include "match/MatchParameterMap.h"
#include "progression/ChallengeCompletedDialog.h"
#include "progression/ChallengeWidget.h"
#include "progression/DailyChallenge.h"
#include "progression/GameCompletedScene.h"

namespace {

using Action = MatchAutoPlayer::Action;

// A card spins in through actions, so having none left is what counts as landed.
bool atRest(const DailyChallenge::ChallengeWidget& card) {
    return card.getNumberOfRunningActions() == 0;
}

}  // namespace

// Null while the home screen is not running or its overlay holds no dialog that is shown yet, so
// callers simply try again next frame.
DailyChallenge* DailyChallengePlayer::shownDialog() {
    auto* home = RunningScreen::layer<HomeScene>();
    if (!home) return nullptr;
    for (engine::Node* child : home->getOverlay()->getChildren()) {
        if (auto* dialog = dynamic_cast<DailyChallenge*>(child); dialog && dialog->isShown()) {
            return dialog;
        }
    }
    return nullptr;
}

Action DailyChallengePlayer::next() {
    if (done_) return {};
    ++frames_;
    switch (stage_) {
        case Stage::kDialog:
            return onDialog();
        case Stage::kMatch:
            return onMatch();
        case Stage::kResults:
            onResults();
            return {};
    }
    return {};
}

Action DailyChallengePlayer::onDialog() {
    // A match counts only after GO was tapped here. The player for it is created now, so its log
    // starts with this match.
    if (auto* scene = goTapped_ ? RunningScreen::layer<GameScene>() : nullptr) {
        const MatchParameterMap& map = scene->getMatchParameterMap();
        std::fprintf(log_,
                     "daily challenges: the special match of challenge %d against %s starts\n",
                     map.specialChallengeIndex().value_or(DailyChallenge::kNoChallenge),
                     map.opponentName().c_str());
        stage_ = Stage::kMatch;
        frames_ = 0;
        match_.emplace(log_);
        return {};
    }
    if (frames_ > kScreenLimitFrames) {
        fail(goTapped_ ? "the special match does not start"
                       : "the challenges dialog does not open");
        return {};
    }
    DailyChallenge* dialog = shownDialog();
    // After GO the old dialog may still be up; returning here prevents a second tap.
    if (!dialog || goTapped_) return {};
    logLandedCards(*dialog);
    const auto& cards = dialog->getCards();
    if (cards.empty()) return {};
    // The first card lands first, so it alone tells whether any has landed.
    const bool anyLanded = atRest(*cards.front());
    const bool allLanded = cardsLogged_ == cards.size();
    if (!spinShot_ && anyLanded && !allLanded) {
        spinShot_ = true;
        shot_ = "daily-spin";
    }
    if (!allLanded) return {};
    // Equality rather than a minimum, so the shot is named in one frame only.
    if (++restFrames_ == kRestShotFrames) shot_ = "daily-rest";
    if (restFrames_ < kRestFrames) return {};
    for (const auto& card : cards) {
        // A completed card has no GO button and is passed over even if it is special.
        if (card->getAction() != DailyChallenge::kSpecialJson || !card->getGoButton()) continue;
        goTapped_ = true;
        frames_ = 0;
        std::fprintf(log_, "daily challenges: GO on \"%s\"\n",
                     DailyChallenge::getDefinition(card->getIndex()).title.c_str());
        return {Action::Kind::TAP, RunningScreen::centreOf(card->getGoButton())};
    }
    fail("the set holds no special match to start");
    return {};
}

void DailyChallengePlayer::logLandedCards(const DailyChallenge& dialog) {
    const auto& cards = dialog.getCards();
    // The cards land top to bottom, each after the one above.
    while (cardsLogged_ < cards.size() && atRest(*cards[cardsLogged_])) {
        // The count is raised before printing, so index 0 is logged as card 1.
        const auto& card = cards[cardsLogged_++];
        std::fprintf(log_, "daily challenges: card %zu: challenge %d \"%s\" (%s, %s)%s\n",
                     cardsLogged_, card->getIndex(),
                     DailyChallenge::getDefinition(card->getIndex()).title.c_str(),
                     card->getAction().c_str(), card->getRarity().c_str(),
                     card->getGoButton() ? "" : ", completed");
    }
}

Action DailyChallengePlayer::onMatch() {
    // Asked before looking for a running match, so the result is noticed even when no match is
    // found.
    if (match_->logResult()) {
        stage_ = Stage::kResults;
        frames_ = 0;
        return {};
    }
    GameScene* scene = MatchAutoPlayer::runningMatch();
    if (!scene) return {};
    match_->logTurns(scene);
    if (frames_ == kMatchStartShotFrames) shot_ = "special-start";
    if (!middleShot_ && scene->getPlayerTurns() >= kMiddleShotTurns &&
        scene->getOpponentTurns() >= kMiddleShotTurns) {
        middleShot_ = true;
        shot_ = "special-middle";
    }
    return match_->next(scene);
}

void DailyChallengePlayer::onResults() {
    auto* results = RunningScreen::layer<GameCompletedScene>();
    if (!results) return;
    // A won special match completes its challenge, whose dialog the results screen then shows.
    if (results->isWon() && !completedShown_) {
        const auto* dialog = RunningScreen::dialogOn<ChallengeCompletedDialog>(results);
        if (!dialog) {
            if (frames_ > kScreenLimitFrames) fail("the won challenge shows no completed dialog");
            return;
        }
        completedShown_ = true;
        std::fprintf(log_, "daily challenges: the completed dialog of challenge %d shows\n",
                     dialog->getIndex());
    }
    if (frames_ < kResultsShotFrames) return;
    shot_ = "special-results";
    done_ = true;
}

// Setting done_ as well ends the caller's loop, and failed_ turns its exit status to 1.
void DailyChallengePlayer::fail(const std::string& why) {
    std::fprintf(log_, "daily challenges stopped: %s\n", why.c_str());
    failed_ = true;
    done_ = true;
}
