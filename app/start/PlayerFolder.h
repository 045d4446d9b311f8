// PlayerFolder: the writable folder a run of the desktop game plays from, so that two games on one
// machine can be two players. By default it is the user's folder of the game
// ($XDG_DATA_HOME/wordchain/); "--player NAME" plays from "players/NAME/" in it, "--player DIR" (a
// value holding a "/") from DIR itself. Everything the game saves lives there: its settings file,
// the key-value store (and with it the client id at the match server), the player's record and
// the desktop host's files and device id.
//
// Promises:
// - What stays with the user's folder stays found: a match server on this machine keeps its
//   secret and delivers its pushes there, so "match.serverFolder" names the user's folder unless a
//   settings file names another; and the user's own "settings.json" is read first, the player's
//   over it, unless WORDCHAIN_SETTINGS names the one file to read.
// - A name is refused unless it is 1 to kMaxNameBytes letters, digits, "-", "_" or ".", and not
//   "." or "..", so it always names one folder inside "players/".
// Thread rules: main thread only, before the game starts (before GameStart::startEntry).
#pragma once

#include <cstddef>
#include <string>

class PlayerFolder {
public:
    static constexpr const char* kPlayersFolder = "players/";
    static constexpr std::size_t kMaxNameBytes = 64;

    // "" when the value can be used, else why not.
    static std::string check(const std::string& player);
    // Makes the player's folder the writable folder (creating it); "" keeps the user's folder.
    // False, with the reason, when the value is refused or the folder cannot be made.
    static bool choose(const std::string& player, std::string& error);
    // The user's folder of the game, where "players/" is: the writable folder unless choose()
    // moved it.
    static std::string userFolder();
};
