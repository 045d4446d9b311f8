/*
 * Loads a property list through libplist and copies it into standard containers. The bytes are
 * read whole, parsed into a node tree, and the root dictionary is walked with each value handed to
 * readWords. The tree, the iterator and the keys are held by owning pointers, so every early
 * return releases them, and the first error discards the map built so far.
 */
#include "tools/wordlists/TutorialSuggestions.h"

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>

#include "tools/wordlists/FileText.h"

namespace wordtools {

namespace {

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
// The iterator and the keys come from libplist as malloc memory that the caller must free, unlike
// nodes, which need plist_free.
struct MallocFree {
    void operator()(void* p) const { std::free(p); }
};
using PlistPtr = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistFree>;

bool readWords(plist_t array, const std::string& key, std::vector<std::string>& words,
               std::string& error) {
    if (plist_get_node_type(array) != PLIST_ARRAY) {
        error = "the value of \"" + key + "\" is not an array";
        return false;
    }
    const uint32_t size = plist_array_get_size(array);
    for (uint32_t i = 0; i < size; ++i) {
        plist_t item = plist_array_get_item(array, i);
        if (plist_get_node_type(item) != PLIST_STRING) {
            error = "item " + std::to_string(i) + " of \"" + key + "\" is not a string";
            return false;
        }
        uint64_t length = 0;
        // The pointer refers to text inside the node, so the word is copied before the tree is
        // freed.
        const char* text = plist_get_string_ptr(item, &length);
        words.emplace_back(text, static_cast<std::size_t>(length));
    }
    return true;
}

}  // namespace

std::optional<TutorialSuggestions::Map> TutorialSuggestions::read(const std::filesystem::path& file,
                                                                  std::string& error) {
    const auto bytes = FileText::read(file, error);
    if (!bytes) return std::nullopt;
    // The parser takes a 32-bit length, and a larger file would be cut short by the cast below.
    if (bytes->empty() || bytes->size() > std::numeric_limits<uint32_t>::max()) {
        error = file.string() + ": not a property list";
        return std::nullopt;
    }
    plist_t parsed = nullptr;
    plist_from_memory(bytes->data(), static_cast<uint32_t>(bytes->size()), &parsed);
    const PlistPtr root(parsed);
    if (!root) {
        error = file.string() + ": not a property list";
        return std::nullopt;
    }
    if (plist_get_node_type(root.get()) != PLIST_DICT) {
        error = file.string() + ": the root is not a dictionary";
        return std::nullopt;
    }
    Map map;
    plist_dict_iter rawIter = nullptr;
    plist_dict_new_iter(root.get(), &rawIter);
    // Declared after root, so it is freed before the tree it walks.
    const std::unique_ptr<void, MallocFree> iter(rawIter);
    while (true) {
        char* rawKey = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root.get(), iter.get(), &rawKey, &value);
        // Each pass gets a new key, owned here at once so that leaving the loop also frees it. The
        // value still belongs to the tree and must not be freed.
        const std::unique_ptr<char, MallocFree> key(rawKey);
        // A null value marks the end of the dictionary.
        if (!value) break;
        const std::string name = key ? key.get() : "";
        // Indexing creates the entry first, so a letter with an empty array is present in the map
        // with no words.
        if (!readWords(value, name, map[name], error)) {
            error = file.string() + ": " + error;
            return std::nullopt;
        }
    }
    return map;
}

}  // namespace wordtools
