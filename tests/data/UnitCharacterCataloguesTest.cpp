/*
 * Loads the character catalogues one file at a time and checks the rows, the meshes and textures
 * they point to, and the links made to ground items. A test writes its models and textures first,
 * adds the items, writes the list and then calls LoadCharacterCatalogueFile, because names are
 * turned into row numbers during that call. Clothing is the exception: its ids are turned into
 * rows afterwards by LinkClothingItems. Missing things are mostly marked by row -1, but textures
 * fall back to row 0 and weapons without an item keep item 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/UnitLoadError.h"
#include "data/UnitItemCatalogue.h"
#include "tests/data/CharacterTestSupport.h"
#include "world/UnitInventoryUse.h"

namespace {

using Catalogues = CharacterDataTest;

// The line holds name, id and shadow flag, then groups of five: model, skeleton, distance,
// interpolate, precomputed. "Head,3,1,HeadA,SkelA,40,0,1" thus gives one level at distance 40, not
// interpolated but precomputed. In the "Pair" line the shadow value 2 is stored as 1, and the
// empty skeleton name is kept, since only an empty model name ends the groups.
TEST_F(Catalogues, BodyMeshLinesGroupsAndRegistrations) {
    struct Case {
        const char* What;
        const char* Line;
        const char* Name;
        int32_t Id;
        uint8_t Shadow;
        std::vector<float> Distances;
        std::vector<uint8_t> Interpolate, Precomputed;
        std::vector<std::string> Models, Skeletons;
    } cases[] = {
        {"name and id only: no levels", "Bald,3", "Bald", 3, 0, {}, {}, {}, {}, {}},
        {"one group", "Head,3,1,HeadA,SkelA,40,0,1", "Head", 3, 1, {40}, {0}, {1}, {"HeadA"}, {"SkelA"}},
        {"an empty model field ends the groups",
         "Two,4,0,M1,S1,10,1,0,,M2,S2,20",
         "Two",
         4,
         0,
         {10},
         {1},
         {0},
         {"M1"},
         {"S1"}},
        {"two groups",
         "Pair,5,2,M1,,10,0,0,M2,S2,20,1,1",
         "Pair",
         5,
         1,
         {10, 20},
         {0, 1},
         {0, 1},
         {"M1", "M2"},
         {"", "S2"}},
        {"'//' is an entry, not a comment", "// old head,7", "// old head", 7, 0, {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The registrations are compared as a complete list below, so those of the case before
        // must be gone.
        ResetModel();
        WriteList("CharacterMeshBodyList.dat", {c.Line});
        LoadCharacterCatalogueFile("CharacterMeshBodyList.dat");
        ASSERT_EQ(CharacterMeshBodyList.size(), 1u);
        const CharacterMeshItemType& e = CharacterMeshBodyList[0];
        EXPECT_EQ(e.Name, c.Name);
        EXPECT_EQ(e.Id, c.Id);
        EXPECT_EQ(e.CastsShadow, c.Shadow);
        EXPECT_EQ(e.LodDistances, c.Distances);
        EXPECT_EQ(e.Interpolate, c.Interpolate);
        EXPECT_EQ(e.Precomputed, c.Precomputed);
        EXPECT_EQ(e.ModelNames, c.Models);
        // Loading the list registers the models by name but leaves their rows at -1.
        EXPECT_EQ(e.ModelRows, std::vector<int32_t>(c.Models.size(), -1));
        // One registration per group, with its skeleton and precompute flag.
        EXPECT_EQ(Model.ModelNames, c.Models);
        EXPECT_EQ(Model.ModelSkeletonNames, c.Skeletons);
        for (size_t k = 0; k < c.Models.size(); ++k)
            EXPECT_EQ(Model.ModelPrecompute[k], c.Precomputed[k] != 0);
    }
}

TEST_F(Catalogues, TexturesFallBackToRowZeroAndThePlainTexture) {
    for (const char* file : {"Skin.dds", "Skin-02.dds", "Hair.dds"})
        Write((Dir / "Textures" / "Model" / file).string(), {});
    // The folder has to be registered before the lists are loaded, because the entries store the
    // rows found at that time.
    Mesh.RegisterTextureFolder("Model");
    const int32_t skin = Mesh.FindTexture("", "Skin"), skin2 = Mesh.FindTexture("", "Skin-02");
    // Both rows must be real ones well away from 0, or a fallback to row 0 could pass for a
    // texture that was found.
    ASSERT_GT(skin, 4);
    ASSERT_GT(skin2, 4);
    WriteList("CharacterTextureHeadList.dat", {"Skin,1", "Nothing,1", "Skin,2"});
    LoadCharacterCatalogueFile("CharacterTextureHeadList.dat");
    ASSERT_EQ(CharacterTextureHeadList.size(), 3u);
    // An entry has three texture slots. Only the "-02" file exists beside the plain one, so the
    // third slot gets its own texture and the others take plain "Skin".
    EXPECT_EQ(CharacterTextureHeadList[0].TextureRows, (std::array<int32_t, 3>{skin, skin, skin2}));
    // With no plain texture either, all three slots fall back to row 0.
    EXPECT_EQ(CharacterTextureHeadList[1].TextureRows, (std::array<int32_t, 3>{0, 0, 0}));
    WriteList("CharacterTextureHairList.dat", {"Hair,4,ignored", "Gone,5"});
    LoadCharacterCatalogueFile("CharacterTextureHairList.dat");
    EXPECT_EQ(HairTextureList[0].TextureRow, Mesh.FindTexture("", "Hair"));
    EXPECT_EQ(HairTextureList[0].Id, 4);
    EXPECT_EQ(HairTextureList[1].TextureRow, 0);
}

// Hair meshes get a separate row for each use, even within one entry, where swords naming the same
// file share a row.
TEST_F(Catalogues, HairMeshesAreCopiesOfTheirOwn) {
    WriteAttachment("Curl", 1, StripTriangles(1));
    WriteList("CharacterMeshHairList.dat",
              {"A,1,Curl,20,Curl,60", "B,2,Curl,30,Missing,50", "C,3,,10,Curl,5"});
    LoadCharacterCatalogueFile("CharacterMeshHairList.dat");
    ASSERT_EQ(HairMeshList.size(), 3u);
    const HairMeshItemType &a = HairMeshList[0], &b = HairMeshList[1];
    EXPECT_EQ(a.LodDistances, (std::vector<float>{20, 60}));
    ASSERT_EQ(a.MeshRows.size(), 2u);
    EXPECT_GE(a.MeshRows[0], 0);
    EXPECT_NE(a.MeshRows[0], a.MeshRows[1]);  // one file, two rows
    EXPECT_NE(b.MeshRows[0], a.MeshRows[0]);
    // The level stays in place with row -1, so that rows and distances keep the same index.
    EXPECT_EQ(b.MeshRows[1], -1);                   // a missing file
    EXPECT_TRUE(HairMeshList[2].MeshRows.empty());  // an empty first mesh field: no levels
}

// The lists loaded depend on the part: 0 is head, 1 is body, 2 is legs. ClothingMesh and
// ClothingTexture hold catalogue ids before LinkClothingItems and list rows after it, so the lists
// must be loaded before the call. In the first case mesh id 3 is held by rows 1 and 2 and becomes
// 1, and texture id 8 becomes row 1.
TEST_F(Catalogues, ClothingItemsTakeListRowsByPart) {
    WriteList("CharacterMeshHeadList.dat", {"H0,1", "H1,3", "H2,3"});
    WriteList("CharacterMeshBodyList.dat", {"B0,3"});
    WriteList("CharacterTextureHeadList.dat", {"T0,7", "T1,8"});
    LoadCharacterCatalogueFile("CharacterMeshHeadList.dat");
    LoadCharacterCatalogueFile("CharacterMeshBodyList.dat");
    LoadCharacterCatalogueFile("CharacterTextureHeadList.dat");
    struct Case {
        const char* What;
        uint8_t Class, Part;
        int32_t Mesh, Texture;
        int32_t WantMesh, WantTexture;
    } cases[] = {
        {"head, first of two with id 3", ItemClassClothing, 0, 3, 8, 1, 1},
        {"body", ItemClassClothing, 1, 3, 8, 0, -1},
        {"ids no entry has", ItemClassClothing, 0, 99, 99, -1, -1},
        {"legs list empty", ItemClassClothing, 2, 3, 7, -1, -1},
        {"part 3 stays", ItemClassClothing, 3, 3, 7, 3, 7},
        {"not clothing", ItemClassArmor, 0, 3, 7, 3, 7},
    };
    for (const Case& c : cases) {
        const int32_t row = AddItem(c.What, c.Class);
        GroundItemList[size_t(row)].OutfitPart = c.Part;
        GroundItemList[size_t(row)].ClothingMesh = c.Mesh;
        GroundItemList[size_t(row)].ClothingTexture = c.Texture;
    }
    LinkClothingItems();
    // Uses the case index as the item row, which holds because the items were added in the same
    // order.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].What);
        EXPECT_EQ(GroundItemList[i].ClothingMesh, cases[i].WantMesh);
        EXPECT_EQ(GroundItemList[i].ClothingTexture, cases[i].WantTexture);
    }
}

// Ids as the item catalogue reads them, linked and then worn: every id names its own
// entry, also where ids lie closer together than a 32-bit float can tell apart.
TEST_F(Catalogues, WornClothingShowsTheEntriesItsIdsName) {
    // A 32-bit float holds whole numbers exactly only up to 16777216, so 16777217 would round to
    // its neighbour. Near 2000000000 floats lie 128 apart. The first case asks for row 1 in both
    // lists, so a comparison in floats would stop at row 0 and fail.
    WriteList("CharacterMeshHeadList.dat", {"Low,16777216", "High,16777217", "Small,5"});
    WriteList("CharacterTextureHeadList.dat", {"Near,2000000001", "Far,2000000000"});
    LoadCharacterCatalogueFile("CharacterMeshHeadList.dat");
    LoadCharacterCatalogueFile("CharacterTextureHeadList.dat");
    struct Case {
        const char* What;
        const char* MeshId;
        const char* TextureId;
        int32_t Mesh, Texture;
    } cases[] = {
        {"ids beyond a float's whole numbers", "16777217", "2000000000", 1, 1},
        {"the neighbouring ids", "16777216", "2000000001", 0, 0},
        {"small ids", "5", "2000000001", 2, 0},
        {"ids no entry has", "16777218", "7", -1, -1},
    };
    std::vector<std::string> items;
    // The mesh id is the 13th field of an item line and the texture id the 14th. Going through the
    // text also covers the parsing of the ids, not just their lookup.
    for (const Case& c : cases)
        items.push_back(std::string("Cap, 1, , 1, 1, 0, 1, 1, 0, 0, 10, 0, ") + c.MeshId + ", " + c.TextureId +
                        ", 0.5, 0");
    ASSERT_TRUE(WriteScrambledFile(DataFolder + "GroundItemList.dat", items));
    LoadGroundItemList(DataFolder + "GroundItemList.dat");
    ASSERT_EQ(GroundItemList.size(), std::size(cases));
    LinkClothingItems();
    CharacterList.resize(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].What);
        // 99 is no row of these lists, so a use that leaves the fields alone shows up, also in the
        // case that expects -1.
        CharacterList[0].HeadMesh = CharacterList[0].HeadTexture = 99;
        // The inventory is replaced in each round, so slot 0 holds the item of the current case.
        CharacterList[0].Inventory = {InventoryItemType{int32_t(i), 1, false, 0}};
        UseCharacterItem(0, 0);
        EXPECT_EQ(CharacterList[0].HeadMesh, cases[i].Mesh);
        EXPECT_EQ(CharacterList[0].HeadTexture, cases[i].Texture);
    }
}

TEST_F(Catalogues, ArmourListsCommentsLevelsAndItemLinks) {
    WriteAttachment("Helm", 1, StripTriangles(1));
    // The items must exist before the list is loaded, because the load itself writes ArmorSlot and
    // PartRow into them.
    const int32_t helm = AddItem("iron HELM", ItemClassArmor);
    const int32_t helmFood = AddItem("Iron Helm", ItemClassFood);
    const int32_t plate = AddItem("Plate", ItemClassArmor);
    WriteList("CharacterArmorHeadList.dat",
              {"// Iron Helm,1,Helm,5", "Cap,6", "Iron Helm,7,Helm,20,Helm,60"});
    LoadCharacterCatalogueFile("CharacterArmorHeadList.dat");
    // Armour lists skip "//" lines, where the body mesh list keeps them as entries. That leaves
    // Cap as row 0 and Iron Helm as row 1.
    ASSERT_EQ(CharacterArmorList[1].size(), 2u);
    const CharacterArmorItemType& e = CharacterArmorList[1][1];
    EXPECT_EQ(e.Id, 7);
    EXPECT_EQ(e.LodDistances, (std::vector<float>{20, 60}));
    ASSERT_EQ(e.MeshRows.size(), 2u);
    EXPECT_NE(e.MeshRows[0], e.MeshRows[1]);
    EXPECT_TRUE(e.CarrierRows.empty());  // only body armour has skeletons
    // The link ignores case: the item is named "iron HELM". Slot 1 is the head list.
    EXPECT_EQ(GroundItemList[size_t(helm)].ArmorSlot, 1);
    EXPECT_EQ(GroundItemList[size_t(helm)].PartRow, 1);
    EXPECT_EQ(GroundItemList[size_t(helmFood)].PartRow, -1);  // not armour

    // The same name in the body list and later in the left shoulder list: the later wins.
    WriteList("CharacterArmorBodyList.dat", {"Open,1", "Plate,2"});
    // The two filler entries put PLATE at row 2, while Plate is row 1 in the body list, so PartRow
    // shows which list the item ended on.
    WriteList("CharacterArmorLeftShoulderList.dat", {"x,0", "y,0", "PLATE,3"});
    LoadCharacterCatalogueFile("CharacterArmorBodyList.dat");
    EXPECT_EQ(GroundItemList[size_t(plate)].ArmorSlot, 2);
    LoadCharacterCatalogueFile("CharacterArmorLeftShoulderList.dat");
    EXPECT_EQ(GroundItemList[size_t(plate)].ArmorSlot, 3);
    EXPECT_EQ(GroundItemList[size_t(plate)].PartRow, 2);
    // A body entry without a mesh has no skeleton and no bone parts.
    for (int32_t part : CharacterArmorList[2][0].CarrierParts) EXPECT_EQ(part, -1);
    EXPECT_TRUE(CharacterArmorList[2][0].CarrierRows.empty());
}

// CarrierParts is indexed by armour slot: 2 is the body, 3 the left shoulder. The parts are looked
// up by bone name in the skeleton of the first level, although each of the two levels has a
// carrier row.
TEST_F(Catalogues, BodyArmourCarriesItsSkeletonAndBoneParts) {
    WriteRig("Mail", {Bone("BodyH", {0, 1, 0}), Bone("ShoulderL", {1, 1, 0})});
    WriteList("CharacterArmorBodyList.dat", {"Mail,1,Mail,10,Mail,50"});
    LoadCharacterCatalogueFile("CharacterArmorBodyList.dat");
    const CharacterArmorItemType& e = CharacterArmorList[2][0];
    ASSERT_EQ(e.CarrierRows.size(), 2u);
    // Must hold before the row is used for the part lookups below.
    ASSERT_GE(e.CarrierRows[0], 0);
    EXPECT_EQ(e.CarrierParts[2], Mesh.FindPart(e.CarrierRows[0], "BodyH", true));
    EXPECT_EQ(e.CarrierParts[3], Mesh.FindPart(e.CarrierRows[0], "ShoulderL", true));
    // The comparison above would also pass if both sides were -1, so this makes sure that the bone
    // was found.
    EXPECT_GE(e.CarrierParts[3], 1);
    EXPECT_EQ(e.CarrierParts[6], -1);  // no "HandL"
}

// Swords take their kind from the third field and bows from the fourth. A value of 2 becomes kind
// 1, 3 becomes kind 2, and the other values used here become 0. A sword item's WeaponClass is its
// kind, while a bow's is 3 plus its kind. The items are added first because the list loads look
// them up by name.
TEST_F(Catalogues, WeaponClassesAndItemLinks) {
    WriteAttachment("Blade", 1, StripTriangles(1));
    const int32_t shortSword = AddItem("short", ItemClassWeapon);
    const int32_t longSword = AddItem("LONG", ItemClassWeapon);
    const int32_t odd = AddItem("odd", ItemClassWeapon);
    const int32_t both = AddItem("Both", ItemClassWeapon);
    const int32_t crossbow = AddItem("Cross", ItemClassWeapon);
    const int32_t musket = AddItem("Musket", ItemClassWeapon);
    const int32_t shield = AddItem("Buckler", ItemClassShield);
    const int32_t rod = AddItem("Rod", ItemClassFishingRod);
    WriteList("CharacterSwordList.dat", {"Short,1,0,1", "Long,2,2,1.1,Blade,10,Blade,30", "Odd,3,4,1",
                                         "Both,4,3,1,Blade,5", "Lone,5,1,1,Blade,5"});
    WriteList("CharacterBowList.dat", {"Cross,1,1,3", "Musket,2,1,8", "Both,3,1,2", "Sling,4,1,0"});
    WriteList("CharacterShieldList.dat", {"Buckler,1,0.5,Blade,9", "Targe,2,1"});
    WriteList("CharacterFishingRodList.dat", {"Rod,1,1.5,Blade,2.5,Blade,40"});
    LoadCharacterCatalogueFile("CharacterSwordList.dat");
    LoadCharacterCatalogueFile("CharacterShieldList.dat");
    // Loaded after the swords, so that the item named in both lists has a sword link to replace.
    LoadCharacterCatalogueFile("CharacterBowList.dat");
    LoadCharacterCatalogueFile("CharacterFishingRodList.dat");

    ASSERT_EQ(CharacterSwordList.size(), 5u);
    // The kinds written are 0, 2, 4, 3 and 1.
    const int32_t kinds[] = {0, 1, 0, 2, 0};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(CharacterSwordList[i].Kind, kinds[i]) << i;
    const CharacterSwordItemType& sword = CharacterSwordList[1];
    EXPECT_FLOAT_EQ(sword.Scale, 1.1f);
    EXPECT_EQ(sword.LodDistances, (std::vector<float>{10, 30}));
    EXPECT_EQ(sword.MeshRows[0], sword.MeshRows[1]);  // unedited meshes are shared
    EXPECT_GE(sword.SkeletonRow, 0);
    EXPECT_EQ(sword.Item, longSword);
    EXPECT_EQ(GroundItemList[size_t(longSword)].WeaponClass, 1);
    EXPECT_EQ(GroundItemList[size_t(longSword)].PartRow, 1);
    EXPECT_EQ(GroundItemList[size_t(shortSword)].WeaponClass, 0);
    EXPECT_EQ(GroundItemList[size_t(odd)].PartRow, 2);
    EXPECT_EQ(CharacterSwordList[4].Item, 0);          // no item has the name
    EXPECT_EQ(CharacterSwordList[0].SkeletonRow, -1);  // no mesh: no skeleton

    EXPECT_EQ(CharacterBowList[0].Kind, 2);
    // Value 3 gives kind 2, and 3 + 2 = 5.
    EXPECT_EQ(GroundItemList[size_t(crossbow)].WeaponClass, 5);
    EXPECT_EQ(CharacterBowList[1].Kind, 0);
    // Value 8 is no known kind and falls to 0, which gives class 3.
    EXPECT_EQ(GroundItemList[size_t(musket)].WeaponClass, 3);
    EXPECT_EQ(CharacterBowList[0].FireInAnimation, -1);  // no mesh: no animations
    // A name in both lists ends on the bow.
    EXPECT_EQ(GroundItemList[size_t(both)].WeaponClass, 4);
    EXPECT_EQ(GroundItemList[size_t(both)].PartRow, 2);
    // Only the item's own link moves to the bow; the sword entry still names the item.
    EXPECT_EQ(CharacterSwordList[3].Item, both);

    EXPECT_FLOAT_EQ(CharacterShieldList[0].Scale, 0.5f);
    EXPECT_EQ(CharacterShieldList[0].Item, shield);
    EXPECT_EQ(GroundItemList[size_t(shield)].PartRow, 0);
    // A bow or shield that no item names keeps 0, as the sword does.
    EXPECT_EQ(CharacterBowList[3].Item, 0);
    EXPECT_EQ(CharacterShieldList[1].Item, 0);

    const CharacterFishingRodItemType& r = CharacterFishingRodList[0];
    // The float mesh and the rod strength are fields 4 and 5. The level groups start after them,
    // so 2.5 is a strength and 40 the only distance.
    EXPECT_EQ(r.FloatMeshName, "Blade");
    EXPECT_FLOAT_EQ(r.RodStrength, 2.5f);
    EXPECT_EQ(r.LodDistances, (std::vector<float>{40}));
    EXPECT_GE(r.FloatRow, 0);
    EXPECT_EQ(GroundItemList[size_t(rod)].PartRow, 0);
}

// The animation rows are found by name in the model of the first level. FireOut is written before
// FireIn, so a lookup by position would mix them up, and the absent loop animation must give -1.
TEST_F(Catalogues, BowAnimationsFromTheFirstLevel) {
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("Bow", "Bow1")};
    f.AnimationSection = true;
    for (const char* name : {"FireOut", "FireIn"}) {
        ModelFileSetType set;
        set.Name = name;
        f.Animations.push_back(set);
    }
    // The model's "Bow" part refers to the geometry "Bow1", so both files have to be there before
    // the list is loaded.
    Write(ModelFile("Bow1.fmp"), BuildPartGeometry("NONE", StripTriangles(1)));
    Write(ModelFile("Longbow.fmx"), BuildModelFile(f));
    WriteList("CharacterBowList.dat", {"Longbow,1,1,1,Longbow,10"});
    LoadCharacterCatalogueFile("CharacterBowList.dat");
    const CharacterBowItemType& b = CharacterBowList[0];
    const int32_t model = b.MeshRows[0];
    EXPECT_EQ(b.FireInAnimation, Mesh.FindAnimation(model, "FireIn"));
    EXPECT_EQ(b.FireOutAnimation, Mesh.FindAnimation(model, "FireOut"));
    // Needed because the comparison by name would also pass with -1 on both sides.
    EXPECT_GE(b.FireInAnimation, 0);
    EXPECT_EQ(b.FireLoopAnimation, -1);
    EXPECT_FALSE(Mesh.ModelLibrary[size_t(model)].Animations[size_t(b.FireInAnimation)].Loop);
}

// Fish lines carry three more fields than other animals: bite wait, pull factor and required
// strength stand between the kind and the level count. In the Trout line kind 1 is followed by 2,
// 1.5 and 1, then by the count 2 and two groups. In the Duck line the count follows kind 2
// directly.
TEST_F(Catalogues, AnimalColumnsCountsAndCatchItems) {
    // Three items share the name apart from case. The first is no food and the third comes too
    // late, so the catch must be the second.
    AddItem("trout", ItemClassArmor);
    const int32_t trout = AddItem("TROUT", ItemClassFood);
    AddItem("Trout", ItemClassFood);
    WriteList("GroundAnimalList.dat", {
                                          "Trout,1,A fish,TroutScr,0.5,1,2,1.5,1,2,FishA,10,FishB,30",
                                          "Duck,2,,DuckScr,1,2,1,DuckA,15",
                                          "Carp,3,,,1,257,1,1,1,0",
                                          "Ghost,4,,,1,3,3,G1,5",
                                          "None,5,,,1,3,0,X,1",
                                          "Huge,6,,,1,3,5000",
                                      });
    LoadCharacterCatalogueFile("GroundAnimalList.dat");
    ASSERT_EQ(GroundAnimalList.size(), 6u);
    const AnimalItemType& fish = GroundAnimalList[0];
    EXPECT_EQ(fish.Kind, AnimalKindFish);
    EXPECT_EQ(fish.Description, "A fish");
    EXPECT_EQ(fish.ScriptName, "TroutScr");
    EXPECT_FLOAT_EQ(fish.Scale, 0.5f);
    EXPECT_FLOAT_EQ(fish.BiteWait, 2);
    EXPECT_FLOAT_EQ(fish.PullFactor, 1.5f);
    EXPECT_FLOAT_EQ(fish.RequiredStrength, 1);
    EXPECT_EQ(fish.ModelNames, (std::vector<std::string>{"FishA", "FishB"}));
    EXPECT_EQ(fish.LodDistances, (std::vector<float>{10, 30}));
    EXPECT_EQ(fish.CatchItem, trout);
    EXPECT_EQ(fish.Visible, 1);
    EXPECT_EQ(fish.SpareWords[11], -1);
    EXPECT_FLOAT_EQ(fish.SpareFactor, 1.0f);

    const AnimalItemType& duck = GroundAnimalList[1];
    EXPECT_EQ(duck.Kind, 2);
    EXPECT_EQ(duck.ModelNames, (std::vector<std::string>{"DuckA"}));
    EXPECT_EQ(duck.LodDistances, (std::vector<float>{15}));
    // An animal without a catch item holds -1, unlike weapons, which keep 0.
    EXPECT_EQ(duck.CatchItem, -1);

    EXPECT_EQ(GroundAnimalList[2].Kind, 1);  // 257 keeps its low byte: a fish
    EXPECT_EQ(GroundAnimalList[2].CatchItem, -1);
    // A count beyond the fields gives empty levels, each registered.
    EXPECT_EQ(GroundAnimalList[3].ModelNames, (std::vector<std::string>{"G1", "", ""}));
    // A count of 0 leaves the "X,1" that follows unread.
    EXPECT_TRUE(GroundAnimalList[4].ModelNames.empty());
    EXPECT_EQ(GroundAnimalList[5].ModelNames.size(), size_t(MaxCatalogueGroups));
    // Registrations: two fish levels, one duck, three ghosts, 4096 cut levels; own skeletons.
    ASSERT_EQ(Model.ModelNames.size(), 2u + 1u + 3u + size_t(MaxCatalogueGroups));
    EXPECT_EQ(Model.ModelSkeletonNames[0], "FishA");
    EXPECT_FALSE(Model.ModelPrecompute[0]);
}

// A negative level count ends the load as a missing file does: start-up stops with the
// file's name, where reading it as no levels went on with an animal that draws nothing.
TEST_F(Catalogues, ANegativeAnimalLevelCountEndsTheLoad) {
    // The good line in front does not save the load.
    WriteList("GroundAnimalList.dat", {"Duck,2,,DuckScr,1,2,1,DuckA,15", "Neg,5,,,1,3,-2,X,1"});
    try {
        LoadCharacterCatalogueFile("GroundAnimalList.dat");
        FAIL() << "a negative level count was read";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.File(), "GroundAnimalList.dat");
        // The message holds the number as written, so the check has to see it before a clamp like
        // that of NextCount turns it into 0.
        EXPECT_NE(std::string(e.what()).find("negative level count: -2"), std::string::npos) << e.what();
    }
}

}  // namespace
