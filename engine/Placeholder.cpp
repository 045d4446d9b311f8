#include "engine/ui/Placeholder.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/FontCache.h"
#include "engine/ui/Texture2D.h"

namespace engine {

namespace {

constexpr float kCornerFraction = 0.25f;  // of the shorter side, for round rectangles
constexpr float kLabelHeightFraction = 0.3f;
constexpr float kLabelWidthFraction = 0.9f;
constexpr int kMaxPictureSide = 4096;
constexpr int kBrightChannelSum = 3 * 150;

// A nine-slice picture's corners must fit its insets, or stretching would distort them.
float cornerRadius(const MediaEntry& entry, float w, float h) {
    // The smallest of the four insets is used, so the arc fits into every corner. If one is zero,
    // the fraction applies: a 200 x 80 picture gets a radius of 20.
    const float sliced = *std::min_element(std::begin(entry.slice), std::end(entry.slice));
    return sliced > 0 ? sliced : std::min(w, h) * kCornerFraction;
}

bool inside(const MediaEntry& entry, float x, float y, float w, float h) {
    switch (entry.shape) {
        case MediaEntry::Shape::RECT:
            return true;
        case MediaEntry::Shape::ROUNDRECT: {
            const float r = cornerRadius(entry, w, h);
            // How far the point lies beyond the nearest corner's centre on each axis, and zero in
            // between, so only the corners are rounded. With 100 x 40 and r = 10, the point (0.5,
            // 0.5) gives 9.5 twice, and 180.5 > 100 puts it outside; (0.5, 20) gives 90.25 and is
            // inside.
            const float dx = std::max({r - x, 0.0f, x - (w - r)});
            const float dy = std::max({r - y, 0.0f, y - (h - r)});
            return dx * dx + dy * dy <= r * r;
        }
        case MediaEntry::Shape::CIRCLE: {
            const float r = std::min(w, h) / 2;
            const float dx = x - w / 2, dy = y - h / 2;
            return dx * dx + dy * dy <= r * r;
        }
        case MediaEntry::Shape::ELLIPSE: {
            const float dx = (x - w / 2) / (w / 2), dy = (y - h / 2) / (h / 2);
            return dx * dx + dy * dy <= 1;
        }
    }
    return true;
}

void drawLabel(SDL_Surface* target, const std::string& text, const Color4B& fill) {
    const int pixelSize = std::max(1, static_cast<int>(target->h * kLabelHeightFraction));
    TTF_Font* font = FontCache::getInstance().get(FontCache::kFallbackFontFile, pixelSize);
    // Without a font or rendered text the picture simply stays unlabelled.
    if (!font) return;
    // A fill of 200, 200, 100 sums to 500, above 450, and gets black ink; darker fills get white.
    const bool bright = fill.r + fill.g + fill.b > kBrightChannelSum;
    const SDL_Color ink = bright ? SDL_Color{0, 0, 0, 255} : SDL_Color{255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), ink);
    if (!rendered) return;
    SDL_Rect dst{0, 0, rendered->w, rendered->h};
    const float maxWidth = target->w * kLabelWidthFraction;
    if (dst.w > maxWidth) {
        // The height is scaled before the width is overwritten, as it needs the old one. Text 400
        // x 30 on a picture 200 wide becomes 180 x 13.
        dst.h = static_cast<int>(dst.h * maxWidth / dst.w);
        dst.w = static_cast<int>(maxWidth);
    }
    dst.x = (target->w - dst.w) / 2;
    dst.y = (target->h - dst.h) / 2;
    SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_BLEND);
    SDL_BlitScaled(rendered, nullptr, target, &dst);
    SDL_FreeSurface(rendered);
}

}  // namespace

Texture2D* Placeholder::draw(const MediaEntry& entry, const std::string& name) {
    // Rounded, then kept between 1 and 4096, so an entry with a zero size still gives a texture of
    // one pixel.
    const int w = std::clamp(static_cast<int>(std::lround(entry.size.width)), 1, kMaxPictureSide);
    const int h = std::clamp(static_cast<int>(std::lround(entry.size.height)), 1, kMaxPictureSide);
    Texture2D* texture = Texture2D::createEmpty(w, h, name);
    if (!texture) return nullptr;
    SDL_Surface* s = texture->getSurface();
    const Color4B c = entry.color;
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch, since a surface may pad them beyond w * 4 bytes.
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            // Half a pixel is added to test the pixel's centre, which keeps round shapes
            // symmetric. Pixels outside keep what createEmpty put there.
            if (!inside(entry, x + 0.5f, y + 0.5f, static_cast<float>(w), static_cast<float>(h)))
                continue;
            std::uint8_t* p = row + x * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    if (!entry.label.empty()) drawLabel(s, entry.label, c);
    texture->setPlaceholder(true);
    texture->markChanged();
    return texture;
}

}  // namespace engine
