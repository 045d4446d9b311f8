// ChallengeDefinition: one entry of the daily challenges' definitions file, read into plain values.
// A member that is missing or of another type takes the value a missing member has ("" for texts,
// 0 for numbers), so a damaged entry reads as a task that never counts rather than failing.
//
// Thread rules: a plain value type.
#pragma once

#include <string>

#include "rapidjson/fwd.h"

struct ChallengeDefinition {
    // The task: one of DailyChallenge's actions, or "" for a task that never counts.
    std::string action;
    // Counted events that complete the task; 0 (also for a negative number) completes it on the
    // first one.
    int target = 0;
    // The prefix of "starts_with", the suffix of "ends_with", the character number of a special
    // match.
    std::string text;
    // "common", "rare", "legendary"; other values are drawn with the legendary ones.
    std::string rarity;
    // The card picture, under "dailychallenges/".
    std::string icon;
    std::string title;
    float titleFontSize = 0;
    // Free auto-completes granted on completion.
    int rewards = 0;

    static ChallengeDefinition fromJSON(const rapidjson::Value& value);
};
