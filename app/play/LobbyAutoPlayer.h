// LobbyAutoPlayer: the scripted player's way to the multiplayer lobby and its taps there, for the
// online run (OnlinePlayer). From the home screen it closes what the screen shows over itself and
// taps the multiplayer half, as a finger would; a guest gets the login dialog, whose log-in button
// it taps, and the home screen then opens the lobby by itself once the login has settled. In the
// lobby it finds the buttons a player would tap (a row's challenge or accept button by the row
// player's id, the quick-match button) and taps them through the lobby's own tap handler, as its
// list reports a touch.
//
// It leaves the incoming-challenge dialog alone: answering it is the online run's choice.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "app/play/MatchAutoPlayer.h"

class MultiPlayerStageScene;

namespace engine {
class Node;
}

class LobbyAutoPlayer {
public:
    using Action = MatchAutoPlayer::Action;
    // Frames a screen is left to settle before the first action, and between two actions, so that
    // fades, dialogs and the lobby's entrance have ended.
    static constexpr int kFramesPerAction = 40;
    // The longest the lobby is watched moving before it counts as settled all the same.
    static constexpr int kMaxEntranceFrames = 300;

    // What to do in this frame on the way to the lobby; call once a frame. NONE on every other
    // screen, and while a screen settles.
    Action next();
    // The running lobby once it has settled (out of any fade, its entrance over); nullptr
    // otherwise. Valid after this frame's next().
    MultiPlayerStageScene* settledLobby() const { return lobby_; }
    // True once the log-in button of the login dialog has been tapped.
    bool hasTappedLogin() const { return loginTapped_; }

    // The button of the shown tab's row of playerId with that tag, the first row's first; nullptr
    // when the tab lists no such row.
    static engine::Node* rowButton(const MultiPlayerStageScene* lobby, const std::string& playerId,
                                   int tag);
    static engine::Node* quickMatchButton(const MultiPlayerStageScene* lobby);

private:
    std::string current_;
    int wait_ = 0;
    int entranceFrames_ = 0;
    bool loginTapped_ = false;
    MultiPlayerStageScene* lobby_ = nullptr;
};
