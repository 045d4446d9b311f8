/*
 * Loads a named JSON asset into a document returned by value and picks text out of its elements,
 * turning each failure into an empty result so that callers need no error path.
 */
#include "progression/StoryFiles.h"

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

rapidjson::Document StoryFiles::readArray(const std::string& name) {
    rapidjson::Document list;
    auto* files = engine::FileUtils::getInstance();
    const std::string text = files->isFileExist(name) ? files->getStringFromFile(name) : "";
    list.Parse(text.c_str(), text.size());
    if (list.HasParseError() || !list.IsArray()) {
        engine::log("%s: %s", name.c_str(), text.empty() ? "missing" : "not a list");
        // Callers can use Size() and indexing without checking the type first.
        list.SetArray();
    }
    return list;
}

std::string StoryFiles::text(const rapidjson::Value& element, const char* member) {
    if (!element.IsObject()) return "";
    const auto found = element.FindMember(member);
    if (found == element.MemberEnd() || !found->value.IsString()) return "";
    // Passing the length keeps text with an embedded zero character whole.
    return std::string(found->value.GetString(), found->value.GetStringLength());
}
