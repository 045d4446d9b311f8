// JsonReader: the one way JSON from outside the program (saved files, shipped data, host answers,
// relayed messages) becomes a rapidjson document. The parse is iterative and refuses documents
// nested deeper than kMaxDepth, so no input can exhaust the stack, neither here nor in the
// recursive walks callers make over the result (writers, flatteners, converters); and each caller
// names the largest text it expects, so a damaged or hostile file cannot fill memory either.
//
// Promises: never throws and never crashes on any bytes. On refusal the document is null and the
// problem is one short line for the log, without the text itself.
//
// Thread rules: stateless; safe from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "rapidjson/document.h"

namespace engine {

class JsonReader {
public:
    // Far deeper than anything the game writes or ships, far shallower than the stack allows.
    static constexpr int kMaxDepth = 128;

    static constexpr std::size_t kKiB = 1024;
    static constexpr std::size_t kMiB = 1024 * kKiB;

    // False, with document null and problem saying why, for a text longer than maxBytes, nested
    // deeper than kMaxDepth, or not JSON.
    static bool parse(std::string_view text, std::size_t maxBytes, rapidjson::Document& document,
                      std::string* problem = nullptr);
};

}  // namespace engine
