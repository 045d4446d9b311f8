// ServerSecret: the client secret every player's "auth" must carry. It comes from the settings
// (the environment's WORDCHAIN_SERVER_SECRET ahead of the file's "secret", then "secretFile");
// with none set, the server keeps one in SECRET_FILE_NAME in its writable folder, made on the
// first start, where a game on the same machine reads it.
//
// Promises: a secret is 32 lower-case hex characters, or resolve() fails; the file is made with
// owner-only access and never replaced once it exists, even by two servers starting at once.
// Neither the secret nor the file's contents appear in an error message.
//
// Thread rules: resolve() at start-up; matches() from any thread.
#pragma once

#include <string>

struct ServerSettings;

class ServerSecret {
public:
    static constexpr const char* SECRET_FILE_NAME = "server_secret";
    static constexpr std::size_t SECRET_LENGTH = 32;

    // Where the secret came from, for the start-up log line.
    enum class Source { SETTING, FILE, GENERATED };

    bool resolve(const ServerSettings& settings, std::string& error);
    bool matches(const std::string& candidate) const;
    Source source() const { return source_; }
    static bool isWellFormed(const std::string& secret);

private:
    std::string secret_;
    Source source_ = Source::SETTING;
};
