/*
 * Runs the file helper singleton against real files in a temporary folder: lookup through search
 * paths, reading, replacing files, folder handling, the default writable path and property lists.
 * SetUp points the singleton at two search paths with one resolution folder, and TearDown destroys
 * it so that these settings do not reach the next test. Tests lay out files with put(), call the
 * helper, and then check both its result and what is left on disk.
 */
#include "engine/storage/FileUtils.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/engine/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        files = FileUtils::getInstance();
        files->setWritablePath(temp / "writable");
        files->setSearchPaths({temp / "a", temp / "b"});
        files->setSearchResolutionsOrder({"hd"});
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    // Creates the parent folders first, since opening a stream does not. The stream is a
    // temporary, so the file is closed and complete when this returns, and binary mode keeps the
    // bytes as given.
    void put(const std::string& relative, const std::string& content = "x") const {
        const fs::path path = temp / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    mode_t modeOf(const std::string& path) const {
        struct stat st {};
        ::stat(path.c_str(), &st);
        // The mask drops the file type bits, leaving the permissions that the tests compare.
        return st.st_mode & 0777;
    }

    enginetest::TempFolder temp;
    // Borrowed from the singleton. A test that destroys the instance must call getInstance() again
    // and not use this pointer.
    FileUtils* files = nullptr;
};

// The order is a/hd, a, b/hd, b, so the search path outranks the resolution: root.png is taken
// from a/ although b/hd/ has one too.
TEST_F(FileUtilsTest, LooksInEachSearchPathsResolutionFolderBeforeItsRoot) {
    for (const char* where : {"a/hd/", "a/", "b/hd/", "b/"}) put(std::string(where) + "all.png");
    put("a/root.png");
    put("b/hd/root.png");
    put("b/hd/second.png");
    put("b/second.png");
    put("b/sub/in.png");
    // A folder with a file's name must not be reported as a file.
    fs::create_directories(temp / "a/folder.png");

    // An empty expected path means not found, and it also gives the expected answer of
    // isFileExist. Absolute names are checked as they are, without the search paths.
    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"all.png", temp / "a/hd/all.png"},
        {"root.png", temp / "a/root.png"},
        {"second.png", temp / "b/hd/second.png"},
        {"sub/in.png", temp / "b/sub/in.png"},
        {"missing.png", ""},
        {"folder.png", ""},
        {"", ""},
        {temp / "b/second.png", temp / "b/second.png"},
        {temp / "b/nothing.png", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expected);
        EXPECT_EQ(files->isFileExist(c.name), !c.expected.empty());
    }

    put("c/second.png");
    // The flag puts the folder in front of the others. The second call names the same folder with
    // a trailing slash, so it adds no second entry: the list holds c/ once.
    files->addSearchPath(temp.path() + "c", true);
    files->addSearchPath(temp / "c/");
    EXPECT_EQ(files->fullPathForFilename("second.png"), temp / "c/second.png");
    EXPECT_EQ(files->getSearchPaths(),
              (std::vector<std::string>{temp / "c/", temp / "a/", temp / "b/"}));
}

