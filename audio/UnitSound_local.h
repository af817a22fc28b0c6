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
// Every image is decoded into samples of its own, so the images the rows name (each offset
// once) must lie apart, their lengths together within the file: a bank whose images overlap,
// one image's data holding the next, decoded the rest of the file again at every row, memory
// growing with the square of the file. LoadError at the image that takes the total past it.
void CheckSoundImagesFit(const std::vector<SoundInfoType>& rows, const uint8_t* data, size_t size,
                         const std::string& name);

// Tell the call observer (audio/UnitSound.h) of a call with its arguments; the fields a kind
// does not use keep their start values. Nothing is built while no observer listens.
void TellSoundCall(SoundCallKind kind);
void TellBankCall(SoundCallKind kind, int32_t bank, int32_t sound, int32_t pan = 0, int32_t volume = 100,
                  bool loop = false, bool force = false, int32_t position = 0);
void TellPlacedCall(SoundCallKind kind, int32_t bank, int32_t sound, const SoundPlaceType& how);
void TellVolumeCall(SoundCallKind kind, int32_t volume, int32_t bank = -1, bool relevel = false);
void TellWaveCall(SoundCallKind kind, int32_t wave, const std::string& path, int32_t pan = 0, int32_t volume = 100,
                  bool loop = false);
