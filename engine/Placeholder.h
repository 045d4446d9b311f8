// Placeholder: draws the stand-in picture for media the assets do not ship, from its entry in the
// media catalogue: the shape filled with the colour, the short label centred on it.
//
// Thread rules: main thread only (labels use the font cache).
#pragma once

#include <string>

#include "engine/ui/MediaCatalog.h"

namespace engine {

class Texture2D;

class Placeholder {
public:
    Placeholder() = delete;
    // An autoreleased texture of the entry's size, marked as a placeholder.
    static Texture2D* draw(const MediaEntry& entry, const std::string& name);
};

}  // namespace engine
