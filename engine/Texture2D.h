// Texture2D: a picture in memory, 32-bit RGBA pixels with straight (not premultiplied) alpha.
// Textures are decoded from files, drawn as placeholders for missing media, composed by labels
// or drawn into by render textures; the drawing backend uploads them when it first needs them and
// again after each change (getVersion()).
//
// Promises: a texture always has pixels (at least 1 x 1); getPixel outside the picture reads as
// transparent black.
//
// Thread rules: main thread only, except that a worker may build one with createFromSurface
// before handing it over.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

struct SDL_Surface;

namespace engine {

class Texture2D : public Ref {
public:
    // Takes ownership of the surface, converting it to RGBA when needed; nullptr when the surface
    // is null or cannot be converted.
    static Texture2D* createFromSurface(SDL_Surface* surface, const std::string& name);
    static Texture2D* createEmpty(int width, int height, const std::string& name);
    ~Texture2D() override;

    int getPixelsWide() const;
    int getPixelsHigh() const;
    Size getContentSize() const;
    const std::string& getName() const { return name_; }
    // True when the picture was drawn from the media catalogue because the file is missing.
    bool isPlaceholder() const { return placeholder_; }
    void setPlaceholder(bool placeholder) { placeholder_ = placeholder; }

    // Rows from the top, as image files store them.
    Color4B getPixel(int x, int y) const;
    SDL_Surface* getSurface() const { return surface_; }
    // Unique for the process, so a cache keyed by it never mistakes a new texture for a freed one.
    std::uint64_t getId() const { return id_; }
    std::uint64_t getVersion() const { return version_; }
    // Call after changing the surface's pixels.
    void markChanged() { ++version_; }
    bool saveToPng(const std::string& path) const;

private:
    Texture2D(SDL_Surface* surface, std::string name);
    static Texture2D* adopt(SDL_Surface* surface, const std::string& name);

    SDL_Surface* surface_;
    std::string name_;
    std::uint64_t id_;
    std::uint64_t version_ = 0;
    bool placeholder_ = false;
};

}  // namespace engine
