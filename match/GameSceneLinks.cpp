/*
 * Keeps one shared set of links in a function-local static; installing replaces the whole set.
 */
#include "match/GameSceneLinks.h"

#include <utility>

namespace {

GameSceneLinks& installed() {
    static GameSceneLinks links;
    return links;
}

}  // namespace

const GameSceneLinks& GameSceneLinks::get() {
    return installed();
}

void GameSceneLinks::install(GameSceneLinks links) {
    installed() = std::move(links);
}
