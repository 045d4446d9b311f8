// OnlinePlayer: the desktop game's way into an online match, for the window and the headless
// runner. Once the start-up screens have handed over, it opens the matching screen for a quick
// match (marking the first-match tutorial done, which would send a new player to the tutorial's
// computer player without asking the server), or for a challenge to another player of this machine
// (LocalPlayer, whose profile it caches first, as the player-data service would). In lobby mode it
// goes there as a player does instead (LobbyAutoPlayer: the home screen's multiplayer half, the
// login of a guest), and taps the challenged player's row in the friends tab, or the quick-match
// button.
//
// While it waits for its match, an invitation that reaches it through the desktop host's pushes
// opens the incoming-challenge dialog, and the scripted player answers it as told: "Accept" gives
// up the search silently and opens the matching screen of the challenger's room; "Decline", or
// closing the dialog, is followed by the back key to the lobby, which must list the challenger
// first with an accept button. After a decline the run waits there until the decline has been sent
// and the button has become a challenge button again, and ends; after a close it accepts from
// that row. On the match screen a MatchAutoPlayer types the words; it writes what happens on the
// way (the opponent, every turn of both sides, an opponent who left, a declined challenge with what
// the matching screen says, the result) to the log.
//
// On the results screen the scripted player taps the online tutorial's OK. With rematch it then
// asks for a rematch once the results have been seen: the positive button while it says Rematch,
// or Accept when the opponent asked first; the rematch's matching screen and match are played the
// same way, and the run ends with the rematch's results. An opponent gone before the rematch starts
// fails it.
//
// Without autoplay it only opens the matching screen and logs; the person at the window plays,
// and the run goes on after the results.
//
// Thread rules: main thread only.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "app/play/LobbyAutoPlayer.h"
#include "app/play/LocalPlayer.h"
#include "app/play/MatchAutoPlayer.h"

namespace engine {
class EventListenerCustom;
}

class GameCompletedScene;

class OnlinePlayer {
public:
    // Frames the results stay up after their picture before the run ends, so both sides see the
    // end of the match.
    static constexpr long kLingerFrames = 60;
    // When the screenshots of the way are taken: the matching screen once it is built, the slot
    // strip once it has landed on the rule, the match at its start and after a few turns.
    static constexpr long kMatchingShotFrames = 60;
    static constexpr long kSlotShotFrames = 240;
    static constexpr long kMatchStartShotFrames = 90;
    // The results' players and buttons have popped in by then; once the online tutorial is
    // closed, the screen is left this long to clear before its picture.
    static constexpr long kResultsShotFrames = 150;
    static constexpr long kClearFrames = 30;
    static constexpr int kMiddleShotTurns = 2;
    // Long words reach the match's target in few turns.
    static constexpr std::size_t kMaxLetters = 10;

    enum class Answer { kAccept, kDecline, kClose };

    struct Options {
        // Empty for a quick match.
        std::optional<LocalPlayer> challenge;
        // Through the home screen and the lobby rather than straight to the matching screen.
        bool lobby = false;
        Answer answer = Answer::kAccept;
        bool autoplay = true;
        // Without a display nobody watches the typing.
        int framesPerTap = MatchAutoPlayer::kFramesPerTap;
        bool rematch = false;
    };
    // Frames from the results screen's start to the rematch's matching screen, at most.
    static constexpr long kRematchLimitFrames = 60L * 30;

    OnlinePlayer(std::FILE* log, Options options);
    ~OnlinePlayer();
    OnlinePlayer(const OnlinePlayer&) = delete;
    OnlinePlayer& operator=(const OnlinePlayer&) = delete;

    // What to do in this frame; call once a frame.
    MatchAutoPlayer::Action next();
    bool isDone() const { return done_; }
    bool hasFailed() const { return failed_; }
    // "lobby", "invitation", "lobby-pending" (the challenger first with an accept button),
    // "matching", "slot-strip", "match-start", "match-middle" or "results" on the frame that
    // screen is worth a picture, once each, with "rematch-asked" once the results screen waits
    // for the rematch and each name of the rematch prefixed "rematch-"; "" on every other frame.
    std::string shotName() { return std::exchange(shot_, {}); }
    // 1 for the first match, 2 for the rematch.
    int getRound() const { return round_; }

private:
    enum class Stage {
        kStarting,
        kToLobby,
        kMatching,
        kBackToLobby,
        kLobbyAnswer,
        kDeclined,
        kMatch,
        kResults
    };
    struct Challenger {
        std::string id;
        std::string name;
    };

    void start();
    void skipFirstStoryTutorial();
    MatchAutoPlayer::Action onToLobby();
    void onMatching();
    MatchAutoPlayer::Action onBackToLobby();
    MatchAutoPlayer::Action onLobbyAnswer();
    MatchAutoPlayer::Action onMatch();
    MatchAutoPlayer::Action onResults();
    MatchAutoPlayer::Action askForRematch(GameCompletedScene& results);
    void shoot(const std::string& name);
    void onEvent(const std::string& name);
    bool answerInvitation();
    void fail(const std::string& why);

    std::FILE* log_;
    Options options_;
    engine::EventListenerCustom* listener_ = nullptr;
    Stage stage_ = Stage::kStarting;
    long frames_ = 0;
    long opponentFoundAt_ = -1;
    bool answered_ = false;
    Challenger challenger_;
    LobbyAutoPlayer lobby_;
    bool backPressed_ = false;
    bool lobbyListed_ = false;
    int dialogFrames_ = 0;
    bool declined_ = false;
    bool declineSent_ = false;
    std::optional<MatchAutoPlayer> match_;
    bool middleShot_ = false;
    int round_ = 1;
    bool rematchAsked_ = false;
    long resultsShotAt_ = -1;
    std::string shot_;
    bool done_ = false;
    bool failed_ = false;
};
