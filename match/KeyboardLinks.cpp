/*
 * Keeps one shared set of links in a function-local static; installing replaces the whole set.
 */
#include "match/KeyboardLinks.h"

#include <utility>

namespace {

KeyboardLinks& installed() {
    static KeyboardLinks links;
    return links;
}

}  // namespace

const KeyboardLinks& KeyboardLinks::get() {
    return installed();
}

void KeyboardLinks::install(KeyboardLinks links) {
    installed() = std::move(links);
}
