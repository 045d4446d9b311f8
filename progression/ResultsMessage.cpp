/*
 * Turns a small JSON text into a typed message and writes the matching texts. read starts from a
 * result of kind kNone and sets another kind only after the checks for that kind have passed, so a
 * caller can switch on kind() without looking at errors. The writers spell the kinds out as
 * literals, which have to stay equal to the constants that read compares with.
 */
#include "progression/ResultsMessage.h"

#include <algorithm>

#include "core/JsonText.h"
#include "engine/base/JsonReader.h"
#include "rapidjson/document.h"

namespace {

// A results message is a few dozen bytes; anything far larger is not one.
constexpr std::size_t kMaxMessageBytes = 4 * engine::JsonReader::kKiB;

constexpr const char* kKindEmoji = "emoji_used";
constexpr const char* kKindRequestRematch = "request_rematch";
constexpr const char* kKindRematchAccepted = "rematch_accepted";
constexpr char kFirstEmoji = '1';
constexpr char kLastEmoji = '5';

bool readString(const rapidjson::Document& message, const char* name, std::string& out) {
    const auto member = message.FindMember(name);
    // FindMember gives the end iterator for a missing name, which has to be tested before the
    // value is touched. A number or null under the name is refused like a missing one.
    if (member == message.MemberEnd() || !member->value.IsString()) return false;
    out.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

// "23" passes as pack 2, emoji 3, and "003" passes too, as leading zeros are allowed. "20" and
// "26" fail on their last digit.
bool isEmojiCode(const std::string& code) {
    if (code.empty() || code.size() > ResultsMessage::kMaxCodeDigits) return false;
    if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    return code.back() >= kFirstEmoji && code.back() <= kLastEmoji;
}

}  // namespace

ResultsMessage ResultsMessage::read(std::string_view text) {
    ResultsMessage out;
    rapidjson::Document message;
    if (!engine::JsonReader::parse(text, kMaxMessageBytes, message) || !message.IsObject()) {
        return out;
    }
    std::string kind;
    if (!readString(message, "an", kind)) return out;
    if (kind == kKindRequestRematch) {
        out.kind_ = Kind::kRequestRematch;
    } else if (kind == kKindRematchAccepted) {
        out.kind_ = Kind::kRematchAccepted;
    } else if (kind == kKindEmoji) {
        std::string code;
        if (!readString(message, "emoji", code) || !isEmojiCode(code)) return out;
        // The code is stored before the kind is set, so kEmoji comes with a checked code.
        out.emoji_ = std::move(code);
        out.kind_ = Kind::kEmoji;
    }
    return out;
}

std::string ResultsMessage::emojiText(const std::string& code) {
    return "{\"an\":\"emoji_used\",\"emoji\":" + JsonText::quoted(code) + "}";
}

std::string ResultsMessage::requestRematchText() {
    return "{\"an\":\"request_rematch\"}";
}

std::string ResultsMessage::rematchAcceptedText() {
    return "{\"an\":\"rematch_accepted\"}";
}
