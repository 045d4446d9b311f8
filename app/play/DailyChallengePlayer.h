// DailyChallengePlayer: the scripted player of the daily challenges for the desktop window's test
// mode, taking over once MenuAutoPlayer has tapped the home screen's daily-challenges button. It
// watches the challenges dialog open, writes each card as it comes to rest (its place, title and
// task), and once the set stands still taps the GO button of the first special-match card; the
// special match is then played with MatchAutoPlayer to its results screen, where the run ends.
// A set without a special-match card, or a screen that does not come, ends the run as failed.
//
// shotName names the moments worth a picture, once each: the dialog while its cards spin in (the
// first card landed, the last still running), the dialog at rest, the special match's start and
// middle, and its results.
//
// Thread rules: main thread only.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "app/play/MatchAutoPlayer.h"

class DailyChallenge;
class HomeScene;

class DailyChallengePlayer {
public:
    // Frames the set stands still before its GO button is tapped, so that it can be watched.
    static constexpr long kRestFrames = 60;
    // Frames the dialog, the match screen and the results each may take to come.
    static constexpr long kScreenLimitFrames = 60L * 20;
    static constexpr long kMatchStartShotFrames = 90;
    static constexpr int kMiddleShotTurns = 2;
    // The results' players and buttons have popped in by then.
    static constexpr long kResultsShotFrames = 150;
    static constexpr long kRestShotFrames = 30;

    explicit DailyChallengePlayer(std::FILE* log) : log_(log) {}

    // What to do in this frame; call once a frame from the first tap of the home screen's button.
    MatchAutoPlayer::Action next();
    bool isDone() const { return done_; }
    bool hasFailed() const { return failed_; }
    // "daily-spin", "daily-rest", "special-start", "special-middle" or "special-results" on the
    // frame that moment is up, once each; "" on every other frame.
    std::string shotName() { return std::exchange(shot_, {}); }

    // The challenges dialog on the home screen's overlay; nullptr when none is shown.
    static DailyChallenge* shownDialog();

private:
    enum class Stage { kDialog, kMatch, kResults };

    MatchAutoPlayer::Action onDialog();
    MatchAutoPlayer::Action onMatch();
    void onResults();
    // The cards that have come to rest since the last call are written.
    void logLandedCards(const DailyChallenge& dialog);
    void fail(const std::string& why);

    std::FILE* log_;
    Stage stage_ = Stage::kDialog;
    long frames_ = 0;
    std::size_t cardsLogged_ = 0;
    bool spinShot_ = false;
    long restFrames_ = 0;
    bool goTapped_ = false;
    std::optional<MatchAutoPlayer> match_;
    bool middleShot_ = false;
    bool completedShown_ = false;
    std::string shot_;
    bool done_ = false;
    bool failed_ = false;
};
