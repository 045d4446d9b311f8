/*
 * Maps names to textures, loading them either at once or through a single worker that decodes
 * files into bare surfaces. Both paths end in finishLoad on the main thread, which stores the
 * result or a placeholder. textures_ and pending_ belong to the main thread and need no lock,
 * while requests_ and stopping_ are shared with the worker under mutex_.
 */
#include "engine/ui/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/MediaCatalog.h"
#include "engine/ui/Placeholder.h"

namespace engine {

namespace {

TextureCache* instancePtr = nullptr;

// Owns a decoded surface on its way to the main thread, so one dropped with the main-thread
// queue (at shutdown) is still freed.
struct DecodedSurface {
    SDL_Surface* surface = nullptr;
    ~DecodedSurface() {
        if (surface) SDL_FreeSurface(surface);
    }
    // Leaves null behind, so the destructor does not free a surface that createFromSurface now
    // owns.
    SDL_Surface* take() { return std::exchange(surface, nullptr); }
};

// Safe on any thread: FileUtils guards its search paths and SDL_image decodes into a new surface.
SDL_Surface* decode(const std::string& name) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    // A name without a file is an ordinary case and passes silently. A file that exists but cannot
    // be decoded is logged below.
    if (path.empty()) return nullptr;
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) log("TextureCache: cannot decode %s: %s", path.c_str(), IMG_GetError());
    return surface;
}

}  // namespace

TextureCache* TextureCache::getInstance() {
    if (!instancePtr) {
        // Before any worker exists: SDL_image sets up its decoders on first use, and that set-up
        // is not safe to race.
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP);
        instancePtr = new TextureCache();
    }
    return instancePtr;
}

void TextureCache::destroyInstance() {
    delete instancePtr;
    instancePtr = nullptr;
}

TextureCache::~TextureCache() {
    {
        // stopping_ is set under the lock so that the worker cannot test it, miss the change and
        // then sleep through the wake-up. Joining waits for a decode already under way, and the
        // members it uses outlive it.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        requests_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

Texture2D* TextureCache::finishLoad(const std::string& name, Texture2D* decoded) {
    // Checked again because addImage or addTexture may have filled the name while the worker was
    // decoding. The stored texture wins, so all callers share one object.
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    Texture2D* texture = decoded;
    if (!texture) texture = Placeholder::draw(MediaCatalog::getInstance().picture(name), name);
    // Placeholders are stored like real pictures, so a failed name is not tried again until it is
    // removed.
    if (texture) textures_[name] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    return finishLoad(name, Texture2D::createFromSurface(decode(name), name));
}

void TextureCache::addImageAsync(const std::string& name, Callback callback) {
    ++pending_;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(Request{name, std::move(callback)});
        // The worker starts with the first request, so a game that loads nothing asynchronously
        // has no extra thread.
        if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    }
    wake_.notify_one();
}

void TextureCache::workerLoop() {
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            // The condition covers spurious wake-ups and requests queued before the wait began.
            // Stopping is tested first, so what remains in the queue is abandoned.
            wake_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
            if (stopping_) return;
            request = std::move(requests_.front());
            requests_.pop_front();
        }
        // The lock is released by now, so a slow decode does not hold up addImageAsync. Copies of
        // the closure share this one owner, which frees the pixels once.
        auto decoded = std::make_shared<DecodedSurface>();
        decoded->surface = decode(request.name);
        performInMainThread([decoded, request = std::move(request)] {
            // Fetched anew instead of capturing this, because the closure may run after the cache
            // that queued it was destroyed. A new cache starts with pending_ at 0, hence the test
            // before the decrement.
            TextureCache* cache = getInstance();
            Texture2D* texture = cache->finishLoad(
                request.name, Texture2D::createFromSurface(decoded->take(), request.name));
            if (cache->pending_ > 0) --cache->pending_;
            // The count has already dropped, so a callback reading getPendingCount does not find
            // its own request in it. Calling an empty std::function would throw.
            if (request.callback) request.callback(texture);
        });
    }
}

void TextureCache::addTexture(const std::string& name, Texture2D* texture) {
    // Replaces the texture stored under that name; null is ignored.
    if (texture) textures_[name] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    textures_.erase(name);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

}  // namespace engine
