// Fuzzes the conversation executor: any bytes become a partner's script (pre-compiled as the
// loader leaves it, or raw when the first byte is odd) and the player's side of the
// conversation (the bytes after the first NUL: each a said line's time running out or an
// answer picked), on a small world with a player, a trader, a smith and the guide. Every
// stretch must end and leave TalkState as the screen and the controller may read it.
#include "base/UnitGlobal.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitRandom.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitCamera.h"
#include "script/UnitCompile.h"
#include "script/UnitEvents.h"
#include "script/ScriptLineLimit.h"
#include "script/UnitScriptRun.h"
#include "tests/support/FuzzFlags.h"
#include "tests/support/FuzzFolder.h"
#include "tests/support/FuzzScriptLines.h"
#include "script/UnitTalk.h"
#include "world/UnitGuide.h"
#include "world/UnitGrid.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

ScriptDataType Lines(std::string_view text) { return FuzzScriptLines(text, 2048); }

void AddCharacter(const char* name, Vector3Type at) {
    CharacterItemType c;
    c.Name = name;
    c.ScriptName = name;
    c.Vars = ScriptVarType{{"MET", 0, 1, ""}, {"X", 0, 2, ""}};
    CharacterList.push_back(std::move(c));
    CharacterInstanceType placed;
    placed.Character = int32_t(CharacterList.size()) - 1;
    placed.Pose.Position = at;
    MapCharacterList.push_back(placed);
}

// What an input may have made is given back before it ends: every input then frees as much
// as it takes, and libFuzzer does not run it again to look for a leak.
void ClearWorld() {
    // A conversation may save the game or write a data file: into the target's own folder,
    // emptied after every input.
    [[maybe_unused]] static const std::filesystem::path folder = PointFoldersIntoFuzzFolder("talk");
    EmptyFuzzFolder(UserSaveFolder);
    ResetCatalogues();
    ResetScriptTables();
    ResetTalk();
    MapObjectList.clear();
    MapItemList.clear();
    MapCharacterList.clear();
}

void BuildWorld() {
    static bool built = false;
    if (!built) {
        ResetWorldTables();  // once: it clears a million cell lists
        // A loop without an exit ends after a thousand passes, as it would after a million:
        // the same lines and the same limit, at a fuzzer's pace. Most of a run's time went on
        // passes to the limit, and a thousand reach the paths that five thousand did.
        ScriptLinesLimit = 1000;
        // Likewise the object table: nested schedules that copy a box of objects into itself
        // double it each time, and every later save then writes the whole of it. A few
        // hundred rows reach the same limit and its refusals; a million made one input
        // run for twenty minutes.
        MapObjectLimit = 512;
        built = true;
    }
    SeedFrameRandom(1);  // every input draws the same random numbers
    MapWidth = MapHeight = 64;
    ClearWorld();
    ResetScriptRuns();
    ResetEvents();
    ResetGuide();
    ResetPlayerControllerState();
    ResetPlayerState();
    ProgramMode = ProgramModeRunning;
    ScreenWidth = 640;
    Camera.InitCameras(1, /*apply=*/false, /*far=*/1000);
    for (const char* name : {"APPLE", "MAP"}) {
        ItemItemType t;
        t.Name = name;
        t.Class = 9;
        GroundItemList.push_back(t);
        MapItemItemType placed;
        placed.Item = int32_t(GroundItemList.size()) - 1;
        MapItemList.push_back(placed);
    }
    AddCharacter("HERO", Vector3(0, 0, 0));
    AddCharacter("TRADER", Vector3(3, 0, 2));
    AddCharacter("SMITH", Vector3(6, 0, 2));
    AddCharacter("HELP", Vector3(1, 4, 1));
    PlayerCharacter = 0;
    PlayerInstance = 0;
    HelpCharacter = 3;
    HelpInstance = 3;
    CharacterList[0].Inventory.push_back({0, 3, false, 0});
    CharacterList[1].Inventory.push_back({1, 2, false, 0});
    GlobalVars = {{"G", 0, 0, ""}};
    GroundQuestType quest;
    quest.Name = "MILL";
    quest.Infos.push_back({"KEY", 1, "", ""});
    QuestList.push_back(quest);
}

bool TalkStateValid() {
    const TalkDataType& t = TalkState;
    if (t.Partner < -1 || t.Partner >= int32_t(MapCharacterList.size())) return false;
    if (t.Mode > 2 || t.VoiceState < 0 || t.VoiceState > 3) return false;
    if (t.Partner >= 0 && t.Mode == 1 && (t.Options.size() != 1 || !(t.DisplayTime >= 2))) return false;
    for (const TalkItemType& option : t.Options)
        if (option.LineCount < 0) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    PutScriptFuzzFlags(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    BuildWorld();
    const bool raw = data[0] & 1;
    const int32_t partner = 1 + (data[0] >> 1) % 3;  // the trader, the smith or the guide
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t split = text.find('\0');
    const std::string_view script = text.substr(0, split);
    const std::string_view moves = split == std::string_view::npos ? "" : text.substr(split + 1);

    ScriptDataType lines = Lines(script);
    if (!raw) {
        ScriptCompileMarkType mark;
        CompileScript(lines, mark);
    }
    CharacterList[size_t(MapCharacterList[size_t(partner)].Character)].Script = std::move(lines);
    // Another partner speaks the same lines, for the conversations that start one another.
    CharacterList[2].Script.Share(CharacterList[size_t(MapCharacterList[size_t(partner)].Character)].Script);

    TalkState.ResumeLine = moves.empty() ? 0 : int8_t(moves[0]);
    OpenConversation(partner);
    if (!TalkStateValid()) __builtin_trap();
    for (size_t i = 0; i < moves.size() && i < 64 && TalkState.Partner >= 0; ++i) {
        const uint8_t move = uint8_t(moves[i]);
        if (TalkState.Mode == 2 && !TalkState.Options.empty()) {
            TalkState.Line = TalkState.Options[move % TalkState.Options.size()].NextLine;
            TalkState.VoiceState = 3;
        } else if (move & 0x80) {
            TalkState.Line = int32_t(move) - 200;  // a line the caller got wrong
        }
        TalkState.DisplayTime = 0;
        RunTalkScript();
        if (!TalkStateValid()) __builtin_trap();
    }
    ClearWorld();
    return 0;
}
