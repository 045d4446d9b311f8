// LocalPlayer: another player of this machine (a player folder, see PlayerFolder) as the friend a
// challenge goes to. On a phone the player-data service hands the game a friend's profile, which
// the game keeps as the cached profile ("<player id>.json" in the writable folder) and reads the
// push token from; on one desktop the friend's own folder says the same: its saved record gives
// the id, the name, the brain power and the record of wins, and its desktop host's messaging token
// is the one its pushes are delivered to.
//
// Promises: find() reads the other folder and never writes there; cache() writes only the cached
// profile of a player id that is a plain file name, replacing an older one.
// Thread rules: main thread only.
#pragma once

#include <string>

class LocalPlayer {
public:
    std::string folder;
    std::string id;
    std::string name;
    int xp = 0;
    int wins = 0;
    int losses = 0;
    std::string messagingToken;

    // player: a NAME or a DIR as --player takes it; userFolder: the user's folder of the game,
    // where "players/NAME/" lives. False, with the reason, when the folder holds no player with an
    // id (it has not played yet).
    static bool find(const std::string& player, const std::string& userFolder, LocalPlayer& out,
                     std::string& error);
    // Writes the cached profile into the writable folder; false when it could not.
    bool cache() const;
};
