// The fuzz target "sample_save" starts from games the sample itself saved
// (tests/fuzz/corpus/sample_save): each must load whole, as the built-in menu loads a slot,
// against the sample as the program starts it, and be the moment it is named after, or the
// target would only ever fuzz a refusal. When the sample's catalogues or scripts change,
// they are written anew from a copy of the built sample:
//   cp -r build/Data /tmp/seeds/Data && build/play_route /tmp/seeds 800 600 33 saves tests/fuzz/corpus/sample_save
// "start_checksummed" is the start with the tail that saves had while it carried a checksum
// of the whole file: the game no longer writes it. Made anew from "start.sav": four bytes
// (the checksum, which a load skips) put before the tail's magic, and its last letter "1".
#include "tests/support/GameAutopilot.h"
#include "tests/support/ProgramTestSupport.h"
#include "tools/sample_data/SampleVillage.h"

#include "base/UnitGlobal.h"
#include "core/UnitMenu.h"
#include "data/UnitWorldFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace fs = std::filesystem;

float GlobalNamed(const std::string& name) {
    for (const ScriptDialogVarType& v : GlobalVars)
        if (v.Name == name) return v.Value;
    return -1;
}
// How far north of where it is parked the farm wagon stands.
float WagonDrivenNorth() {
    for (const MapObjectItemType& o : MapObjectList)
        if (o.ObjectType >= 0 && o.ObjectType < int32_t(GroundObjectList.size()) &&
            GroundObjectList[size_t(o.ObjectType)].TypeNumber == VillageWagonType)
            return o.Position.z - WagonZ;
    return 0;
}

TEST_F(ProgramTest, TheFuzzSeedsAreTheSamplesOwnSavesAndLoadWhole) {
    const struct {
        const char* Seed;
        std::function<bool()> Holds;  // what the moment shows once loaded
        const char* What;
    } cases[] = {
        {"start", [] { return GlobalNamed("RIFLEMANDEAD") != 1 && WagonDrivenNorth() < 1; }, "the rifleman alive"},
        {"start_checksummed", [] { return GlobalNamed("RIFLEMANDEAD") != 1 && WagonDrivenNorth() < 1; },
         "the rifleman alive"},
        {"fight", [] { return GlobalNamed("RIFLEMANDEAD") == 1 && WagonDrivenNorth() < 1; }, "the rifleman down"},
        {"wagon", [] { return WagonDrivenNorth() > 10; }, "the wagon driven north"},
        {"fishing", [] { return PlayerFishing.Active && PlayerFishing.State == 2; }, "the float in the water"},
    };
    TGameAutopilot pilot;
    ASSERT_TRUE(pilot.Start((home / "prog").string(), 800, 600)) << pilot.Error();
    pilot.Wait(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Seed);
        const fs::path seed = fs::path(QM_SOURCE_DIR) / "tests/fuzz/corpus/sample_save" / (std::string(c.Seed) + ".sav");
        ASSERT_TRUE(fs::exists(seed));
        fs::copy_file(seed, SaveSlotPath(0), fs::copy_options::overwrite_existing);
        const uint32_t generation = MapGeneration;
        LoadWorld(SaveSlotPath(0), /*mode=*/1, /*slot=*/0);
        EXPECT_NE(MapGeneration, generation) << "refused: " << MessageList[0].Text
                                             << "; write the seeds anew (see the top of this file)";
        EXPECT_TRUE(c.Holds()) << c.What;
        pilot.Wait(2);
    }
}

}  // namespace
