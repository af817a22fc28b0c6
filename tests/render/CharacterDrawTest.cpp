// Characters and animals: which pass takes which skin, hair under a helmet, face
// variants and their timers, the main character's conditions, the highlighted name, the
// levels of detail and the animal pass, at the model-draw call level.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/SceneDrawTestSupport.h"
#include "world/UnitGuide.h"

namespace {

constexpr uint32_t White = 0xFFFFFFFFu;
constexpr int32_t EyeCell = 16;

class CharacterDrawTest : public SceneDrawTest {
  protected:
    int32_t Plain = -1, Dds = -1, Closed = -1, Open = -1;
    Vector3Type EyeAt, Look{0, 0, 1}, Up{0, 1, 0};

    void SetUp() override {
        SceneDrawTest::SetUp();
        Plain = AddTexture("Skin", false, false);
        Dds = AddTexture("SkinDds", false, /*dds=*/true);
        Closed = AddTexture("SkinClosed", false, false);
        Open = AddTexture("SkinOpen", false, false);
        BlackTexture = AddTexture("Black", false, false);
        EyeAt = Vector3(CellCentreX(EyeCell), 1, CellCentreZ(EyeCell));
        Eye(EyeAt.x, EyeAt.y, EyeAt.z);
        CharacterList.clear();
        PlayerCharacter = -1;
        HelpInstance = -1;  // no guide among the test's characters
    }

    // A rig of a skinned mesh (part 1 textured) and a one-bone skeleton, built in memory.
    int32_t Rig() {
        const int32_t mesh = ObjectModel(1);
        const int32_t skeleton = ObjectModel(1);
        ModelInfoType info;
        info.Name = "Rig" + std::to_string(Model.ModelInfo.size());
        info.MeshRow = mesh;
        info.SkeletonRow = skeleton;
        info.ActionSets.fill(-1);
        info.FirstFrame.fill(-1);
        Model.ModelInfo.push_back(info);
        return int32_t(Model.ModelInfo.size()) - 1;
    }
    int32_t MeshOf(int32_t rig) const { return Model.ModelInfo[size_t(rig)].MeshRow; }