TEST_F(FileUtilsTest, ReadsTellAMissingFileFromAnEmptyOne) {
    put("a/empty.txt", "");
    // The length is passed because the text starts with a zero byte; without it the string would
    // be empty.
    put("a/bytes.bin", std::string("\0\1\2", 3));
    // This marker shows that a failed read leaves the output alone, while reading an empty file
    // succeeds and clears it.
    std::string out = "unchanged";
    EXPECT_FALSE(files->readFile("missing.txt", out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(files->readFile("empty.txt", out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(files->getStringFromFile("bytes.bin"), std::string("\0\1\2", 3));
    EXPECT_EQ(files->getDataFromFile("bytes.bin"), (std::vector<unsigned char>{0, 1, 2}));
    // The getters give an empty result for a missing file, the same as for an empty one, so a
    // caller who must tell them apart needs readFile.
    EXPECT_EQ(files->getStringFromFile("missing.txt"), "");
    EXPECT_TRUE(files->getDataFromFile("missing.txt").empty());
}

TEST_F(FileUtilsTest, WriteReplacesTheFileKeepsItsPermissionsAndLeavesNothingBehind) {
    const std::string path = temp / "out.txt";
    // Fixes the mode of a new file: 0666 without the bits in 022 is 0644. The mask belongs to the
    // whole process, so the old one is put back.
    const mode_t oldMask = ::umask(022);
    ASSERT_TRUE(files->writeStringToFile("old", path));
    ::umask(oldMask);
    EXPECT_EQ(modeOf(path), 0644u);

    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(files->writeDataToFile({'n', 'e', 'w'}, path));
    EXPECT_EQ(files->getStringFromFile(path), "new");
    // The mask would give a newly created file 0644, so 0640 shows that the replacement took over
    // the old file's permissions.
    EXPECT_EQ(modeOf(path), 0640u);
    // The listing holds just the target, so no helper file from either write stays in the folder.
    EXPECT_EQ(files->listFiles(temp.path()), std::vector<std::string>{path});
}

TEST_F(FileUtilsTest, AFailedWriteLeavesTheOldFileIntact) {
    const std::string path = temp / "save.txt";
    ASSERT_TRUE(files->writeStringToFile("old", path));

    // Root ignores permissions, so the failure comes from a file-size limit in a child process;
    // with SIGXFSZ ignored, the oversized write returns an error instead of killing the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The text is 1 << 20 = 1048576 bytes against a limit of 1024, so the write has to fail.
        // Exit code 0 means that the failure was reported. Leaving through _exit skips destructors
        // and exit handlers, which are the parent's to run.
        const bool wrote = files->writeStringToFile(std::string(1 << 20, 'n'), path);
        ::_exit(wrote ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this is checked before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reported success";
    EXPECT_EQ(files->getStringFromFile(path), "old");
    EXPECT_EQ(files->listFiles(temp.path()), std::vector<std::string>{path});

    fs::create_directories(temp / "folder");
    // Writing does not create missing parent folders, and a target that is itself a folder is
    // refused and left in place, empty.
    EXPECT_FALSE(files->writeStringToFile("x", temp / "no/such/folder/file.txt"));
    EXPECT_FALSE(files->writeStringToFile("x", temp / "folder"));
    EXPECT_TRUE(files->isDirectoryExist(temp / "folder"));
    EXPECT_TRUE(files->listFiles(temp / "folder").empty());
}

TEST_F(FileUtilsTest, ManagesFoldersWithoutFollowingLinksOutOfThem) {
    const std::string root = temp / "tree";
    ASSERT_TRUE(files->createDirectory(root + "/x/y/z"));
    EXPECT_TRUE(files->isDirectoryExist(root + "/x/y/z"));
    EXPECT_FALSE(files->isDirectoryExist(root + "/missing"));
    put("tree/b.txt");
    put("tree/a.txt");
    // The listing is sorted, marks folders with a trailing slash and does not descend: x/ appears
    // without the y/ inside it.
    EXPECT_EQ(files->listFiles(root),
              (std::vector<std::string>{root + "/a.txt", root + "/b.txt", root + "/x/"}));

    EXPECT_TRUE(files->renameFile(root + "/a.txt", root + "/x/c.txt"));
    EXPECT_TRUE(files->isFileExist(root + "/x/c.txt"));
    EXPECT_FALSE(files->renameFile(root + "/a.txt", root + "/d.txt"));
    EXPECT_TRUE(files->removeFile(root + "/b.txt"));
    EXPECT_FALSE(files->removeFile(root + "/b.txt"));

    put("outside/keep.txt");
    // The link sits inside the tree but leads out of it. Removing the tree must delete the link
    // itself and not the files behind it.
    fs::create_directory_symlink(temp / "outside", root + "/x/link");
    EXPECT_TRUE(files->removeDirectory(root));
    EXPECT_FALSE(files->isDirectoryExist(root));
    EXPECT_TRUE(files->isFileExist(temp / "outside/keep.txt"));
    EXPECT_FALSE(files->removeDirectory(root));
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // An empty optional unsets the variable. The old value is copied into a string because the
    // pointer from getenv may become invalid once the environment changes.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // A variable that was not set before is removed again, which differs from setting it to an
    // empty string.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Not copied, so the name must outlive this object; the callers pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(FileUtilsTest, WritablePathDefaultsToThePerUserDataFolderAndIsCreatedOnDemand) {
    const struct {
        std::optional<std::string> dataHome;
        std::string expected;
    } cases[] = {
        {temp / "xdg", temp / "xdg/wordchain/"},
        {std::nullopt, temp / "home/.local/share/wordchain/"},
        {"relative/ignored", temp / "home/.local/share/wordchain/"},
    };
    const ScopedEnv home("HOME", temp / "home");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        // A new instance is needed for each case so that the path is worked out from the current
        // environment and not taken from SetUp. A relative XDG_DATA_HOME counts as unset and falls
        // back to the folder under HOME.
        FileUtils::destroyInstance();
        EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    FileUtils::getInstance()->setWritablePath(temp / "set");
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), temp / "set/");
    // A relative name is placed in the writable folder, while an absolute one comes back
    // unchanged.
    EXPECT_EQ(FileUtils::getInstance()->writableFilePath("shot.png"), temp / "set/shot.png");
    EXPECT_EQ(FileUtils::getInstance()->writableFilePath(temp / "other/shot.png"),
              temp / "other/shot.png");
}

TEST_F(FileUtilsTest, PropertyListFilesRefuseWhatTheyCannotRead) {
    const ValueMap map{{"level", Value(3)}, {"name", Value("ann")}};
    const ValueVector list{Value(1), Value("two")};
    put("a/broken.plist", "<plist><dict><key>level</key>");
    ASSERT_TRUE(files->writeValueMapToFile(map, temp / "a/map.plist"));
    ASSERT_TRUE(files->writeValueVectorToFile(list, temp / "a/list.plist"));

    ValueMap out;
    EXPECT_TRUE(files->loadValueMapFromFile("map.plist", out));
    EXPECT_EQ(out, map);
    EXPECT_EQ(files->getValueMapFromFile("map.plist"), map);
    EXPECT_EQ(files->getValueVectorFromFile("list.plist"), list);

    const ValueMap before{{"kept", Value(true)}};
    // The three failures differ: text cut off before its closing tags, a valid list where a map is
    // wanted, and no file at all. The output is reset before each so that a partial overwrite
    // would show.
    for (const char* name : {"broken.plist", "list.plist", "missing.plist"}) {
        SCOPED_TRACE(name);
        out = before;
        EXPECT_FALSE(files->loadValueMapFromFile(name, out));
        EXPECT_EQ(out, before);
        EXPECT_TRUE(files->getValueMapFromFile(name).empty());
    }
    EXPECT_TRUE(files->getValueVectorFromFile("map.plist").empty());
}

}  // namespace
