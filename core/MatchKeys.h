// MatchKeys: the keys of the match parameter map, the one value that describes a match (who the
// opponent is, who moves first, which stage, every rule). Writers and readers use these constants;
// the texts travel between screens and to the match server client, so they never change (the
// misspelt "rule_strinct_ends" included).
#pragma once

namespace matchkeys {

// Who plays and how.
inline constexpr char GAME_TYPE[] = "game_type";
inline constexpr char GAME_OPPONENT_ID[] = "game_opponent_id";
inline constexpr char GAME_OPPONENT_NAME[] = "game_opponent_name";
inline constexpr char GAME_OPPONENT_XP[] = "game_opponent_xp";
inline constexpr char GAME_OPPONENT_ICON[] = "game_opponent_icon";
inline constexpr char GAME_OPPONENT_AVATAR[] = "game_opponent_avatar";
inline constexpr char GAME_CREATOR[] = "game_creator";
inline constexpr char GAME_HARD_MODE[] = "game_hard_mode";
inline constexpr char GAME_STAGE[] = "game_stage";
inline constexpr char GAME_CHARACTER[] = "game_character";
inline constexpr char GAME_SPECIAL_JSON_IDX[] = "KEY_GAME_SPECIAL_JSON_IDX";
inline constexpr char GAME_OPPONENT_MP_VER[] = "KEY_GAME_OPPONENT_MP_VER";
inline constexpr char GAME_STARTING_LETTER[] = "game_starting_letter";

// Rules.
inline constexpr char RULE_TEXT[] = "rule_text";
inline constexpr char RULE_SCORE_TO_WIN[] = "rule_score_to_win";
inline constexpr char RULE_SCORE_TO_WIN_BOT[] = "rule_score_to_win_bot";
inline constexpr char RULE_RAND_START_L[] = "rule_rand_start_l";
inline constexpr char RULE_EXCLUDE_RAND_LETTERS[] = "rule_exclude_rand_letters";
inline constexpr char RULE_EXCLUDE_LETTERS[] = "rule_exclude_letters";
inline constexpr char RULE_EXCLUDE_LETTERS_BOT[] = "rule_exclude_letters_bot";
inline constexpr char RULE_NOT_ENDS[] = "rule_not_ends";
inline constexpr char RULE_NOT_ENDS_BOT[] = "rule_not_ends_bot";
inline constexpr char RULE_STRINCT_ENDS[] = "rule_strinct_ends";
inline constexpr char RULE_STRINCT_ENDS_BOT[] = "rule_strinct_ends_bot";
inline constexpr char STRICT_START_L[] = "strict_start_l";
inline constexpr char STRICT_START_L_BOT[] = "strict_start_l_bot";
inline constexpr char FLAVOUR_TEXTS[] = "flavour_texts";
inline constexpr char RULE_TIME[] = "rule_time";
inline constexpr char RULE_MIN_L[] = "rule_min_l";
inline constexpr char RULE_MAX_L[] = "rule_max_l";
inline constexpr char RULE_MIN_B_L[] = "rule_min_b_l";
inline constexpr char RULE_MAX_B_L[] = "rule_max_b_l";
inline constexpr char RULE_MAX_TURNS[] = "rule_max_turns";
inline constexpr char RULE_MIN_TURNS[] = "rule_min_turns";

// Carried through the match to the results screen and back to the match server client.
inline constexpr char GAME_ROOM_ID[] = "game_room_id";
inline constexpr char GAME_OPPONENT_CLIENT_ID[] = "game_opponent_client_id";
inline constexpr char GAME_REMATCH[] = "game_rematch";

}  // namespace matchkeys
