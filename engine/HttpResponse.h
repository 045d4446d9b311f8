// HttpResponse: what came back for an HttpRequest — the status, the body, and a short text saying
// what went wrong when it did not succeed.
//
// Promises: getResponseCode() is 0 whenever no complete answer arrived (refused, timeout,
// malformed, cut short, bad address); then the body is empty. isSucceed() is true only for a
// complete answer with a 2xx status; any other status keeps its body and gives "HTTP <status>".
//
// Thread rules: a plain value, handed to the request's callback on the main thread.
#pragma once

#include "engine/net/HttpRequest.h"

#include <string>

namespace engine {

class HttpResponse {
public:
    HttpResponse(HttpRequest request, int code, std::string data, std::string error)
        : request_(std::move(request)),
          code_(code),
          data_(std::move(data)),
          error_(std::move(error)) {}

    const HttpRequest& getHttpRequest() const { return request_; }
    int getResponseCode() const { return code_; }
    const std::string& getResponseData() const { return data_; }
    bool isSucceed() const { return code_ >= 200 && code_ < 300; }
    // Empty when the request succeeded.
    const std::string& getErrorBuffer() const { return error_; }

private:
    HttpRequest request_;
    int code_;
    std::string data_;
    std::string error_;
};

}  // namespace engine
