// FileUtils: where the game's files are found and how they are read and written.
//
// Relative names are looked up in the search paths, in order; within each search path every
// resolution folder ("hd/") is tried before the path itself. The writable folder holds everything
// the game saves; it always ends with '/' and is created on demand.
//
// Promises: reads never throw and report a missing file distinctly (readFile,
// loadValueMapFromFile). Every write replaces its file atomically: the data goes to a temporary
// file in the same folder, is synced, renamed over the old file and the folder synced; on any
// failure the old file is left intact, the temporary file removed and false returned. Thread rules:
// safe from any thread; the search paths and the writable folder are guarded, so a change made on
// one thread is seen by lookups on the others.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // Each path gets a trailing '/' when it lacks one.
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;
    void setSearchResolutionsOrder(std::vector<std::string> order);
    std::vector<std::string> getSearchResolutionsOrder() const;

    // The path of the first match, "" when nothing matches; an absolute path that exists is
    // returned as it is. Only regular files match.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& path) const;
    // Creates every missing folder along the path.
    bool createDirectory(const std::string& path) const;

    std::string getStringFromFile(const std::string& name) const;
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;
    // False when the file is missing or unreadable; true, with out empty, for an empty file.
    bool readFile(const std::string& name, std::string& out) const;

    bool writeStringToFile(const std::string& data, const std::string& path) const;
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& path) const;

    bool removeFile(const std::string& path) const;
    // Removes the folder and everything below it; symbolic links are removed, not followed.
    bool removeDirectory(const std::string& path) const;
    bool renameFile(const std::string& oldPath, const std::string& newPath) const;
    // Full paths of the folder's entries, sorted; folders end with '/'.
    std::vector<std::string> listFiles(const std::string& folder) const;

    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);
    // Where a file the game saves goes: an absolute path as it is, a relative one in the writable
    // folder.
    std::string writableFilePath(const std::string& name) const;

    // Empty on any failure, including a root of the other kind.
    ValueMap getValueMapFromFile(const std::string& name) const;
    ValueVector getValueVectorFromFile(const std::string& name) const;
    // False when the file is missing, malformed or not a dict: a caller must then never write the
    // file back, or it would replace data it could not read.
    bool loadValueMapFromFile(const std::string& name, ValueMap& out) const;
    bool writeValueMapToFile(const ValueMap& map, const std::string& path) const;
    bool writeValueVectorToFile(const ValueVector& vector, const std::string& path) const;

private:
    FileUtils();
    ~FileUtils() = default;

    bool loadPlist(const std::string& name, Value& out) const;
    static std::string defaultWritablePath();

    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    std::vector<std::string> resolutionsOrder_;
    std::string writablePath_;
};

}  // namespace engine
