// The live-state listing (`ListLiveState`, the " live" sections of --dump-world) compared
// between a save and its load in a new run: every field must come back, less the rows of
// the table below, which a saved game leaves out by design.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// What a load does not bring back of the live state, by design: the listing's section, the
// field's name (a name ending in "." stands for every field it begins), and why.
struct LiveLeftOutRow {
    const char* Section;
    const char* Field;
    const char* Why;
};
inline const LiveLeftOutRow LiveLeftOut[] = {
    {"narration and messages", "NarrationQuest", "the narration cursor: the run keeps it across loads, no saved game holds it"},
    {"narration and messages", "NarrationInfo", "the narration cursor: the run keeps it across loads, no saved game holds it"},
    {"narration and messages", "MessageList.", "a load clears the message lines"},
    {"panels", "InventoryShown", "a load closes the inventory panel"},
    {"panels", "StatisticsShown", "a load closes the statistics panel"},
    {"panels", "QuestPanelShown", "a load closes the quest log"},
    {"panels", "ScriptMenuShown", "a load closes the script menu"},
    {"light", "FixedLight.", "the light override lasts for the run; saved games do not keep it"},
    {"weather", "WeatherKind", "saved games keep the sky change, not the weather kinds"},
    {"weather", "SkyFromWeather", "saved games keep the sky change, not the weather kinds"},
    {"weather", "SkyToWeather", "saved games keep the sky change, not the weather kinds"},
    {"camera", "StrategyYawMin", "the free look's limits have no field in a saved game; CAMERA gives them"},
    {"camera", "StrategyYawMax", "the free look's limits have no field in a saved game; CAMERA gives them"},
    {"camera", "StrategyPitchMin", "the free look's limits have no field in a saved game; CAMERA gives them"},
    {"camera", "StrategyPitchMax", "the free look's limits have no field in a saved game; CAMERA gives them"},
};
// The values a weapon gives its holder stay on the character after the weapon is put away
// or when the catalogue puts one on without taking it; a saved game keeps the weapon in
// hand, and the load gives a weapon taken, drawn or not, its own values again (and none
// when nothing is taken). While a weapon is drawn they must agree.
inline const char* const WeaponValueFields[] = {"WeaponDamage", "ShotInterval", "ShotCountdownStart", "WeaponIcon",
                                                "AmmoItem",     "Ammunition",   "WeaponSound1",       "WeaponSound2",
                                                "WeaponSound3"};

inline bool LiveFieldLeftOut(const std::string& section, const std::string& field, bool weaponDrawn) {
    if (section == "weapon" && !weaponDrawn)
        for (const char* name : WeaponValueFields)
            if (field == name) return true;
    for (const LiveLeftOutRow& row : LiveLeftOut) {
        const std::string name = row.Field;
        if (section != row.Section) continue;
        if (name.back() == '.' ? field.rfind(name, 0) == 0 : field == name) return true;
    }
    return false;
}

// "section/field" -> value, for every field of a live listing.
inline std::map<std::string, std::string> LiveFields(const std::string& listing) {
    std::map<std::string, std::string> fields;
    std::istringstream in(listing);
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const size_t space = line.find(' ');
        fields[section + "/" + line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return fields;
}

// The fields that differ between the listing at the save and the one after the load, less
// the rows left out by design.
inline std::vector<std::string> LiveDifferences(const std::string& saved, const std::string& loaded) {
    std::vector<std::string> differences;
    const auto a = LiveFields(saved), b = LiveFields(loaded);
    if (a.empty()) differences.push_back("the listing at the save is empty");
    const auto drawn = a.find("weapon/WeaponDrawn");
    const bool weaponDrawn = drawn != a.end() && drawn->second == "1";
    for (const auto& [key, value] : a) {
        const size_t slash = key.find('/');
        if (LiveFieldLeftOut(key.substr(0, slash), key.substr(slash + 1), weaponDrawn)) continue;
        const auto other = b.find(key);
        if (other == b.end())
            differences.push_back(key + ": missing after the load");
        else if (other->second != value)
            differences.push_back(key + ": " + value + " saved, " + other->second + " loaded");
    }
    for (const auto& [key, value] : b)
        if (!a.count(key)) differences.push_back(key + ": only after the load");
    return differences;
}
