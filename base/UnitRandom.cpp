#include "base/UnitRandom.h"

#include <random>

namespace {

std::mt19937 FrameRandomEngine(1);

}  // namespace

// 24 random bits scaled into [0, 1): never 1, which the library's float distribution can give.
float FrameRandom() { return static_cast<float>(FrameRandomEngine() >> 8) * (1.0f / 16777216.0f); }
int32_t FrameRandomInt(int32_t range) {
    if (range <= 0) return 0;
    return std::uniform_int_distribution<int32_t>(0, range - 1)(FrameRandomEngine);
}
void SeedFrameRandom(uint32_t seed) { FrameRandomEngine.seed(seed); }
