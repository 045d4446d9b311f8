/*
 * Translates between the relayed JSON texts and PeerMessage values. read() picks the kind from
 * "an" and takes over just the fields that kind needs, while the text functions write the same
 * short codes for sending. Reading checks form only; whether a word may count, and for how much,
 * is decided later by entryPoints(), which needs the current word from the caller.
 */
#include "match/PeerMessage.h"

#include <algorithm>

#include "core/JsonText.h"
#include "engine/base/JsonReader.h"
#include "match/MatchRules.h"
#include "rapidjson/document.h"

namespace {

// An in-game message is a few dozen bytes; anything far larger is not one.
constexpr std::size_t kMaxMessageBytes = 64 * engine::JsonReader::kKiB;

constexpr const char* kKindTyping = "tg";
constexpr const char* kKindWord = "fw";
constexpr const char* kKindPing = "p";
constexpr const char* kKindPingMismatch = "ping_mismatch";
constexpr const char* kKindEmoji = "emoji_used";

// True for an empty text, which lets an empty turn through. Capitals, accented letters and spaces
// fail.
bool isLetters(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Leaves out untouched on failure. The length is passed along so that a zero character inside the
// text does not cut it short.
bool readString(const rapidjson::Document& message, const char* name, std::string& out) {
    const auto member = message.FindMember(name);
    if (member == message.MemberEnd() || !member->value.IsString()) return false;
    out.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

}  // namespace

PeerMessage PeerMessage::read(std::string_view text) {
    PeerMessage out;
    rapidjson::Document message;
    if (!engine::JsonReader::parse(text, kMaxMessageBytes, message) || !message.IsObject()) {
        return out;
    }
    std::string kind;
    if (!readString(message, "an", kind)) return out;
    if (kind == kKindTyping) {
        out.kind_ = Kind::kTyping;
    } else if (kind == kKindWord) {
        // kind_ is set last, so a word message without a text "w" stays kNone. Bad points do not
        // reject the word, because points_ simply keeps its 0.
        if (!readString(message, "w", out.text_)) return out;
        const auto points = message.FindMember("pt");
        if (points != message.MemberEnd() && points->value.IsInt()) {
            out.points_ = points->value.GetInt();
        }
        out.kind_ = Kind::kWord;
    } else if (kind == kKindPing) {
        out.kind_ = Kind::kPing;
    } else if (kind == kKindPingMismatch) {
        out.kind_ = Kind::kPingMismatch;
    } else if (kind == kKindEmoji) {
        // The avatar checks the code itself; a message without one plays nothing.
        if (!readString(message, "emoji", out.text_)) return out;
        out.kind_ = Kind::kEmoji;
    }
    return out;
}

std::string PeerMessage::typingText() {
    return "{\"an\":\"tg\"}";
}

std::string PeerMessage::pingText() {
    return "{\"an\":\"p\"}";
}

std::string PeerMessage::pingMismatchText() {
    return "{\"an\":\"ping_mismatch\"}";
}

// The quotes around the entry come from JsonText::quoted(), so none are written here; the points
// go out as a bare number, as read() expects.
std::string PeerMessage::wordText(const std::string& entry, int points) {
    return "{\"an\":\"fw\",\"w\":" + JsonText::quoted(entry) +
           ", \"pt\" : " + std::to_string(points) + "}";
}

std::optional<int> PeerMessage::entryPoints(const std::string& currentWord, bool plainChain) const {
    if (kind_ != Kind::kWord) return std::nullopt;
    const std::string& entry = text_;
    if (entry.size() > kMaxLetters || !isLetters(entry)) return std::nullopt;
    // The empty checks must come first, since front() and back() need at least one character.
    // After "table" the entry "eagle" passes and "apple" does not.
    if (plainChain && !entry.empty() && !currentWord.empty() &&
        entry.front() != currentWord.back()) {
        return std::nullopt;
    }
    const int length = static_cast<int>(entry.size());
    if (entry.size() < MatchRules::kMinWordLetters) return 0;
    // For the five letters of "apple", 0 and 7 are taken as sent, while 5, 6 or 40 all score 5.
    return points_ == 0 || points_ == length + MatchRules::kNewWordBonus ? points_ : length;
}
