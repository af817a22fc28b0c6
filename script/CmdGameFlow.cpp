// The game-flow commands: ending the game or the program, saving and loading games, loading
// another map with its scripts and scene, terrain and object fragments, the carry-over of
// global variables, the quest list and whole characters from one map to the next, and the
// two schedule switches.
//
// Every file these commands name comes from a script: a name with a path separator, ".." or
// a drive would reach outside the save or map folder, so such a command does nothing. A file
// that is present but damaged is told (log and message line) and the world stays as it was.
// After a refused LOAD the run goes on unless the world or the scripts were replaced under
// it; a save, fragment or scene that could not be written or read ends the run at its line.
#include <stdexcept>
#include <string>
#include <vector>

#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Saves.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "data/UnitFragments.h"
#include "data/UnitSaveSlots.h"
#include "data/UnitSceneImport.h"
#include "data/UnitWorldFile.h"
#include "platform/PlatformFiles.h"
#include "render/UnitInterface.h"
#include "render/UnitRender.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "script/UnitCarryOver.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptLoader.h"
#include "script/UnitTalk.h"

namespace {

constexpr int32_t WorldMapMode = 0, WorldSaveMode = 1;

void ImportScene(const std::string& path, float scale);

// ---- End and exit ------------------------------------------------------------------------

// The key that led to the command does not also end the program.
void CmdGameEnd(ScriptRun&) {
    GameEnded = true;
    LastKey = 0;
}
void CmdGameExit(ScriptRun&) {
    QuitRequested = true;
    LastKey = 0;
}

// ---- Saved games -------------------------------------------------------------------------

std::string SavedGamePath(const std::string& name) { return SaveFolder + name + ".sav"; }

// A name given must be plain; none means LastSaveName.
bool ScriptFileName(const ScriptRun& run, int32_t n, std::string& name) {
    name = std::string(ArgText(run, n));
    return name.empty() || IsPlainFileName(name);
}

void CmdSave(ScriptRun& run) {
    std::string name;
    if (!ScriptFileName(run, 1, name)) return;
    if (!name.empty()) {
        ResetRenderStates();
        LastSaveName = name;
    }
    // A save that was not written is no saved game: the scripts hear of none, and the error
    // (told by the save) ends the run at this line, as any error inside a command does: its
    // later lines would go on as though the game were saved.
    const std::string path = SavedGamePath(LastSaveName);
    if (!SaveWorld(path, WorldSaveMode, FirstSaveSlot)) throw std::runtime_error("SAVE: " + path + " was not written");
    RunGlobalEvent(GlobalEventGameSaved);
}

// LOAD, saved game, map. With a map: the old map's schedules stop, the map and its scripts
// (the common ones, then the map's own) come in, and its imported scene when the settings ask
// for one. Then the saved game, named or the last one, in every case. A load replaces the
// world and the scripts under the running script: after EVENT_GAMELOADED the runs around
// this one end (they see the new generation), and a conversation closes.
// A map that was refused (damaged) loaded nothing, and the command ends there: the old map's
// schedules run on, and its scripts, its world and the game in it stay as they were, since
// scripts or a saved game put over a map that did not come in would make a half-changed game.
// A saved game that was refused loaded nothing either. Either way the player is told (by the
// load, file and reason) and the scripts hear of no loaded game. A saved game that is not
// there loads nothing, as the command always allowed (a map alone may be what is wanted),
// and the event runs.
void CmdLoad(ScriptRun& run) {
    std::string name, map;
    if (!ScriptFileName(run, 1, name) || !ScriptFileName(run, 2, map)) return;
    const uint32_t scripts = ScriptGeneration, world = MapGeneration;
    if (!map.empty()) {
        // Stopped before the map comes in (a map brings schedules of its own), and started
        // again should the map be refused.
        std::vector<uint8_t> wereActive;
        wereActive.reserve(ActiveSchedules.size());
        for (ScheduleRunItemType& schedule : ActiveSchedules) {
            wereActive.push_back(schedule.Active);
            schedule.Active = 0;
        }
        if (LoadWorld(MapFolder + map + ".map", WorldMapMode, FirstSaveSlot) == WorldLoadResult::Refused) {
            for (size_t i = 0; i < wereActive.size() && i < ActiveSchedules.size(); ++i)
                ActiveSchedules[i].Active = wereActive[i];
            return;
        }
        LoadScripts("");
        LoadScripts(map);
        const std::string scene = SaveFileToRead(map + ".dat");
        if (SystemSettings.IMPORTMAPSCALE > 0 && PlatformFileExists(scene)) {
            GroundEnabled = false;
            ImportScene(scene, SystemSettings.IMPORTMAPSCALE);
        }
    }
    if (!name.empty()) LastSaveName = name;
    const bool refused =
        LoadWorld(SaveFileToRead(LastSaveName + ".sav"), WorldSaveMode, FirstSaveSlot) == WorldLoadResult::Refused;
    // A conversation on the replaced world or scripts closes as the talk loop closes one.
    if ((ScriptGeneration != scripts || MapGeneration != world) && TalkState.Partner >= 0) AbandonConversation();
    if (!refused) RunGlobalEvent(GlobalEventGameLoaded);
    ClearInputState();
}

// ---- Fragments and scenes ----------------------------------------------------------------

// The fragment and scene commands do nothing without a plain file name. They write to the
// player's save folder and read the player's file, else the bundled data's.
bool FragmentPath(const ScriptRun& run, const char* extension, std::string& path, bool reading) {
    const std::string name(ArgText(run, 1));
    if (!IsPlainFileName(name)) return false;
    path = reading ? SaveFileToRead(name + extension) : SaveFolder + name + extension;
    return true;
}
// A fragment or scene that cannot be written or read is told, and the world stays. The
// error then ends the run at its line, as any error inside a command does (its later lines
// would go on as though the file had been written or read); inside LOAD the load goes on.
enum class AfterFailure : uint8_t { EndRun, GoOn };
template <class Operation>
void TellFileFailure(const std::string& path, bool saving, AfterFailure after, Operation operation) {
    try {
        operation();
    } catch (const std::exception& e) {
        if (saving)
            TellSaveFailed(path, e.what());
        else
            TellLoadFailed(path, e.what());
        if (after == AfterFailure::EndRun) throw;
    }
}

void CmdSaveGround(ScriptRun& run) {
    std::string path;
    if (!FragmentPath(run, ".grd", path, /*reading=*/false)) return;
    const float minX = ArgNumber(run, 2), minZ = ArgNumber(run, 3), maxX = ArgNumber(run, 4),
                maxZ = ArgNumber(run, 5);
    TellFileFailure(path, /*saving=*/true, AfterFailure::EndRun,
                    [&] { SaveGroundFile(path, minX, minZ, maxX, maxZ); });
}
void CmdLoadGround(ScriptRun& run) {
    std::string path;
    if (!FragmentPath(run, ".grd", path, /*reading=*/true)) return;
    TellFileFailure(path, /*saving=*/false, AfterFailure::EndRun, [&] { LoadGroundFile(path); });
}
// The script writes each corner x, z, y; the writer takes x, y, z.
void CmdSaveObjects(ScriptRun& run) {
    std::string path;
    if (!FragmentPath(run, ".obj", path, /*reading=*/false)) return;
    const float minX = ArgNumber(run, 2), minZ = ArgNumber(run, 3), minY = ArgNumber(run, 4);
    const float maxX = ArgNumber(run, 5), maxZ = ArgNumber(run, 6), maxY = ArgNumber(run, 7);
    TellFileFailure(path, /*saving=*/true, AfterFailure::EndRun,
                    [&] { SaveObjectsFile(path, minX, minY, minZ, maxX, maxY, maxZ); });
}
void CmdLoadObjects(ScriptRun& run) {
    std::string path;
    if (!FragmentPath(run, ".obj", path, /*reading=*/true)) return;
    TellFileFailure(path, /*saving=*/false, AfterFailure::EndRun, [&] { LoadObjectsFile(path); });
}
void CmdImportMap(ScriptRun& run) {
    std::string path;
    if (!FragmentPath(run, ".dat", path, /*reading=*/true)) return;
    TellFileFailure(path, /*saving=*/false, AfterFailure::EndRun, [&] { ImportMapFile(path, ArgNumber(run, 2)); });
}

// ---- Carry-over --------------------------------------------------------------------------

void CmdExportData(ScriptRun& run) { ExportScriptVar(ArgUpper(run, 1)); }
void CmdImportData(ScriptRun& run) { ImportScriptVar(ArgUpper(run, 1)); }
void CmdExportQuest(ScriptRun&) { ExportQuests(); }
void CmdImportQuest(ScriptRun&) { ImportQuests(); }

// MAIN names the player's character.
int32_t CarryOverCharacter(const ScriptRun& run) {
    const std::string_view name = ArgUpper(run, 1);
    return name == "MAIN" ? PlayerCharacter : FindCharacterByName(name);
}
void CmdExportCharacter(ScriptRun& run) { ExportCharacter(CarryOverCharacter(run), ArgUpper(run, 2)); }
// Without a mask every group comes back.
void CmdImportCharacter(ScriptRun& run) {
    const int32_t mask = ArgEmpty(run, 3) ? -1 : ArgInt(run, 3);
    ImportCharacter(CarryOverCharacter(run), ArgUpper(run, 2), mask, ArgUpper(run, 4));
}

// ---- Schedules ---------------------------------------------------------------------------

// Rows stay, inactive: a schedule command for one owner starts that one again.
void CmdScheduleOff(ScriptRun&) {
    for (ScheduleRunItemType& schedule : ActiveSchedules) schedule.Active = 0;
}
void CmdScheduleHide(ScriptRun&) { ShownSchedule = -1; }

const ScriptCommandEntry GameFlowEntries[] = {
    {ScriptCode("GAMEEND"), CmdGameEnd},
    {ScriptCode("GAMEEXIT"), CmdGameExit},
    {ScriptCode("SAVE"), CmdSave},
    {ScriptCode("LOAD"), CmdLoad},
    {ScriptCode("SAVE_GROUND"), CmdSaveGround},
    {ScriptCode("LOAD_GROUND"), CmdLoadGround},
    {ScriptCode("SAVE_OBJECTS"), CmdSaveObjects},
    {ScriptCode("LOAD_OBJECTS"), CmdLoadObjects},
    {ScriptCode("IMPORT_MAP"), CmdImportMap},
    {ScriptCode("EXPORT_DATA"), CmdExportData},
    {ScriptCode("IMPORT_DATA"), CmdImportData},
    {ScriptCode("EXPORT_QUEST"), CmdExportQuest},
    {ScriptCode("IMPORT_QUEST"), CmdImportQuest},
    {ScriptCode("EXPORT_CHARACTER"), CmdExportCharacter},
    {ScriptCode("IMPORT_CHARACTER"), CmdImportCharacter},
    {ScriptCode("SCHEDULE_OFF"), CmdScheduleOff},
    {ScriptCode("SCHEDULE_HIDE"), CmdScheduleHide},
};

// A map's scene that cannot be read is told; the previous import stays and the load goes on
// to the saved game.
void ImportScene(const std::string& path, float scale) {
    TellFileFailure(path, /*saving=*/false, AfterFailure::GoOn, [&] { ImportMapFile(path, scale); });
}

}  // namespace

extern constinit const ScriptFamilyType GameFlowCommands = GameFlowEntries;
