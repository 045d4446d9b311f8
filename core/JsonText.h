// JsonText: the JSON texts the game builds as text rather than as documents (analytics bodies and
// the like). Member values often come from outside (host answers, stored triggers, links), so
// every text is escaped: a quote, a backslash or a control character in a value can never break
// the document or add members to it.
//
// Thread rules: stateless; safe from any thread.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

class JsonText {
public:
    using Member = std::pair<std::string_view, std::string_view>;

    // An object of text members in the order given: {"a":"1","b":"2"}.
    static std::string object(std::initializer_list<Member> members);
    // text as one JSON string, quotes included: "a\"b".
    static std::string quoted(std::string_view text);
};
