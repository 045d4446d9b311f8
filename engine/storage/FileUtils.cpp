/*
 * Looks up, reads, lists, moves and replaces files for the game, on top of POSIX calls and
 * std::filesystem. A relative name is resolved through the search paths before it is read, while
 * writes, removals and renames take their path as given. Strings, bytes and property lists are
 * written through one routine that fills a temporary file beside the target, syncs it and renames
 * it over the target, so a reader meets the old content or the new one. Temporaries left by dead
 * processes can be recognised by the process id in their names and removed later. gInstanceMutex
 * guards the singleton and the application folder, and mutex_ guards one instance's paths; where
 * both are needed, gInstanceMutex is taken first.
 */
#include "engine/storage/FileUtils.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/storage/Plist.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Far more numbered copies than damage ever makes; the search for a free name ends there.
constexpr int kMaxAsideCopies = 10000;
// The umask narrows this: under a umask of 022 a new file ends up 0644.
constexpr mode_t kNewFileMode = 0666;
constexpr int kTempNameAttempts = 100;

FileUtils* gInstance = nullptr;
std::mutex gInstanceMutex;
std::string gApplicationFolder;  // guarded by gInstanceMutex

// An empty path stays empty, because turning it into "/" would make a relative prefix point at the
// root of the file system.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// stat() follows symbolic links, so a link to a regular file counts and a dangling link does not.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Gives "." for "save.plist", "/" for "/save.plist" and "/data" for "/data/save.plist".
std::string parentFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Leaves out untouched on failure, so a caller may keep a default in it.
bool readAll(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // The check is made on the open descriptor, so it describes the very file that is read even if
    // the path is renamed meanwhile. Opening a folder read-only succeeds, and this is where it is
    // refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::string data;
    // The size only saves reallocations; the loop reads until end of file, so a file that grows or
    // shrinks meanwhile is still read to its actual end.
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            data.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            // A read of zero bytes is the normal end; an interrupted read (EINTR) matches no
            // branch and is simply tried again.
            break;
        } else if (errno != EINTR) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    if (ok) out = std::move(data);
    return ok;
}

// write() may accept only part of the data, so the loop advances by what was taken until nothing
// is left. A size of 0 succeeds at once, which makes empty files possible.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Creating the temporary file with open() rather than mkstemp() gives a new file the permissions
// the umask allows; a replaced file then gets its own permissions back.
int createTemporary(const std::string& path, std::string& temp) {
    // Shared by the threads of the process, so two simultaneous writes to the same path get
    // different temporary names.
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        // The temporary sits in the target's own folder because rename() cannot cross file
        // systems. temporaryOwner() parses this same pattern, so the two must change together.
        temp = path + FileUtils::kTemporaryInfix + std::to_string(::getpid()) + "-" +
               std::to_string(serial++);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        // Only a name already taken is worth another attempt with the next serial; other errors go
        // back at once with errno intact for the caller's log.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Succeeds when there is no file at path, since then there is no mode to keep. The mask 07777
// drops the file type bits that stat() reports along with the permissions.
bool keepMode(int fd, const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 || ::fchmod(fd, st.st_mode & 07777) == 0;
}

// Makes a rename durable. Once the rename is done the new file is in place whatever happens, so
// a failure here is logged and not reported as a failed write.
void syncFolder(const std::string& folder) {
    // A rename is recorded in the folder, not in the file, so the folder itself has to be opened
    // and synced.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        log("FileUtils: cannot sync folder %s: %s", folder.c_str(), std::strerror(errno));
    }
    if (fd >= 0) ::close(fd);
}

