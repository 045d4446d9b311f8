// TextureCache: every picture the game draws, by the name the game gives it. A name whose file
// exists is decoded from it; any other name gets its placeholder from the media catalogue, so a
// load never fails.
//
// Promises:
// - addImage returns the cached texture, or loads it now; never null.
// - addImageAsync decodes on a worker thread and calls back exactly once per request, on the main
//   thread (through the main-thread queue), with the texture or its placeholder, also when the
//   file is missing or cannot be decoded and when the texture is already cached.
// - Requests still undecoded when the cache is destroyed are dropped with it.
//
// Thread rules: main thread only; the worker touches nothing but files and its own queue.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/base/Ref.h"
#include "engine/ui/Texture2D.h"

namespace engine {

class TextureCache {
public:
    using Callback = std::function<void(Texture2D*)>;

    static TextureCache* getInstance();
    static void destroyInstance();

    Texture2D* addImage(const std::string& name);
    void addImageAsync(const std::string& name, Callback callback);
    // Keeps a texture made elsewhere (a render texture, a composed picture) under a name.
    void addTexture(const std::string& name, Texture2D* texture);
    Texture2D* getTextureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    // Asynchronous requests whose callback has not run yet.
    std::size_t getPendingCount() const { return pending_; }

private:
    TextureCache() = default;
    ~TextureCache();
    struct Request {
        std::string name;
        Callback callback;
    };
    void workerLoop();
    Texture2D* finishLoad(const std::string& name, Texture2D* decoded);

    std::map<std::string, RefPtr<Texture2D>> textures_;
    std::size_t pending_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> requests_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
