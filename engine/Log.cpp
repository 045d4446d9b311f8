#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

void log(const char* format, ...) {
    static std::mutex mutex;
    char line[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "%s\n", line);
}

}  // namespace engine
