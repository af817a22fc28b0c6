// World files: maps (mode 0) and saved games (mode 1, slots -1..9).
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t WorldFileVersion = 28;  // the version every written world file carries

// Reads a map (mode 0) or a saved game (mode 1) and replaces the map tables; a saved game
// is read over the map loaded at the moment and also restores the state of the types,
// characters (the clones it was saved with, and no others), scripts, player, camera and
// interface. In mode 1 the file's slot header goes into SaveSlots[slot]. A missing file, or
// a slot outside -1..9 in mode 1, changes nothing (Missing). A damaged file changes nothing
// either (a saved game made for other catalogues or scripts is one): the error is logged,
// the message lines name the file and say why, the game goes on (Refused). The slot's
// Unreadable switch follows what a saved game's load found.
enum class WorldLoadResult { Loaded, Missing, Refused };
WorldLoadResult LoadWorld(const std::string& path, int32_t mode, int32_t slot);
// Why a load failed, in the words of the message lines: a saved game made for other
// catalogues or scripts names the count that differs (the format's own messages, such as
// "Niezgodność ilości postaci!"); any other failure is a damaged file (DamagedFileText).
std::string LoadFailureForPlayer(const std::string& error);
inline constexpr const char* DamagedFileText = "Plik jest uszkodzony.";    // "the file is damaged"
inline constexpr const char* MissingFileText = "Nie ma takiego pliku.";    // "there is no such file"
// Mode 1 (the only mode written) writes a saved game for the slot, -1..9. The file is
// replaced whole or not at all: on failure the old file stays, the slot is unchanged, the
// error is logged and shown, and the result is false. On success the slot is in use and
// takes the thumbnail buffer and the date of the save. Whatever the world holds is saved,
// a fallen player too.
bool SaveWorld(const std::string& path, int32_t mode, int32_t slot);

// What a saved game keeps of the world, as text: every field of the blocks after the
// slot header (description, picture and date, which are the slot's), one a line, under
// the blocks' names. Two worlds list the same exactly when they save the same.
std::string ListSavedWorld();
// The live state that the commands, the player and the updates set (the view, fog, mask,
// film bars, camera and orbit, light override, weather, music, GPS, health bar, panels,
// messages and the player's weapon in hand with its ammunition), as text: one field a line
// by the code's name, under the groups' names.
std::string ListLiveState();
// The program's --dump-world file: when set, each successful save and load, and the end
// of the program, appends a listing there under the heading "== " + moment, and the live
// state under "== " + moment + " live".
extern std::string WorldDumpFile;
void ResetWorldFile();  // no --dump-world file
void AppendWorldDump(const std::string& moment);
