/*
 * Parses the JSON catalogue into one map per kind of media and answers queries by name from them.
 * Each query makes sure a catalogue is loaded first, reading the default file if no load has been
 * tried. A load replaces the whole object, including the record of names already logged. The
 * entries handed out are references into this state, so they must not be kept across a load.
 */
#include "engine/ui/MediaCatalog.h"

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

// Joined by the preprocessor's literal concatenation, so the macro must expand to a string
// literal.
const char* const kDefaultCatalog = WG_ASSET_SOURCE_DIR "/media.json";
// A value that is not a string leaves out as it was.
void parseColor(const rapidjson::Value& v, Color4B& out) {
    if (v.IsString()) Color4B::fromHex({v.GetString(), v.GetStringLength()}, out);
}

// An unknown name gives RECT rather than the fallback's shape, so "star" turns a fallback circle
// into a rectangle.
MediaEntry::Shape parseShape(const std::string& s) {
    if (s == "roundrect") return MediaEntry::Shape::ROUNDRECT;
    if (s == "circle") return MediaEntry::Shape::CIRCLE;
    if (s == "ellipse") return MediaEntry::Shape::ELLIPSE;
    return MediaEntry::Shape::RECT;
}

// Fields the entry lacks or gives in a wrong form keep the fallback's values.
MediaEntry parseEntry(const rapidjson::Value& v, const MediaEntry& fallback) {
    MediaEntry e = fallback;
    // These four fields describe one entry alone and are not inherited, even when v is not an
    // object. Size, shape, colour and default duration do carry over from the fallback.
    e.label.clear();
    e.sheet.clear();
    e.animations.clear();
    std::fill(std::begin(e.slice), std::end(e.slice), 0.0f);
    if (!v.IsObject()) return e;
    // The pair is taken whole or not at all: [100, 0] keeps both of the fallback's dimensions.
    if (auto it = v.FindMember("size"); it != v.MemberEnd() && it->value.IsArray() &&
                                        it->value.Size() == 2 && it->value[0].IsNumber() &&
                                        it->value[1].IsNumber() && it->value[0].GetFloat() > 0 &&
                                        it->value[1].GetFloat() > 0)
        e.size = Size(it->value[0].GetFloat(), it->value[1].GetFloat());
    if (auto it = v.FindMember("shape"); it != v.MemberEnd() && it->value.IsString())
        e.shape = parseShape(it->value.GetString());
    if (auto it = v.FindMember("color"); it != v.MemberEnd()) parseColor(it->value, e.color);
    if (auto it = v.FindMember("label"); it != v.MemberEnd() && it->value.IsString())
        e.label = it->value.GetString();
    if (auto it = v.FindMember("sheet"); it != v.MemberEnd() && it->value.IsString())
        e.sheet = it->value.GetString();
    // An array of the wrong length is ignored, while a bad element only loses its own inset: [10,
    // -5, "x", 8] gives 10, 0, 0, 8.
    if (auto it = v.FindMember("slice");
        it != v.MemberEnd() && it->value.IsArray() && it->value.Size() == 4) {
        for (unsigned i = 0; i < 4; ++i)
            if (it->value[i].IsNumber()) e.slice[i] = std::max(it->value[i].GetFloat(), 0.0f);
    }
    // Negative or non-numeric lengths are skipped, so those animations stay absent from the map.
    if (auto it = v.FindMember("animations"); it != v.MemberEnd() && it->value.IsObject()) {
        for (const auto& m : it->value.GetObject())
            if (m.value.IsNumber() && m.value.GetFloat() >= 0)
                e.animations[m.name.GetString()] = m.value.GetFloat();
    }
    if (auto it = v.FindMember("default_duration");
        it != v.MemberEnd() && it->value.IsNumber() && it->value.GetFloat() >= 0)
        e.defaultDuration = it->value.GetFloat();
    return e;
}

// Calls fn for each member in document order; a missing section, or one that is not an object,
// gives no calls. The callers assign by name, so when a name is repeated the last accepted value
// wins.
template <class Fn>
void forEachMember(const rapidjson::Document& doc, const char* section, Fn fn) {
    auto it = doc.FindMember(section);
    if (it == doc.MemberEnd() || !it->value.IsObject()) return;
    for (const auto& m : it->value.GetObject()) fn(std::string(m.name.GetString()), m.value);
}

}  // namespace

MediaCatalog& MediaCatalog::getInstance() {
    static MediaCatalog catalog;
    return catalog;
}

bool MediaCatalog::loadFile(const std::string& path) {
    std::string json;
    if (!FileUtils::getInstance()->readFile(path, json)) {
        log("MediaCatalog: cannot read %s; every missing picture gets the default size",
            path.c_str());
        // Loading an empty object drops the previous contents and marks the catalogue as loaded.
        // Without it, each later query would try to read the default file again.
        loadJson("{}");
        return false;
    }
    return loadJson(json);
}

