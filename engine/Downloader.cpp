/*
 * Downloads a file over HTTP into a temporary file and renames it to its target only when it is
 * complete. The work runs as a chain of asynchronous steps: request sent, header read, status
 * checked, body read piece by piece, then commit. Each pending step holds a shared pointer to the
 * download, which keeps it alive without an owner. Results go back through NetworkThread::deliver,
 * and a flag shared with the Downloader silences them once it is destroyed.
 */
#include "engine/net/Downloader.h"

#include "engine/net/HttpConnection.h"
#include "engine/net/NetworkOptions.h"
#include "engine/net/NetworkThread.h"

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/file_body.hpp>
#include <boost/beast/http/read.hpp>

#include <atomic>
#include <filesystem>
#include <optional>

#include <unistd.h>

namespace engine {

namespace http = boost::beast::http;

namespace {

// The caller's functions are only ever moved, never copied, on the I/O thread: whatever they
// hold is then copied and destroyed on the main thread alone.
struct Callbacks {
    // Shared with the Downloader and read only inside the delivered functions, just before the
    // caller's function would run.
    std::shared_ptr<bool> alive;
    Downloader::SuccessCallback onSuccess;
    Downloader::ErrorCallback onError;

    // Callable only on an rvalue, as a reminder that reporting uses the callbacks up: a download
    // reports one result.
    void succeed(const std::string& path) && {
        NetworkThread::deliver([alive = std::move(alive), onSuccess = std::move(onSuccess), path] {
            if (*alive && onSuccess) onSuccess(path);
        });
    }
    void fail(int code, const std::string& message) && {
        NetworkThread::deliver(
            [alive = std::move(alive), onError = std::move(onError), code, message] {
                if (*alive && onError) onError(code, message);
            });
    }
};

// Unique within the process, so two downloads to one target never share a temporary file.
std::string temporaryPathFor(const std::string& path) {
    // Atomic because downloads may be set up on different threads. The file lies beside its
    // target, so the later rename stays within one folder: "a.bin" becomes something like
    // "a.bin.download-812-1".
    static std::atomic<unsigned> counter = 0;
    return path + ".download-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

class Download final : public HttpConnection {
public:
    Download(boost::asio::io_context& context, Url url, std::string path, NetworkOptions options,
             Callbacks callbacks)
        : HttpConnection(context, url, makeRequest(http::verb::get, url, {}, ""),
                         std::move(options)),
          path_(std::move(path)),
          temporary_(temporaryPathFor(path_)),
          callbacks_(std::move(callbacks)) {}

    void run() { start(); }

private:
    // Only the header is read at first, so the status is known before any file is created. Body
    // bytes that arrive with it stay in buffer_ for the next reads.
    void onRequestSent() override {
        withStream([this](auto& stream) {
            http::async_read_header(stream, buffer_, header_,
                                    [self = self<Download>()](const ErrorCode& ec, std::size_t) {
                                        self->onHeader(ec);
                                    });
        });
    }

    void onHeader(const ErrorCode& ec) {
        if (ec) {
            onFailed(describe(ec));
            return;
        }
        const int status = static_cast<int>(header_.get().result_int());
        // Redirects count as failures too: a 302 ends with code 302 and the message "HTTP 302".
        if (status < 200 || status >= 300) {
            end(status, "HTTP " + std::to_string(status));
            return;
        }
        // The parser goes on from the header already read, now with a file as its body. Beast
        // limits the size of a body by default, which would cut off large files, so the limit is
        // lifted.
        body_.emplace(std::move(header_));
        body_->body_limit(boost::none);
        ErrorCode openError;
        body_->get().body().open(temporary_.c_str(), boost::beast::file_mode::write, openError);
        if (openError) {
            end(Downloader::FILE_ERROR, "cannot write " + temporary_ + ": " + openError.message());
            return;
        }
        readMore();
    }

    void readMore() {
        // Tested before reading, because a response with an empty body is already complete after
        // its header.
        if (body_->is_done()) {
            commit();
            return;
        }
        // Armed again for every piece, so the timeout limits the wait for more data and not the
        // whole download.
        armDeadline(options_.requestTimeout);
        withStream([this](auto& stream) {
            http::async_read_some(stream, buffer_, *body_,
                                  [self = self<Download>()](const ErrorCode& ec, std::size_t) {
                                      if (ec) {
                                          self->onFailed(self->describe(ec));
                                          return;
                                      }
                                      self->readMore();
                                  });
        });
    }

    void commit() {
        auto& file = body_->get().body();
        // The data must reach the disk before the rename; otherwise a crash could leave the target
        // name on an incomplete file. A failed sync skips the rename and leaves any older target
        // as it was.
        const bool synced = ::fsync(file.file().native_handle()) == 0;
        file.close();
        std::error_code renameError;
        if (synced) std::filesystem::rename(temporary_, path_, renameError);
        if (!synced || renameError) {
            end(Downloader::FILE_ERROR,
                "cannot store " + path_ + (renameError ? ": " + renameError.message() : ""));
            return;
        }
        disarmDeadline();
        closeSocket();
        std::move(callbacks_).succeed(path_);
    }

    void onFailed(const std::string& message) override { end(Downloader::NO_RESPONSE, message); }

    // Every way a download fails comes here, so the temporary file never outlives it.
    void end(int code, const std::string& message) {
        disarmDeadline();
        closeSocket();
        // Without body_ no file was opened, as after a bad status. The result of the removal is
        // ignored because the file may not exist when opening it failed.
        if (body_) {
            body_->get().body().close();
            std::error_code ignored;
            std::filesystem::remove(temporary_, ignored);
        }
        std::move(callbacks_).fail(code, message);
    }

    const std::string path_;
    const std::string temporary_;
    Callbacks callbacks_;
    http::response_parser<http::empty_body> header_;
    std::optional<http::response_parser<http::file_body>> body_;
};

}  // namespace

Downloader::Downloader() : alive_(std::make_shared<bool>(true)) {}

// Running downloads are not cancelled: they still store their files, but their callbacks are no
// longer called.
Downloader::~Downloader() {
    *alive_ = false;
}

void Downloader::download(const std::string& url, const std::string& path,
                          SuccessCallback onSuccess, ErrorCallback onError) {
    Callbacks callbacks{alive_, std::move(onSuccess), std::move(onError)};
    const std::optional<Url> parsed = Url::parse(url);
    // A bad address is also reported through deliver(), so callers have one way of hearing about
    // failures.
    if (!parsed || parsed->scheme == "ws") {
        std::move(callbacks).fail(NO_RESPONSE, "bad address");
        return;
    }
    // The options are read here, on the caller's thread; only run() is posted to the network
    // thread.
    auto download =
        std::make_shared<Download>(NetworkThread::context(), *parsed, path,
                                   NetworkOptions::fromSettings(), std::move(callbacks));
    NetworkThread::post([download] { download->run(); });
}

}  // namespace engine
