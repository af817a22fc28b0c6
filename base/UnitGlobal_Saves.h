// The world data model, saves group: the save slots, the best scores and the names of the
// saved games the script menus and commands last used.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t ThumbnailSize = 256;
struct SaveSlotType {  // rows -1..9 of SaveSlots
    std::string FileName;
    std::string Description;
    std::vector<uint32_t> Thumbnail;  // 256 x 256 pixels, 32-bit, empty until loaded
    double Date = 0;                  // days since 1899-12-30 with the time as the fraction
    bool Used = false;
    bool Unreadable = false;  // the file is there but cannot be loaded (damaged, or made for another game)
};
constexpr int32_t FirstSaveSlot = -1;  // the slot of the script's save and load commands
constexpr int32_t LastSaveSlot = 9;
SaveSlotType* GetSaveSlot(int32_t slot);  // nullptr outside -1..9

struct TopScoreItemType {
    std::string Name;
    float Score = 0;
    double Date = 0;
};
constexpr int32_t TopScoreCount = 10;

extern SaveSlotType SaveSlots[LastSaveSlot - FirstSaveSlot + 1];  // use GetSaveSlot(slot)
extern TopScoreItemType TopScores[TopScoreCount];

extern std::string CurrentSaveName;  // FileName of the slot last saved or loaded through the script menus
// The saved game the script's SAVE and LOAD use when they name none: the last one they named,
// "AUTO" before that. Loads leave it alone.
extern std::string LastSaveName;
