/*
 * Checks how a line of the item catalogue becomes an item: the common columns, the columns that
 * depend on its class, and the groups of model, distance and facing at its end. The tests write
 * model, texture or sound data where a line refers to it, load the catalogue through the fixture,
 * and read the global item list. Names are resolved to rows during that load, so whatever a line
 * refers to must exist before it. The last test follows items into the object list, where each one
 * also adds an object type while the setting for it is on.
 */
#include "data/UnitItemCatalogue.h"

#include "data/UnitObjectCatalogue.h"
#include "tests/support/CatalogueTestSupport.h"

#include <functional>

namespace {

// Gives the tests a one-call way to load item lines and to measure a loaded model. The results
// stay in the global lists, so after a second Load the rows have to be fetched again.
class ItemCatalogue : public CatalogueTest {
  protected:
    // Writes the lines as the item catalogue and loads it at once. Models, textures, sounds and
    // object types that the lines use have to be set up before this call.
    void Load(const std::vector<std::string>& lines) {
        WriteCatalogue("GroundItemList.dat", lines);
        LoadGroundItemList(DataFolder + "GroundItemList.dat");
    }
    // Reads entry 1 of the six bounds, which for these test bodies equals the size given to
    // WriteModel, times any scale worked into the mesh: a body of 1 gives 1 as written and 2 after
    // a scale of 2.
    float HalfWidth(int32_t row) const {
        float b[6];
        Mesh.GetMeshBounds(row, /*transformed=*/false, b);
        return b[1];
    }
};

// name, id, description, scale, display factor, display mode, display switch, enabled, value,
// weight, class, the class's columns, model count, {model, distance, facing}...
TEST_F(ItemCatalogue, CommonColumns) {
    WriteModel("Apple", {{"Body", 0.5f}});
    Load({"Apple, 7, A red apple, 1, 0.5, 3, 1, 1, 2.5, 0.2, 1, 15, 1, Apple, 40, 2"});
    ASSERT_EQ(GroundItemList.size(), 1u);
    const ItemItemType& a = GroundItemList[0];
    EXPECT_EQ(a.Name, "Apple");
    EXPECT_EQ(a.ScriptName, "Apple");
    EXPECT_EQ(a.Id, 7);
    EXPECT_EQ(a.Description, "A red apple");
    // This is the display factor column, 0.5, and not the scale column before it, which is 1.
    EXPECT_EQ(a.InventoryScale, 0.5f);
    EXPECT_EQ(a.InventoryPose, 3);
    EXPECT_TRUE(a.ItemShown);
    EXPECT_TRUE(a.DisplaySwitch);
    EXPECT_TRUE(a.Enabled);
    EXPECT_EQ(a.Value, 2.5f);
    EXPECT_EQ(a.Weight, 0.2f);
    EXPECT_EQ(a.Class, 1);
    EXPECT_EQ(a.Param1, 15.0f);
    EXPECT_EQ(a.ModelNames, (std::vector<std::string>{"Apple"}));
    // A value of 40 stays 40 here, whereas the object catalogue multiplies its distances by that
    // setting.
    EXPECT_EQ(a.ItemLodDistances, (std::vector<float>{40}));  // not scaled by VIEWDISTSCALE
    EXPECT_EQ(a.ItemFrontModes, (std::vector<FrontModeByte>{2}));
    ASSERT_EQ(a.ItemModels.size(), 1u);
    EXPECT_GE(a.ItemModels[0], 0);
    // Part 0 is the root, so the model's only body is part 1.
    EXPECT_EQ(a.GeometryParts, (std::vector<int32_t>{1}));
    // The half width of 0.5 times the scale of 1.
    EXPECT_EQ(a.Radius, 0.5f);
    // No column supplies this value; it is the default given to a loaded item.
    EXPECT_EQ(a.SelectionDist, 1.0f);
    EXPECT_EQ(a.EventLine, NoEventLines<ItemEventCount>());
    EXPECT_GE(Model(a.ItemModels[0]).SwapOffset, 0);  // written to the swap file

    // A display column of 0 does not hide the type: its visibility switch starts on.
    Load({"Stone, 1, , 1, 1, 0, 0, 0, 0, 0, 1, 0, 0"});
    // The second load replaced the list, so row 0 is now Stone and is read afresh instead of
    // through the earlier reference.
    EXPECT_TRUE(GroundItemList[0].ItemShown);
    EXPECT_FALSE(GroundItemList[0].DisplaySwitch);
    EXPECT_FALSE(GroundItemList[0].Enabled);
}

TEST_F(ItemCatalogue, ModelCountGivesThatManyLevels) {
    for (const LevelCountCase& c : LevelCountCases()) {
        SCOPED_TRACE(c.What);
        // The line stops after class 1 and its single column, because c.Groups brings the model
        // count together with the groups that follow it.
        Load({"Thing, 1, , 1, 1, 0, 0, 0, 0, 0, 1, 0, " + c.Groups});
        const ItemItemType& item = GroundItemList.at(0);
        ExpectLevels(c, item.ModelNames, item.ItemLodDistances, item.ItemFrontModes, item.ItemModels);
        // This list is indexed by level like the four checked above, so it has to have the same
        // length.
        EXPECT_EQ(item.GeometryParts.size(), c.Levels);
    }
}

// One row per class: the class columns read, and where the model count is found.
struct ClassCase {
    const char* what;
    // The model count sits straight after the class columns, so a class that reads one column too
    // many or too few would take the wrong field for the count.
    const char* columns;  // from the class column on, ending in a model count of 1 and "Cup,5,0"
    std::function<void(const ItemItemType&)> check;
};

const ClassCase ClassCases[] = {
    {"food", "1, 11, 1, Cup, 5, 0", [](const ItemItemType& i) { EXPECT_EQ(i.Param1, 11.0f); }},
    {"class 5", "5, 12, 1, Cup, 5, 0", [](const ItemItemType& i) { EXPECT_EQ(i.Param1, 12.0f); }},
    {"armour", "3, 1.5, 4.5, 1, Cup, 5, 0",
     [](const ItemItemType& i) {
         EXPECT_EQ(i.Param1, 1.5f);
         // Armour puts its second column in Param4, while the shield and the fishing rod put
         // theirs in Param3.
         EXPECT_EQ(i.Param4, 4.5f);
         EXPECT_EQ(i.Param3, 0.0f);
     }},
    {"shield", "4, 2, 3, 1, Cup, 5, 0",
     [](const ItemItemType& i) {
         EXPECT_EQ(i.Param1, 2.0f);
         EXPECT_EQ(i.Param3, 3.0f);
     }},
    {"fishing rod", "8, 6, 7, 1, Cup, 5, 0",
     [](const ItemItemType& i) {
         EXPECT_EQ(i.Param1, 6.0f);
         EXPECT_EQ(i.Param3, 7.0f);
     }},
    {"outfit part", "10, 1, 33, 44, 0.75, 1, Cup, 5, 0",
     [](const ItemItemType& i) {
         EXPECT_EQ(i.OutfitPart, 1);
         EXPECT_EQ(i.ClothingMesh, 33);     // mesh id, made a row by the character catalogues
         EXPECT_EQ(i.ClothingTexture, 44);  // texture id
         // An outfit part has whole-number columns first, and its one fractional column goes to
         // Param3, so Param1 is left at 0.
         EXPECT_EQ(i.Param1, 0.0f);
         EXPECT_EQ(i.Param3, 0.75f);
     }},
    {"an unknown class reads no class columns", "7, 1, Cup, 5, 0",
     [](const ItemItemType& i) { EXPECT_EQ(i.Param1, 0.0f); }},
    {"class 9 neither", "9, 1, Cup, 5, 0", [](const ItemItemType& i) { EXPECT_EQ(i.Param1, 0.0f); }},
    {"class 265 is class 9", "265, 1, Cup, 5, 0", [](const ItemItemType& i) { EXPECT_EQ(i.Class, 9); }},
};

TEST_F(ItemCatalogue, ClassColumns) {
    WriteModel("Cup", {{"Body", 1}});
    for (const ClassCase& c : ClassCases) {
        SCOPED_TRACE(c.what);
        // The class is the eleventh column; the ten before it are the same for each row of the
        // table.
        Load({std::string("Thing, 1, , 1, 1, 0, 0, 0, 0, 0, ") + c.columns});
        const ItemItemType& item = GroundItemList.at(0);
        // Finding "Cup" here shows that the reader consumed exactly the columns of the class. For
        // armour, reading one column fewer would take 4.5 as the model count. It is an ASSERT
        // because the model list is indexed next.
        ASSERT_EQ(item.ModelNames, (std::vector<std::string>{"Cup"}));
        EXPECT_GE(item.ItemModels[0], 0);
        c.check(item);
    }
}

TEST_F(ItemCatalogue, WeaponColumnsSoundsAmmunitionIconAndAnimations) {
    WriteModel(
        "Rifle", {{"Stock", 1}},
        {AnimationSet("Idle"), AnimationSet("FireIn"), AnimationSet("FireOut"), AnimationSet("FireLoop")});
    WriteModel("Bow", {{"Limb", 1}});
    WriteTextures("System", {"Icon_Rifle"});
    LoadBank(FXBank, {"Rifle", "Click", "Bang"});
    // The same sound name exists in a second bank, so the checks below also show that weapon
    // sounds are looked up in the effects bank.
    LoadBank(AmbientBank, {"Click"});
    // class 2: param 1, param 2, damage, fire rate, countdown, ammunition, three sounds, holder
    Load({"Bullet, 1, , 1, 1, 0, 0, 0, 0, 0, 1, 0, 0",
          "Rifle, 2, , 1, 1, 0, 0, 0, 0, 0, 2, 1.5, 2.5, 40, 600, 0.25, bullet, , Click, nothing, 1, 1, "
          "Rifle, "
          "10, 0",
          "Bow, 3, , 1, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, Bow, Bang, Bang, Bang, 0, 1, Bow, 10, 0",
          "Sling, 4, , 1, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, Pebble, , , , x, 0",
          "Pebble, 5, , 1, 1, 0, 0, 0, 0, 0, 1, 0, 0"});
    // The list holds Bullet, Rifle, Bow, Sling and Pebble as rows 0 to 4, and ammunition is given
    // as such a row number.
    const ItemItemType& rifle = GroundItemList[1];
    EXPECT_EQ(rifle.Param1, 1.5f);
    EXPECT_EQ(rifle.Param2, 2.5f);
    EXPECT_EQ(rifle.Param5, 40.0f);
    EXPECT_EQ(rifle.FireRate, 600.0f);
    EXPECT_EQ(rifle.ShotCountdownStart, 0.25f);
    EXPECT_EQ(rifle.AmmoItem, 0);  // an earlier item, named in any case
    EXPECT_EQ(rifle.WeaponSound1,
              Sound.FindSound(FXBank, "Rifle", /*exact=*/true));  // empty: the item's name
    EXPECT_GE(rifle.WeaponSound1, 0);
    EXPECT_EQ(rifle.WeaponSound2, Sound.FindSound(FXBank, "Click", /*exact=*/true));
    EXPECT_NE(rifle.WeaponSound2, rifle.WeaponSound1);
    // "nothing" is in no bank, and a name that is written but not found gives -1 without falling
    // back to the item's name.
    EXPECT_EQ(rifle.WeaponSound3, -1);
    EXPECT_TRUE(rifle.HolderEnabled);
    // The icon is found by joining "Icon_" and the item's name in the System folder; 0 means that
    // there is none, as for the bow.
    EXPECT_EQ(rifle.WeaponIcon, Mesh.FindTexture("System", "Icon_Rifle"));
    EXPECT_GT(rifle.WeaponIcon, 0);
    // Sets are numbered in file order with Idle as 0, so the three firing sets are 1, 2 and 3.
    EXPECT_EQ(rifle.FireInAnimation, 1);
    EXPECT_EQ(rifle.FireOutAnimation, 2);
    EXPECT_EQ(rifle.FireLoopAnimation, 3);
    const auto& sets = Model(rifle.ItemModels[0]).Animations;
    // The load also sets the loop flags: the sets for starting and ending fire play once, and only
    // the one between them repeats.
    EXPECT_FALSE(sets[1].Loop);
    EXPECT_FALSE(sets[2].Loop);
    EXPECT_TRUE(sets[3].Loop);

    const ItemItemType& bow = GroundItemList[2];
    EXPECT_EQ(bow.AmmoItem, 2);  // its own row
    EXPECT_EQ(bow.WeaponIcon, 0);
    EXPECT_EQ(bow.FireInAnimation, -1);
    EXPECT_FALSE(bow.HolderEnabled);
    const ItemItemType& sling = GroundItemList[3];
    EXPECT_EQ(sling.AmmoItem, -1);  // a later line's item is not found
    // The empty field falls back to "Sling", and the bank has no sound of that name.
    EXPECT_EQ(sling.WeaponSound1, -1);
    EXPECT_TRUE(sling.ItemModels.empty());
    EXPECT_EQ(GroundItemList[0].AmmoItem, -1);  // not a weapon
}

TEST_F(ItemCatalogue, AmmunitionIsTheFirstItemOfItsNameSoFar) {
    std::vector<std::string> lines;
    // A name and an id are enough for a row; the remaining columns take their defaults.
    for (int k = 0; k < 40; ++k) lines.push_back("Item" + std::to_string(k) + ", " + std::to_string(k));
    lines[20] = "item7, 20";  // a second row of that name is never found
    // Runs from the id to the fifth number of class 2, so the text appended after it lands in the
    // ammunition column.
    const std::string weapon = ", 1, , 1, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, ";
    lines.push_back("Gun" + weapon + "ITEM7");
    lines.push_back("Cannon" + weapon + "item40");
    lines.push_back("item40, 41");
    lines.push_back("Sling" + weapon + "  ITEM39 ");
    Load(lines);
    // Rows 7 and 20 both match once letter case is ignored, and the earlier one is taken.
    EXPECT_EQ(GroundItemList[40].AmmoItem, 7);
    EXPECT_EQ(GroundItemList[41].AmmoItem, -1);  // named by a later line
    // Sling is row 43, after Gun, Cannon and item40; the blanks around its ammunition name are
    // trimmed before the search.
    EXPECT_EQ(GroundItemList[43].AmmoItem, 39);
}

TEST_F(ItemCatalogue, OnlyTheFirstModelTakesTheScale) {
    WriteModel("Club", {{"Head", 1}});
    WriteModel("Model/ClubFar", {{"Head", 1}});  // found in the "Model" folder
    Load({"Club, 1, , 2, 1, 0, 0, 0, 0, 0, 0, 3, Club, 10, -1, ClubFar, 50, 2, Missing, 90, 7",
          "Plain club, 2, , 1, 1, 0, 0, 0, 0, 0, 0, 1, Club, 10, 1"});
    const ItemItemType& club = GroundItemList[0];
    ASSERT_EQ(club.ItemModels.size(), 3u);
    // The body of 1 is scaled by 2, while the farther level in the next line keeps its size as
    // written.
    EXPECT_EQ(HalfWidth(club.ItemModels[0]), 2.0f);
    EXPECT_EQ(HalfWidth(club.ItemModels[1]), 1.0f);
    // A model that is not found keeps its place as -1, so distances and facings still line up with
    // the models.
    EXPECT_EQ(club.ItemModels[2], -1);
    // The scale has been worked into the mesh, so the item's own factor goes back to 1; leaving it
    // at 2 would apply the scale twice.
    EXPECT_EQ(club.Scale, 1.0f);
    EXPECT_EQ(club.Radius, 2.0f);
    EXPECT_EQ(club.ItemFrontModes, (std::vector<FrontModeByte>{0, 2, 7}));  // -1 is mfNone
    const ItemItemType& plain = GroundItemList[1];
    EXPECT_NE(plain.ItemModels[0], club.ItemModels[0]);  // the scaled copy is the club's own
    EXPECT_EQ(HalfWidth(plain.ItemModels[0]), 1.0f);
    EXPECT_TRUE(Model(plain.ItemModels[0]).Resident);  // item models are not released
}

TEST_F(ItemCatalogue, DerivedObjectTypes) {
    WriteModel("Torch", {{"Stick", 1}, {"Flame", 1}});
    // The object list is loaded first, because the item load appends its types behind the rows
    // already there.
    WriteCatalogue("GroundObjectList.dat", {"Wall,,1,Stone wall,1,0,0,0,0,0,0,1,1,0,0"});
    LoadGroundObjectList(DataFolder + "GroundObjectList.dat");
    Load({"Torch, 5, A torch, 1, 1, 0, 0, 1, 0, 0, 0, 2, Torch, 20, 1, -, 60, 0",
          "Nothing, -10000, , 1, 1, 0, 0, 0, 0, 0, 0, 0", "Big, 2147483647, , 1, 1, 0, 0, 0, 0, 0, 0, 0"});
    ASSERT_EQ(GroundObjectList.size(), 4u);
    EXPECT_EQ(GroundObjectList[0].Name, "Wall");
    const ObjectItemType& torch = GroundObjectList[1];
    const ItemItemType& item = GroundItemList[0];
    EXPECT_EQ(torch.Name, "Torch");
    EXPECT_EQ(torch.ScriptName, "Torch");
    EXPECT_EQ(torch.DescText, "A torch");
    // A derived type's number is the item's id plus 10000, here 5 + 10000, which keeps small item
    // ids apart from small object numbers.
    EXPECT_EQ(torch.TypeNumber, 10005);
    EXPECT_EQ(torch.Color, 0xFFFFFFFFu);
    EXPECT_EQ(torch.Kind, 0);
    EXPECT_TRUE(torch.FirstFlag);
    EXPECT_TRUE(torch.SolidFlag && torch.SurfaceFlag);
    EXPECT_TRUE(torch.VisibleSwitch && torch.VisibleSwitchDefault);
    // The item's line has 1 in its enabled column, yet the derived type starts with this switch
    // off.
    EXPECT_FALSE(torch.EnabledSwitch || torch.EnabledSwitchDefault);
    EXPECT_FALSE(torch.Overburn);
    EXPECT_FALSE(torch.CastShadowForcible);
    EXPECT_EQ(torch.ClipLayer, 0);
    EXPECT_TRUE(torch.ClipParts.empty());
    EXPECT_EQ(torch.Models, item.ItemModels);  // the same rows, shared with the item
    EXPECT_EQ(torch.ModelNames, item.ModelNames);
    EXPECT_EQ(torch.LodDistances, item.ItemLodDistances);
    EXPECT_EQ(torch.FrontModes, item.ItemFrontModes);
    EXPECT_EQ(torch.LinePart, item.GeometryParts);
    // Both lists have an entry for the "-" level too, since they are indexed by level.
    EXPECT_EQ(torch.ShadowPart, (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(torch.TintMemo, (std::vector<uint8_t>{255, 255}));
    EXPECT_EQ(torch.Radius, item.Radius);
    EXPECT_EQ(torch.UseAnimation, -1);
    EXPECT_EQ(torch.FrameModel, -1);
    EXPECT_EQ(torch.HealthMax, 100.0f);
    EXPECT_EQ(torch.OverPartLine, (std::vector<int32_t>{-1, -1, -1}));  // root and two parts
    // The sum is -10000 + 10000 = 0.
    EXPECT_EQ(GroundObjectList[2].TypeNumber, 0);
    EXPECT_EQ(GroundObjectList[3].TypeNumber, int32_t(0x80000000u + 9999u));  // wraps, no overflow
    EXPECT_TRUE(GroundObjectList[2].OverPartLine.empty());

    SystemSettings.ITEMTOOBJECT = false;
    // Loading the objects again drops the three derived rows, so the count of 1 below shows that
    // the item load added none.
    LoadGroundObjectList(DataFolder + "GroundObjectList.dat");
    Load({"Torch, 5, A torch, 1, 1, 0, 0, 1, 0, 0, 0, 1, Torch, 20, 1"});
    EXPECT_EQ(GroundObjectList.size(), 1u);
    EXPECT_EQ(GroundItemList.size(), 1u);
}

}  // namespace
