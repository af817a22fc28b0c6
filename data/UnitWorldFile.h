// World files: maps (mode 0) and saved games (mode 1, slots -1..9).
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t WorldFileVersion = 28;  // the version every written world file carries

// Reads a map (mode 0) or a saved game (mode 1) and replaces the map tables; in mode 1
// the file's slot header goes into SaveSlots[slot]. A missing file, or a slot outside
// -1..9 in mode 1, changes nothing. A damaged file changes nothing either: the error is
// logged and shown as a message line, and the game goes on. Saved games are refused for
// now (their state blocks are not read yet).
void LoadWorld(const std::string& path, int32_t mode, int32_t slot);
// Mode 1 writes a saved game for the slot and updates that slot's header and thumbnail.
void SaveWorld(const std::string& path, int32_t mode, int32_t slot);
