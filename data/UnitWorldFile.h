// World files: maps (mode 0) and saved games (mode 1, slots -1..9).
#pragma once

#include <cstdint>
#include <string>

// Reads a map or a saved game and replaces the map tables. On any error the file is
// closed and QuitRequested set; no message.
void LoadWorld(const std::string& path, int32_t mode, int32_t slot);
// Mode 1 writes a saved game for the slot and updates that slot's header and thumbnail.
void SaveWorld(const std::string& path, int32_t mode, int32_t slot);
