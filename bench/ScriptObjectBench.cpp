// Object commands on a full map: removing an object row among 10,000 objects, 2,000
// effects and 500 sound sources attached to objects and 200 characters linked to them
// (the renumbering of every reference; the cell lists' rebuild is apart), and a "_NEAR"
// command choosing among 10,000 objects, run as a script line.
#include <benchmark/benchmark.h>

#include "base/UnitGlobal.h"
#include "bench/BenchScriptTables.h"
#include "script/ObjectRows.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptRun.h"

namespace {

constexpr int32_t ObjectCount = 10000, EffectCount = 2000, SourceCount = 500, LinkedCount = 200;

void SetUpMap() {
    ResetScriptBenchTables();
    for (const char* name : {"WALL", "CART"}) {
        ObjectItemType t;
        t.Name = name;
        GroundObjectList.push_back(t);
    }
    MapObjectList.resize(ObjectCount);
    for (int32_t i = 0; i < ObjectCount; ++i) {
        MapObjectItemType& o = MapObjectList[size_t(i)];
        o.ObjectType = o.DisplayType = i % 2;
        o.Position = Vector3(float(i % 100) * 4, 0, float(i / 100) * 4);
    }
    MapFXList.resize(EffectCount);
    for (int32_t i = 0; i < EffectCount; ++i) MapFXList[size_t(i)].AttachKind = 3, MapFXList[size_t(i)].AttachIndex = i * 5;
    MapSoundSourceList.resize(SourceCount);
    for (int32_t i = 0; i < SourceCount; ++i)
        MapSoundSourceList[size_t(i)].AttachKind = 3, MapSoundSourceList[size_t(i)].AttachIndex = i * 20;
    CharacterList.resize(LinkedCount);
    for (int32_t i = 0; i < LinkedCount; ++i) CharacterList[size_t(i)].Attached = 3, CharacterList[size_t(i)].LinkParent = i * 50;
    PlayerCharacter = PlayerInstance = -1;
}

// One removal and one append a round, so the tables keep their size.
void BM_RemoveObjectRow(benchmark::State& state) {
    SetUpMap();
    const MapObjectItemType spare = MapObjectList.back();
    for (auto _ : state) {
        RemoveMapObjectRow(ObjectCount / 2);
        MapObjectList.push_back(spare);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RemoveObjectRow)->Unit(benchmark::kMicrosecond);

void BM_NearCommand(benchmark::State& state) {
    SetUpMap();
    ScriptLinesStore lines(ScriptDataType{"#089#OBJECT_ENABLED_NEAR, CART, 1, 10"});
    ScriptVarsStore vars(ScriptVarType{});
    for (auto _ : state) RunScript("Bench", lines.Handle(), vars.Handle(), "", 0, 1, -1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NearCommand)->Unit(benchmark::kMicrosecond);

}  // namespace
