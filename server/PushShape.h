// PushShape: the two push requests the game sends to "/push" — the invitation to a match and the
// started-playing notice — and nothing else. Members may come in any order, but each shape has
// exactly its members, its fixed texts, and a sender name of at most the game's 14 bytes without
// blanks or control characters, so the server's push credentials carry only the game's own words.
//
// Thread rules: none; a pure function.
#pragma once

#include <string>

class PushShape {
public:
    // On success: the receiver's token and the payload to deliver, as compact JSON.
    static bool check(const std::string& body, std::string& token, std::string& payload);
};
