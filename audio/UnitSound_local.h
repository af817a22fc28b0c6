// Helpers shared by the sound object's files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/UnitSound.h"

// Bank slots beyond this are refused, so a stray slot number cannot grow the tables without end.
constexpr int32_t MaxSoundBanks = 64;

bool SoundFileExists(const std::string& path);
// Throws LoadError for a row whose data offset lies outside the file.
void CheckSoundOffsets(const std::vector<SoundInfoType>& rows, int64_t fileSize, const std::string& name);
