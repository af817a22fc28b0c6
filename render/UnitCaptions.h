// The fixed texts of the interface screens, held as the font's code page 1250 bytes (the
// sources spell them in UTF-8 and they are turned once, when the tables are built).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/UnitGlobal_Catalogues.h"

// UTF-8 to code page 1250: ASCII stays, the Polish letters and the other characters of the
// code page take their codes, anything else becomes "?".
std::string Utf8ToCp1250(std::string_view text);

struct CaptionTablesType {
    std::string Attributes[AttributeCount];      // "Fitness" .. "Intelligence"
    std::string WeaponSkills[WeaponSkillCount];  // "Short sword" .. "Spyglass"
    std::string SkillLevels[4];                  // "Brak", "Słabo", "Dobrze", "Wybitnie"
    std::string Skills[SkillCount];              // "Jazda konna" .. "Barwiarstwo"
    std::string QuestGroups[6];                  // groups 1..6
    std::string MainMenu[6];                     // rows 0..5 of the built-in menu
};
const CaptionTablesType& Captions();  // built at the first call

// IconTextures positions: health, fatigue, hunger; the four page icons; the attributes;
// the weapon skills.
constexpr int32_t IconHealth = 0, IconFatigue = 1, IconHunger = 2, IconFirstPage = 3, IconFirstAttribute = 7,
                  IconFirstWeaponSkill = 14;
