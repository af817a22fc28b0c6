// The ambient sound emitters on the small object world (8 x 8 cells of 8 units) with the
// device-less mixer: a bank of real voices whose levels, pans and playing states the tests
// read, and every call on the sound object recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "audio/UnitFixedSounds.h"
#include "audio/UnitSound.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitSettings.h"
#include "game/UnitAmbient.h"
#include "graphics/UnitCamera.h"
#include "tests/support/ObjectWorldTestSupport.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SoundRecorder.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/WaveWriter.h"
#include "world/UnitGrid.h"

namespace {

// Sounds of the test bank.
constexpr int32_t UnderWaterSound = 0, WindSound = 1, BellSound = 2, EngineSound = 3;
// A mono 44.1 kHz wave of `milliseconds`.
std::vector<uint8_t> Wave(int milliseconds) {
    return BuildWaveImage(1, 44100, 16, ConstantSamples(44 * milliseconds, 1, 1000));
}

struct DefinitionSpec {
    int32_t Sound = WindSound;
    float Min = 5, Max = 25;
    uint8_t OneShot = 0, Directional = 0, Condition = 0, Placement = 0;
};

class AmbientTest : public ObjectWorldTest {
  protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        Sound.InitSound(SoundOutputMode::DeviceLess);
        ASSERT_TRUE(Sound.Ready);
        SoundFreezeClock(true);
        Sound.LoadSoundBank(AmbientBank,
                            MakeBank({{"UnderWater", Wave(1000)}, {"Wind", Wave(1000)}, {"Bell", Wave(100)},
                                      {"Engine", Wave(1000)}}));
        ASSERT_EQ(Sound.FindSound(AmbientBank, "Engine", true), EngineSound);
        FixedSounds.UnderWater = UnderWaterSound;
        UnderwaterSoundPlaying = false;
        BuildViewRings();
        WaterLevel = -50;
        PlayerMove.BelowGround = false;
        ListenAt(Vector3(0, 0, 0));
        Recorder.emplace();  // after the reset, which takes any observer away
    }
    std::string MakeBank(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries) {
        const std::string path = Folder.File("Ambient.snd");
        EXPECT_TRUE(WriteFileBytes(path, BuildSoundFile(entries)));
        return path;
    }
    static void ListenAt(Vector3Type p, Vector3Type forward = Vector3(0, 0, 1)) {
        Camera.SetCameraPosition(p);
        Camera.SetCameraDirection(forward, {0, 1, 0});
    }
    static int32_t AddDefinition(const DefinitionSpec& s) {
        GroundSoundItemType d;
        d.Name = "Def" + std::to_string(GroundSoundList.size());
        d.Sound = s.Sound;
        d.MinDistance = s.Min;
        d.MaxDistance = s.Max;
        d.OneShot = s.OneShot;
        d.Directional = s.Directional;
        d.Condition = s.Condition;
        d.Placement = s.Placement;
        GroundSoundList.push_back(d);
        return static_cast<int32_t>(GroundSoundList.size()) - 1;
    }
    // An emitter filed as a world load files it: in its cell's list, and in the attached list
    // when it rides on something.
    static int32_t PlaceEmitter(int32_t definition, Vector3Type p, float elevation = 0, uint8_t attachKind = 0,
                                int32_t object = -1) {
        MapSoundSourceItemType e;
        e.InUse = 1;
        e.Sound = definition;
        e.Position = p;
        e.HeightOffset = elevation;
        e.CellX = GetCellX(p.x, p.z);
        e.CellY = GetCellY(p.x, p.z);
        e.AttachKind = attachKind;
        e.AttachIndex = object;
        MapSoundSourceList.push_back(e);
        RebuildSoundSourceGrid();
        RebuildAttachedSoundSourceList();
        return static_cast<int32_t>(MapSoundSourceList.size()) - 1;
    }
    static GroundSoundItemType& Definition(int32_t row) { return GroundSoundList[size_t(row)]; }
    // The voice of a sound that plays, -1 when none does.
    static int32_t PlayingVoice(int32_t sound) {
        for (int32_t voice : Sound.BankSounds[AmbientBank][size_t(sound)].Voices)
            if (SoundIsPlaying(voice)) return voice;
        return -1;
    }
    std::vector<SoundCallType> CallsOf(SoundCallKind kind, int32_t sound) const {
        std::vector<SoundCallType> out;
        for (const SoundCallType& c : Recorder->Calls(kind))
            if (c.Sound == sound) out.push_back(c);
        return out;
    }
    ScratchFolder Folder{"ambient"};
    std::optional<SoundRecorder> Recorder;
    SoundRecorder& Calls() { return *Recorder; }
};

