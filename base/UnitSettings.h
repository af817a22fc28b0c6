// The settings file "SystemInfo.dat": one key word and its comma-separated values per
// scrambled record. The reader is one table, a row per key (name, value form, target,
// default); the same table restores the defaults. Values land in the settings group of
// the data model (SystemSettings and the named settings globals of base/UnitGlobal.h).
//
// Unknown keys are ignored, a key given twice takes its last value, malformed numbers
// read as their leading part and missing values as 0. Values that would reach outside
// the table they index are not taken: key codes outside 0..999 and GAMMAPOWER below 1
// keep the previous value; bytes and colour components are clamped to 0..255, cell
// radii to 0..1024.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads DataFolder + "SystemInfo.dat". With Reload true the key WAVEGROUP is ignored (the
// wave list is loaded once). A missing or damaged file throws LoadError (the start-up
// loader does not catch it, so start-up ends with its message).
void LoadSystemInfo(bool Reload);
// The same on records already in memory (tests, fuzzing); throws LoadError when damaged.
void LoadSystemInfoBytes(const uint8_t* data, size_t size, bool Reload);
// Applies one text line as the reader does (after the resets of a read).
void ApplySettingsLine(const std::string& line, bool Reload);

// Called with SoundFolder + the WAVEGROUP name + ".snd" on the first read; it loads the
// sound object's wave list. Tests put a recorder here.
using WaveListLoaderType = void (*)(const std::string& path);
extern WaveListLoaderType WaveListLoader;

// The keys of the table in order, for tests and tools.
std::vector<std::string> SettingsKeyNames();
