// PeerMessage: one in-game message between the two sides of an online match, as the match screen
// reads it from the text the match-server client relays and as it writes its own. The text comes
// from the other player's device, so reading it trusts nothing: a text that is no JSON object,
// has no text "an", or is of a kind the screen does not know reads as kind kNone, and a word's
// entry is checked before it may count (entryPoints).
//
// Promises:
// - read() never fails: every text gives a message, kNone when unusable; "pt" missing or not an
//   integer reads as 0, as peers have always been able to send.
// - entryPoints() accepts an entry only as a keyboard could have made it: at most 45 letters a to
//   z (no letters at all is an empty turn), starting with the last letter of the current word
//   when the match chains plainly. It scores a word its length, its length with the new-word
//   bonus, or 0 as the peer says; any other points score the length, and an empty turn scores 0.
// Thread rules: none of its own; the match screen uses it on the main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class PeerMessage {
public:
    enum class Kind { kNone, kTyping, kWord, kPing, kPingMismatch, kEmoji };

    // No word of the lists comes near this; a longer entry is not a word.
    static constexpr std::size_t kMaxLetters = 45;

    static PeerMessage read(std::string_view text);

    // The texts this side sends.
    static std::string typingText();
    static std::string pingText();
    static std::string pingMismatchText();
    static std::string wordText(const std::string& entry, int points);

    Kind kind() const { return kind_; }
    // kWord: the entry, as relayed, and its points.
    const std::string& word() const { return text_; }
    int points() const { return points_; }
    // kEmoji: the emoji code.
    const std::string& emoji() const { return text_; }

    // The points the entry counts with, or nothing when it cannot count. currentWord is what the
    // entry must follow; plainChain is false when start entries, random starts or strict ends
    // mean the next word need not start with its last letter.
    std::optional<int> entryPoints(const std::string& currentWord, bool plainChain) const;

private:
    Kind kind_ = Kind::kNone;
    std::string text_;
    int points_ = 0;
};
