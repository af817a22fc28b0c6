// The character and animal commands that touch the cell lists: a placement among 2,000
// placed characters on the default 1024 x 1024 map (CHARACTER_POS_MAIN, moving the knight
// between two cells each run), beside the whole rebuild of the character lists that such a
// placement once ran; and ANIMAL_ADD of 1,000 animals on flat ground, with its one rebuild
// of the animal lists.
#include <benchmark/benchmark.h>

#include <random>

#include "base/UnitGlobal.h"
#include "bench/BenchScriptTables.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptRun.h"
#include "world/UnitGrid.h"

namespace {

constexpr int32_t PlacedCount = 2000;

void SetUpWorld() {
    ResetScriptBenchTables();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-4000.0f, 4000.0f);
    for (int32_t i = 0; i < PlacedCount; ++i) {
        CharacterItemType c;
        c.Name = i == PlacedCount / 2 ? "KNIGHT" : "FOLK";
        CharacterList.push_back(c);
        CharacterInstanceType placed;
        placed.Character = i;
        placed.Pose.Position = Vector3(coordinate(random), 0, coordinate(random));
        placed.CellX = GetCellX(placed.Pose.Position.x, placed.Pose.Position.z);
        placed.CellY = GetCellY(placed.Pose.Position.x, placed.Pose.Position.z);
        MapCharacterList.push_back(placed);
    }
    PlayerCharacter = 0;
    PlayerInstance = 0;
    RebuildCharacterGrid();
}

void BM_CharacterPlacement(benchmark::State& state) {
    SetUpWorld();
    ScriptLinesStore lines(ScriptDataType{"#146#CHARACTER_POS_MAIN, KNIGHT"});
    ScriptVarsStore vars(ScriptVarType{});
    int64_t n = 0;
    for (auto _ : state) {
        PlayerPose.Position = (n++ & 1) ? Vector3(100, 0, 100) : Vector3(-300, 0, 250);
        RunScript("Bench", lines.Handle(), vars.Handle(), "", 0, OwnerGlobal, -1);
    }
    if (MapCharacterList[PlacedCount / 2].Pose.Position.x != PlayerPose.Position.x)
        state.SkipWithError("the knight did not move");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CharacterPlacement)->Unit(benchmark::kMicrosecond);

void BM_CharacterGridRebuild(benchmark::State& state) {
    SetUpWorld();
    for (auto _ : state) RebuildCharacterGrid();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CharacterGridRebuild)->Unit(benchmark::kMicrosecond);

void BM_AnimalAdd(benchmark::State& state) {
    SetUpWorld();
    AnimalItemType hare;
    hare.Name = "HARE";
    GroundAnimalList.push_back(hare);
    ScriptLinesStore lines(ScriptDataType{"#182#ANIMAL_ADD, HARE, 1000, -100, 100, 0, 0, 400"});
    ScriptVarsStore vars(ScriptVarType{});
    for (auto _ : state) {
        state.PauseTiming();
        MapAnimalList.clear();
        state.ResumeTiming();
        RunScript("Bench", lines.Handle(), vars.Handle(), "", 0, OwnerGlobal, -1);
    }
    if (MapAnimalList.size() != 1000) state.SkipWithError("ANIMAL_ADD did not add 1,000 animals");
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AnimalAdd)->Unit(benchmark::kMillisecond);

}  // namespace
