// TempFolder: a fresh folder under the system's temporary folder for one test, removed with
// everything in it when the object goes away. Its path ends with '/'; it is empty when the folder
// could not be made, so a test sees the failure as files that cannot be written.
//
// Thread rules: the folder is the test's own; the object itself is used by one thread.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace enginetest {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wg-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern + "/";
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

}  // namespace enginetest