    // Head, body and legs entries of one rig each (levels at 30 and 60), texture sets.
    struct Body {
        int32_t Head = -1, Body = -1, Legs = -1;  // rigs
    };
    Body AddBody(int32_t legsTexture, bool castsShadow = true) {
        Body b;
        auto add = [&](std::vector<CharacterMeshItemType>& list, int32_t& rig) {
            rig = Rig();
            CharacterMeshItemType e;
            e.CastsShadow = castsShadow;
            e.ModelRows = {rig, rig};
            e.LodDistances = {30, 60};
            e.Interpolate = {1, 1};
            e.Precomputed = {0, 0};
            list.push_back(e);
        };
        add(CharacterMeshHeadList, b.Head);
        add(CharacterMeshBodyList, b.Body);
        add(CharacterMeshLegsList, b.Legs);
        CharacterTextureItemType head, legs;
        head.TextureRows = {Plain, Closed, Open};
        legs.TextureRows = {legsTexture, legsTexture, legsTexture};
        CharacterTextureHeadList.push_back(head);
        CharacterTextureBodyList.push_back(head);
        CharacterTextureLegsList.push_back(legs);
        return b;
    }
    int32_t AddCharacter(const std::string& name, int32_t entry) {
        CharacterItemType c;
        c.Name = name;
        c.HeadMesh = c.BodyMesh = c.LegsMesh = entry;
        c.HeadTexture = c.BodyTexture = c.LegsTexture = entry;
        c.BlinkTimer = c.TalkTimer = 1;
        CharacterList.push_back(c);
        return int32_t(CharacterList.size()) - 1;
    }
    // A placed character `ahead` units in front of the eye, filed in its cell.
    int32_t PlaceCharacter(int32_t character, float ahead, float side = 0) {
        CharacterInstanceType p;
        p.Character = character;
        p.Pose.Position = Vector3(EyeAt.x + side, 0, EyeAt.z + ahead);
        p.Pose.Forward = Vector3(0, 0, 1);
        p.Pose.Up = Vector3(0, 1, 0);
        p.CellX = GetCellX(p.Pose.Position.x, p.Pose.Position.z);
        p.CellY = GetCellY(p.Pose.Position.x, p.Pose.Position.z);
        MapCharacterList.push_back(p);
        const int32_t index = int32_t(MapCharacterList.size()) - 1;
        MapCharacterCells[CellIndex(p.CellX, p.CellY)].Add(index);
        return index;
    }
    void Pass(bool second, bool shadow, bool reflection) {
        DrawCharacters(EyeAt, Look, Up, {.Second = second, .Shadow = shadow, .Reflection = reflection});
    }
};

TEST_F(CharacterDrawTest, DdsSkinnedCharactersOnlyInTheSecondPass) {
    const Body opaque = AddBody(Plain), clear = AddBody(Dds);
    const int32_t a = AddCharacter("Opaque", 0), b = AddCharacter("Clear", 1);
    CharacterList[size_t(a)].InReflection = CharacterList[size_t(b)].InReflection = 1;
    PlaceCharacter(a, 5);
    PlaceCharacter(b, 6);
    const struct {
        const char* What;
        bool Second, Shadow, Reflection;
        bool OpaqueDrawn, ClearDrawn;
    } cases[] = {{"main", false, false, false, true, false},
                 {"shadow map", false, true, false, true, false},
                 {"reflection", false, false, true, true, false},
                 {"second", true, false, false, false, true}};
    for (const auto& c : cases) {
        MeshCallRecorder r;
        Pass(c.Second, c.Shadow, c.Reflection);
        EXPECT_EQ(!r.Of(MeshOf(opaque.Legs)).empty(), c.OpaqueDrawn) << c.What;
        EXPECT_EQ(!r.Of(MeshOf(clear.Legs)).empty(), c.ClearDrawn) << c.What;
        for (const RecordedMeshCall& call : r.Of(MeshOf(clear.Legs))) {
            EXPECT_EQ(call.LightMode, 0) << "alpha skins are drawn unlit";
            EXPECT_EQ(call.LightColor, White);
            EXPECT_FALSE(Part(MeshOf(clear.Legs), 1).ZWrite) << "and write no depth";
        }
        for (const RecordedMeshCall& call : r.Of(MeshOf(opaque.Legs))) {
            EXPECT_EQ(call.LightMode, 2);
            EXPECT_EQ(call.PartTexture, c.Shadow ? BlackTexture : Plain) << c.What;
        }
    }
}

TEST_F(CharacterDrawTest, AHelmetHidesTheHairOnly) {
    AddBody(Plain);
    const int32_t hero = AddCharacter("Hero", 0);
    int32_t meshes[3];
    std::vector<HairMeshItemType>* lists[3] = {&HairMeshList, &MoustacheMeshList, &BeardMeshList};
    for (int k = 0; k < 3; ++k) {
        meshes[k] = ObjectModel(1);
        HairMeshItemType e;
        e.MeshRows = {meshes[k]};
        e.LodDistances = {60};
        lists[k]->push_back(e);
    }
    HairTextureItemType hairTexture;
    hairTexture.TextureRow = Closed;
    HairTextureList.push_back(hairTexture);
    CharacterItemType& c = CharacterList[size_t(hero)];
    c.HairMesh = c.MoustacheMesh = c.BeardMesh = 0;
    c.HairTexture = 0;
    const int32_t helmet = ObjectModel(1);
    CharacterArmorItemType piece;
    piece.MeshRows = {helmet};
    piece.LodDistances = {60};
    CharacterArmorList[1].push_back(piece);
    PlaceCharacter(hero, 5);
    for (const bool helmeted : {false, true}) {
        CharacterList[size_t(hero)].Armor[1] = helmeted ? 0 : -1;
        MeshCallRecorder r;
        Pass(false, false, false);
        EXPECT_EQ(r.Of(meshes[0]).size(), helmeted ? 0u : 1u) << "hair";
        EXPECT_EQ(r.Of(meshes[1]).size(), 1u) << "moustache";
        EXPECT_EQ(r.Of(meshes[2]).size(), 1u) << "beard";
        EXPECT_EQ(r.Of(helmet).size(), helmeted ? 1u : 0u);
        if (!helmeted) {
            EXPECT_EQ(r.Of(meshes[0])[0].Part, 1);
            EXPECT_EQ(r.Of(meshes[0])[0].PartTexture, Closed);
        }
    }
}

TEST_F(CharacterDrawTest, FaceVariantsFallBackToThePlainTexture) {
    CharacterTextureItemType full, plainOnly;
    full.TextureRows = {Plain, Closed, Open};
    plainOnly.TextureRows = {Plain, Plain, Plain};  // the loader gives missing variants the plain row
    FaceRandom = [] { return 0.5f; };
    const struct {
        float Blink, Talk, MouthOpen;
        int32_t Full, PlainOnly;
        float BlinkAfter, TalkAfter;
    } cases[] = {
        {1, 1, 0.2f, 0, 0, 1, 1},                    // eyes open, mouth shut
        {-0.05f, 1, 0.2f, 1, 0, -0.05f, 1},          // blinking
        {-0.2f, 1, 0.2f, 1, 0, 3, 1},                // the blink ends: the timer re-armed to 2 + 2r
        {1, -0.1f, 0.2f, 2, 0, 1, -0.1f},            // talking
        {1, -0.3f, 0.2f, 2, 0, 1, 0.15f},            // the mouth closes: re-armed to 0.1 + 0.1r
        {-0.05f, -0.1f, 0.2f, 1, 0, -0.05f, -0.1f},  // a blink wins over talking
    };
    for (const auto& c : cases) {
        for (const bool hasVariants : {true, false}) {
            CharacterItemType ch;
            ch.BlinkTimer = c.Blink, ch.TalkTimer = c.Talk, ch.MouthOpenTime = c.MouthOpen;
            const int32_t v = FaceVariant(ch, hasVariants ? full : plainOnly);
            EXPECT_EQ(v, hasVariants ? c.Full : c.PlainOnly) << c.Blink << " " << c.Talk;
            EXPECT_FLOAT_EQ(ch.BlinkTimer, c.BlinkAfter);
            EXPECT_FLOAT_EQ(ch.TalkTimer, c.TalkAfter);
        }
    }
}

TEST_F(CharacterDrawTest, MainCharacterConditions) {
    const Body body = AddBody(Plain);
    PlayerCharacter = AddCharacter("Hero", 0);
    PlayerPose.Position = Vector3(EyeAt.x, 0, EyeAt.z + 4);
    const struct {
        const char* What;
        int32_t Alive;
        uint8_t ViewModeValue, CameraMode;
        uint8_t Mode;
        int32_t Moved;
        bool Reflection, InReflection;
        bool Drawn;
    } cases[] = {
        {"alive", 1, 0, 0, ProgramModeRunning, -1, false, false, true},
        {"dead", 0, 0, 0, ProgramModeRunning, -1, false, false, false},
        {"zoom view", 1, 3, 0, ProgramModeRunning, -1, false, false, false},
        {"strategy camera", 1, 0, 6, ProgramModeRunning, -1, false, false, false},
        {"not running", 1, 0, 0, 5, -1, false, false, false},
        {"moving an object", 1, 0, 0, ProgramModeRunning, 3, false, false, false},
        {"reflection without the flag", 1, 0, 0, ProgramModeRunning, -1, true, false, false},
        {"reflection with it", 1, 0, 0, ProgramModeRunning, -1, true, true, true},
    };
    for (const auto& c : cases) {
        CharacterItemType& hero = CharacterList[size_t(PlayerCharacter)];
        hero.AliveState = c.Alive;
        hero.InReflection = c.InReflection;
        ViewMode = c.ViewModeValue;
        CameraPositionMode = c.CameraMode;
        ProgramMode = c.Mode;
        PlayerVehicle.MovedObject = c.Moved;
        MeshCallRecorder r;
        DrawMainCharacter(EyeAt, Look, Up, /*shadowPass=*/false, c.Reflection);
        EXPECT_EQ(r.Of(MeshOf(body.Legs)).size(), c.Drawn ? 1u : 0u) << c.What;
    }
    ViewMode = 0, CameraPositionMode = 0, ProgramMode = ProgramModeRunning, PlayerVehicle.MovedObject = -1;
}

// The player's rigs are the placed characters' too. A character in mail (an alpha skin)
// draws them without depth in the second pass; the player, drawn in the next frame before
// the objects, still writes depth on every draw, or the objects behind him cover him.
TEST_F(CharacterDrawTest, TheMainCharacterWritesDepthAfterAnAlphaSkinnedCharacterOfHisRigs) {
    const Body rigs = AddBody(Plain);
    CharacterTextureItemType mail;
    mail.TextureRows = {Dds, Dds, Dds};
    CharacterTextureLegsList.push_back(mail);
    PlayerCharacter = AddCharacter("Hero", 0);
    const int32_t knight = AddCharacter("Knight", 0), trader = AddCharacter("Trader", 0);
    CharacterList[size_t(knight)].LegsTexture = 1;
    PlayerPose.Position = Vector3(EyeAt.x, 0, EyeAt.z + 4);
    const struct {
        const char* What;
        bool KnightInView, TraderInView;
    } cases[] = {{"no one else in view", false, false},
                 {"the knight in view", true, false},
                 {"the knight and an opaque character in view", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        for (const int32_t rig : {rigs.Head, rigs.Body, rigs.Legs}) Part(MeshOf(rig), 1).ZWrite = true;  // as loaded
        for (const CharacterInstanceType& placed : MapCharacterList)
            MapCharacterCells[CellIndex(placed.CellX, placed.CellY)].Clear();
        MapCharacterList.clear();
        if (c.KnightInView) PlaceCharacter(knight, 6);
        if (c.TraderInView) PlaceCharacter(trader, 7, 1);
        Pass(/*second=*/true, false, false);  // the last frame's second pass
        Pass(/*second=*/false, false, false);  // this frame's characters
        D3DDevice->ClearRecordLog();
        DrawMainCharacter(EyeAt, Look, Up, /*shadowPass=*/false, /*reflectionPass=*/false);
        const std::vector<DrawSnapshot> draws = Snapshots(D3DDevice->RecordLog());
        ASSERT_EQ(draws.size(), 3u) << "head, body and legs";
        for (const DrawSnapshot& draw : draws) EXPECT_EQ(draw.R(RenderStateId::ZWriteEnable), 1u);
    }
}

// The main character's pieces take no distance: their first level, the last in the shadow map.
TEST_F(CharacterDrawTest, MainCharacterPiecesTakeTheirFirstOrLastLevel) {
    AddBody(Plain);
    PlayerCharacter = AddCharacter("Hero", 0);
    const int32_t hairNear = ObjectModel(1), hairFar = ObjectModel(1), armourNear = ObjectModel(1),
                  armourFar = ObjectModel(1);
    HairMeshItemType hair;
    hair.MeshRows = {hairNear, hairFar};
    hair.LodDistances = {1, 2};  // nearer than the player stands: no distance is read
    HairMeshList.push_back(hair);
    CharacterArmorItemType boots;
    boots.MeshRows = {armourNear, armourFar};
    boots.LodDistances = {1, 2};
    CharacterArmorList[13].push_back(boots);
    CharacterItemType& hero = CharacterList[size_t(PlayerCharacter)];
    hero.HairMesh = 0;
    hero.Armor[13] = 0;
    PlayerPose.Position = Vector3(EyeAt.x, 0, EyeAt.z + 40);
    for (const bool shadow : {false, true}) {
        MeshCallRecorder r;
        DrawMainCharacter(EyeAt, Look, Up, shadow, /*reflectionPass=*/false);
        EXPECT_EQ(r.Of(shadow ? hairFar : hairNear).size(), 1u) << shadow;
        EXPECT_TRUE(r.Of(shadow ? hairNear : hairFar).empty()) << shadow;
        ASSERT_EQ(r.Of(shadow ? armourFar : armourNear).size(), 1u) << shadow;
        const RecordedMeshCall armour = r.Of(shadow ? armourFar : armourNear)[0];
        EXPECT_EQ(armour.Part, -1);
        EXPECT_EQ(armour.LightMode, 2);
        EXPECT_EQ(armour.TextureRow, shadow ? BlackTexture : -1);
    }
}

TEST_F(CharacterDrawTest, TheFloatIsDrawnWhileTheBaitIsOut) {
    PlayerCharacter = AddCharacter("Hero", 0);
    const int32_t floatModel = ObjectModel(1);
    CharacterFishingRodItemType rod;
    rod.FloatRow = floatModel;
    CharacterFishingRodList.push_back(rod);
    CharacterList[size_t(PlayerCharacter)].FishingRod = 0;
    PlayerFishing.Bait.Position = Vector3(EyeAt.x, -1, EyeAt.z + 6);
    PlayerFishing.Bait.Direction = Vector3(0, 0, 1);
    PlayerFishing.Bait.Up = Vector3(0, 1, 0);
    const struct {
        bool Active;
        int32_t State;
        bool Drawn;
    } cases[] = {{true, 2, true}, {true, 1, false}, {false, 2, false}};
    for (const auto& c : cases) {
        PlayerFishing.Active = c.Active;
        PlayerFishing.State = c.State;
        MeshCallRecorder r;
        DrawSecondCharacterPass();
        ASSERT_EQ(r.Of(floatModel).size(), c.Drawn ? 1u : 0u) << c.Active << " " << c.State;
        if (!c.Drawn) continue;
        EXPECT_EQ(r.Of(floatModel)[0].Part, 1);
        EXPECT_EQ(r.Of(floatModel)[0].LightMode, 2);
        EXPECT_EQ(D3DDevice->GetRenderState(RenderStateId::CullMode), CullModeType::CW);
    }
    PlayerFishing.Active = false;
}

TEST_F(CharacterDrawTest, ThePlayersOwnPlacedCharacterIsLeftToTheMainCharacter) {
    const Body body = AddBody(Plain);
    PlayerCharacter = AddCharacter("Hero", 0);
    PlaceCharacter(PlayerCharacter, 5);
    MeshCallRecorder r;
    Pass(false, false, false);
    EXPECT_TRUE(r.Of(MeshOf(body.Legs)).empty());
    ProgramMode = 5;
    Pass(false, false, false);
    EXPECT_EQ(r.Of(MeshOf(body.Legs)).size(), 1u);
}

TEST_F(CharacterDrawTest, TheFirstHighlightedCharacterNamesItself) {
    const Body body = AddBody(Plain);
    const int32_t near = AddCharacter("Near", 0), far = AddCharacter("Far", 0);
    const int32_t a = PlaceCharacter(near, 5), b = PlaceCharacter(far, 40);
    MapCharacterList[size_t(a)].Highlighted = MapCharacterList[size_t(b)].Highlighted = 1;
    MeshCallRecorder r;
    Pass(false, false, false);
    EXPECT_EQ(HighlightedCharacterName, "Far") << "the walk goes farthest first";
    ASSERT_FALSE(r.Of(MeshOf(body.Head)).empty());
    for (const RecordedMeshCall& c : r.Of(MeshOf(body.Head))) {
        EXPECT_EQ(c.LightColor, HighlightColor);
        EXPECT_EQ(c.PartTexture, 0) << "untextured";
    }
    HighlightedCharacterName = "Earlier";
    Pass(false, false, false);
    EXPECT_EQ(HighlightedCharacterName, "Earlier");
}

TEST_F(CharacterDrawTest, LevelsByDistanceAndTheLastLevelInTheShadowMap) {
    const Body body = AddBody(Plain);
    const int32_t hero = AddCharacter("Hero", 0);
    const int32_t near = Rig();
    CharacterMeshLegsList[0].ModelRows = {near, body.Legs};
    const struct {
        float Ahead;
        bool Shadow;
        int32_t Rig;  // -1 none
    } cases[] = {{29, false, near},  {30, false, near},     {31, false, body.Legs}, {60, false, body.Legs},
                 {60.5f, false, -1}, {29, true, body.Legs}, {60.5f, true, -1}};
    for (const auto& c : cases) {
        MapCharacterList.clear();
        for (int32_t i = 0; i < MapCells * MapCells; ++i) MapCharacterCells[i].Clear();
        PlaceCharacter(hero, std::sqrt(c.Ahead * c.Ahead - 1));  // the eye stands 1 up
        MeshCallRecorder r;
        Pass(false, c.Shadow, false);
        EXPECT_EQ(r.Of(MeshOf(near)).size(), c.Rig == near ? 1u : 0u) << c.Ahead;
        EXPECT_EQ(r.Of(MeshOf(body.Legs)).size(), c.Rig == body.Legs ? 1u : 0u) << c.Ahead;
    }
}

TEST_F(CharacterDrawTest, ShadowMapTakesOnlyPartsThatCastShadows) {
    const Body body = AddBody(Plain, /*castsShadow=*/false);
    PlaceCharacter(AddCharacter("Hero", 0), 5);
    MeshCallRecorder r;
    Pass(false, /*shadow=*/true, false);
    EXPECT_TRUE(r.Of(MeshOf(body.Head)).empty());
    EXPECT_TRUE(r.Of(MeshOf(body.Legs)).empty());
}

TEST_F(CharacterDrawTest, AnimalsByGroundDistanceRedWhenHighlighted) {
    const int32_t near = Rig(), far = Rig();
    AnimalItemType type;
    type.Scale = 2;
    type.ModelRows = {near, far};
    type.LodDistances = {10, 20};
    GroundAnimalList.push_back(type);
    const struct {
        float Ahead;
        bool Visible, Highlighted;
        int32_t Rig;
    } cases[] = {{10, true, false, near},
                 {10.5f, true, false, far},
                 {20.5f, true, false, -1},
                 {5, false, false, -1},
                 {5, true, true, near}};
    for (const auto& c : cases) {
        MapAnimalList.clear();
        for (int32_t i = 0; i < MapCells * MapCells; ++i) MapAnimalCells[i].Clear();
        MapAnimalItemType a;
        a.Animal = 0;
        a.Visible = c.Visible;
        a.Highlighted = c.Highlighted;
        a.Pose.Position = Vector3(EyeAt.x, 5, EyeAt.z + c.Ahead);  // height plays no part
        a.Pose.Forward = Vector3(0, 0, 1);
        MapAnimalList.push_back(a);
        MapAnimalCells[CellIndex(GetCellX(a.Pose.Position.x, a.Pose.Position.z),
                                 GetCellY(a.Pose.Position.x, a.Pose.Position.z))]
            .Add(0);
        MeshCallRecorder r;
        DrawAnimals();
        EXPECT_EQ(r.Calls().size(), c.Rig < 0 ? 0u : 1u) << c.Ahead;
        if (c.Rig < 0 || r.Calls().empty()) continue;
        EXPECT_EQ(r.Calls()[0].Model, MeshOf(c.Rig));
        EXPECT_EQ(r.Calls()[0].LightMode, 2);
        if (c.Highlighted) {
            EXPECT_EQ(r.Calls()[0].LightColor, HighlightColor);
        }
    }
    RenderGroup[1] = false;
    MeshCallRecorder r;
    DrawAnimals();
    EXPECT_TRUE(r.Calls().empty());
    EXPECT_EQ(D3DDevice->GetRenderState(RenderStateId::ZWriteEnable), 0u)
        << "the pass's states are set anyway";
    RenderGroup[1] = true;
}

}  // namespace
