// Save-slot headers and the best-score table. At start-up the header of every menu slot's
// saved game is read into SaveSlots, so the menus list descriptions, pictures and dates
// without opening the games, and "TopS.dat" is read into TopScores. Both files are
// outside input: a short or lying file marks its slot unused or leaves the default
// scores, is logged, and start-up goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/UnitGlobal_Saves.h"

// Slots 0..9 from "Save00.sav".."Save09.sav" in SaveFolder, their headers alone: nothing
// after the date is read, so a file damaged further on is found when it is loaded (and its
// slot is Unreadable from then on). A file whose header cannot be read is not in use and
// is Unreadable.
void LoadSaveSlotHeaders();
void LoadTopScores();        // TopScores from "TopS.dat" in SaveFolder; defaults when missing or damaged
// Writes "TopS.dat" in SaveFolder from TopScores through a temporary file, so a failure
// leaves the old file whole. A failure is logged and told to the player, as a failed game
// save is; false then.
bool SaveTopScores();
// A file as the player knows it: its folder's own name and its name ("Save/Save03.sav"). The
// whole path of the per-user folder would not fit on a message line or in the menu.
std::string FileNameForPlayer(const std::string& path);
// What a failed save of ours does: the log gets the reason (and the whole path), the message
// area a line naming the file (or `shown`, when the player is better told why), and the game
// goes on.
void TellSaveFailed(const std::string& path, const std::string& reason, const std::string& shown = "");
// The same for a file of ours that could not be read: the world stays as it was. With a
// `shown` reason, a second line says it to the player.
void TellLoadFailed(const std::string& path, const std::string& reason, const std::string& shown = "");

// The best-score menu's rule: the new score goes to the first row, from the best down,
// whose score is smaller, pushing the rows below down one; its name is empty and its date
// now. The row taken, or -1 when the score does not enter the table.
int32_t EnterTopScore(float score);

// The picture a save copies into its slot and writes (256 x 256 pixels); nothing draws
// into it, so saved pictures are all zero.
extern std::vector<uint32_t> SaveThumbnailBuffer;

// The local date and time as a day count from 1899-12-30, the fraction the time of day.
double CurrentDayCount();

// The parsers behind the loaders (the fuzz targets call them); they throw LoadError.
void ParseSlotHeader(const uint8_t* data, size_t size, const std::string& fileName, SaveSlotType& slot);
void ParseTopScores(const uint8_t* data, size_t size, const std::string& fileName,
                    TopScoreItemType (&rows)[TopScoreCount]);
