/*
 * Converts a word list to and from a JSON array of strings. Writing builds the whole text in
 * memory before the file is opened, then reports success only once the stream has closed cleanly.
 * Reading stops at the first failure and returns nullopt with a message, so a partly read list
 * never reaches the caller.
 */
#include "tools/wordlists/WordFile.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>

#include "tools/wordlists/FileText.h"

namespace wordtools {

bool WordFile::write(const std::filesystem::path& file, const std::vector<std::string>& words,
                     std::string& error) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const auto& word : words) {
        // The explicit length keeps a word with an embedded zero byte whole.
        writer.String(word.data(), static_cast<rapidjson::SizeType>(word.size()));
    }
    writer.EndArray();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(buffer.GetString(), static_cast<std::streamsize>(buffer.GetSize()));
    // Closing flushes buffered bytes, so the check must come after it to catch a late write
    // failure. A failed open also ends up there.
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::optional<std::vector<std::string>> WordFile::read(const std::filesystem::path& file,
                                                       std::string& error) {
    const auto text = FileText::read(file, error);
    if (!text) return std::nullopt;
    rapidjson::Document document;
    document.Parse(text->data(), text->size());
    if (document.HasParseError()) {
        error = file.string() + ": " + rapidjson::GetParseError_En(document.GetParseError()) +
                " at offset " + std::to_string(document.GetErrorOffset());
        return std::nullopt;
    }
    if (!document.IsArray()) {
        error = file.string() + ": not a JSON array";
        return std::nullopt;
    }
    std::vector<std::string> words;
    words.reserve(document.Size());
    for (const auto& value : document.GetArray()) {
        if (!value.IsString()) {
            // Every earlier element was appended, so words.size() is the index of the bad one:
            // ["a", "b", 3] reports element 2.
            error =
                file.string() + ": element " + std::to_string(words.size()) + " is not a string";
            return std::nullopt;
        }
        words.emplace_back(value.GetString(), value.GetStringLength());
    }
    return words;
}

}  // namespace wordtools
