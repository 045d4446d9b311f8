/*
 * Turns a font name and size into an open SDL_ttf font, and a font and codepoint into a white
 * glyph surface, keeping both for later calls. get() asks resolve() for a file path first, and the
 * font pointer it returns is part of the key for glyph(). The cache owns the fonts and surfaces,
 * so callers borrow them and must not free them.
 */
#include "engine/ui/FontCache.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/MediaCatalog.h"

namespace engine {

namespace {

constexpr int kMinPixelSize = 1;
FontCache* instancePtr = nullptr;

}  // namespace

FontCache& FontCache::getInstance() {
    if (!instancePtr) instancePtr = new FontCache();
    return *instancePtr;
}

// Pointers handed out by get() and glyph() dangle after this. A later getInstance() starts again
// with an empty cache.
void FontCache::destroyInstance() {
    delete instancePtr;
    instancePtr = nullptr;
}

FontCache::FontCache() {
    if (!TTF_WasInit() && TTF_Init() != 0) log("FontCache: TTF_Init failed: %s", TTF_GetError());
}

FontCache::~FontCache() {
    for (auto& [key, surface] : glyphs_)
        if (surface) SDL_FreeSurface(surface);
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

std::string FontCache::resolve(const std::string& fontName) {
    // The fallback is remembered like any other answer, so a file that turns up later under this
    // name goes unnoticed while the cache lives.
    if (auto it = resolved_.find(fontName); it != resolved_.end()) return it->second;
    std::string file;
    FileUtils* files = FileUtils::getInstance();
    const std::string shipped = files->fullPathForFilename(fontName);
    if (!shipped.empty()) {
        file = shipped;
    } else {
        file = MediaCatalog::getInstance().fontFile(fontName);
        if (file.empty() || !files->isFileExist(file)) file = FontCache::kFallbackFontFile;
    }
    resolved_[fontName] = file;
    return file;
}

_TTF_Font* FontCache::get(const std::string& fontName, int pixelSize) {
    pixelSize = std::max(pixelSize, kMinPixelSize);
    const std::string file = resolve(fontName);
    // Keyed by the resolved file, so two names that lead to one file share a font.
    const auto key = std::make_pair(file, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font && file != FontCache::kFallbackFontFile) {
        log("FontCache: cannot open %s: %s", file.c_str(), TTF_GetError());
        font = TTF_OpenFont(FontCache::kFallbackFontFile, pixelSize);
    }
    if (!font) {
        log("FontCache: cannot open the fallback font: %s", TTF_GetError());
        return nullptr;
    }
    TTF_SetFontKerning(font, 1);
    // A fallback font is stored under the file that failed, which keeps that file from being tried
    // again at this size. A null font is not stored, so the next call retries.
    fonts_[key] = font;
    return font;
}

}  // namespace engine

namespace engine {

SDL_Surface* FontCache::glyph(_TTF_Font* font, std::uint32_t codepoint) {
    const auto key = std::make_pair(font, codepoint);
    // A stored null counts as a hit: it marks a codepoint with no usable glyph.
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    SDL_Surface* surface = nullptr;
    if (TTF_GlyphIsProvided32(font, codepoint)) {
        SDL_Surface* rendered =
            TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
        if (rendered) {
            // RGBA32 puts the bytes in memory as R, G, B, A on every platform; Label::render()
            // relies on alpha being byte 3.
            surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(rendered);
        }
    }
    glyphs_[key] = surface;
    return surface;
}

}  // namespace engine
