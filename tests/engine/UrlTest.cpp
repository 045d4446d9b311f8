/*
 * Checks how an address is split into host, port, request target and Host header, which addresses
 * are refused, and how text is percent-encoded.
 */
#include "engine/net/Url.h"

#include <gtest/gtest.h>

namespace {

using engine::Url;

// A missing port comes from the scheme: 80 for http, 443 for https. The fragment is dropped, and a
// query without a path gets a slash, so "?x" becomes "/?x". The Host header names a port that is
// not the scheme's default, which is why 443 appears for http. Brackets around an IPv6 address are
// left out of host but kept in the header.
TEST(Url, ParsesWhatAConnectionNeedsAndRefusesTheRest) {
    // The defaults let a refused address be listed with just its text and false.
    struct Case {
        std::string address;
        bool valid = false;
        std::string host = "";
        int port = 0;
        std::string target = "";
        std::string hostHeader = "";
    };
    const Case cases[] = {
        {"http://example.com", true, "example.com", 80, "/", "example.com"},
        {"HTTPS://example.com/a/b?c=d#frag", true, "example.com", 443, "/a/b?c=d", "example.com"},
        {"ws://127.0.0.1:8080/match", true, "127.0.0.1", 8080, "/match", "127.0.0.1:8080"},
        {"http://[::1]:81?x", true, "::1", 81, "/?x", "[::1]:81"},
        {"http://example.com:443/", true, "example.com", 443, "/", "example.com:443"},
        {"ftp://example.com/", false},
        {"example.com/path", false},
        {"http://:80/", false},
        {"http://example.com:/", false},
        {"http://example.com:0/", false},
        {"http://example.com:65536/", false},
        {"http://example.com:8o/", false},
        {"http://user@example.com/", false},
        {"http://example.com/a b", false},
        {"http://example.com/a\r\nX-Injected: 1", false},
        {"http://[::1/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const std::optional<Url> url = Url::parse(c.address);
        ASSERT_EQ(url.has_value(), c.valid);
        if (!url) continue;
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->target, c.target);
        EXPECT_EQ(url->hostHeader(), c.hostHeader);
    }
}

// Encoding works byte by byte with upper-case digits, so a two-byte UTF-8 letter becomes "%C3%A9",
// and a space becomes "%20", not a plus. The explicit length 3 is needed because that text begins
// with a zero byte, which would end a C string.
TEST(Url, PercentEncodeKeepsOnlyTheUnreservedCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b&c=d/e?f#g+h%", "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh%25"},
        {"\xc3\xa9t\xc3\xa9", "%C3%A9t%C3%A9"},
        {std::string("\0\x7f\xff", 3), "%00%7F%FF"},
        {"", ""},
    };
    for (const auto& [text, encoded] : cases) EXPECT_EQ(engine::percentEncode(text), encoded);
}

}  // namespace