TEST_F(AmbientTest, OnlyTheNearestEmitterOfADefinitionIsHeard) {
    const int32_t wind = AddDefinition({});
    PlaceEmitter(wind, Vector3(0, 0, 20));  // filed first, but farther
    PlaceEmitter(wind, Vector3(0, 0, 10));
    UpdateAmbientSounds();
    const std::vector<SoundCallType> starts = CallsOf(SoundCallKind::PlayBankAt, WindSound);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].Attenuation, 25.0f);  // (10 - 5) / (25 - 5)
    EXPECT_TRUE(starts[0].Loop);
    EXPECT_EQ(Definition(wind).Attenuation, 0.25f);
    EXPECT_EQ(Definition(wind).Playing, 1);
    const int32_t voice = PlayingVoice(WindSound);
    ASSERT_GE(voice, 0);
    EXPECT_EQ(SoundGetVolume(voice), -2500);
}

// The running loop is re-levelled where it plays: never started again, never a second voice.
TEST_F(AmbientTest, LoopIsRelevelledInPlaceAsTheListenerMoves) {
    const int32_t wind = AddDefinition({});
    PlaceEmitter(wind, Vector3(0, 0, 20));
    UpdateAmbientSounds();
    const int32_t voice = PlayingVoice(WindSound);
    ASSERT_GE(voice, 0);
    EXPECT_EQ(SoundGetVolume(voice), -7500);
    SoundAdvance(200);
    const int32_t position = SoundGetPosition(voice);
    ASSERT_GT(position, 0);
    ListenAt(Vector3(0, 0, 5));  // 15 away: half-way
    UpdateAmbientSounds();
    ListenAt(Vector3(0, 0, 18));  // 2 away: full
    UpdateAmbientSounds();
    EXPECT_EQ(CallsOf(SoundCallKind::PlayBankAt, WindSound).size(), 1u);
    const std::vector<SoundCallType> relevels = CallsOf(SoundCallKind::PlayLoopAt, WindSound);
    ASSERT_EQ(relevels.size(), 2u);
    EXPECT_EQ(relevels[0].Attenuation, 50.0f);
    EXPECT_EQ(relevels[1].Attenuation, 0.0f);
    EXPECT_TRUE(relevels[1].Loop);
    EXPECT_EQ(PlayingVoice(WindSound), voice);
    EXPECT_EQ(SoundGetVolume(voice), 0);
    EXPECT_EQ(SoundGetPosition(voice), position);  // not rewound
}

