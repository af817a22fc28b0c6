/*
 * Checks the loaders for effect kinds, effect textures, ambient sounds and skies against small
 * models, textures and catalogue files written by each test. Names from the kinds or files are
 * resolved to rows of the mesh engine or the sound bank, so the assets must exist before the
 * loader runs. A name without an asset leaves its row in place with -1 or 0 instead of a link,
 * while a missing catalogue file throws and leaves the old list as it was.
 */
#include "data/UnitEffectCatalogues.h"

#include "base/UnitLoadError.h"
#include "data/UnitCatalogueReader.h"
#include "render/UnitFXDraw.h"
#include "tests/support/CatalogueTestSupport.h"

#include <set>

namespace {

class EffectCatalogues : public CatalogueTest {
  protected:
    void TearDown() override {
        CatalogueTest::TearDown();
    }
    // Reads one of the six bounds of the untransformed mesh. A scale therefore shows here when it
    // has been worked into the vertices themselves.
    float Bound(int32_t row, int k) const {
        float b[6];
        Mesh.GetMeshBounds(row, /*transformed=*/false, b);
        return b[k];
    }
};

TEST_F(EffectCatalogues, EffectKinds) {
    for (const char* file : {"Fire01", "Smoke01", "Smuga01", "Shock01", "Blow01", "Blow02", "Gruzy01",
                             "Line01", "Line02", "Hit01", "Hit02", "Shot01"})
        WriteModel(std::string("FX/") + file, {{"Puff", 1}, {"Core", 0.5f}});
    LoadFXKinds();

    const int32_t ids[FXKindCount] = {-1,  101, 102, 111, 112, 113, 121, 131, 132,
                                      141, 142, 143, 144, 151, 152, 161, 162, 171};
    // Collects the model rows; a set drops repeats, so its size tells whether two kinds share a
    // row.
    std::set<int32_t> rows;
    for (int32_t k = 0; k < FXKindCount; ++k) {
        SCOPED_TRACE(k);
        const FXKindType& kind = FXKindList[size_t(k)];
        EXPECT_EQ(kind.Id, ids[k]);
        EXPECT_EQ(kind.KindDrawState, -1);
        EXPECT_EQ(kind.FXStartValue, 1u);
        EXPECT_EQ(kind.FXViewDistance, k == 0 ? 0.0f : 250.0f);
        // Kind 0 stands for no effect: it has no model and no view distance, so the model checks
        // below are skipped.
        if (k == 0) {
            EXPECT_EQ(kind.FXModel, -1);
            continue;
        }
        ASSERT_GE(kind.FXModel, 0);
        rows.insert(kind.FXModel);
        // With depth writing off, an effect does not hide what is drawn after it and lies behind
        // it.
        for (const MeshType& part : Model(kind.FXModel).Parts.Parts) EXPECT_FALSE(part.ZWrite);
    }
    EXPECT_EQ(rows.size(), size_t(FXKindCount - 1));  // every kind its own row
    // Five kinds use the same mesh name and still passed the count above, so each of them got its
    // own copy of the model.
    for (int32_t k : {2, 3, 4, 5, 11}) EXPECT_EQ(FXKindList[size_t(k)].MeshName, "Smoke01");

    // Resident kinds are loaded and kept; some are scaled into their geometry.
    for (int32_t k : {6, 7, 8, 13, 14, 17}) {
        EXPECT_FALSE(Model(FXKindList[size_t(k)].FXModel).Swappable) << k;
        EXPECT_TRUE(Model(FXKindList[size_t(k)].FXModel).Resident) << k;
    }
    EXPECT_TRUE(Model(FXKindList[1].FXModel).Swappable);
    const int32_t smuga = FXKindList[6].FXModel, line1 = FXKindList[13].FXModel,
                  line2 = FXKindList[14].FXModel;
    // The unscaled Shock01 below has 1 at index 1, so 4 there means a scale of 4. Line02 grows by
    // different amounts along its axes, which is why two of its bounds are read.
    EXPECT_EQ(Bound(smuga, 1), 4.0f);
    EXPECT_EQ(Bound(smuga, 5), 4.0f);
    EXPECT_EQ(Bound(line1, 1), 8.0f);
    EXPECT_EQ(Bound(line2, 1), 4.0f);
    EXPECT_EQ(Bound(line2, 5), 8.0f);
    EXPECT_EQ(Bound(FXKindList[7].FXModel, 1), 1.0f);  // Shock01 shares no scale

    // Scene imports find kinds by name in any letter case.
    EXPECT_EQ(FindCatalogueRowByName(FXKindList, &FXKindType::Name, "SHOT01"), 17);
    EXPECT_EQ(FindCatalogueRowByName(FXKindList, &FXKindType::Name, "none"), 0);
}

// No model is written, yet the load goes through and the rows keep their names and distances.
TEST_F(EffectCatalogues, AMissingEffectModelLeavesTheKindWithoutOne) {
    LoadFXKinds();
    for (const FXKindType& kind : FXKindList) EXPECT_EQ(kind.FXModel, -1);
    EXPECT_EQ(FXKindList[17].Name, "Shot01");
    EXPECT_EQ(FXKindList[17].FXViewDistance, 250.0f);
}

TEST_F(EffectCatalogues, FireAndSmokeTextures) {
    std::vector<std::string> names = {"FireB00", "Smoke00"};
    // Numbers below 10 get a leading zero, as in Fire07 and Fire24.
    for (int n = 0; n < 25; ++n) names.push_back((n < 10 ? "Fire0" : "Fire") + std::to_string(n));
    WriteTextures("FX", names);  // "Fire25" missing
    FindFXTextures();
    EXPECT_EQ(FireTextures[0], Mesh.FindTexture("FX", "Fire00"));
    EXPECT_EQ(FireTextures[7], Mesh.FindTexture("FX", "FIRE07"));
    EXPECT_GT(FireTextures[24], 0);
    // A texture that is not found gives 0, so a usable row is above 0.
    EXPECT_EQ(FireTextures[25], 0);
    EXPECT_EQ(FireBTexture, Mesh.FindTexture("FX", "FireB00"));
    EXPECT_EQ(SmokeTexture, Mesh.FindTexture("FX", "Smoke00"));
    EXPECT_GT(SmokeTexture, 0);
}

TEST_F(EffectCatalogues, AmbientSoundTypes) {
    // A sound's row is its place in the bank: Wind is 0 and Birds is 1. The catalogue writes
    // "wind" in small letters to show that case does not matter.
    LoadBank(AmbientBank, {"Wind", "Birds"});
    // The last column says whether the sound loops, and OneShot stores the opposite: 1 gives 0,
    // and a missing column gives 1.
    WriteCatalogue("GroundSoundList.dat", {"Windy, 12, wind, 80, 5, 50, 1, 2, 1, 1", "Quiet, 13",
                                           "Birds, 14, Birds, 1.5, 0, 9, -1, 258, 0, 0",
                                           "Gone, 15, NoSuchSound, 1, 1, 1, 0, 0, 0, 2"});
    LoadGroundSoundList(DataFolder + "GroundSoundList.dat");
    ASSERT_EQ(GroundSoundList.size(), 4u);
    const GroundSoundItemType& wind = GroundSoundList[0];
    EXPECT_EQ(wind.Name, "Windy");
    EXPECT_EQ(wind.Id, 12);
    EXPECT_EQ(wind.SoundName, "wind");
    EXPECT_EQ(wind.Sound, 0);
    EXPECT_EQ(wind.Volume, 80.0f);
    EXPECT_EQ(wind.MinDistance, 5.0f);
    EXPECT_EQ(wind.MaxDistance, 50.0f);
    EXPECT_EQ(wind.Directional, 1);
    EXPECT_EQ(wind.Condition, 2);
    EXPECT_EQ(wind.Placement, 1);
    EXPECT_EQ(wind.OneShot, 0);  // looped
    // These values have no column in the file; they are the state a new row starts with.
    EXPECT_EQ(wind.AmbientSwitch, 0);
    EXPECT_EQ(wind.Playing, 0);
    EXPECT_EQ(wind.Attenuation, 1.0f);
    EXPECT_EQ(wind.SourceValue, 1);

    const GroundSoundItemType& quiet = GroundSoundList[1];
    EXPECT_EQ(quiet.Volume, 0.0f);
    EXPECT_EQ(quiet.MinDistance, 0.0f);
    EXPECT_EQ(quiet.MaxDistance, 0.0f);
    EXPECT_EQ(quiet.Directional, 0);
    EXPECT_EQ(quiet.OneShot, 1);  // not looped
    EXPECT_EQ(quiet.Sound, -1);

    EXPECT_EQ(GroundSoundList[2].Sound, 1);
    // The column holds -1, which counts as not directional although it is not zero.
    EXPECT_EQ(GroundSoundList[2].Directional, 0);
    EXPECT_EQ(GroundSoundList[2].Condition, 2);  // low byte of 258
    // An unknown sound name leaves the row in the list without a sound.
    EXPECT_EQ(GroundSoundList[3].Sound, -1);
    // A 2 in the loop column counts as looped, just as 1 does.
    EXPECT_EQ(GroundSoundList[3].OneShot, 0);
}

TEST_F(EffectCatalogues, SkyDomesAndTheirLayerCoordinates) {
    WriteModel("Sky/Clear", {{"Dome", 1}, {"Sun", 1}});
    WriteCatalogue("GroundSkyList.dat", {"Clear, 3", "Stormy, 4"});
    LoadGroundSkyList(DataFolder + "GroundSkyList.dat");
    ASSERT_EQ(GroundSkyList.size(), 2u);
    const SkyItemType& clear = GroundSkyList[0];
    EXPECT_EQ(clear.Id, 3);
    ASSERT_GE(clear.DomeModel, 0);
    // The two parts written above, Dome and Sun, sit at indices 1 and 2.
    for (size_t p = 1; p < 3; ++p) {
        EXPECT_FALSE(Model(clear.DomeModel).Parts.Parts[p].ZWrite);
        EXPECT_FALSE(Model(clear.DomeModel).Parts.Parts[p].Lighting);
    }
    // The test dome's part 1 has six vertices with u = 0.25 k and v = 0.5.
    ASSERT_EQ(clear.LayerCoords.size(), 6u);
    ASSERT_EQ(clear.NightCoords.size(), 6u);
    // The layer coordinates are the dome's own times 3 and the night ones times 8. For k = 5, u =
    // 1.25 becomes 3.75 and 10.
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(clear.LayerCoords[k].u, 0.75f * float(k));
        EXPECT_FLOAT_EQ(clear.LayerCoords[k].v, 1.5f);
        EXPECT_FLOAT_EQ(clear.NightCoords[k].u, 2.0f * float(k));
        EXPECT_FLOAT_EQ(clear.NightCoords[k].v, 4.0f);
    }
    // Stormy has no model file, so there are no vertices to take coordinates from and both lists
    // stay empty.
    const SkyItemType& stormy = GroundSkyList[1];
    EXPECT_EQ(stormy.DomeModel, -1);
    EXPECT_TRUE(stormy.LayerCoords.empty());
    EXPECT_TRUE(stormy.NightCoords.empty());
}

TEST_F(EffectCatalogues, AMissingCatalogueThrowsAndKeepsTheList) {
    // The sizes differ from what an emptied list would have, so they show that a list is not
    // cleared before its file has been opened.
    GroundSkyList.resize(2);
    GroundSoundList.resize(3);
    EXPECT_THROW(LoadGroundSkyList(DataFolder + "GroundSkyList.dat"), LoadError);
    EXPECT_THROW(LoadGroundSoundList(DataFolder + "GroundSoundList.dat"), LoadError);
    EXPECT_EQ(GroundSkyList.size(), 2u);
    EXPECT_EQ(GroundSoundList.size(), 3u);
}

}  // namespace
