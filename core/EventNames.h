// EventNames: every name that travels on the game's event bus (VGame::sendCustomEvent), and the
// one engine custom event that carries them. Posters and listeners use these constants so that a
// misspelt name fails to compile instead of being silently dropped.
#pragma once

namespace events {

// The engine custom event of every post; its user data is one of the names below.
inline constexpr char QMT_CUSTOM_EVENT[] = "QMT_CUSTOM_EVENT";

// Application lifecycle.
inline constexpr char EVENT_APP_PAUSE[] = "EVENT_APP_PAUSE";
inline constexpr char EVENT_APP_RESUME[] = "EVENT_APP_RESUME";

// Host callbacks.
inline constexpr char EVENT_VIDEO_COMPLETED[] = "EVENT_VIDEO_COMPLETED";
inline constexpr char EVENT_NEW_HINT_EARNED[] = "EVENT_NEW_HINT_EARNED";
inline constexpr char EVENT_SHOW_MESSAGE_POPUP[] = "EVENT_SHOW_MESSAGE_POPUP";
inline constexpr char EVENT_INVITE_FRIENDS[] = "EVENT_INVITE_FRIENDS";
inline constexpr char EVENT_SEARCH_FAILED[] = "EVENT_SEARCH_FAILED";

// Lives and invitations.
inline constexpr char EVENT_LIVE_RESTORED[] = "EVENT_LIVE_RESTORED";
inline constexpr char EVENT_INVITATION_DECLINED[] = "EVENT_INVITATION_DECLINED";
inline constexpr char EVENT_MP_NEW_CHALLENGE[] = "EVENT_MP_NEW_CHALLENGE";

// Online account and social.
inline constexpr char EVENT_FB_CONNECTED[] = "EVENT_FB_CONNECTED";
inline constexpr char EVENT_PLAYER_DATA_UPDATED[] = "EVENT_PLAYER_DATA_UPDATED";
inline constexpr char EVENT_IMAGE_DOWNLOADED[] = "EVENT_IMAGE_DOWNLOADED";
inline constexpr char EVENT_USER_NAME_CHANGED[] = "EVENT_USER_NAME_CHANGED";
inline constexpr char EVENT_SHOW_MP_SCENE[] = "EVENT_SHOW_MP_SCENE";

// Daily challenges.
inline constexpr char EVENT_CHECK_CHALLENGE_COMPLETE[] = "EVENT_CHECK_CHALLENGE_COMPLETE";
inline constexpr char EVENT_SHOW_DAILY_CHALLENGES[] = "EVENT_SHOW_DAILY_CHALLENGES";
inline constexpr char EVENT_RESET_CHALLENGE[] = "EVENT_RESET_CHALLENGE";
inline constexpr char EVENT_HIDE_DIALOG[] = "EVENT_HIDE_DIALOG";
inline constexpr char EVENT_START_MP_SCENE[] = "EVENT_START_MP_SCENE";

// Match play and the in-match dialogs.
inline constexpr char EVENT_NEW_WORD[] = "EVENT_NEW_WORD";
inline constexpr char EVENT_TRACK_HINT_USED[] = "EVENT_TRACK_HINT_USED";
inline constexpr char EVENT_EMOJI_CLICKED[] = "EVENT_EMOJI_CLICKED";
inline constexpr char EVENT_ACCEPT_USE_AUTO_COMPLETE[] = "EVENT_ACCEPT_USE_AUTO_COMPLETE";
inline constexpr char EVENT_REJECT_USE_AUTO_COMPLETE[] = "EVENT_REJECT_USE_AUTO_COMPLETE";
inline constexpr char EVENT_START_TIMER[] = "EVENT_START_TIMER";
inline constexpr char EVENT_SKIP_LAST_CHANCE[] = "EVENT_SKIP_LAST_CHANCE";
inline constexpr char EVENT_SP_EXIT[] = "EVENT_SP_EXIT";
inline constexpr char EVENT_MP_QUIT[] = "EVENT_MP_QUIT";

// The match-server client.
inline constexpr char EVENT_MP_ON_CLOSED[] = "EVENT_MP_ON_CLOSED";
inline constexpr char EVENT_MP_OPPONENT_LEFT[] = "EVENT_MP_OPPONENT_LEFT";
inline constexpr char EVENT_MP_NEW_IN_GAME_MESSAGE[] = "EVENT_MP_NEW_IN_GAME_MESSAGE";
inline constexpr char EVENT_MP_WAITING_ON_OPPONENT[] = "EVENT_MP_WAITING_ON_OPPONENT";
inline constexpr char EVENT_MP_ROOM_EXPIRED[] = "EVENT_MP_ROOM_EXPIRED";
inline constexpr char EVENT_MP_OPPONENT_FOUND[] = "EVENT_MP_OPPONENT_FOUND";
inline constexpr char EVENT_MP_INVITE_DECLINED[] = "EVENT_MP_INVITE_DECLINED";
inline constexpr char EVENT_MP_INVITE_ROOM_CREATED[] = "EVENT_MP_INVITE_ROOM_CREATED";
inline constexpr char EVENT_MP_ERROR_RESPONSE[] = "EVENT_MP_ERROR_RESPONSE";

}  // namespace events
