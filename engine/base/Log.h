// log: the engine's one diagnostic channel, printf-style lines to standard error.
// Safe from any thread; each call writes one whole line.
#pragma once

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
