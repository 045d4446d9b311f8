#include "engine/base/Random.h"

#include <utility>

namespace engine {

namespace {

constexpr std::uint64_t kOutputRange = std::uint64_t{1} << 32;  // std::mt19937 gives 32 bits
constexpr int kFloatMantissaBits = 24;
constexpr int kDroppedBits = 32 - kFloatMantissaBits;

}  // namespace

std::mt19937& randomEngine() {
    static std::mt19937 engine;
    return engine;
}

void seedRandom(std::uint32_t seed) {
    randomEngine().seed(seed);
}

int random(int a, int b) {
    if (a > b) std::swap(a, b);
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
    // Rejection sampling: draws from the incomplete top block would favour small offsets.
    const std::uint64_t limit = kOutputRange - kOutputRange % span;
    std::uint64_t draw = randomEngine()();
    while (draw >= limit) draw = randomEngine()();
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(draw % span));
}

float random01() {
    // 24 random bits fill a float's mantissa exactly, so the result is uniform and never 1.
    const std::uint32_t bits = randomEngine()() >> kDroppedBits;
    return static_cast<float>(bits) / static_cast<float>(std::uint32_t{1} << kFloatMantissaBits);
}

}  // namespace engine
