/*
 * Resolves a frame name by looking first among real frames, then among placeholders made earlier,
 * then in the sheet the catalogue names for it, and at last by drawing a new placeholder. Loading
 * a sheet fills frames_ from its property list or, when loadSheet returns false, from the
 * catalogue's entries for that sheet. sheets_ records a sheet as soon as it is tried, so a second
 * request does not read it again until removeSpriteFrames clears all three containers together.
 */
#include "engine/ui/SpriteFrameCache.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/MediaCatalog.h"
#include "engine/ui/Placeholder.h"
#include "engine/ui/TextureCache.h"

namespace engine {

namespace {

SpriteFrameCache* instancePtr = nullptr;

// "{{x,y},{w,h}}" and "{x,y}": the sheet's text forms of rectangles and points.
bool parseRect(const std::string& s, Rect& out) {
    // Spaces in the format match any amount of white space, also none, so "{{2,3},{10,20}}" and a
    // spaced-out form both give Rect(2, 3, 10, 20). A negative size returns false although out is
    // already written, so callers must test the result.
    float x, y, w, h;
    if (std::sscanf(s.c_str(), " { { %f , %f } , { %f , %f } }", &x, &y, &w, &h) != 4) return false;
    out = Rect(x, y, w, h);
    return w >= 0 && h >= 0;
}

// Text that does not start like a pair leaves a and b as they were. loadSheet relies on this: it
// ignores the result, so a bad offset or source size keeps its initial value and the frame is
// still added.
bool parsePair(const std::string& s, float& a, float& b) {
    return std::sscanf(s.c_str(), " { %f , %f }", &a, &b) == 2;
}

// Keeps the slash so that a name can be appended directly: "ui/menu.plist" gives "ui/", and
// "menu.plist" gives an empty string.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!instancePtr) instancePtr = new SpriteFrameCache();
    return instancePtr;
}

void SpriteFrameCache::destroyInstance() {
    delete instancePtr;
    instancePtr = nullptr;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& sheet) const {
    return sheets_.contains(sheet);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet) {
    if (sheets_.contains(sheet)) return;
    // Recorded before the load and kept when it fails, so a missing sheet costs one attempt
    // instead of one for each frame asked for.
    sheets_.insert(sheet);
    if (loadSheet(sheet)) return;
    MediaCatalog& catalog = MediaCatalog::getInstance();
    // loadSheet returns false before it adds a frame, so there is no half-loaded sheet to undo
    // here. Names already in frames_ keep their frame, whereas a sheet that loads replaces them.
    for (const std::string& name : catalog.framesOfSheet(sheet))
        if (!frames_.contains(name))
            addSpriteFrame(
                SpriteFrame::create(Placeholder::draw(catalog.frame(name), name), Rect()), name);
}

bool SpriteFrameCache::loadSheet(const std::string& sheet) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(sheet)) return false;
    ValueMap dict;
    if (!files->loadValueMapFromFile(sheet, dict) || dict["frames"].getType() != Value::Type::MAP) {
        log("SpriteFrameCache: %s is not a sprite sheet", sheet.c_str());
        return false;
    }
    // The texture name comes from the metadata, else from the catalogue, else from the sheet's own
    // path: "ui/menu.plist" gives "ui/menu.png". A picture beside the sheet is then preferred, so
    // metadata naming "menu.png" resolves to "ui/menu.png" before a "menu.png" elsewhere.
    std::string textureName = dict["metadata"].asValueMap()["textureFileName"].asString();
    if (textureName.empty()) textureName = MediaCatalog::getInstance().sheetTexture(sheet);
    if (textureName.empty()) textureName = sheet.substr(0, sheet.rfind('.')) + ".png";
    const std::string sibling = folderOf(sheet) + textureName;
    if (files->isFileExist(sibling)) textureName = sibling;
    // Tested before addImage, which would answer a missing file with one placeholder for the whole
    // sheet. Returning false instead lets each frame get its own.
    if (!files->isFileExist(textureName)) return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(textureName);
    // A bad entry is skipped and the others still load. Asking for a skipped name later yields a
    // placeholder, since the sheet counts as loaded.
    for (auto& [name, value] : dict["frames"].asValueMap()) {
        ValueMap f = value.asValueMap();
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        // The keys present decide the layout: one "frame" text, one "textureRect" text, or
        // separate numbers, which carry no rotation.
        if (f.contains("frame")) {
            if (!parseRect(f["frame"].asString(), rect)) continue;
            rotated = f["rotated"].asBool();
            parsePair(f["offset"].asString(), offset.x, offset.y);
            parsePair(f["sourceSize"].asString(), original.width, original.height);
        } else if (f.contains("textureRect")) {
            if (!parseRect(f["textureRect"].asString(), rect)) continue;
            rotated = f["textureRotated"].asBool();
            parsePair(f["spriteOffset"].asString(), offset.x, offset.y);
            parsePair(f["spriteSourceSize"].asString(), original.width, original.height);
        } else {
            rect = Rect(f["x"].asFloat(), f["y"].asFloat(), f["width"].asFloat(),
                        f["height"].asFloat());
            offset = Vec2(f["offsetX"].asFloat(), f["offsetY"].asFloat());
            original = Size(f["originalWidth"].asFloat(), f["originalHeight"].asFloat());
        }
        // A frame reaching outside its texture comes from a damaged sheet; drawing it would read
        // beyond the picture.
        const Size stored = rotated ? Size(rect.size.height, rect.size.width) : rect.size;
        // The size taken up in the texture is what must fit. A rotated 30 x 10 frame at (100, 0)
        // covers 10 x 30 there, so it fits a texture 110 wide, though its unrotated width would
        // reach 130.
        const Size tex = texture->getContentSize();
        if (rect.origin.x < 0 || rect.origin.y < 0 || rect.origin.x + stored.width > tex.width ||
            rect.origin.y + stored.height > tex.height) {
            log("SpriteFrameCache: frame %s of %s lies outside its texture", name.c_str(),
                sheet.c_str());
            continue;
        }
        rect.size = stored;
        addSpriteFrame(SpriteFrame::create(texture, rect, rotated, offset, original), name);
    }
    return true;
}

// A null frame is ignored and a known name is replaced. A placeholder of the same name may stay
// behind, but lookups try frames_ first.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    if (auto it = frames_.find(name); it != frames_.end()) return it->second.get();
    if (auto it = placeholders_.find(name); it != placeholders_.end()) return it->second.get();
    const std::string sheet = MediaCatalog::getInstance().frame(name).sheet;
    if (!sheet.empty() && !sheets_.contains(sheet)) {
        addSpriteFramesWithFile(sheet);
        // Looked up again because the sheet may have loaded without this name, or with its entry
        // skipped.
        if (auto it = frames_.find(name); it != frames_.end()) return it->second.get();
    }
    SpriteFrame* frame = SpriteFrame::create(
        Placeholder::draw(MediaCatalog::getInstance().frame(name), name), Rect());
    // Kept apart from frames_ so that hasSpriteFrame stays false for it and a real frame added
    // later takes over.
    placeholders_[name] = frame;
    return frame;
}

// sheets_ must be emptied along with the frames. Otherwise the sheets would still count as loaded
// and their names would resolve to placeholders.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    placeholders_.clear();
    sheets_.clear();
}

}  // namespace engine
