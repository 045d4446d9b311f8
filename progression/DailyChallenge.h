// DailyChallenge: the daily challenges: the class-wide store of the challenges and their progress,
// and the dialog that shows the active set. For now the store holds only what the splash, the
// home screen, the word engine and the host callbacks call: start and stop, the expiry, the
// completed flags and the queue of completed challenges waiting for their reward dialog, kept in
// the key-value store; progress reports count nothing yet. The dialog stands in with its name.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/StandInDialog.h"

class DailyChallenge : public StandInDialog {
public:
    // The dialog of the active set: a built, autoreleased dialog on the overlay, or nullptr; the
    // caller shows it.
    static DailyChallenge* createDialog(engine::LayerColor* overlay);

    // Once per run, at the splash, before anything reads the store.
    static void start();
    // When the player leaves the game.
    static void stop();
    // True when no set is stored or the minute of its expiry has passed.
    static bool isChallengesExpired();
    // Marks a definition completed, once; with queue, its reward dialog waits in the queue.
    static void setChallengeCompleted(int index, bool queue);
    static bool isChallengeCompleted(int index);
    // Takes the most recently queued completed challenge; -1 when none waits.
    static int popPendingCompletedChallenge();

    // value: 1 for a counted event; word: the played word for "play_new_words". The third and
    // last arguments carry nothing (callers pass 0 and "").
    static void progressChallenge(const std::string& action, int value, int unused,
                                  const std::string& word, const std::string& unusedText);
    // A word of two or more letters that the player scored.
    static void checkWordUsed(const std::string& word);

    // The player's word that has just advanced a challenge; the match screen marks its bubble and
    // empties it.
    static std::string s_CheckedProgressedWord;

private:
    DailyChallenge() = default;
};
