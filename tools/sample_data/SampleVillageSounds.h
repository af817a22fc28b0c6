// The village's ambient loops, as the sample-data maker puts them in the ambient bank.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr int32_t VillageSoundRate = 22050;  // mono, 16-bit

// The loops by their names in the bank ("VillageWell01", ...): their samples.
std::vector<std::pair<std::string, std::vector<int16_t>>> VillageLoops();
