/*
 * Checks that the source and build asset paths both name existing directories.
 */
#include <gtest/gtest.h>

#include <filesystem>

TEST(AssetFolders, AuthoredAndGeneratedFoldersExist) {
    EXPECT_TRUE(std::filesystem::is_directory(WG_ASSET_SOURCE_DIR));
    EXPECT_TRUE(std::filesystem::is_directory(WG_ASSET_BUILD_DIR));
}