bool writeAtomically(const char* data, std::size_t size, const std::string& path) {
    // Such a path names no file, and the temporary name would be built inside the folder instead
    // of beside a target.
    if (path.empty() || path.back() == '/') return false;
    std::string temp;
    const int fd = createTemporary(path, temp);
    if (fd < 0) {
        log("FileUtils: cannot create a file beside %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // The order matters: the data must reach the disk before the rename below, or a power loss
    // could leave the new name on an incomplete file.
    bool ok = keepMode(fd, path) && writeAll(fd, data, size) && ::fsync(fd) == 0;
    // close() stands first so that it runs even after a failed step; its own error also counts as
    // a failed write and prevents the rename.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        log("FileUtils: cannot write %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(parentFolder(path));
    return true;
}

// Renames unless newPath exists; a file system without the no-replace rename gets a hard link
// and an unlink, which refuse an existing name just the same.
bool renameWithoutReplacing(const std::string& oldPath, const std::string& newPath) {
    if (::renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // These two codes mean the kernel or file system lacks the flag. Others, EEXIST above all, are
    // left in errno, which moveAside() reads to decide whether to try another name.
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(oldPath.c_str(), newPath.c_str()) != 0) return false;
    ::unlink(oldPath.c_str());
    return true;
}

// The writer's process id of a temporary file's name, or 0 when the name is not one: the target,
// an infix, digits, '-' and digits.
pid_t temporaryOwner(const std::string& name) {
    // For a target name followed by an infix and "123-4" the result is 123. rfind() takes the last
    // infix, so a target whose own name contains one is still parsed correctly.
    for (const char* infix : {FileUtils::kTemporaryInfix, FileUtils::kDownloadInfix}) {
        const std::size_t at = name.rfind(infix);
        if (at == std::string::npos || at == 0) continue;
        const std::string rest = name.substr(at + std::strlen(infix));
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size()) continue;
        const auto digits = [](const std::string& text) {
            return std::all_of(text.begin(), text.end(),
                               [](char c) { return c >= '0' && c <= '9'; });
        };
        const std::string pid = rest.substr(0, dash);
        // Nine digits at most keep the number below 2147483647, so neither stol() nor the cast to
        // pid_t can overflow.
        if (!digits(pid) || !digits(rest.substr(dash + 1)) || pid.size() > 9) continue;
        return static_cast<pid_t>(std::stol(pid));
    }
    return 0;
}

// Signal 0 delivers nothing and only tests for the process. A refusal such as EPERM still proves
// that it exists, so only ESRCH counts as gone.
bool isRunning(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

}  // namespace

// Creates the instance on first use. The lock is held during construction because
// defaultWritablePath() reads gApplicationFolder.
FileUtils* FileUtils::getInstance() {
    std::lock_guard lock(gInstanceMutex);
    if (!gInstance) gInstance = new FileUtils();
    return gInstance;
}

// Pointers obtained from getInstance() dangle afterwards. The next getInstance() starts with
// default paths, though the application folder name is kept.
void FileUtils::destroyInstance() {
    std::lock_guard lock(gInstanceMutex);
    delete gInstance;
    gInstance = nullptr;
}

FileUtils::FileUtils()
    : searchPaths_{withTrailingSlash(WG_ASSET_SOURCE_DIR), withTrailingSlash(WG_ASSET_BUILD_DIR)},
      writablePath_(defaultWritablePath()) {}

// May be called before or after the instance exists: the name is stored for a later constructor,
// and an existing instance gets its default path recomputed unless setWritablePath() has already
// chosen one.
void FileUtils::setApplicationFolder(const std::string& name) {
    std::lock_guard lock(gInstanceMutex);
    gApplicationFolder = name;
    if (!gInstance) return;
    std::lock_guard instanceLock(gInstance->mutex_);
    if (!gInstance->writablePathSet_) gInstance->writablePath_ = defaultWritablePath();
}

// Called with gInstanceMutex held.
std::string FileUtils::defaultWritablePath() {
    // Without an application name the program's own short name serves as the folder.
    const std::string folder = withTrailingSlash(
        gApplicationFolder.empty() ? program_invocation_short_name : gApplicationFolder);
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored here and for HOME, since the result would then depend on the
    // current folder. With HOME=/home/u and the folder "game/" the fallback gives
    // /home/u/.local/share/game/.
    if (dataHome && dataHome[0] == '/') return withTrailingSlash(dataHome) + folder;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return withTrailingSlash(home) + ".local/share/" + folder;
    return withTrailingSlash(fs::temp_directory_path().string()) + folder;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    // Lookup joins root, resolution and name without a separator, so each stored folder has to end
    // in a slash.
    for (std::string& path : paths) path = withTrailingSlash(std::move(path));
    std::lock_guard lock(mutex_);
    searchPaths_ = std::move(paths);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string folder = withTrailingSlash(path);
    std::lock_guard lock(mutex_);
    // The slash is added before this comparison, so "art" and "art/" count as one. A folder
    // already listed keeps its position, even when front is true.
    if (std::find(searchPaths_.begin(), searchPaths_.end(), folder) != searchPaths_.end()) return;
    searchPaths_.insert(front ? searchPaths_.begin() : searchPaths_.end(), std::move(folder));
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

void FileUtils::setSearchResolutionsOrder(std::vector<std::string> order) {
    for (std::string& folder : order) folder = withTrailingSlash(std::move(folder));
    std::lock_guard lock(mutex_);
    resolutionsOrder_ = std::move(order);
}

std::vector<std::string> FileUtils::getSearchResolutionsOrder() const {
    std::lock_guard lock(mutex_);
    return resolutionsOrder_;
}

// Returns an empty string when nothing matches. An absolute name bypasses the search paths and is
// only checked for being a regular file.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return std::string();
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    std::lock_guard lock(mutex_);
    for (const std::string& root : searchPaths_) {
        // Resolution folders are tried before the plain root, but within one root: with roots A/
        // and B/ and resolution hd/, the order is A/hd/, A/, B/hd/, B/. A plain file in A/
        // therefore wins over B/hd/.
        for (const std::string& resolution : resolutionsOrder_) {
            std::string candidate = root + resolution + name;
            if (isRegularFile(candidate)) return candidate;
        }
        std::string candidate = root + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return std::string();
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    std::error_code error;
    fs::create_directories(path, error);
    // The outcome is judged by what is on disk, not by the error code, so a folder that already
    // exists, or that another process created meanwhile, is a success.
    return isDirectoryExist(path);
}

// A missing file and an empty one both give an empty string; readFile() tells them apart.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string data;
    readFile(name, data);
    return data;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    std::string data;
    if (!readFile(name, data)) return {};
    return std::vector<unsigned char>(data.begin(), data.end());
}

// The mutex is held only while the path is resolved, so a long read does not block other threads'
// lookups.
bool FileUtils::readFile(const std::string& name, std::string& out) const {
    const std::string path = fullPathForFilename(name);
    return !path.empty() && readAll(path, out);
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& path) const {
    return writeAtomically(data.data(), data.size(), path);
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data,
                                const std::string& path) const {
    return writeAtomically(reinterpret_cast<const char*>(data.data()), data.size(), path);
}

bool FileUtils::removeFile(const std::string& path) const {
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool FileUtils::removeDirectory(const std::string& path) const {
    // remove_all() reports no error for a path that does not exist, so the check is what makes
    // this return false then.
    if (!isDirectoryExist(path)) return false;
    std::error_code error;
    fs::remove_all(path, error);
    return !error;
}

// Replaces an existing file at newPath, unlike moveAside().
bool FileUtils::renameFile(const std::string& oldPath, const std::string& newPath) const {
    if (oldPath.empty() || newPath.empty() || ::rename(oldPath.c_str(), newPath.c_str()) != 0) {
        return false;
    }
    syncFolder(parentFolder(newPath));
    return true;
}

// Returns the new name, or an empty string on failure. The first copy gets the bare suffix, the
// next ones ".1", ".2" and so on, and an earlier copy is not overwritten.
std::string FileUtils::moveAside(const std::string& path) const {
    if (path.empty()) return std::string();
    for (int copy = 0; copy < kMaxAsideCopies; ++copy) {
        std::string aside = path + kAsideSuffix;
        if (copy > 0) aside += "." + std::to_string(copy);
        if (renameWithoutReplacing(path, aside)) {
            syncFolder(parentFolder(aside));
            return aside;
        }
        // Only a taken name justifies the next number; a missing source or a refused permission
        // would fail the same way each time.
        if (errno != EEXIST) break;
    }
    log("FileUtils: cannot move %s aside: %s", path.c_str(), std::strerror(errno));
    return std::string();
}

// Looks at the folder's direct entries only and returns how many files it deleted.
int FileUtils::removeStaleTemporaries(const std::string& folder) const {
    int removed = 0;
    for (const std::string& entry : listFiles(folder)) {
        if (entry.ends_with('/')) continue;
        const pid_t owner = temporaryOwner(entry.substr(entry.rfind('/') + 1));
        // This process's own temporaries may belong to a write in progress on another thread, and
        // a running owner may still be writing. A process id that has been reused merely delays
        // the removal.
        if (owner <= 0 || owner == ::getpid() || isRunning(owner)) continue;
        if (::unlink(entry.c_str()) == 0) ++removed;
    }
    if (removed > 0) {
        log("FileUtils: removed %d temporary files that interrupted writes left in %s", removed,
            folder.c_str());
    }
    return removed;
}

// Not recursive. Folders are marked by a trailing slash, which removeStaleTemporaries() relies on,
// and a folder that cannot be opened gives an empty list.
std::vector<std::string> FileUtils::listFiles(const std::string& folder) const {
    std::vector<std::string> entries;
    std::error_code error;
    const std::string prefix = withTrailingSlash(folder);
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string entry = prefix + it->path().filename().string();
        if (it->is_directory(error)) entry += '/';
        entries.push_back(std::move(entry));
    }
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        // The path is copied in its own scope so that the folder is created on disk after the lock
        // is released.
        std::lock_guard lock(mutex_);
        path = writablePath_;
    }
    createDirectory(path);
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard lock(mutex_);
    writablePath_ = withTrailingSlash(path);
    // Stops a later setApplicationFolder() from replacing this choice with the default.
    writablePathSet_ = true;
}

