/*
 * Wraps an SDL surface in a reference-counted texture. Both factories bring the pixels to RGBA32
 * and hand the surface to adopt, after which the texture owns it and frees it in its destructor.
 * The accessors use surface_ without a null test and count on four bytes per pixel, so a new way
 * of making textures must keep both rules.
 */
#include "engine/ui/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Atomic because a worker thread may build textures while the main thread does too.
std::atomic<std::uint64_t> nextId{1};

}  // namespace

Texture2D* Texture2D::createFromSurface(SDL_Surface* surface, const std::string& name) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        // The source is freed whether or not the conversion worked, since the caller gave it up on
        // entry.
        SDL_FreeSurface(surface);
        if (!converted) {
            log("Texture2D: cannot convert %s: %s", name.c_str(), SDL_GetError());
            return nullptr;
        }
        surface = converted;
    }
    return adopt(surface, name);
}

Texture2D* Texture2D::createEmpty(int width, int height, const std::string& name) {
    // Sizes below 1 are raised, so createEmpty(0, 5) gives a 1 x 5 picture.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
        0, std::max(width, 1), std::max(height, 1), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, 0);
    return adopt(surface, name);
}

Texture2D* Texture2D::adopt(SDL_Surface* surface, const std::string& name) {
    auto* texture = new Texture2D(surface, name);
    // The pool now holds the first reference, so a caller that wants to keep the texture must
    // retain it.
    texture->autorelease();
    return texture;
}

Texture2D::Texture2D(SDL_Surface* surface, std::string name)
    : surface_(surface), name_(std::move(name)), id_(nextId++) {
    // Makes a blit from this surface mix by alpha instead of overwriting the target.
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_BLEND);
}

Texture2D::~Texture2D() {
    SDL_FreeSurface(surface_);
}

int Texture2D::getPixelsWide() const {
    return surface_->w;
}

int Texture2D::getPixelsHigh() const {
    return surface_->h;
}

Size Texture2D::getContentSize() const {
    return Size(static_cast<float>(surface_->w), static_cast<float>(surface_->h));
}

Color4B Texture2D::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Color4B(0, 0, 0, 0);
    // pitch is the length of a row in bytes and may exceed width times 4. With a pitch of 40,
    // pixel (2, 1) starts at byte 40 + 8 = 48. RGBA32 puts the bytes in the order R, G, B, A on
    // any byte order.
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const std::uint8_t* p = row + x * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

bool Texture2D::saveToPng(const std::string& path) const {
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        log("Texture2D: cannot save %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
