// MediaCatalog: what assets/media.json says about the media the game names but the assets do not
// ship: the size and the drawing of each picture, sheet frame and skeleton, the animations of
// frames, the skeletons' animation lengths, and which installed font file stands for each font the
// game names.
//
// Promises: a name the catalogue does not know gets the default entry, and is logged once per
// name, however often it is asked for. A missing or malformed catalogue file is logged and leaves
// the catalogue empty (every name then gets the built-in default), so missing media never stops
// the game.
//
// Thread rules: main thread only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

struct MediaEntry {
    enum class Shape { RECT, ROUNDRECT, CIRCLE, ELLIPSE };
    Size size{64, 64};
    Shape shape = Shape::RECT;
    Color4B color{255, 0, 255, 255};
    std::string label;
    // Nine-slice insets (left, top, right, bottom) in points; all zero when the entry has none.
    float slice[4] = {0, 0, 0, 0};
    std::string sheet;
    std::map<std::string, float> animations;
    float defaultDuration = 1;
};

struct MediaAnimation {
    std::vector<std::string> frames;
    float delay = 0;
};

class MediaCatalog {
public:
    static MediaCatalog& instance();

    // Replaces the catalogue with the one in the file; false (logged) when it cannot be read.
    // Until a file is loaded the catalogue reads assets/media.json on first use.
    bool loadFile(const std::string& path);
    bool loadJson(const std::string& json);

    // Whether the catalogue describes the name; no log line.
    bool hasPicture(const std::string& name);
    bool hasFrame(const std::string& name);
    // The entry for a picture (or, failing that, a frame of that name); the default otherwise.
    const MediaEntry& picture(const std::string& name);
    const MediaEntry& frame(const std::string& name);
    const MediaEntry& skeleton(const std::string& name);
    // The texture the sheet's frames come from; "" when the sheet is unknown.
    std::string sheetTexture(const std::string& sheet);
    // Frames of a sheet, in name order.
    std::vector<std::string> framesOfSheet(const std::string& sheet);
    // False when the animation is unknown (logged once).
    bool animation(const std::string& name, MediaAnimation& out);
    // The installed file for a font the game names; "" when none is mapped (logged once).
    std::string fontFile(const std::string& gameName);

private:
    MediaCatalog() = default;
    void ensureLoaded();
    const MediaEntry& lookup(const std::map<std::string, MediaEntry>& section,
                             const std::string& name, const char* kind);
    void logOnce(const char* kind, const std::string& name);

    bool loaded_ = false;
    MediaEntry default_;
    std::map<std::string, std::string> fonts_;
    std::map<std::string, MediaEntry> pictures_;
    std::map<std::string, MediaEntry> frames_;
    std::map<std::string, std::string> sheets_;
    std::map<std::string, MediaEntry> skeletons_;
    std::map<std::string, MediaAnimation> animations_;
    std::set<std::string> logged_;
};

}  // namespace engine
