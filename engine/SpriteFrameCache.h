// SpriteFrameCache: sprite frames by name. Sheets are property lists (the common "frames" and
// "metadata" layout, formats 0 to 3) naming a texture; a sheet the assets do not ship, or whose
// texture is missing, gets its frames from the media catalogue, each drawn as its own
// placeholder.
//
// Promises: getSpriteFrameByName never returns null: a frame no loaded sheet holds is drawn from
// its catalogue entry (or the default entry, logged once). A malformed sheet is logged and
// adds nothing.
//
// Thread rules: main thread only.
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    void addSpriteFramesWithFile(const std::string& sheet);
    bool isSpriteFramesWithFileLoaded(const std::string& sheet) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // True when a sheet or addSpriteFrame supplied it (not a placeholder made on request).
    bool hasSpriteFrame(const std::string& name) const { return frames_.contains(name); }
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    bool loadSheet(const std::string& sheet);

    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, RefPtr<SpriteFrame>> placeholders_;
    std::set<std::string> sheets_;
};

}  // namespace engine
