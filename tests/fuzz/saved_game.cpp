// Fuzzes the saved-game reader over catalogues and scripts with state to restore
// (variables, start items, arrays, quests, schedules): every input gives a stage or a
// LoadError, and every row the stage keeps points inside the loaded lists. The inputs
// leave out the slot's picture (from version 8 a fixed 256 KB of raw pixels read by one
// checked copy), so the fuzzer spends its bytes on the blocks that have structure; the
// target reads the blocks in the loader's order.
#include <cstddef>
#include <cstdint>

#include "base/UnitLoadError.h"
#include "data/UnitWorldFile_local.h"
#include "world/UnitCharacterClone.h"

namespace {

void SetUpCatalogues() {
    static bool done = false;
    if (done) return;
    done = true;
    GroundObjectList.resize(2);
    GroundObjectList[0].TypeNumber = 100;
    GroundObjectList[0].Vars = {{"A", 0, 1, ""}, {"B", 1, 0, "x"}};
    GroundItemList.resize(2);
    GroundItemList[0].Id = 200;
    GroundItemList[1].Id = 201;
    GroundItemList[1].Vars = {{"C", 0, 2, ""}};
    GroundSoundList.resize(1);
    GroundAnimalList.resize(1);
    GroundSkyList.resize(1);
    CharacterList.resize(2);
    CharacterList[0].CharacterId = 600;
    CharacterList[0].Vars = {{"D", 0, 3, ""}};
    CharacterList[0].StartItems = {{1, 2, 0, 1}};
    CharacterList[1].CharacterId = 601;
    GlobalVars = {{"G1", 0, 5, ""}, {"G2", 1, 0, "abc"}};
    GlobalArrays = {{"AR", 0, {1, 2, 3}, {"", "", ""}}, {"LI", 1, {0, 0}, {"a", "b"}}};
    QuestList.resize(2);
    QuestList[0].Infos.resize(2);
    ScheduleList.resize(2);
}

bool Row(int32_t row, size_t size) { return row >= 0 && size_t(row) < size; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpCatalogues();
    try {
        WorldStage s;
        s.Mode = 1;
        // The tail (its clone table) first, as a load reads it.
        s.Tail = ReadSaveTail(data, size, "fuzz.sav");
        ByteReader r(data, s.Tail.Present ? s.Tail.BlocksEnd : size, "fuzz.sav");
        s.Version = ReadWorldHeader(r);
        ReadSlotHeader(r, /*version=*/0, s.Slot);  // without the picture
        ReadTypeAndScriptBlocks(r, s.Version, s.Tail, s.State);
        ReadContentBlocks(r, s.Version, s);
        ReadGameStateBlocks(r, s.Version, s);
        const SavedStateStage& st = s.State;
        // The catalogue's characters, then the clones: the tail's, or at most those of the world.
        const size_t catalogue = size_t(CatalogueCharacterCount(CharacterList));
        const size_t most = s.Tail.Present ? catalogue + s.Tail.Clones.size() : CharacterList.size();
        if (st.Characters.size() < catalogue || st.Characters.size() > most || st.Quests.size() != QuestList.size())
            __builtin_trap();
        for (const CharacterItemType& c : st.Characters) {
            for (const InventoryItemType& row : c.Inventory)
                if (!Row(row.Item, GroundItemList.size())) __builtin_trap();
            for (const ScriptItemType& row : c.StartItems)
                if (!Row(row.Item, GroundItemList.size())) __builtin_trap();
        }
        for (const MapItemItemType& i : st.StoredItems)
            if (!Row(i.Item, GroundItemList.size())) __builtin_trap();
        for (const ScheduleRunItemType& r : st.Schedules)
            if (!Row(r.Schedule, ScheduleList.size())) __builtin_trap();
        for (size_t i = 0; i < st.Arrays.size(); ++i)
            if (i >= GlobalArrays.size() || st.Arrays[i].size() > GlobalArrays[i].Values.size())
                __builtin_trap();
        for (const std::string& name : st.Game.HealthPictures)
            if (name.size() > 255 || name.find('/') != std::string::npos) __builtin_trap();
    } catch (const LoadError&) {
    }
    return 0;
}
