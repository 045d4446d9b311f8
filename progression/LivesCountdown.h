// LivesCountdown: what the two lives dialogs read off the five life slots: the earliest return,
// the countdown line, and the recovery from return times that the lives clock cannot have made.
//
// Promises: a life is freed here only when it is due, or when its return lies further ahead than
// any loss or restore can place it (the device clock was set back); a long life period from the
// remote configuration never counts as such, so it never gives lives away.
//
// Thread rules: main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class VGame;

class LivesCountdown {
public:
    // The rewarded video both dialogs offer, as the host is asked for it.
    static constexpr const char* kVideoTrigger = "OUT_OF_LIVES";
    static constexpr const char* kVideoPlacement = "RESTORE_A_LIFE";
    // Seconds a life may be overdue before the dialog frees it itself instead of waiting for the
    // screen's check, which frees one life every two seconds.
    static constexpr std::int64_t kOverdueSlack = 59;
    // The shortest distance that counts as out of reach, whatever the life period.
    static constexpr std::int64_t kMinUnreachable = 101 * 60;

    LivesCountdown() = delete;

    // The earliest return time among the slots still pending; nullopt when every life is there.
    static std::optional<std::int64_t> earliestReturn(const VGame& game);
    // "Lives regenerate slowly over time - 7m 5s": minutes and seconds cut toward zero.
    static std::string text(std::int64_t secondsLeft);
    // A pending life can be at most one life period away (a restore re-times the next one to a
    // full period from now; a loss to a little less); one further away than that, and than the
    // least distance the game has always tolerated, comes from a clock that moved back.
    static bool isOutOfReach(std::int64_t secondsLeft, int lifePeriod);
    static void freeAll(VGame& game);
    // Frees every slot whose return time has come; the others keep theirs.
    static void freeDue(VGame& game, std::int64_t now);
};
