// render::SdlBackend: the SDL2 drawing backend. It always draws with SDL's software renderer into
// a frame surface, so a window and an offscreen frame of the same size hold the same pixels; a
// window backend then copies the frame to the window. The design area is stretched to the frame
// (exact fit) with y turned downwards.
//
// Promises: offscreen needs no display and no SDL video initialisation. Textures are uploaded
// when first drawn and again after they change. Stencil clips are composed on the CPU, so they
// work on every renderer SDL offers.
//
// Thread rules: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Backend.h"

struct SDL_Renderer;
struct SDL_Vertex;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {
class Director;
}

namespace engine::render {

class SdlBackend : public Backend {
public:
    // A frame of width x height pixels showing a design area of designSize.
    static std::unique_ptr<SdlBackend> createOffscreen(int width, int height,
                                                       const Size& designSize);
    // Opens a window of the given pixel size (initialising SDL video); nullptr when there is no
    // display (logged).
    static std::unique_ptr<SdlBackend> createWindow(const std::string& title, int width, int height,
                                                    const Size& designSize);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Draws every frame the director ticks from now on, until detached or destroyed.
    void attach(Director* director);
    void detach();
    // The backend attached to the director, if any (screen captures use it).
    static SdlBackend* attached();
    // Runs hook once, after the next frame the director has this backend draw.
    static void runAfterNextFrame(std::function<void(SdlBackend&)> hook);

    void setClearColor(const Color4B& color) { clearColor_ = color; }
    int getWidth() const;
    int getHeight() const;
    const Size& getDesignSize() const { return designSize_; }
    SDL_Window* getWindow() const { return window_; }
    // Frame pixels, rows from the top; outside the frame: transparent black.
    Color4B readPixel(int x, int y) const;
    // The frame pixel under a design point.
    Color4B readDesignPoint(const Vec2& point) const;
    Vec2 designToPixel(const Vec2& point) const;
    Vec2 pixelToDesign(const Vec2& pixel) const;
    bool saveFrame(const std::string& path) const;
    // RGBA pixels with colours multiplied by alpha where the frame was cleared transparent.
    SDL_Surface* getFrameSurface() const;

    void drawTriangles(const Texture2D* texture, const Vertex* vertices, std::size_t count,
                       const BlendFunc& blend) override;
    void pushClipRect(const Rect& worldRect) override;
    void popClipRect() override;
    void beginStencil() override;
    void beginClippedContent() override;
    void endClip(bool inverted, float alphaThreshold) override;

protected:
    void beginFrame() override;
    void endFrame() override;

private:
    SdlBackend(SDL_Surface* frame, SDL_Renderer* renderer, SDL_Window* window,
               const Size& designSize);
    SDL_Texture* textureFor(const Texture2D* texture);
    SDL_Texture* pushLayer();
    void setTarget(SDL_Texture* target);
    void applyClip();
    static void splitTurnedQuads(std::vector<SDL_Vertex>& vertices);
    void readLayer(SDL_Texture* layer, std::vector<std::uint8_t>& pixels);

    struct Uploaded {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        std::uint64_t lastFrame = 0;
    };

    SDL_Surface* frame_;
    SDL_Renderer* renderer_;
    SDL_Window* window_;
    Size designSize_;
    Color4B clearColor_{0, 0, 0, 255};
    std::unordered_map<std::uint64_t, Uploaded> textures_;
    std::uint64_t frameNumber_ = 0;
    // Stencil and content layers of the clips being drawn; the frame itself is not in it.
    std::vector<SDL_Texture*> layers_;
    std::vector<SDL_Texture*> spareLayers_;
    // Pixel rectangles, each already within the one below.
    struct PixelRect {
        int x, y, w, h;
    };
    std::vector<PixelRect> clips_;
    Director* director_ = nullptr;
};

}  // namespace engine::render
