/*
 * Settles the one secret that matches() later compares candidates with. resolve() tries the secret
 * setting, then the configured file, then the server's own file, which it makes if absent. The
 * first source that is set decides: a bad value there fails rather than falling through to the
 * next. Whatever the source, the value passes isWellFormed() before resolve() returns true.
 */
#include "server/ServerSecret.h"

#include "server/RandomHex.h"
#include "server/ServerSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    // Both positions are inclusive, hence the + 1: for a blank, "ab" and a line break they are 1
    // and 2, so two characters are kept.
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

bool readSecretFile(const std::string& path, std::string& secret, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the secret file " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    secret = trimmed(text.str());
    if (!ServerSecret::isWellFormed(secret)) {
        error = "the secret file " + path + " does not hold 32 lower-case hex characters";
        return false;
    }
    return true;
}

// Writes a new secret beside the final name and links it into place, so that a reader never
// sees half a file and a secret that another server made first is kept.
bool makeSecretFile(const std::string& folder, const std::string& path, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string temporary = path + ".new." + RandomHex::make(4);
    // O_EXCL refuses a name already taken, and mode 0600 applies from creation, so there is no
    // moment with wider access.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write the secret file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    const std::string text = RandomHex::make() + "\n";
    // The sync comes before the link, so the final name appears only after the contents were
    // flushed.
    const bool written =
        ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.c_str());
        error = "cannot write the secret file in " + folder;
        return false;
    }
    // Unlike a rename, link() fails if the name exists, which keeps a secret made first.
    const int linked = ::link(temporary.c_str(), path.c_str());
    // Saved at once, since the unlink below may change errno.
    const int linkError = errno;
    ::unlink(temporary.c_str());
    // EEXIST counts as success: another server won, and resolve() then reads that server's file,
    // so both hold the same secret.
    if (linked != 0 && linkError != EEXIST) {
        error = "cannot write the secret file in " + folder + ": " + std::strerror(linkError);
        return false;
    }
    return true;
}

}  // namespace

bool ServerSecret::isWellFormed(const std::string& secret) {
    if (secret.size() != SECRET_LENGTH) return false;
    for (char c : secret)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool ServerSecret::resolve(const ServerSettings& settings, std::string& error) {
    if (!settings.secret.empty()) {
        if (!isWellFormed(settings.secret)) {
            error = "the secret setting must be 32 lower-case hex characters";
            return false;
        }
        secret_ = settings.secret;
        source_ = Source::SETTING;
        return true;
    }
    if (!settings.secretFile.empty()) {
        source_ = Source::FILE;
        return readSecretFile(settings.secretFile, secret_, error);
    }
    const std::string folder = settings.writableFolder();
    const std::string path = folder + "/" + SECRET_FILE_NAME;
    source_ = Source::FILE;
    if (!std::filesystem::exists(path)) {
        if (!makeSecretFile(folder, path, error)) return false;
        source_ = Source::GENERATED;
    }
    return readSecretFile(path, secret_, error);
}

bool ServerSecret::matches(const std::string& candidate) const {
    return RandomHex::equalInConstantTime(candidate, secret_);
}
