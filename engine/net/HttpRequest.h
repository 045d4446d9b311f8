// HttpRequest: one GET or POST for HttpClient — address, header lines, body, time limit, tag and
// the optional callback that receives the answer on the main thread.
//
// Thread rules: a plain value, built on the main thread; HttpClient::send() takes a copy.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class HttpResponse;

class HttpRequest {
public:
    enum class Type { GET, POST };
    using ResponseCallback = std::function<void(const HttpResponse&)>;

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }

    // Each line is "Name: value"; a line whose name is not a token, or whose value holds a line
    // break or another control character, is left out of the request.
    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return headers_; }

    void setRequestData(std::string body) { body_ = std::move(body); }
    const std::string& getRequestData() const { return body_; }

    // Seconds for the whole exchange once connected; 0 keeps the default from Settings.
    void setTimeout(double seconds) { timeout_ = seconds; }
    double getTimeout() const { return timeout_; }

    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }

    void setResponseCallback(ResponseCallback callback) { callback_ = std::move(callback); }
    const ResponseCallback& getResponseCallback() const { return callback_; }

private:
    std::string url_;
    Type type_ = Type::GET;
    std::vector<std::string> headers_;
    std::string body_;
    double timeout_ = 0;
    std::string tag_;
    ResponseCallback callback_;
};

}  // namespace engine
