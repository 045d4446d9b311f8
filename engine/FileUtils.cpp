/*
 * Resolves names to regular files, reads them whole and replaces them by way of a temporary file
 * and a rename. The read methods, the plist loaders included, pass through fullPathForFilename()
 * and readAll(); the write methods end in writeAtomically(), which takes its path literally and
 * never consults the search paths. One lazily created instance keeps the search paths, resolution
 * folders and writable folder under mutex_. The helpers in the unnamed namespace touch none of
 * these, so file contents are read and written without holding that lock.
 */
#include "engine/storage/FileUtils.h"

#include <fcntl.h>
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

constexpr const char* kAppFolder = "wordchain/";
constexpr const char* kTempInfix = ".tmp-";
// The umask is applied to this: with a umask of 022 a new file ends up 0644.
constexpr mode_t kNewFileMode = 0666;
constexpr int kTempNameAttempts = 100;

FileUtils* gInstance = nullptr;
std::mutex gInstanceMutex;

// An empty path stays empty instead of turning into "/", so as a search path it means the working
// directory, not the root.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// stat() follows symbolic links, so a link to a regular file counts as one.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".", so the result can always be
// opened as a folder name.
std::string parentFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool readAll(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Checks the opened descriptor, not the path, so the test applies to the very file being read.
    // A folder can be opened read-only and is turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::string data;
    // The size is only a hint for the allocation; the loop reads until end of file, so a file that
    // grows or shrinks meanwhile does no harm.
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            data.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // An interrupted read (EINTR) does not get here; the loop simply tries again.
            ok = false;
            break;
        }
    }
    ::close(fd);
    // On failure out keeps its former contents, never a partial read.
    if (ok) out = std::move(data);
    return ok;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    // write() may take fewer bytes than offered: if it takes 4 of 10, data moves on by 4 and the
    // next round offers the remaining 6.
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
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        // The process id separates processes and the atomic serial separates threads: "save.plist"
        // becomes, say, "save.plist.tmp-4242-0". Staying in the same folder keeps the later rename
        // within one file system.
        temp = path + kTempInfix + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        // O_EXCL refuses an existing file, and only that refusal is worth another name. Other
        // errors return at once, with errno still set for the caller's log.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool keepMode(int fd, const std::string& path) {
    struct stat st {};
    // When path cannot be examined, normally because it is new, there is no mode to copy and that
    // counts as success. The mask drops the file type bits and keeps the permissions.
    return ::stat(path.c_str(), &st) != 0 || ::fchmod(fd, st.st_mode & 07777) == 0;
}

// Makes a rename durable. Once the rename is done the new file is in place whatever happens, so
// a failure here is logged and not reported as a failed write.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        log("FileUtils: cannot sync folder %s: %s", folder.c_str(), std::strerror(errno));
    }
    if (fd >= 0) ::close(fd);
}

