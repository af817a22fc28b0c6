/*
 * Runs the complete world catalogue load on a small set of files, one entry per catalogue, and
 * checks what ends up in the global lists. WriteEveryCatalogue lays down the files and
 * LoadWorldCatalogues reads them. The second test takes one file away to show where the load
 * stops.
 */
#include "data/UnitCatalogues.h"

#include "base/UnitLoadError.h"
#include "render/UnitFXDraw.h"
#include "tests/support/CatalogueTestSupport.h"

namespace {

class CataloguePhase : public CatalogueTest {
  protected:
    void TearDown() override {
        CatalogueTest::TearDown();
    }
    void WriteEveryCatalogue() const {
        WriteCatalogue("GroundTextureList.dat", {"Grass,1,0,10,200,10"});
        WriteCatalogue("GroundShadeList.dat", {"Dusk,2"});
        WriteCatalogue("GroundBlendList.dat", {"Soft,3"});
        WriteCatalogue("GroundColorList.dat", {"Moss,1,2,3"});
        // The comment line must not become a row; the size check on GroundObjectList relies on
        // that.
        WriteCatalogue("GroundObjectList.dat", {"// the walls", "Wall,,1,,1,0,0,0,0,0,0,1,1,0,1,Wall,50,0"});
        WriteCatalogue("GroundItemList.dat", {"Key,4,,1,1,0,0,1,0,0,0,1,Key,10,0"});
        WriteCatalogue("GroundSoundList.dat", {"Wind,5"});
        WriteCatalogue("GroundSkyList.dat", {"Clear,6"});
        WriteModel("Wall", {{"Stones", 2}});
        WriteModel("Key", {{"Bit", 0.25f}});
        WriteModel("FX/Fire01", {{"Flame", 1}});
    }
};

TEST_F(CataloguePhase, ReadsEveryCatalogueInOrder) {
    WriteEveryCatalogue();
    WriteTextures("FX", {"Smoke00"});
    LoadWorldCatalogues();
    EXPECT_EQ(GroundTextureList.size(), 1u);
    EXPECT_EQ(GroundShadeList.size(), 1u);
    EXPECT_EQ(GroundBlendList.size(), 1u);
    EXPECT_EQ(GroundColorList.size(), 1u);
    ASSERT_EQ(GroundObjectList.size(), 2u);  // the object catalogue's row, then the item's
    EXPECT_EQ(GroundObjectList[0].Name, "Wall");
    // An item also gets an object row, numbered from its own id: Key has id 4 and becomes 10000 +
    // 4.
    EXPECT_EQ(GroundObjectList[1].TypeNumber, 10004);
    EXPECT_EQ(GroundItemList.size(), 1u);
    EXPECT_GE(FXKindList[1].FXModel, 0);
    EXPECT_EQ(FXKindList[1].Id, 101);
    EXPECT_GT(SmokeTexture, 0);
    EXPECT_EQ(GroundSoundList.size(), 1u);
    EXPECT_EQ(GroundSkyList.size(), 1u);
    EXPECT_EQ(GroundSkyList[0].Id, 6);
}

TEST_F(CataloguePhase, AMissingFileStopsThePhaseThere) {
    WriteEveryCatalogue();
    std::filesystem::remove(Dir / "Data" / "GroundSoundList.dat");
    // A marker size: reading the sky file would leave one row, so 3 rows afterwards prove that it
    // was not touched.
    GroundSkyList.resize(3);
    EXPECT_THROW(LoadWorldCatalogues(), LoadError);
    EXPECT_EQ(GroundItemList.size(), 1u);  // read before the missing file
    EXPECT_EQ(GroundSkyList.size(), 3u);   // not read after it
}

}  // namespace
