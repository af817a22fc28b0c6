// Small catalogues and a scratch folder for the world-file tests and benchmarks. Catalogue
// ids differ from row numbers on purpose, so a reader that mixes them up is caught.
#pragma once

#include "base/UnitGlobal.h"
#include "tests/support/ScratchFolder.h"

constexpr int32_t TestTextureIds[] = {10, 11, 12, 13};
constexpr int32_t TestShadeIds[] = {44, 7};
constexpr int32_t TestObjectId = 100;      // row 0: collision mode 0, kind 0, health 50
constexpr int32_t TestCellObjectId = 101;  // row 1: collision mode 1
constexpr int32_t TestOtherModeId = 102;   // row 2: collision mode 2
constexpr int32_t TestWaterId = 103;       // row 3: kind 6
constexpr int32_t TestWorkId = 104;        // row 4: "Work" set, with a work animation
constexpr int32_t TestItemIds[] = {200, 201};
constexpr int32_t TestFXKindIdBase = 300;  // kind k has id 300 + k
constexpr int32_t TestSoundIds[] = {400, 401};
constexpr int32_t TestAnimalIds[] = {500, 501};
constexpr int32_t TestHeroId = 600, TestHelpId = 601, TestSmithId = 602;  // rows 0, 1, 2
constexpr int32_t TestSkyIds[] = {700, 701};

inline void SetUpWorldCatalogues(const char* guideName = "Help") {
    for (int32_t id : TestTextureIds) {
        GroundTextureItemType t;
        t.Id = uint8_t(id);
        GroundTextureList.push_back(t);
    }
    for (int32_t id : TestShadeIds) {
        GroundShadeItemType t;
        t.Id = id;
        GroundShadeList.push_back(t);
    }
    const struct {
        int32_t Id;
        uint8_t DistanceMode, Kind;
        bool Work;
    } objects[] = {{TestObjectId, 0, 0, false},
                   {TestCellObjectId, 1, 0, false},
                   {TestOtherModeId, 2, 0, false},
                   {TestWaterId, 0, 6, false},
                   {TestWorkId, 0, 0, true}};
    for (const auto& o : objects) {
        ObjectItemType t;
        t.TypeNumber = o.Id;
        t.DistanceMode = o.DistanceMode;
        t.Kind = o.Kind;
        t.Work = o.Work;
        t.WorkAnimation = o.Work ? 0 : -1;
        t.HealthMax = 50;
        GroundObjectList.push_back(t);
    }
    for (int32_t id : TestItemIds) {
        ItemItemType t;
        t.Id = id;
        t.Weight = float(id) / 100;
        GroundItemList.push_back(t);
    }
    for (int32_t k = 0; k < FXKindCount; ++k) FXKindList[k].Id = TestFXKindIdBase + k;
    for (int32_t id : TestSoundIds) {
        GroundSoundItemType t;
        t.Id = id;
        GroundSoundList.push_back(t);
    }
    for (int32_t id : TestAnimalIds) {
        AnimalItemType t;
        t.Id = id;
        GroundAnimalList.push_back(t);
    }
    const struct {
        const char* Name;
        int32_t Id;
    } characters[] = {{"Hero", TestHeroId}, {guideName, TestHelpId}, {"Smith", TestSmithId}};
    for (const auto& c : characters) {
        CharacterItemType t;
        t.Name = c.Name;
        t.CharacterId = c.Id;
        CharacterList.push_back(t);
    }
    PlayerCharacter = 0;
    for (int32_t id : TestSkyIds) {
        SkyItemType t;
        t.Id = id;
        GroundSkyList.push_back(t);
    }
}
