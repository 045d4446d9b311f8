/*
 * Holds the program's single set of links, created empty on first use and replaced whole by
 * install.
 */
#include "match/WordHelperLinks.h"

#include <utility>

namespace {

WordHelperLinks& installed() {
    static WordHelperLinks links;
    return links;
}

}  // namespace

const WordHelperLinks& WordHelperLinks::get() {
    return installed();
}

void WordHelperLinks::install(WordHelperLinks links) {
    installed() = std::move(links);
}
