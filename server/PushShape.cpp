/*
 * Validates a push request and rewrites it for delivery. PushShape::check parses the body, picks
 * one of two shapes by whether the payload has a "data" member, and passes the parts to small
 * predicates that test type first and value second. They share no state and report only true or
 * false, so a refusal gives no reason. Both outputs are written after the last check, so a refused
 * request leaves the caller's strings as they were.
 */
#include "server/PushShape.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <initializer_list>
#include <string_view>

namespace {

constexpr std::size_t MAX_NAME_BYTES = 14;
constexpr std::size_t MAX_ID_BYTES = 128;
constexpr std::size_t MAX_TOKEN_BYTES = 1024;
constexpr int MAX_XP = 1'000'000;
constexpr int MAX_ICON = 1000;

constexpr std::string_view INVITE_TITLE = "Multiplayer Challenge";
constexpr std::string_view INVITE_BODY_END = " challenged you for a match";
constexpr std::string_view STARTED_TITLE = "Glyphspar";
constexpr std::string_view STARTED_BODY_START = "Your friend ";
constexpr std::string_view STARTED_BODY_END = " installed Glyphspar! Challenge them to a Battle!";
constexpr std::string_view INVITE_ACTION = "multiplayer_invite";

using Value = rapidjson::Value;

std::string_view view(const Value& v) {
    return {v.GetString(), v.GetStringLength()};
}

// The object's members are exactly the required ones, plus any of the optional ones.
bool hasMembers(const Value& object, std::initializer_list<std::string_view> required,
                std::initializer_list<std::string_view> optional = {}) {
    // GetObject() asserts on any other type, so this test has to come first.
    if (!object.IsObject()) return false;
    std::size_t found = 0;
    for (const auto& m : object.GetObject()) {
        const std::string_view name = view(m.name);
        bool known = false;
        for (std::string_view r : required) known |= name == r;
        if (known) {
            ++found;
            continue;
        }
        for (std::string_view o : optional) known |= name == o;
        // One unknown name refuses the whole object, so nothing unexpected is passed on with the
        // payload.
        if (!known) return false;
    }
    return found == required.size() && object.MemberCount() <= required.size() + optional.size();
}

bool isText(const Value& v, std::string_view expected) {
    return v.IsString() && view(v) == expected;
}

bool isShortText(const Value& v, std::size_t maxBytes) {
    return v.IsString() && v.GetStringLength() > 0 && v.GetStringLength() <= maxBytes;
}

bool isName(std::string_view name) {
    if (name.size() > MAX_NAME_BYTES) return false;
    // The bytes are read as unsigned because UTF-8 bytes from 0x80 up would be negative in a
    // signed char and count as control characters. The size limit is in bytes too: seven two-byte
    // letters fill the 14.
    for (unsigned char c : name)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

// The body is prefix + a sender name + suffix.
bool isBody(const Value& v, std::string_view prefix, std::string_view suffix) {
    if (!v.IsString()) return false;
    const std::string_view body = view(v);
    // The length test keeps prefix and suffix from overlapping and the subtraction below from
    // wrapping. "Ann challenged you for a match" has 30 bytes, the suffix takes 27, and the 3 left
    // are checked as the name.
    if (body.size() < prefix.size() + suffix.size() || body.substr(0, prefix.size()) != prefix ||
        body.substr(body.size() - suffix.size()) != suffix)
        return false;
    return isName(body.substr(prefix.size(), body.size() - prefix.size() - suffix.size()));
}

bool isCount(const Value& v, int max) {
    // IsInt() refuses 5.0 and numbers beyond 32 bits, so GetInt() cannot truncate.
    return v.IsInt() && v.GetInt() >= 0 && v.GetInt() <= max;
}

bool isInvitationData(const Value& data) {
    if (!hasMembers(data, {"roomId", "opponentId", "opponentName", "xp", "icon", "action"},
                    {"addByReferenceNumber"}))
        return false;
    if (data.HasMember("addByReferenceNumber") &&
        !(data["addByReferenceNumber"].IsInt() && data["addByReferenceNumber"].GetInt() == 1))
        return false;
    return isShortText(data["roomId"], MAX_ID_BYTES) &&
           isShortText(data["opponentId"], MAX_ID_BYTES) && data["opponentName"].IsString() &&
           isName(view(data["opponentName"])) && isCount(data["xp"], MAX_XP) &&
           isCount(data["icon"], MAX_ICON) && isText(data["action"], INVITE_ACTION);
}

bool isNotification(const Value& n, bool invitation) {
    if (!hasMembers(n, {"title", "body", "icon", "sound", "color"})) return false;
    const bool texts =
        invitation ? isText(n["title"], INVITE_TITLE) && isBody(n["body"], "", INVITE_BODY_END)
                   : isText(n["title"], STARTED_TITLE) &&
                         isBody(n["body"], STARTED_BODY_START, STARTED_BODY_END);
    return texts && isText(n["icon"], "invite") && isText(n["sound"], "invite.mp3") &&
           isText(n["color"], "#e84855");
}

}  // namespace

bool PushShape::check(const std::string& body, std::string& token, std::string& payload) {
    rapidjson::Document document;
    // Without this flag RapidJSON accepts malformed UTF-8 inside strings and would hand it on.
    document.Parse<rapidjson::kParseValidateEncodingFlag>(body.c_str(), body.size());
    if (document.HasParseError() || !hasMembers(document, {"key", "payload"})) return false;
    if (!document["key"].IsInt() || document["key"].GetInt() != 1) return false;
    const Value& p = document["payload"];
    if (!hasMembers(p, {"to", "priority", "notification"}, {"data"})) return false;
    const bool invitation = p.HasMember("data");
    if (!isShortText(p["to"], MAX_TOKEN_BYTES) || !isText(p["priority"], "high") ||
        (invitation && !isInvitationData(p["data"])) ||
        !isNotification(p["notification"], invitation))
        return false;
    token.assign(view(p["to"]));
    // The payload is written again from the parsed tree, not cut from the request, which drops the
    // sender's spacing.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    p.Accept(writer);
    payload.assign(buffer.GetString(), buffer.GetSize());
    return true;
}
