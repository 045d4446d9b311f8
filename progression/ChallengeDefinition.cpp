/*
 * Copies one parsed JSON object into plain members, so the result does not depend on the
 * document's lifetime. Each helper finds its member by name and checks the type before reading,
 * because RapidJSON's getters assert on a wrong type.
 */
#include "progression/ChallengeDefinition.h"

#include <algorithm>

#include "rapidjson/document.h"

namespace {

std::string textMember(const rapidjson::Value& object, const char* name) {
    const auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) return "";
    // The explicit length keeps a text with an embedded zero character whole.
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

int intMember(const rapidjson::Value& object, const char* name) {
    const auto it = object.FindMember(name);
    // IsInt also rejects fractions and numbers beyond 32 bits, so 2.5 reads as 0.
    return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

float numberMember(const rapidjson::Value& object, const char* name) {
    const auto it = object.FindMember(name);
    // IsNumber takes whole numbers and fractions alike: 40 and 40.5 are both valid sizes.
    return it != object.MemberEnd() && it->value.IsNumber()
               ? static_cast<float>(it->value.GetDouble())
               : 0.0f;
}

}  // namespace

ChallengeDefinition ChallengeDefinition::fromJSON(const rapidjson::Value& value) {
    ChallengeDefinition definition;
    if (!value.IsObject()) return definition;
    definition.action = textMember(value, "action");
    definition.target = std::max(0, intMember(value, "action_param1"));
    definition.text = textMember(value, "action_param2");
    definition.rarity = textMember(value, "rarity");
    definition.icon = textMember(value, "icon");
    definition.title = textMember(value, "title");
    definition.titleFontSize = numberMember(value, "titleFontSize");
    definition.rewards = intMember(value, "rewards");
    return definition;
}
