/*
 * Keeps one process-wide set of links, which install replaces whole, without merging.
 */
#include "core/GameLinks.h"

#include <utility>

namespace {
GameLinks s_links;
}

const GameLinks& GameLinks::get() {
    return s_links;
}

void GameLinks::install(GameLinks links) {
    s_links = std::move(links);
}