bool writeAtomically(const char* data, std::size_t size, const std::string& path) {
    if (path.empty() || path.back() == '/') return false;
    std::string temp;
    const int fd = createTemporary(path, temp);
    if (fd < 0) {
        log("FileUtils: cannot create a file beside %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // The order matters: permissions are set before any data is written, and the data is synced
    // before the rename, so after a crash the name does not lead to contents that never reached
    // the disk.
    bool ok = keepMode(fd, path) && writeAll(fd, data, size) && ::fsync(fd) == 0;
    // close() stands first in the expression so that the descriptor is closed even when an earlier
    // step failed.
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

}  // namespace

FileUtils* FileUtils::getInstance() {
    std::lock_guard lock(gInstanceMutex);
    if (!gInstance) gInstance = new FileUtils();
    return gInstance;
}

// Pointers obtained earlier are invalid after this. A later getInstance() builds a new object with
// the default paths, losing any that were set.
void FileUtils::destroyInstance() {
    std::lock_guard lock(gInstanceMutex);
    delete gInstance;
    gInstance = nullptr;
}

// No resolution folders are set at first, so lookups try just the search paths themselves. The
// writable folder is only named here, not created.
FileUtils::FileUtils()
    : searchPaths_{withTrailingSlash(WG_ASSET_SOURCE_DIR), withTrailingSlash(WG_ASSET_BUILD_DIR)},
      writablePath_(defaultWritablePath()) {}

std::string FileUtils::defaultWritablePath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Relative or empty values are passed over. With only HOME=/home/u set, the result is
    // "/home/u/.local/share/wordchain/".
    if (dataHome && dataHome[0] == '/') return withTrailingSlash(dataHome) + kAppFolder;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return withTrailingSlash(home) + ".local/share/" + kAppFolder;
    return withTrailingSlash(fs::temp_directory_path().string()) + kAppFolder;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    for (std::string& path : paths) path = withTrailingSlash(std::move(path));
    std::lock_guard lock(mutex_);
    searchPaths_ = std::move(paths);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string folder = withTrailingSlash(path);
    std::lock_guard lock(mutex_);
    // With the slash added first, "res" and "res/" count as the same path. A path already listed
    // keeps its position, even when front is true.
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

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return std::string();
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    // Held through the whole search, and the mutex is not recursive: nothing called from the loop
    // may use a method that locks it.
    std::lock_guard lock(mutex_);
    // With paths "a/" and "b/", resolution "hd/" and name "x.png", the order is a/hd/x.png,
    // a/x.png, b/hd/x.png, b/x.png.
    for (const std::string& root : searchPaths_) {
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
    // Judges by the outcome, because create_directories() also returns false when the folder
    // already exists.
    return isDirectoryExist(path);
}

// A failed read and an empty file both give ""; use readFile() to tell them apart.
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
    if (!isDirectoryExist(path)) return false;
    std::error_code error;
    fs::remove_all(path, error);
    return !error;
}

bool FileUtils::renameFile(const std::string& oldPath, const std::string& newPath) const {
    // An existing file at newPath is replaced. Both paths are taken literally, and a move to
    // another file system fails.
    if (oldPath.empty() || newPath.empty() || ::rename(oldPath.c_str(), newPath.c_str()) != 0) {
        return false;
    }
    syncFolder(parentFolder(newPath));
    return true;
}

std::vector<std::string> FileUtils::listFiles(const std::string& folder) const {
    std::vector<std::string> entries;
    std::error_code error;
    const std::string prefix = withTrailingSlash(folder);
    // A folder that cannot be opened gives an empty list; an error on the way ends the loop and
    // keeps the entries found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string entry = prefix + it->path().filename().string();
        if (it->is_directory(error)) entry += '/';
        entries.push_back(std::move(entry));
    }
    // The added slash takes part in the sorting: "a.txt" comes before the folder "a/", since '.'
    // sorts before '/'.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        std::lock_guard lock(mutex_);
        path = writablePath_;
    }
    // Runs after the lock is released, so disk work does not hold up lookups. The path is returned
    // even if the folder could not be created.
    createDirectory(path);
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard lock(mutex_);
    writablePath_ = withTrailingSlash(path);
}

std::string FileUtils::writableFilePath(const std::string& name) const {
    // Only the writable folder itself is created: for "saves/a.plist" the caller must create
    // "saves" before writing.
    return !name.empty() && name.front() == '/' ? name : getWritablePath() + name;
}

bool FileUtils::loadPlist(const std::string& name, Value& out) const {
    std::string bytes;
    if (!readFile(name, bytes)) return false;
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

ValueVector FileUtils::getValueVectorFromFile(const std::string& name) const {
    Value root;
    if (!loadPlist(name, root) || root.getType() != Value::Type::VECTOR) return {};
    return std::move(root.asValueVector());
}

// out is assigned only on success, so defaults placed in it beforehand survive a failed load.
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
