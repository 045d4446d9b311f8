// Replies: the texts the game's client waits for, exactly as it reads them.
#pragma once

namespace replies {

inline constexpr const char* AUTHENTICATE = R"({"res":"authenticate"})";
inline constexpr const char* ROOM_CREATED = R"({"res":"room_created"})";
inline constexpr const char* ROOM_EXPIRED = R"({"res":"room_expired"})";
inline constexpr const char* OPPONENT_LEFT = R"({"res":"opponent_left"})";
inline constexpr const char* INVITE_DECLINED = R"({"res":"invite_declined"})";

// "invited" of a room announcement.
inline constexpr const char* QUICK_ROOM = "0";
inline constexpr const char* INVITE_ROOM = "1";

}  // namespace replies
