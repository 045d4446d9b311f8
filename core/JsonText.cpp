/*
 * Streams text through a RapidJSON writer, which adds quotes and escapes, then copies the buffer
 * into a string.
 */
#include "core/JsonText.h"

#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

std::string JsonText::object(std::initializer_list<Member> members) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    writer.StartObject();
    // Names are not checked for repeats, so a name given twice is written twice; an empty list
    // gives {}.
    for (const auto& [name, value] : members) {
        // The length is passed because a string_view need not end in a NUL.
        writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
        writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    writer.EndObject();
    return {text.GetString(), text.GetSize()};
}

std::string JsonText::quoted(std::string_view text) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    return {out.GetString(), out.GetSize()};
}
