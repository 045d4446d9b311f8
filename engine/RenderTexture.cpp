/*
 * Keeps a picture in a texture's surface and changes its pixels on the CPU. Drawing a node renders
 * it to a separate offscreen frame first, then blends that frame in; each change ends with
 * markChanged.
 */
#include "engine/render/RenderTexture.h"

#include <SDL.h>

#include <algorithm>

#include "engine/render/SdlBackend.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

constexpr int kFull = 255;

}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    auto* node = initAndAutorelease(new RenderTexture());
    Texture2D* texture = Texture2D::createEmpty(width, height, "render texture");
    // The node is already autoreleased, so returning here does not leak it.
    if (!texture) return nullptr;
    node->setTexture(texture);
    return node;
}

void RenderTexture::clear(const Color4B& color) {
    Texture2D* texture = getTexture();
    SDL_Surface* s = texture->getSurface();
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, color.r, color.g, color.b, color.a));
    texture->markChanged();
}

void RenderTexture::renderNode(Node* node) {
    Texture2D* texture = getTexture();
    if (!node || !texture) return;
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    auto backend = render::SdlBackend::createOffscreen(
        w, h, Size(static_cast<float>(w), static_cast<float>(h)));
    if (!backend) return;
    // Transparent where the node draws nothing, which leaves those pixels of the picture alone.
    backend->setClearColor(Color4B(0, 0, 0, 0));
    backend->drawFrame(node, nullptr);
    // The frame was drawn over transparent black, so its colours are multiplied by alpha; put it
    // over the picture's straight-alpha pixels.
    SDL_Surface* src = backend->getFrameSurface();
    SDL_Surface* dst = texture->getSurface();
    for (int y = 0; y < h; ++y) {
        const auto* s = static_cast<const std::uint8_t*>(src->pixels) + y * src->pitch;
        auto* d = static_cast<std::uint8_t*>(dst->pixels) + y * dst->pitch;
        for (int x = 0; x < w * 4; x += 4) {
            const int sa = s[x + 3];
            // Also keeps outA above zero for the division below.
            if (sa == 0) continue;
            const int da = d[x + 3] * (kFull - sa) / kFull;
            const int outA = sa + da;
            // The source is already multiplied by alpha, the picture is not. Half-transparent red
            // (128, alpha 128) over opaque blue gives da 127, outA 255, red 128 and blue 127. The
            // cap catches rounding above 255.
            for (int c = 0; c < 3; ++c)
                d[x + c] = static_cast<std::uint8_t>(
                    std::min(kFull, (s[x + c] * kFull + d[x + c] * da) / outA));
            d[x + 3] = static_cast<std::uint8_t>(outA);
        }
    }
    texture->markChanged();
}

bool RenderTexture::saveToFile(const std::string& path) const {
    return getTexture() &&
           getTexture()->saveToPng(FileUtils::getInstance()->writableFilePath(path));
}

}  // namespace engine
