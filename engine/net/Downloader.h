// Downloader: fetches a file from an http or https address to a path. The body goes into a
// temporary file beside the target, is synced, and only then renamed over the target, so the
// target is either its old self or the whole new file, never a part.
//
// Promises: each download() gets exactly one of onSuccess(path) and onError(errorCode, message)
// on the main thread, unless this Downloader is destroyed or the network is shut down first (a
// download in flight then still finishes or fails on its own, silently). On any error — a bad
// address, no connection, a non-2xx status, a connection dropped midway, a body shorter than its
// Content-Length — neither the target nor the temporary file is touched or left behind. The
// request timeout of Settings is the longest the server may stay silent, not a limit on the
// whole transfer, so large files are not cut off.
//
// Thread rules: main thread only; callbacks run there.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Downloader {
public:
    // errorCode is the HTTP status for a non-2xx answer, else one of these.
    static constexpr int NO_RESPONSE = 0;  // bad address, no connection, timeout, cut short
    static constexpr int FILE_ERROR = -1;  // the file could not be written or renamed

    using SuccessCallback = std::function<void(const std::string& path)>;
    using ErrorCallback = std::function<void(int errorCode, const std::string& message)>;

    Downloader();
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    void download(const std::string& url, const std::string& path, SuccessCallback onSuccess,
                  ErrorCallback onError);

private:
    // Cleared by the destructor; results check it on the main thread before they run.
    std::shared_ptr<bool> alive_;
};

}  // namespace engine
