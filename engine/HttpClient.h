// HttpClient: sends HttpRequests over http or https on the network thread and hands each answer to
// its request's callback on the main thread.
//
// Promises: a request without a callback is still sent completely; every request with one gets
// exactly one HttpResponse (success or error), unless the network is shut down first. Nothing
// here throws; a bad address gives an error response.
//
// Thread rules: send() on the main thread; callbacks run there too.
#pragma once

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/Url.h"

namespace engine {

class HttpClient {
public:
    static HttpClient& getInstance();

    void send(const HttpRequest& request);

private:
    HttpClient() = default;
};

}  // namespace engine
