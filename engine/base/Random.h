// The one shared random generator. Every random draw of the game goes through it, so a seeded run
// repeats exactly. The distributions are the project's own rather than the standard library's,
// whose output differs between implementations; only std::mt19937 itself is fixed by the
// standard. Unseeded, the generator starts from std::mt19937's default seed, so the application
// seeds it once at start-up (from Clock) and tests seed it with a constant.
//
// Thread rules: main thread only.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

// A whole number from a to b, both included (the bounds may come in either order).
int random(int a, int b);
// A number in [0, 1).
float random01();
// The generator itself, for std::shuffle and the like.
std::mt19937& randomEngine();
void seedRandom(std::uint32_t seed);

}  // namespace engine
