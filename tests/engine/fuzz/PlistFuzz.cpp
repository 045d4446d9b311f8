// Feeds arbitrary bytes to the property-list parser; built with clang's libFuzzer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/storage/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    engine::Value out;
    engine::parsePlist(std::string(reinterpret_cast<const char*>(data), size), out);
    return 0;
}
