// TempFolder: a fresh folder under the system's temporary folder for one test, removed with
// everything in it when the object goes away. Its path ends with '/'. A folder that cannot be made
// stops the test program: its files would otherwise land in the working folder.
//
// Thread rules: the folder is the test's own; the object itself is used by one thread.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace enginetest {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wg-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("TempFolder: mkdtemp");
            std::abort();
        }
        path_ = pattern + "/";
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

}  // namespace enginetest
