// FontCache: opened TrueType fonts by file and size. The game names its fonts by the files it
// would ship; the media catalogue maps those names to installed files, and a name it does not
// map, which is not a readable file either, falls back to the regular installed face, so text
// always has real metrics.
//
// Thread rules: main thread only (SDL_ttf fonts are not safe to share between threads).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

struct _TTF_Font;
struct SDL_Surface;

namespace engine {

class FontCache {
public:
    // The regular installed face: the fallback, and the face of placeholder labels.
    static constexpr const char* kFallbackFontFile =
        "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";

    static FontCache& getInstance();
    // Closes every font (tests, shutdown).
    static void destroyInstance();

    // Never null unless even the fallback face cannot be opened (logged).
    _TTF_Font* get(const std::string& fontName, int pixelSize);
    // The installed file the name resolves to.
    std::string resolve(const std::string& fontName);
    // The glyph drawn in white on transparent, as tall as the font's line; cached. Null for a
    // glyph the font cannot draw (a space, a control character).
    SDL_Surface* glyph(_TTF_Font* font, std::uint32_t codepoint);

private:
    FontCache();
    ~FontCache();

    std::map<std::pair<std::string, int>, _TTF_Font*> fonts_;
    std::map<std::string, std::string> resolved_;
    std::map<std::pair<_TTF_Font*, std::uint32_t>, SDL_Surface*> glyphs_;
};

}  // namespace engine