// Minimum 5, maximum 25: full up to 5, falling in a straight line to silence at 25; an
// emitter up to 26 away is still chosen (silent), one farther is none at all.
struct LevelCase {
    const char* what;
    float distance;
    bool heard;
    float attenuation;  // the definition's level after the frame, 0 full .. 1 silent
    int32_t volume;     // the voice's device volume when heard
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.what; }
class AmbientLevel : public AmbientTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(AmbientLevel, FadesWithTheDistance) {
    const LevelCase& c = GetParam();
    const int32_t wind = AddDefinition({});
    PlaceEmitter(wind, Vector3(0, 0, c.distance), /*elevation=*/2);  // measured at its height offset
    ListenAt(Vector3(0, 2, 0));
    UpdateAmbientSounds();
    EXPECT_EQ(Definition(wind).Attenuation, c.attenuation);
    EXPECT_EQ(Definition(wind).Playing, c.heard ? 1 : 0);
    EXPECT_EQ(CallsOf(SoundCallKind::PlayBankAt, WindSound).size(), c.heard ? 1u : 0u);
    const int32_t voice = PlayingVoice(WindSound);
    EXPECT_EQ(voice >= 0, c.heard);
    if (voice >= 0) {
        EXPECT_EQ(SoundGetVolume(voice), c.volume);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AmbientLevel,
                         ::testing::Values(LevelCase{"near, inside the minimum", 3, true, 0, 0},
                                           LevelCase{"at the minimum", 5, true, 0, 0},
                                           LevelCase{"half-way", 15, true, 0.5f, -5000},
                                           LevelCase{"three quarters", 20, true, 0.75f, -7500},
                                           LevelCase{"far, at the maximum", 25, false, 1, 0},
                                           LevelCase{"chosen beyond the maximum, silent", 25.5f, false, 1, 0},
                                           LevelCase{"beyond the search", 26.5f, false, 1, 0}));

TEST_F(AmbientTest, OneShotPlaysOncePerSwitch) {
    const int32_t bell = AddDefinition({.Sound = BellSound, .OneShot = 1});
    PlaceEmitter(bell, Vector3(0, 0, 3));
    UpdateAmbientSounds();  // no switch yet: nothing
    EXPECT_EQ(Calls().Count(AmbientBank, BellSound), 0);
    Definition(bell).AmbientSwitch = 1;
    for (int frame = 0; frame < 10; ++frame) {
        UpdateAmbientSounds();
        SoundAdvance(33);
    }
    EXPECT_EQ(Calls().Count(AmbientBank, BellSound), 1);
    EXPECT_FALSE(CallsOf(SoundCallKind::PlayBankAt, BellSound)[0].Loop);
    EXPECT_EQ(Definition(bell).AmbientSwitch, 0);  // spent when its voice ended
    EXPECT_EQ(Definition(bell).Playing, 0);
    EXPECT_LT(PlayingVoice(BellSound), 0);
    Definition(bell).AmbientSwitch = 1;  // switched again: once more
    for (int frame = 0; frame < 10; ++frame) {
        UpdateAmbientSounds();
        SoundAdvance(33);
    }
    EXPECT_EQ(Calls().Count(AmbientBank, BellSound), 2);
}

// A trigger waits while its emitter is found but silent, and is dropped when none is found.
TEST_F(AmbientTest, OneShotTriggerWaitsWhileSilentAndIsDroppedOutOfReach) {
    const int32_t bell = AddDefinition({.Sound = BellSound, .OneShot = 1});
    PlaceEmitter(bell, Vector3(0, 0, 25.5f));
    Definition(bell).AmbientSwitch = 1;
    UpdateAmbientSounds();
    EXPECT_EQ(Calls().Count(AmbientBank, BellSound), 0);
    EXPECT_EQ(Definition(bell).AmbientSwitch, 1);
    ListenAt(Vector3(0, 0, 15));
    UpdateAmbientSounds();
    EXPECT_EQ(Calls().Count(AmbientBank, BellSound), 1);
    SoundAdvance(200);
    UpdateAmbientSounds();  // rung out: the switch is spent
    UpdateAmbientSounds();
    ASSERT_EQ(Definition(bell).Playing, 0);

    Definition(bell).AmbientSwitch = 1;
    ListenAt(Vector3(0, 0, -1.5f));  // 27 away
    UpdateAmbientSounds();
    EXPECT_EQ(Definition(bell).AmbientSwitch, 0);
    ListenAt(Vector3(0, 0, 15));
    UpdateAmbientSounds();
    EXPECT_EQ(Calls().Count(AmbientBank, BellSound), 1);
}

TEST_F(AmbientTest, EmitterOutOfUseIsChosenButSilent) {
    const int32_t wind = AddDefinition({});
    MapSoundSourceList[size_t(PlaceEmitter(wind, Vector3(0, 0, 10)))].InUse = 0;
    PlaceEmitter(wind, Vector3(0, 0, 12));
    UpdateAmbientSounds();
    EXPECT_EQ(Calls().Count(AmbientBank, WindSound), 0);
    EXPECT_EQ(Definition(wind).Attenuation, 0.25f);
}

// Camera under water: the definitions are left as they are; the loop under water starts
// once and stops when the camera comes up, and the definitions go on.
TEST_F(AmbientTest, UnderWaterTheDefinitionsWaitAndTheWaterLoopPlays) {
    const int32_t wind = AddDefinition({});
    PlaceEmitter(wind, Vector3(0, 0, 10));
    UpdateAmbientSounds();
    const int32_t voice = PlayingVoice(WindSound);
    ASSERT_GE(voice, 0);
    Calls().Clear();
    WaterLevel = 1;
    for (int frame = 0; frame < 3; ++frame) UpdateAmbientSounds();
    const std::vector<SoundCallType> water = CallsOf(SoundCallKind::PlayBank, UnderWaterSound);
    ASSERT_EQ(water.size(), 1u);
    EXPECT_TRUE(water[0].Loop);
    EXPECT_EQ(water[0].Volume, 100);
    EXPECT_TRUE(UnderwaterSoundPlaying);
    EXPECT_EQ(Calls().Calls().size(), 1u);  // nothing of the wind
    EXPECT_EQ(PlayingVoice(WindSound), voice);
    EXPECT_GE(PlayingVoice(UnderWaterSound), 0);

    WaterLevel = -50;
    UpdateAmbientSounds();
    EXPECT_EQ(CallsOf(SoundCallKind::StopBank, UnderWaterSound).size(), 1u);
    EXPECT_FALSE(UnderwaterSoundPlaying);
    EXPECT_LT(PlayingVoice(UnderWaterSound), 0);
    EXPECT_EQ(CallsOf(SoundCallKind::PlayLoopAt, WindSound).size(), 1u);
}

// The emitters are looked for within the ambient ring (12 cells), farther than the near
// ring of the objects (6): one 10 cells away is heard when its definition reaches that far.
TEST_F(AmbientTest, AnEmitterTenCellsAwayIsHeard) {
    MapWidth = MapHeight = 32;
    const int32_t wind = AddDefinition({.Min = 5, .Max = 200});
    PlaceEmitter(wind, Vector3(84, 0, 4));
    ListenAt(Vector3(4, 0, 4));
    UpdateAmbientSounds();
    EXPECT_EQ(Definition(wind).Playing, 1);
    EXPECT_EQ(CallsOf(SoundCallKind::PlayBankAt, WindSound).size(), 1u);
}

// A move sound whose condition does not hold is not played, whatever the object update
// gathered for it.
TEST_F(AmbientTest, AMovingSoundIsNotPlayedWhileItsConditionDoesNotHold) {
    const int32_t engine = AddDefinition({.Sound = EngineSound, .Condition = 1, .Placement = 1});
    Definition(engine).Attenuation = 0.5f;
    Definition(engine).SourcePoint = Vector3(0, 0, 10);
    PlayerMove.BelowGround = true;
    UpdateAmbientSounds();
    EXPECT_LT(PlayingVoice(EngineSound), 0);
    EXPECT_EQ(Definition(engine).Playing, 0);
    PlayerMove.BelowGround = false;
    UpdateAmbientSounds();
    EXPECT_GE(PlayingVoice(EngineSound), 0);
}

// A definition whose condition fails is passed over with no change at all: a sound that
// plays goes on at its last level and pan, a one-shot's trigger waits; once the condition
// holds again the sound is re-levelled where it plays, not started afresh.
TEST_F(AmbientTest, AFailingConditionLeavesTheDefinitionAsItIs) {
    const struct {
        const char* What;
        DefinitionSpec Spec;
    } cases[] = {
        {"a loop heard above ground", {.Condition = 1}},
        {"a move sound heard above ground", {.Condition = 1, .Placement = 1}},
        {"a loop heard below ground, the player coming up", {.Condition = 2}},
        {"a one-shot ringing above ground", {.Sound = BellSound, .OneShot = 1, .Condition = 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Sound.StopAllSounds();
        GroundSoundList.clear();
        MapSoundSourceList.clear();
        const bool below = c.Spec.Condition == 2;  // where the condition holds
        PlayerMove.BelowGround = below;
        ListenAt(Vector3(0, 0, 0));
        const int32_t d = AddDefinition(c.Spec);
        if (c.Spec.Placement == 0) PlaceEmitter(d, Vector3(0, 0, 15));
        Definition(d).Attenuation = c.Spec.Placement == 1 ? 0.5f : 1.0f;  // gathered by the object update
        Definition(d).SourcePoint = Vector3(0, 0, 15);
        Definition(d).AmbientSwitch = c.Spec.OneShot;
        UpdateAmbientSounds();
        ASSERT_GE(PlayingVoice(c.Spec.Sound), 0);
        const GroundSoundItemType before = Definition(d);
        Recorder.emplace();

        PlayerMove.BelowGround = !below;
        ListenAt(Vector3(0, 0, 10));  // nearer: a definition looked at would be re-levelled
        if (c.Spec.Placement == 1) Definition(d).Attenuation = 0.2f;
        const float gathered = Definition(d).Attenuation;
        UpdateAmbientSounds();
        for (const SoundCallType& call : Calls().Calls())
            EXPECT_NE(call.Sound, c.Spec.Sound) << "not stopped, started or re-levelled";
        EXPECT_GE(PlayingVoice(c.Spec.Sound), 0);
        EXPECT_EQ(Definition(d).Playing, before.Playing);
        EXPECT_EQ(Definition(d).Attenuation, gathered);
        EXPECT_EQ(Definition(d).AmbientSwitch, before.AmbientSwitch);

        PlayerMove.BelowGround = below;
        UpdateAmbientSounds();
        EXPECT_EQ(CallsOf(SoundCallKind::PlayBankAt, c.Spec.Sound).size(), 0u);
        EXPECT_EQ(CallsOf(SoundCallKind::PlayLoopAt, c.Spec.Sound).size(), 1u);
    }
}

TEST_F(AmbientTest, DirectionalSoundIsPannedInTheListenersAxesOthersAreCentred) {
    const int32_t flat = AddDefinition({});
    const int32_t placed = AddDefinition({.Sound = EngineSound, .Directional = 1});
    PlaceEmitter(flat, Vector3(10, 0, 0));
    PlaceEmitter(placed, Vector3(10, 0, 0), /*elevation=*/3);
    UpdateAmbientSounds();  // looking along +z: the emitters lie to the right
    const SoundCallType centred = CallsOf(SoundCallKind::PlayBankAt, WindSound).at(0);
    EXPECT_EQ(centred.X, 0.0f);
    EXPECT_EQ(centred.Z, 1.0f);
    const SoundCallType right = CallsOf(SoundCallKind::PlayBankAt, EngineSound).at(0);
    EXPECT_NEAR(right.X, 1, 1e-5);
    EXPECT_NEAR(right.Y, 0, 1e-5);
    EXPECT_NEAR(right.Z, 0, 1e-5);
    EXPECT_EQ(SoundGetPan(PlayingVoice(EngineSound)), 1200);
    EXPECT_EQ(SoundGetPan(PlayingVoice(WindSound)), 0);

    ListenAt(Vector3(0, 0, 0), Vector3(0, 0, -1));  // turned round: now on the left
    UpdateAmbientSounds();
    EXPECT_NEAR(CallsOf(SoundCallKind::PlayLoopAt, EngineSound).at(0).X, -1, 1e-5);
    EXPECT_EQ(SoundGetPan(PlayingVoice(EngineSound)), -1200);
}

// An emitter riding on an object follows it, and is silent while the object is broken,
// hidden, or idle though its type works with an animation.
struct CarrierCase {
    const char* what;
    void (*change)(MapObjectItemType& o, ObjectItemType& type);
    bool heard;
};
void PrintTo(const CarrierCase& c, std::ostream* os) { *os << c.what; }
class AmbientCarrier : public AmbientTest, public ::testing::WithParamInterface<CarrierCase> {};

TEST_P(AmbientCarrier, EmitterOnAnObject) {
    const int32_t engine = AddDefinition({.Sound = EngineSound});
    GroundObjectList[size_t(Cart)].WorkAnimation = 0;
    const int32_t cart = PlaceAt(Cart, Vector3(0, 0, 20), /*heightOffset=*/1);
    Object(cart).Animation = 0;
    const int32_t e = PlaceEmitter(engine, Vector3(20, 0, -20), 0, LinkToObject, cart);
    Object(cart).Position = Vector3(0, 0, 10);  // it moved since the emitter was filed
    GetParam().change(Object(cart), GroundObjectList[size_t(Cart)]);
    UpdateAmbientSounds();
    EXPECT_EQ(MapSoundSourceList[size_t(e)].Position.z, 10.0f);
    EXPECT_EQ(MapSoundSourceList[size_t(e)].HeightOffset, 1.0f);
    EXPECT_EQ(PlayingVoice(EngineSound) >= 0, GetParam().heard);
    EXPECT_NEAR(Definition(engine).Attenuation,
                GetParam().heard ? (std::sqrt(101.0f) - 5) / 20 : 1.0f, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AmbientCarrier,
    ::testing::Values(CarrierCase{"working", [](MapObjectItemType&, ObjectItemType&) {}, true},
                      CarrierCase{"idle", [](MapObjectItemType& o, ObjectItemType&) { o.Animation = -1; }, false},
                      CarrierCase{"idle, its type has no work animation",
                                  [](MapObjectItemType& o, ObjectItemType& t) {
                                      o.Animation = -1;
                                      t.WorkAnimation = -1;
                                  },
                                  true},
                      CarrierCase{"broken", [](MapObjectItemType& o, ObjectItemType&) { o.Health = 0; }, false},
                      CarrierCase{"hidden", [](MapObjectItemType& o, ObjectItemType&) { o.Visible = false; },
                                  false},
                      CarrierCase{"its type hidden",
                                  [](MapObjectItemType&, ObjectItemType& t) { t.VisibleSwitch = false; }, false}));

// Move sounds of objects: the object update leaves the nearest source's level and point.
TEST_F(AmbientTest, MovingSourceIsPlayedFromWhereTheObjectUpdatePutIt) {
    const int32_t engine = AddDefinition({.Sound = EngineSound, .OneShot = 1, .Directional = 1, .Placement = 1});
    Definition(engine).Attenuation = 0.4f;
    Definition(engine).SourcePoint = Vector3(-5, 0, 0);
    UpdateAmbientSounds();
    const SoundCallType start = CallsOf(SoundCallKind::PlayBankAt, EngineSound).at(0);
    EXPECT_EQ(start.Attenuation, 40.0f);
    EXPECT_TRUE(start.Loop);  // a one-shot mark plays no part here
    EXPECT_NEAR(start.X, -1, 1e-5);
    Definition(engine).Attenuation = 0.1f;
    UpdateAmbientSounds();
    EXPECT_EQ(CallsOf(SoundCallKind::PlayLoopAt, EngineSound).at(0).Attenuation, 10.0f);
    Definition(engine).Attenuation = 1;
    UpdateAmbientSounds();
    EXPECT_EQ(CallsOf(SoundCallKind::StopBank, EngineSound).size(), 1u);
    EXPECT_EQ(Definition(engine).Playing, 0);
    EXPECT_EQ(Definition(engine).Attenuation, 1.0f);  // the object update's to set
}

// Rows that name nothing count as none: an emitter of a definition that does not exist, one
// riding on an object that is gone, holes and stale rows in the lists.
TEST_F(AmbientTest, EmittersNamingNothingCountAsNone) {
    const int32_t wind = AddDefinition({});
    PlaceEmitter(7, Vector3(0, 0, 3));
    PlaceEmitter(-1, Vector3(0, 0, 3));
    PlaceEmitter(wind, Vector3(0, 0, 4), 0, LinkToObject, /*object=*/42);
    const int32_t cell = CellIndex(GetCellX(0, 3), GetCellY(0, 3));
    MapSoundSourceCells[cell].Add(-1);
    MapSoundSourceCells[cell].Add(99);
    AttachedSoundSourceList.Add(99);
    UpdateAmbientSounds();
    EXPECT_TRUE(Calls().Calls().empty());
    EXPECT_EQ(Definition(wind).Playing, 0);
    PlaceEmitter(wind, Vector3(0, 0, 10));
    UpdateAmbientSounds();
    EXPECT_EQ(Definition(wind).Attenuation, 0.25f);
}

TEST_F(AmbientTest, NothingChangesWhileTheScriptMenuIsShown) {
    const int32_t wind = AddDefinition({});
    PlaceEmitter(wind, Vector3(0, 0, 10));
    WaterLevel = 1;
    ScriptMenuShown = true;
    UpdateAmbientSounds();
    EXPECT_TRUE(Calls().Calls().empty());
    EXPECT_FALSE(UnderwaterSoundPlaying);
    ScriptMenuShown = false;
}

}  // namespace
