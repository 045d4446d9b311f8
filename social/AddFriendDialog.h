// AddFriendDialog: finds a player by reference number and adds him to the friends. For now the
// smallest piece the online services need: the last player record that arrived, which the dialog
// will show.
//
// Thread rules: main thread only.
#pragma once

#include <string>

class AddFriendDialog {
public:
    // The player id and record text of the most recent record from the host or the match server.
    static std::string s_UserID;
    static std::string s_UserData;

    AddFriendDialog() = delete;
};
