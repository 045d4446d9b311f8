/*
 * Splits an absolute address into scheme, host, port and request target, and builds the Host
 * header back from those parts. Url::parse works from left to right and gives up with nullopt at
 * the first broken rule. A result therefore has a scheme from SCHEMES, a host that is not empty, a
 * port from 1 to 65535 and a target that starts with a slash. percentEncode stands apart and
 * prepares text for use inside an address.
 */
#include "engine/net/Url.h"

#include <algorithm>

namespace engine {

namespace {

struct Scheme {
    const char* name;
    std::uint16_t defaultPort;
};

// Names are in lower case because findScheme compares exactly; parse lowers the scheme before it
// looks here.
constexpr Scheme SCHEMES[] = {{"http", 80}, {"https", 443}, {"ws", 80}};

const Scheme* findScheme(const std::string& name) {
    for (const Scheme& scheme : SCHEMES)
        if (name == scheme.name) return &scheme;
    return nullptr;
}

bool isPrintable(unsigned char c) {
    // Leaves out the space, control characters and bytes above ASCII. A line break in a host or
    // target would end the request line or header early.
    return c > 0x20 && c < 0x7f;
}

// Spelled out rather than std::isalnum, whose answer for bytes above 0x7f depends on the locale.
bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::optional<std::uint16_t> parsePort(const std::string& text) {
    // Five digits keep the value at 99999 or less, so the sum cannot overflow before the range
    // test. Leading zeros count as digits: "00080" is port 80, while "000080" is refused.
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

std::string Url::hostHeader() const {
    const Scheme* known = findScheme(scheme);
    // parse stores an IPv6 host without its brackets, and a colon can occur in no other parsed
    // host. Host "::1" with scheme http gives "[::1]" on port 80 and "[::1]:8080" on port 8080.
    const bool ipv6 = host.find(':') != std::string::npos;
    std::string header = ipv6 ? "[" + host + "]" : host;
    if (!known || port != known->defaultPort) header += ":" + std::to_string(port);
    return header;
}

std::optional<Url> Url::parse(const std::string& address) {
    if (!std::all_of(address.begin(), address.end(),
                     [](char c) { return isPrintable(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    const std::size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string::npos) return std::nullopt;

    Url url;
    url.scheme = address.substr(0, schemeEnd);
    // Only the scheme is lowered; host and target keep their spelling.
    std::transform(url.scheme.begin(), url.scheme.end(), url.scheme.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    const Scheme* scheme = findScheme(url.scheme);
    if (!scheme) return std::nullopt;

    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t targetStart = address.find_first_of("/?#", authorityStart);
    // Without a path, query or fragment targetStart is npos, and the huge count left after the
    // subtraction makes substr run to the end.
    const std::string authority = address.substr(authorityStart, targetStart - authorityStart);
    // Addresses with user information before the host, as in "user@host", are refused.
    if (authority.find('@') != std::string::npos) return std::nullopt;

    std::string portText;
    // Brackets keep the address's own colons apart from the port's. In "[::1]:8080" the closing
    // bracket is at 4, so the host is "::1" and the rest is ":8080".
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        url.host = authority.substr(1, close - 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            portText = rest.substr(1);
            // A colon without digits is an error here and below, so an empty portText afterwards
            // can only mean that no port was given.
            if (portText.empty()) return std::nullopt;
        }
    } else {
        // The first colon ends the host, so an unbracketed "::1" leaves the host empty and is
        // refused below.
        const std::size_t colon = authority.find(':');
        url.host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) return std::nullopt;
        }
    }
    if (url.host.empty()) return std::nullopt;
    if (portText.empty()) {
        url.port = scheme->defaultPort;
    } else {
        const auto port = parsePort(portText);
        if (!port) return std::nullopt;
        url.port = *port;
    }

    url.target = targetStart == std::string::npos ? "/" : address.substr(targetStart);
    // The fragment is the client's own business and never goes on the wire.
    url.target = url.target.substr(0, url.target.find('#'));
    if (url.target.empty() || url.target.front() != '/') url.target.insert(0, "/");
    return url;
}

// Works byte by byte, so a space becomes "%20" and a two-byte UTF-8 letter becomes two escapes.
// Slashes are escaped as well, so this suits a single path segment or query value, not a whole
// address.
std::string percentEncode(const std::string& text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // A plain char may be negative for bytes above 0x7f, and shifting it would index outside
        // HEX.
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(c)) {
            out += c;
        } else {
            out += '%';
            out += HEX[byte >> 4];
            out += HEX[byte & 0x0f];
        }
    }
    return out;
}

}  // namespace engine
