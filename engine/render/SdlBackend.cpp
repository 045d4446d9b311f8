/*
 * Renders with SDL's software renderer into a memory surface, which can be read back, saved, or
 * copied to a window. attach() makes the director call drawFrame(), which puts the walk of the
 * scene between beginFrame() and endFrame(). Triangles are turned from design points into pixels
 * and drawn to the current target: the frame, or the top layer while a stencil clip is open.
 * endClip() masks the content layer with the stencil layer and blends the result into the target
 * below. Uploaded textures are cached by id and dropped after a frame that did not use them.
 */
#include "engine/render/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Texture2D.h"

namespace engine::render {

namespace {

SdlBackend* attachedBackend = nullptr;
// The queue belongs to no single backend: hooks may be added before one is attached, and the
// attached backend that finishes the next frame runs them.
std::vector<std::function<void(SdlBackend&)>>& afterFrameHooks() {
    static std::vector<std::function<void(SdlBackend&)>> hooks;
    return hooks;
}
constexpr int kFull = 255;
constexpr int kBytesPerPixel = 4;
constexpr int kAlpha = 3;

SDL_BlendMode toSdl(const BlendFunc& blend) {
    using F = BlendFunc::Factor;
    // The order of the tests matters: after DISABLE, a destination factor of ONE means additive
    // whatever the source factor is.
    if (blend == BlendFunc::DISABLE) return SDL_BLENDMODE_NONE;
    if (blend.dst == F::ONE) return SDL_BLENDMODE_ADD;
    if (blend.src == F::DST_COLOR || blend.dst == F::SRC_COLOR) return SDL_BLENDMODE_MOD;
    // Straight-alpha textures: both alpha blends are the ordinary blend here.
    return SDL_BLENDMODE_BLEND;
}

SDL_Color toSdl(const Color4B& c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::createOffscreen(int width, int height,
                                                        const Size& designSize) {
    // Sizes below 1 are raised to 1, which also keeps the divisions by the frame's size in
    // pixelToDesign() away from zero.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1),
                                                        32, SDL_PIXELFORMAT_RGBA32);
    if (!frame) {
        log("SdlBackend: cannot make a %dx%d frame: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
    if (!renderer) {
        log("SdlBackend: no software renderer: %s", SDL_GetError());
        SDL_FreeSurface(frame);
        return nullptr;
    }
    return std::unique_ptr<SdlBackend>(new SdlBackend(frame, renderer, nullptr, designSize));
}

// The window only shows a copy of an offscreen frame; nothing is drawn to it directly. A
// successful SDL_InitSubSystem needs a matching SDL_QuitSubSystem, which the failure paths here
// and later the destructor supply.
std::unique_ptr<SdlBackend> SdlBackend::createWindow(const std::string& title, int width,
                                                     int height, const Size& designSize) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("SdlBackend: no display: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), 0, 0, width, height, SDL_WINDOW_SHOWN);
    if (!window) {
        log("SdlBackend: cannot open a window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto backend = createOffscreen(width, height, designSize);
    if (!backend) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Set last, because from here on the destructor closes the window and quits the video
    // subsystem.
    backend->window_ = window;
    return backend;
}

SdlBackend::SdlBackend(SDL_Surface* frame, SDL_Renderer* renderer, SDL_Window* window,
                       const Size& designSize)
    : frame_(frame), renderer_(renderer), window_(window), designSize_(designSize) {
    // Falls back to one design point per pixel. Both sides are replaced even if only one is
    // unusable: 0x320 on a 960x640 frame becomes 960x640.
    if (designSize_.width <= 0 || designSize_.height <= 0)
        designSize_ = Size(static_cast<float>(frame->w), static_cast<float>(frame->h));
}

// detach() goes first, so that the director drops the callback that captures this object. Textures
// are destroyed before the renderer they belong to, and the renderer before the surface it draws
// into.
SdlBackend::~SdlBackend() {
    detach();
    for (auto& [id, up] : textures_) SDL_DestroyTexture(up.texture);
    for (SDL_Texture* t : layers_) SDL_DestroyTexture(t);
    for (SDL_Texture* t : spareLayers_) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(frame_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void SdlBackend::attach(Director* director) {
    detach();
    director_ = director;
    attachedBackend = this;
    director->setRenderer([this](Scene* scene, Node* overlay) {
        drawFrame(scene, overlay);
        // The queue is emptied before any hook runs, so a hook that queues another one gets the
        // following frame and does not change the list being walked.
        auto hooks = std::move(afterFrameHooks());
        afterFrameHooks().clear();
        for (auto& hook : hooks) hook(*this);
    });
}

void SdlBackend::detach() {
    if (attachedBackend == this) attachedBackend = nullptr;
    // The stored director is called only while it is still the current instance, since the backend
    // may outlive it.
    if (director_ && Director::getInstanceIfCreated() == director_) director_->setRenderer(nullptr);
    director_ = nullptr;
}

SdlBackend* SdlBackend::attached() {
    return attachedBackend;
}

void SdlBackend::runAfterNextFrame(std::function<void(SdlBackend&)> hook) {
    if (hook) afterFrameHooks().push_back(std::move(hook));
}

int SdlBackend::getWidth() const {
    return frame_->w;
}

int SdlBackend::getHeight() const {
    return frame_->h;
}

// Scales and flips y, because design space runs upwards and pixel rows run down. With a 480x320
// design on a 960x640 frame, (120, 80) becomes (240, 480).
Vec2 SdlBackend::designToPixel(const Vec2& p) const {
    return Vec2(p.x * frame_->w / designSize_.width,
                (designSize_.height - p.y) * frame_->h / designSize_.height);
}

Vec2 SdlBackend::pixelToDesign(const Vec2& p) const {
    return Vec2(p.x * designSize_.width / frame_->w,
                designSize_.height - p.y * designSize_.height / frame_->h);
}

Color4B SdlBackend::readPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= frame_->w || y >= frame_->h) return Color4B(0, 0, 0, 0);
    // Rows are pitch bytes apart, which may be more than the width times four. RGBA32 fixes the
    // order of the bytes in memory, so p[0] is red whatever the machine's byte order.
    const auto* p =
        static_cast<const std::uint8_t*>(frame_->pixels) + y * frame_->pitch + x * kBytesPerPixel;
    return Color4B(p[0], p[1], p[2], p[3]);
}

Color4B SdlBackend::readDesignPoint(const Vec2& point) const {
    const Vec2 px = designToPixel(point);
    // floor() rather than a plain cast, which rounds towards zero: -0.5 must become -1, outside
    // the frame, and not column 0.
    return readPixel(static_cast<int>(std::floor(px.x)), static_cast<int>(std::floor(px.y)));
}

SDL_Surface* SdlBackend::getFrameSurface() const {
    return frame_;
}

bool SdlBackend::saveFrame(const std::string& path) const {
    if (IMG_SavePNG(frame_, path.c_str()) != 0) {
        log("SdlBackend: cannot save %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

void SdlBackend::beginFrame() {
    // Raised before anything is drawn, so textures used from here on carry the new number and
    // endFrame() can tell them from stale ones.
    ++frameNumber_;
    setTarget(nullptr);
    // Rectangles that were not popped in the last frame are forgotten here; endFrame() clears only
    // the layers.
    clips_.clear();
    applyClip();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    SDL_RenderClear(renderer_);
}

void SdlBackend::endFrame() {
    // Unbalanced clips left by a faulty node must not leak into the next frame.
    while (!layers_.empty()) {
        spareLayers_.push_back(layers_.back());
        layers_.pop_back();
    }
    setTarget(nullptr);
    // Presenting also carries out drawing that SDL has queued, so frame_ is complete before it is
    // copied below or read by a hook.
    SDL_RenderPresent(renderer_);
    if (window_) {
        if (SDL_Surface* screen = SDL_GetWindowSurface(window_)) {
            // Without blending the frame's pixels replace the window's, whatever their alpha.
            SDL_SetSurfaceBlendMode(frame_, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(frame_, nullptr, screen, nullptr);
            SDL_UpdateWindowSurface(window_);
        }
    }
    // A texture left out of a single frame is destroyed here and uploaded again at its next use.
    std::erase_if(textures_, [this](auto& entry) {
        if (entry.second.lastFrame == frameNumber_) return false;
        SDL_DestroyTexture(entry.second.texture);
        return true;
    });
}

SDL_Texture* SdlBackend::textureFor(const Texture2D* texture) {
    // The id finds the upload and the version tells whether the picture has changed since. A
    // failed upload leaves a null texture in the entry, so the next call tries again.
    Uploaded& up = textures_[texture->getId()];
    if (up.texture && up.version != texture->getVersion()) {
        SDL_DestroyTexture(up.texture);
        up.texture = nullptr;
    }
    if (!up.texture) {
        up.texture = SDL_CreateTextureFromSurface(renderer_, texture->getSurface());
        up.version = texture->getVersion();
        if (!up.texture) log("SdlBackend: cannot upload %s", texture->getName().c_str());
    }
    up.lastFrame = frameNumber_;
    return up.texture;
}

void SdlBackend::drawTriangles(const Texture2D* texture, const Vertex* vertices, std::size_t count,
                               const BlendFunc& blend) {
    if (count < 3) return;
    SDL_Texture* sdlTexture = texture ? textureFor(texture) : nullptr;
    // A texture that could not be uploaded draws nothing, rather than plain coloured triangles.
    if (texture && !sdlTexture) return;
    std::vector<SDL_Vertex> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Vec2 p = designToPixel(vertices[i].position);
        out[i].position = SDL_FPoint{p.x, p.y};
        out[i].color = toSdl(vertices[i].color);
        out[i].tex_coord = SDL_FPoint{vertices[i].texCoord.x, vertices[i].texCoord.y};
    }
    const SDL_BlendMode mode = toSdl(blend);
    // SDL takes the blend mode of textured geometry from the texture and that of plain geometry
    // from the renderer. The cached texture keeps its last mode, so it is set on each draw.
    if (sdlTexture) SDL_SetTextureBlendMode(sdlTexture, mode);
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    if (sdlTexture) splitTurnedQuads(out);
    SDL_RenderGeometry(renderer_, sdlTexture, out.data(), static_cast<int>(out.size()), nullptr, 0);
}

// SDL's software renderer draws a pair of triangles that forms an upright rectangle as one
// blit, and then mirrors a picture turned a quarter instead of turning it. Splitting such a
// rectangle at its centre into four triangles keeps it on the triangle path.
void SdlBackend::splitTurnedQuads(std::vector<SDL_Vertex>& vertices) {
    constexpr std::size_t kQuad = 6;
    // Only lists made of whole six-vertex quads, as drawQuad() builds them, are examined; others
    // stay unchanged.
    if (vertices.size() % kQuad != 0) return;
    std::vector<SDL_Vertex> out;
    out.reserve(vertices.size() * 2);
    for (std::size_t q = 0; q < vertices.size(); q += kQuad) {
        const SDL_Vertex* v = &vertices[q];
        const float dx = v[1].position.x - v[0].position.x;
        const float dy = v[1].position.y - v[0].position.y;
        const float du = v[1].tex_coord.x - v[0].tex_coord.x;
        const float dv = v[1].tex_coord.y - v[0].tex_coord.y;
        // From v0 to v1 drawQuad() changes u and keeps v. Upright, that edge is horizontal with dv
        // 0, so nothing is split; after a quarter turn it is vertical (dx 0) while du is still not
        // 0, which marks the quad as turned.
        const bool turned = (dx == 0 && du != 0) || (dy == 0 && dv != 0);
        // The quad's corners in order: v0, v1, v2 and v5 (v3 and v4 repeat v0 and v2).
        if (!turned || v[3].position.x != v[0].position.x || v[4].position.x != v[2].position.x) {
            out.insert(out.end(), v, v + kQuad);
            continue;
        }
        // The middle of the diagonal gets the average of both position and texture coordinates, so
        // the picture does not shift.
        SDL_Vertex centre = v[0];
        centre.position = SDL_FPoint{(v[0].position.x + v[2].position.x) / 2,
                                     (v[0].position.y + v[2].position.y) / 2};
        centre.tex_coord = SDL_FPoint{(v[0].tex_coord.x + v[2].tex_coord.x) / 2,
                                      (v[0].tex_coord.y + v[2].tex_coord.y) / 2};
        const SDL_Vertex corners[4] = {v[0], v[1], v[2], v[5]};
        // One triangle per edge, all meeting at the centre; the modulo closes the fan from v5 back
        // to v0. Six vertices become twelve.
        for (int i = 0; i < 4; ++i) {
            out.push_back(centre);
            out.push_back(corners[i]);
            out.push_back(corners[(i + 1) % 4]);
        }
    }
    vertices.swap(out);
}

void SdlBackend::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // The top entry is already cut down to the clips around it, so it alone is enough.
    const PixelRect& c = clips_.back();
    const SDL_Rect r{c.x, c.y, c.w, c.h};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlBackend::pushClipRect(const Rect& worldRect) {
    // The top edge comes from the largest y, because designToPixel() flips the axis. Edges are
    // rounded rather than sizes, so rectangles that share an edge meet at the same pixel.
    const Vec2 topLeft = designToPixel(Vec2(worldRect.getMinX(), worldRect.getMaxY()));
    const Vec2 bottomRight = designToPixel(Vec2(worldRect.getMaxX(), worldRect.getMinY()));
    int x0 = static_cast<int>(std::lround(topLeft.x)),
        y0 = static_cast<int>(std::lround(topLeft.y));
    int x1 = static_cast<int>(std::lround(bottomRight.x));
    int y1 = static_cast<int>(std::lround(bottomRight.y));
    // Keeps the part shared with the enclosing clip: 10..50 around 30..80 leaves 30..50.
    if (!clips_.empty()) {
        const PixelRect& o = clips_.back();
        x0 = std::max(x0, o.x);
        y0 = std::max(y0, o.y);
        x1 = std::min(x1, o.x + o.w);
        y1 = std::min(y1, o.y + o.h);
    }
    // An empty clip still needs a rectangle: SDL treats a zero-size one as "no clip".
    if (x1 <= x0 || y1 <= y0) {
        // A single pixel beyond the frame's top left corner, so nothing shows. A rectangle pushed
        // inside it comes out as this same pixel again, so nested clips stay empty too.
        x0 = -2;
        y0 = -2;
        x1 = -1;
        y1 = -1;
    }
    clips_.push_back(PixelRect{x0, y0, x1 - x0, y1 - y0});
    applyClip();
}

void SdlBackend::popClipRect() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void SdlBackend::setTarget(SDL_Texture* target) {
    SDL_SetRenderTarget(renderer_, target);
    // Switching the target in SDL also changes the clip in force, so the current one has to be set
    // again.
    applyClip();
}

SDL_Texture* SdlBackend::pushLayer() {
    SDL_Texture* layer = nullptr;
    // Layers all have the frame's size and format, so any spare one fits. It still holds old
    // pixels, which is why it is cleared below.
    if (!spareLayers_.empty()) {
        layer = spareLayers_.back();
        spareLayers_.pop_back();
    } else {
        layer = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                  frame_->w, frame_->h);
    }
    if (!layer) return nullptr;
    layers_.push_back(layer);
    setTarget(layer);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    // The clip would keep part of the old layer; the whole layer starts transparent.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    applyClip();
    return layer;
}

// This layer lies directly under the one beginClippedContent() pushes, and endClip() takes the two
// off in reverse order. Nested clips put their own pair on top.
void SdlBackend::beginStencil() {
    pushLayer();
}

void SdlBackend::beginClippedContent() {
    pushLayer();
}

void SdlBackend::readLayer(SDL_Texture* layer, std::vector<std::uint8_t>& pixels) {
    // Filled with zeros first, so a read that fails outright counts as transparent.
    pixels.assign(static_cast<std::size_t>(frame_->w) * frame_->h * kBytesPerPixel, 0);
    // The layer stays the render target, without a clip, when this returns; the caller has to call
    // setTarget() afterwards, as endClip() does.
    SDL_SetRenderTarget(renderer_, layer);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(),
                         frame_->w * kBytesPerPixel);
}

void SdlBackend::endClip(bool inverted, float alphaThreshold) {
    if (layers_.size() < 2) return;
    SDL_Texture* content = layers_.back();
    layers_.pop_back();
    SDL_Texture* stencil = layers_.back();
    layers_.pop_back();
    std::vector<std::uint8_t> mask, pixels;
    readLayer(stencil, mask);
    readLayer(content, pixels);
    // Scaled to 0..255 and compared with "above": 0.5 gives 127, so alpha 128 and up counts. From
    // 1 upwards the limit is 0, and any alpha the stencil left counts.
    const int threshold = alphaThreshold >= 1 ? 0 : static_cast<int>(alphaThreshold * kFull);
    for (std::size_t i = 0; i < pixels.size(); i += kBytesPerPixel) {
        const bool covered = mask[i + kAlpha] > threshold;
        std::uint8_t* p = &pixels[i];
        // Clears pixels outside the stencil, or those inside it when inverted. Kept pixels with
        // partial alpha get their colour back: a stored 64 at alpha 128 becomes 64 * 255 / 128 =
        // 127.
        if (covered == inverted) {
            p[0] = p[1] = p[2] = p[kAlpha] = 0;
        } else if (p[kAlpha] > 0 && p[kAlpha] < kFull) {
            // The layer was drawn over transparent black, which leaves colours multiplied by
            // their alpha; undo it so the blend below does not darken them twice.
            for (int c = 0; c < kAlpha; ++c)
                p[c] = static_cast<std::uint8_t>(std::min(kFull, p[c] * kFull / p[kAlpha]));
        }
    }
    SDL_UpdateTexture(content, nullptr, pixels.data(), frame_->w * kBytesPerPixel);
    // With the pair taken off, the top is the enclosing clip's layer, or the frame if there is
    // none. This also restores the clip rectangle, so the copy below stays within it.
    setTarget(layers_.empty() ? nullptr : layers_.back());
    SDL_SetTextureBlendMode(content, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer_, content, nullptr, nullptr);
    spareLayers_.push_back(content);
    spareLayers_.push_back(stencil);
}

}  // namespace engine::render
