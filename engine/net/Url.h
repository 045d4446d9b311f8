// Url: an http, https or ws address taken apart for a connection, and percentEncode for the texts
// callers put into addresses and form bodies.
//
// Promises: parse() accepts only scheme://host[:port][/target] with a known scheme, a port from 1
// to 65535 and no spaces or control characters anywhere, so nothing in an address can end up as a
// line of its own in a request. An address without a target asks for "/".
//
// Thread rules: plain values and pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct Url {
    std::string scheme;  // lower case: "http", "https" or "ws"
    std::string host;    // without the brackets of an IPv6 literal
    std::uint16_t port = 0;
    std::string target;  // path and query, starting with "/"

    bool isSecure() const { return scheme == "https"; }
    // The Host header's value: the host, and the port when it is not the scheme's default.
    std::string hostHeader() const;

    static std::optional<Url> parse(const std::string& address);
};

// Escapes every byte except RFC 3986's unreserved characters (letters, digits, "-", ".", "_",
// "~") as %XX with upper-case hex digits.
std::string percentEncode(const std::string& text);

}  // namespace engine