// Absolute names pass through unchanged; others go below the writable folder, which is created on
// the way. An empty name gives that folder itself.
std::string FileUtils::writableFilePath(const std::string& name) const {
    return !name.empty() && name.front() == '/' ? name : getWritablePath() + name;
}

bool FileUtils::loadPlist(const std::string& name, Value& out) const {
    std::string bytes;
    if (!readFile(name, bytes)) return false;
    // Exactly kMaxPlistBytes (4194304) is still accepted. Checking before the parser gives an
    // oversized file its own log line, apart from a malformed one.
    if (bytes.size() > kMaxPlistBytes) {
        log("FileUtils: %s is larger than %zu bytes, too large for a property list; not read",
            name.c_str(), kMaxPlistBytes);
        return false;
    }
    if (!parsePlist(bytes, out)) {
        log("FileUtils: %s is not a readable property list", name.c_str());
        return false;
    }
    return true;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    ValueMap map;
    loadValueMapFromFile(name, map);
    return map;
}

// A missing file, an unreadable list and a root that is not an array all give an empty vector.
ValueVector FileUtils::getValueVectorFromFile(const std::string& name) const {
    Value root;
    if (!loadPlist(name, root) || root.getType() != Value::Type::VECTOR) return {};
    return std::move(root.asValueVector());
}

// Changes out only on success, so false leaves the caller's map as it was; getValueMapFromFile()
// hides that difference behind an empty map.
bool FileUtils::loadValueMapFromFile(const std::string& name, ValueMap& out) const {
    Value root;
    if (!loadPlist(name, root) || root.getType() != Value::Type::MAP) return false;
    out = std::move(root.asValueMap());
    return true;
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& path) const {
    return writeStringToFile(valueMapToPlistXml(map), path);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vector, const std::string& path) const {
    return writeStringToFile(valueVectorToPlistXml(vector), path);
}

}  // namespace engine
