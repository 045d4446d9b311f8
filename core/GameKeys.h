// GameKeys: the texts under which the game-wide state is stored, named once. "kv" keys live in the
// engine's key-value store; "user" keys in the user data map saved as "user_data.plist". Stored
// files and the host rely on these exact texts, so they never change.
#pragma once

namespace keys {

// Key-value store: settings and counters owned by VGame.
inline constexpr char SESSION_COUNT[] = "session_count";
inline constexpr char SOUND[] = "sound";
inline constexpr char PUSH[] = "push";
inline constexpr char CURRENT_LEVEL[] = "current_level";
inline constexpr char USED_WORDS_COUNT[] = "used_words_count";
inline constexpr char CURRENT_EMOJI_PACK[] = "current_emoji_pack";
inline constexpr char SELECTED_AVATAR[] = "selected_avatar";
// Followed by the story's index.
inline constexpr char HARDMODE_PREFIX[] = "hardmode_";
inline constexpr char HARD_STAGE_PREFIX[] = "hard_stage_";

// Key-value store: the lives. Followed by the slot number 1 to 5.
inline constexpr char LIFE_STATUS_PREFIX[] = "lifestatus_";
inline constexpr char LIFE_REGEN_TIME[] = "lifeRegenTime";

// Key-value store: a match is on screen ("sp_started" single player, "mp_started" online), flushed
// at once, so a flag still set when the home screen opens marks an abandoned match.
inline constexpr char SP_STARTED[] = "sp_started";
inline constexpr char MP_STARTED[] = "mp_started";
// Key-value store: the analytics cohort the player belongs to, 1 to 10; 0 until the first launch
// draws it.
inline constexpr char COHORT_NUMBER[] = "cohortNumber";
// Key-value store: the screen the next start opens after the splash ("multiplayer" or "story"),
// cleared when read.
inline constexpr char SHORTCUT[] = "shortcut";
// Key-value store: the dictionary screen has been opened once (the home screen's badge goes).
inline constexpr char DICT_OPENED[] = "dict-opened";

// Key-value store: the challenge declined last (the spelling is what stored files hold).
inline constexpr char PENDING_INVITATION_ROOM_ID[] = "pending_invitaton_roomId";
inline constexpr char PENDING_INVITATION_TIME[] = "pending_invitaton_time";
inline constexpr char PENDING_INVITATION_OPPONENT_ID[] = "pending_invitaton_opponentId";
// Key-value store: the challenge started from the lobby was made on its friends tab.
inline constexpr char CHALLENGING_FRIEND[] = "challenging_friend";

// Key-value store: passing values written by the host calls, read back by their reports.
inline constexpr char VIDEO_TRIGGERED_BY[] = "videoTriggeredBy";
inline constexpr char INTERSTITIAL_TRIGGERED_BY[] = "interstitialTriggeredBy";
// How many hints the last rewarded video earned (int, 1 when never written).
inline constexpr char HINTS_EARNED[] = "hints_earned";
// How many hints the video of the last video deep link earns (int, 5 when never written).
inline constexpr char DEEPLINK_HINTS[] = "deeplink_hints";

// Key-value store: the host's game parameters and remote configuration. The schedule is kept for
// the host; the game reads it nowhere.
inline constexpr char INTERSTITIAL_SHOW_SCHEDULE[] = "interstitialShowSchedule";

// Key-value store: the host asked for the consent prompt ("show_terms" until it is answered;
// "consent_dialog_shown" once ever). Flushed at once when the prompt sets them.
inline constexpr char SHOW_TERMS[] = "show_terms";
inline constexpr char CONSENT_DIALOG_SHOWN[] = "consent_dialog_shown";

// Key-value store: the custom message of the host's game parameters, shown by VMessagePopup.
inline constexpr char CM_TITLE_TEXT[] = "cmTitleText";
inline constexpr char CM_BUTTON_TEXT[] = "cmButtonText";
inline constexpr char CM_BUTTON_LINK[] = "cmButtonLink";
inline constexpr char CM_IMAGE_LINK[] = "cmImageLink";


// Key-value store: this installation's id at the match server, made once from the device id.
inline constexpr char CLIENT_ID[] = "client_id";

// Key-value store: the online account. "logged_in_text" names the login ("Facebook:"), empty for
// none; "new_recent_opponent" marks an opponent new to the recent list; "nwu_index" is how many
// words at the start of "new_words.json" the player-data service holds. Followed by a player id,
// "_notified" records that the started-playing push reached that player.
inline constexpr char LOGGED_IN_TEXT[] = "logged_in_text";
inline constexpr char NEW_RECENT_OPPONENT[] = "new_recent_opponent";
inline constexpr char NEW_WORDS_UPLOAD_INDEX[] = "nwu_index";
inline constexpr char NOTIFIED_SUFFIX[] = "_notified";

// User data map.
inline constexpr char USER_ID[] = "user_id";
inline constexpr char USER_NAME[] = "user_name";
inline constexpr char ICON_URL[] = "icon_url";
inline constexpr char USER_REFERENCE_NUMBER[] = "user_reference_number";
inline constexpr char USER_XP[] = "user_xp";
inline constexpr char USER_WINS[] = "user_wins";
inline constexpr char USER_LOSSES[] = "user_losses";
inline constexpr char USER_FREE_HINTS[] = "user_free_hints";

}  // namespace keys
