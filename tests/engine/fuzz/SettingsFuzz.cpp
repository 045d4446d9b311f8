// Feeds arbitrary bytes to the settings reader as the settings file. An unusable file must be
// refused and leave the values as they were; a usable one must leave every getter answering.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/storage/Settings.h"
#include "tests/engine/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const enginetest::TempFolder folder;
    static const std::string path = folder / "settings.json";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    engine::Settings& settings = engine::Settings::getInstance();
    settings.clear();
    settings.set("kept", "yes");
    if (!settings.loadFile(path)) {
        if (settings.getString("kept") != "yes") std::abort();
        return 0;
    }
    settings.getString("network.caFile");
    settings.getInt("network.connectTimeout");
    settings.getDouble("network.requestTimeout");
    settings.getBool("match.secure");
    return 0;
}