bool MediaCatalog::loadJson(const std::string& json) {
    *this = MediaCatalog();
    // Set after the reset, which clears it, and before parsing, so malformed text also counts as
    // loaded and is not retried on each query.
    loaded_ = true;
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        log("MediaCatalog: the media catalogue is not a JSON object; using defaults only");
        return false;
    }
    // Must come before the sections below, since their entries start as copies of default_. The
    // default entry itself falls back on the built-in values.
    if (auto it = doc.FindMember("default"); it != doc.MemberEnd())
        default_ = parseEntry(it->value, default_);
    forEachMember(doc, "fonts", [this](const std::string& name, const rapidjson::Value& v) {
        if (v.IsString()) fonts_[name] = v.GetString();
    });
    forEachMember(doc, "pictures", [this](const std::string& name, const rapidjson::Value& v) {
        pictures_[name] = parseEntry(v, default_);
    });
    forEachMember(doc, "frames", [this](const std::string& name, const rapidjson::Value& v) {
        frames_[name] = parseEntry(v, default_);
    });
    forEachMember(doc, "skeletons", [this](const std::string& name, const rapidjson::Value& v) {
        skeletons_[name] = parseEntry(v, default_);
    });
    // A sheet without a texture string is left out, so sheetTexture treats it as unknown.
    forEachMember(doc, "sheets", [this](const std::string& name, const rapidjson::Value& v) {
        if (v.IsObject() && v.HasMember("texture") && v["texture"].IsString())
            sheets_[name] = v["texture"].GetString();
    });
    // An object is registered even with no usable frames, so animation() can return true with an
    // empty list. Frames that are not strings are skipped, and a missing or negative delay becomes
    // 0.
    forEachMember(doc, "animations", [this](const std::string& name, const rapidjson::Value& v) {
        if (!v.IsObject()) return;
        MediaAnimation a;
        if (auto it = v.FindMember("frames"); it != v.MemberEnd() && it->value.IsArray())
            for (const auto& f : it->value.GetArray())
                if (f.IsString()) a.frames.emplace_back(f.GetString());
        if (auto it = v.FindMember("delay"); it != v.MemberEnd() && it->value.IsNumber())
            a.delay = std::max(it->value.GetFloat(), 0.0f);
        animations_[name] = std::move(a);
    });
    return true;
}

void MediaCatalog::ensureLoaded() {
    if (!loaded_) loadFile(kDefaultCatalog);
}

void MediaCatalog::logOnce(const char* kind, const std::string& name) {
    // The kind is part of the key, so a font and a picture that share a name are each logged once.
    // insert reports true only for a key not seen before.
    if (logged_.insert(std::string(kind) + ':' + name).second)
        log("media: no %s \"%s\" in the media catalogue; drawn at the default size", kind,
            name.c_str());
}

const MediaEntry& MediaCatalog::lookup(const std::map<std::string, MediaEntry>& section,
                                       const std::string& name, const char* kind) {
    // section refers to a member map, so entries loaded here are visible to the find below.
    // skeleton() relies on this, as it does not load the catalogue itself.
    ensureLoaded();
    if (auto it = section.find(name); it != section.end()) return it->second;
    logOnce(kind, name);
    return default_;
}

bool MediaCatalog::hasPicture(const std::string& name) {
    ensureLoaded();
    return pictures_.contains(name);
}

bool MediaCatalog::hasFrame(const std::string& name) {
    ensureLoaded();
    return frames_.contains(name);
}

const MediaEntry& MediaCatalog::picture(const std::string& name) {
    ensureLoaded();
    // The other kind is used only when this one lacks the name, so a picture wins over a frame of
    // the same name. When both lack it, lookup logs it and returns the default.
    if (!pictures_.contains(name) && frames_.contains(name)) return frames_.at(name);
    return lookup(pictures_, name, "picture");
}

const MediaEntry& MediaCatalog::frame(const std::string& name) {
    ensureLoaded();
    // The mirror of picture(): a frame wins, and a picture of that name is the second choice.
    if (!frames_.contains(name) && pictures_.contains(name)) return pictures_.at(name);
    return lookup(frames_, name, "sprite frame");
}

const MediaEntry& MediaCatalog::skeleton(const std::string& name) {
    return lookup(skeletons_, name, "skeleton");
}

// An unknown sheet is not logged, unlike an unknown font or animation.
std::string MediaCatalog::sheetTexture(const std::string& sheet) {
    ensureLoaded();
    auto it = sheets_.find(sheet);
    return it == sheets_.end() ? std::string() : it->second;
}

std::vector<std::string> MediaCatalog::framesOfSheet(const std::string& sheet) {
    ensureLoaded();
    std::vector<std::string> names;
    // Scans every frame, as there is no index by sheet; the map's ordering is what sorts the
    // result.
    for (const auto& [name, entry] : frames_)
        if (entry.sheet == sheet) names.push_back(name);
    return names;
}

// out is written only on success and keeps its old value when the name is unknown.
bool MediaCatalog::animation(const std::string& name, MediaAnimation& out) {
    ensureLoaded();
    auto it = animations_.find(name);
    if (it == animations_.end()) {
        logOnce("animation", name);
        return false;
    }
    out = it->second;
    return true;
}

std::string MediaCatalog::fontFile(const std::string& gameName) {
    ensureLoaded();
    auto it = fonts_.find(gameName);
    if (it != fonts_.end()) return it->second;
    logOnce("font", gameName);
    return {};
}

}  // namespace engine
