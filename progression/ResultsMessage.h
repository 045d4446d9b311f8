// ResultsMessage: one in-game message between the results screens of the two sides of an online
// match (an emoji, a rematch request, a rematch accepted), as the screen reads it from the text
// the match-server client relays and as it writes its own. The text comes from the other
// player's device, so reading it trusts nothing.
//
// Promises:
// - read() never fails: a text that is no JSON object, has no text "an", or is of a kind the
//   results screen does not know reads as kind kNone.
// - An emoji reads as kEmoji only with a text "emoji" that is an emoji code: the decimal digits
//   of pack × 10 + emoji, the emoji 1 to 5, at most kMaxCodeDigits digits, nothing else. The
//   pack is left to the avatar, which plays the default pack for one it does not have.
// Thread rules: none of its own; the results screen uses it on the main thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class ResultsMessage {
public:
    enum class Kind { kNone, kEmoji, kRequestRematch, kRematchAccepted };

    // Longer codes would not fit the avatar's number.
    static constexpr std::size_t kMaxCodeDigits = 9;

    static ResultsMessage read(std::string_view text);

    // The texts this side sends; code is one of the screen's own emoji codes.
    static std::string emojiText(const std::string& code);
    static std::string requestRematchText();
    static std::string rematchAcceptedText();

    Kind kind() const { return kind_; }
    // kEmoji: the emoji code.
    const std::string& emoji() const { return emoji_; }

private:
    Kind kind_ = Kind::kNone;
    std::string emoji_;
};
