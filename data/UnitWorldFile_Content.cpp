// The placed-content blocks of maps and saved games: objects, map items, effects,
// ambient sound sources, animals, character placements and the sky. Types are stored by
// catalogue id; an id no row carries takes row 0 (a map keeps loading when a catalogue
// loses a row), but an id in an empty catalogue has no row to fall back on and fails.
//
// Parsing fills the stage with the stored fields and the runtime values a new record
// starts with. The set-up rules that depend on the committed world (cells from the new
// map's size, vertex copies from the models, the water height, the "Work" animation,
// effect attachment frames, the player and guide placements) run in CommitContent.
#include <cstring>

#include "base/UnitObjectKinds.h"
#include "base/UnitUtils.h"
#include "data/UnitBinaryFile.h"
#include "data/UnitWorldFile_local.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "world/UnitGuide.h"
#include "world/UnitObjectPlace.h"
#include "world/UnitWorldClocks.h"

namespace {

template <typename List, typename Id> int32_t FirstRowWithId(const List& list, int32_t id, Id idOf) {
    for (size_t i = 0; i < list.size(); ++i)
        if (idOf(list[i]) == id) return static_cast<int32_t>(i);
    return -1;
}

// Row of a stored id: the first row that carries it, else row 0; an empty catalogue fails.
int32_t RowOrFirst(ByteReader& r, int32_t row, size_t catalogueSize, const char* catalogue) {
    if (row >= 0) return row;
    if (catalogueSize == 0) r.Fail(std::string("id in the empty ") + catalogue);
    return 0;
}

// A count of records of at least minBytes each, checked against the bytes left.
size_t ReadCount(ByteReader& r, size_t minBytes, const char* what) {
    return r.CountI32(minBytes, INT32_MAX, what);
}

// The id by which files name an object type row; -1 for a row outside the catalogue.
int32_t TypeIdOfRow(int32_t row) {
    return ValidRow(row, GroundObjectList.size()) ? GroundObjectList[row].TypeNumber : -1;
}

// The item record after its type (bytes 4 to 59), shared by blocks 17 and 18.
void ReadItemTail(ByteReader& r, MapItemItemType& i) {
    i.CarriedValue1 = r.U32();
    i.CellX = r.I32();
    i.CellY = r.I32();
    i.Position = r.Vec3();
    i.Direction = r.Vec3();
    i.Up = r.Vec3();
    i.HeightOffset = r.F32();
    i.CarriedValue2 = r.U32();
}
void WriteItemTail(ByteFileWriter& w, const MapItemItemType& i) {
    w.U32(i.CarriedValue1);
    w.I32(i.CellX);
    w.I32(i.CellY);
    w.Vec3(i.Position);
    w.Vec3(i.Direction);
    w.Vec3(i.Up);
    w.F32(i.HeightOffset);
    w.U32(i.CarriedValue2);
}

void ReadObjects(ByteReader& r, int32_t version, std::vector<MapObjectItemType>& objects) {
    const size_t minBytes = 4 * 4 + 36 + 8 + 12 + (version >= 20 ? 4 : 0) + (version >= 5 ? 13 : 0) +
                            (version >= 3 ? 9 : 0) + (version >= 22 ? 1 : 0);
    objects.resize(ReadCount(r, minBytes, "object"));
    for (MapObjectItemType& o : objects)
        ReadObjectRecord(r, version, o, /*withMeshType=*/version >= 20, /*withImported=*/version >= 22);
}

void ReadItems(ByteReader& r, std::vector<MapItemItemType>& items) {
    items.resize(ReadCount(r, 60, "map item"));
    for (MapItemItemType& i : items) {
        i = MapItemItemType{};
        i.Item = RowOrFirst(r, FindItemTypeById(r.I32()), GroundItemList.size(), "item catalogue");
        ReadItemTail(r, i);
    }
}

void ReadParticle(ByteReader& r, int32_t version, FXParticleType& p) {
    // Stored as the row lies in memory: a byte, six 32-bit values at offset 1 (not
    // aligned), three bytes, the float at 28 (missing before version 4) and the last value.
    uint8_t b[36];
    if (version >= 4) {
        r.RawTo(b, 36);
    } else {
        r.RawTo(b, 28);
        r.RawTo(b + 32, 4);
        const float one = 1.0f;
        std::memcpy(b + 28, &one, 4);
    }
    p.Alive = b[0];
    std::memcpy(&p.Position, b + 1, 12);
    std::memcpy(&p.Velocity, b + 13, 12);
    std::memcpy(p.Spare, b + 25, 3);
    std::memcpy(&p.SizeFactor, b + 28, 4);
    std::memcpy(&p.ParticleAge, b + 32, 4);
}

void ReadEffects(ByteReader& r, int32_t version, std::vector<MapFXItemType>& effects) {
    const size_t minBytes = 92 - (version >= 27 ? 0 : 1);
    effects.resize(ReadCount(r, minBytes, "effect"));
    for (MapFXItemType& e : effects) {
        e = MapFXItemType{};
        e.InUse = r.U8();
        const int32_t kind = FindFXKindById(r.I32());
        e.Kind = static_cast<uint8_t>(kind >= 0 ? kind : 0);
        e.StartValue = r.U32();
        e.CellX = r.I32();
        e.CellY = r.I32();
        e.Position = r.Vec3();
        e.Direction = r.Vec3();
        e.Up = r.Vec3();
        e.Lift = r.F32();
        e.Size = r.F32();
        e.Imported = version >= 27 ? r.U8() : 0;
        e.Particles.resize(ReadCount(r, version >= 4 ? 36 : 32, "particle"));
        for (FXParticleType& p : e.Particles) ReadParticle(r, version, p);
        const uint32_t running = r.U32();
        std::memcpy(&e.Age, &running, 4);
        e.Delay = r.F32();
        e.AttachKind = r.U8();
        e.AttachIndex = r.I32();
        e.Mode = r.U8();
        for (int32_t& word : e.Extra) word = r.I32();
    }
}

void ReadSounds(ByteReader& r, int32_t version, std::vector<MapSoundSourceItemType>& sounds) {
    sounds.resize(ReadCount(r, 38 + (version >= 28 ? 1 : 0), "sound source"));
    for (MapSoundSourceItemType& s : sounds) {
        s = MapSoundSourceItemType{};
        s.InUse = r.U8();
        s.Sound = RowOrFirst(r, FindSoundTypeById(r.I32()), GroundSoundList.size(), "sound catalogue");
        s.SoundValue = r.U32();
        s.CellX = r.I32();
        s.CellY = r.I32();
        s.Position = r.Vec3();
        s.HeightOffset = r.F32();
        s.Imported = version >= 28 ? r.U8() : 0;
        s.AttachKind = r.U8();
        s.AttachIndex = r.I32();
    }
}

void ReadAnimals(ByteReader& r, uint8_t mode, std::vector<MapAnimalItemType>& animals) {
    animals.resize(ReadCount(r, 81, "animal"));
    for (MapAnimalItemType& a : animals) {
        a = MapAnimalItemType{};
        a.Animal = RowOrFirst(r, FindAnimalTypeById(r.I32()), GroundAnimalList.size(), "animal catalogue");
        a.Visible = r.U8();
        a.Enabled = r.U8();
        a.Controlled = r.U8();
        a.CellX = r.I32();
        a.CellY = r.I32();
        a.Pose.Position = r.Vec3();
        a.Pose.Forward = r.Vec3();
        a.Pose.Up = r.Vec3();
        a.Home = r.Vec3();
        a.TurnSign = r.F32();
        a.Turning = r.U8();
        a.Speed = r.F32();
        a.Flag = r.U8();
        a.Attraction = r.F32();
        a.CalmDownTimer = r.F32();
        a.Pose.Action = 0;
        a.Pose.AnimationTime = 0;
        if (mode == 0) a.Pose.Position = a.Home;  // a map puts every animal at home
        a.Pose.PreviousPosition = a.Pose.Position;
    }
}

void ReadCharacters(ByteReader& r, WorldStage& s) {
    s.Characters.resize(ReadCount(r, 48, "character placement"));
    s.CharacterFoundById.assign(s.Characters.size(), 0);
    for (size_t i = 0; i < s.Characters.size(); ++i) {
        CharacterInstanceType& c = s.Characters[i];
        c = CharacterInstanceType{};
        c.Character = FindCharacterById(r.I32());
        s.CharacterFoundById[i] = c.Character >= 0;
        c.Character = RowOrFirst(r, c.Character, CharacterList.size(), "character list");
        c.CellX = r.I32();
        c.CellY = r.I32();
        c.Pose.Position = c.Pose.PreviousPosition = r.Vec3();
        c.Pose.Forward = r.Vec3();
        c.Pose.Up = r.Vec3();
        c.Pose.Action = 0;
        c.Pose.AnimationTime = 0;
    }
}

void ReadSky(ByteReader& r, MapObjectItemType& sky) {
    const int32_t row = FindSkyById(r.I32());
    // No sky catalogue: no sky is drawn, rather than a row that does not exist.
    sky.ObjectType = row >= 0 ? row : (GroundSkyList.empty() ? -1 : 0);
    sky.DisplayType = sky.ObjectType;
    sky.Direction = r.Vec3();
    sky.Up = r.Vec3();
    sky.HeightOffset = r.F32();
    sky.Scale = r.F32();
}

// The positions of every vertex of one part of a model.
void SetUpObject(MapObjectItemType& o) {
    if (!ValidRow(o.DisplayType, GroundObjectList.size())) return;
    const ObjectItemType& drawn = GroundObjectList[o.DisplayType];
    const float x = o.Position.x, z = o.Position.z;
    if (drawn.DistanceMode == 0) {
        o.CellX = GetCellX(x, z);
        o.CellY = GetCellY(x, z);
        o.RegionX = GetRegionX(x, z);
        o.RegionY = GetRegionY(x, z);
    } else if (drawn.DistanceMode == 1) {
        const float cx = float((o.CellX - MapWidth / 2) * CellSizeX) + float(CellSizeX) / 2;
        const float cz = float((MapHeight / 2 - o.CellY) * CellSizeZ) - float(CellSizeZ) / 2;
        o.RegionX = GetRegionX(cx, cz);
        o.RegionY = GetRegionY(cx, cz);
    }
    const int32_t firstModel = drawn.Models.empty() ? -1 : drawn.Models[0];
    if (drawn.Kind == ObjectKindLine) {
        o.LinePoints = PartVertexPositions(firstModel, o.LineFrame);
    } else if (drawn.Kind == ObjectKindFitted) {
        const int32_t step = drawn.LinePart.empty() ? 1 : drawn.LinePart[0];
        o.LinePoints = PartVertexPositions(firstModel, o.LineFrame * step);
    } else if (drawn.Kind == ObjectKindWaterGlint) {
        o.Position.y = WaterLevel;
        o.HeightOffset = 0;
    }
    if (drawn.Work && drawn.WorkAnimation >= 0) {
        o.Animation = Mesh.FindAnimation(firstModel, "Work");
        o.AnimationLoop = 1;
        o.AnimationSpeed = 1.0f;
        o.AnimationDirection = 1.0f;
        o.AnimationTime = 0;
    }
}

// The effect's place and axes in the frame of the object it follows. An object index
// outside the list, or an object frame that cannot be inverted, leaves it unattached.
void AttachEffect(MapFXItemType& e) {
    if (e.AttachKind != 3) return;
    if (!ValidRow(e.AttachIndex, MapObjectList.size())) {
        e.AttachKind = 0;
        return;
    }
    const MapObjectItemType& o = MapObjectList[e.AttachIndex];
    MatrixType look, inverse;
    if (MatrixLookAt(Vector3(0, 0, 0), o.Direction, o.Up, look) != MathOk ||
        MatrixInvertAffine(look, inverse) != MathOk) {
        e.AttachKind = 0;
        return;
    }
    const Vector3Type d = VectorSubtract(Vector3(e.Position.x, e.Position.y + e.Lift, e.Position.z),
                                         Vector3(o.Position.x, o.Position.y + o.HeightOffset, o.Position.z));
    e.LocalOffset = VectorTransformCoord(d, inverse);
    e.LocalDirection = VectorTransformCoord(e.Direction, inverse);
    e.LocalUp = VectorTransformCoord(e.Up, inverse);
}

void PlacePlayerAndGuide(const std::vector<uint8_t>& foundById) {
    for (size_t i = 0; i < MapCharacterList.size(); ++i) {
        const CharacterInstanceType& c = MapCharacterList[i];
        if (c.Character != PlayerCharacter) continue;
        if (foundById[i]) PlayerInstance = static_cast<int32_t>(i);
        PlayerPose.PreviousPosition = c.Pose.PreviousPosition;
        PlayerPose.Position = c.Pose.Position;
        PlayerPose.Forward = c.Pose.Forward;
        PlayerPose.Up = c.Pose.Up;
        Camera.SetCameraDirection(c.Pose.Forward.x, c.Pose.Forward.y, c.Pose.Forward.z, 0, 1, 0);
    }
    HelpCharacter = FindHelpCharacter();
    HelpInstance = HelpCharacter >= 0 ? FindFirstPlacement(HelpCharacter) : -1;
    if (HelpCharacter >= 0 && HelpInstance < 0) {
        MapCharacterList.emplace_back();
        HelpInstance = static_cast<int32_t>(MapCharacterList.size()) - 1;
        PlaceGuideAtOrigin(MapCharacterList[HelpInstance], HelpCharacter);
    }
}

}  // namespace

void SetUpPlacedObject(MapObjectItemType& o) { SetUpObject(o); }

void ReadObjectRecord(ByteReader& r, int32_t version, MapObjectItemType& o, bool withMeshType,
                      bool withImported) {
    o = MapObjectItemType{};  // the runtime values of a new object: visible, no way, no link
    o.ObjectType = RowOrFirst(r, FindObjectTypeById(r.I32()), GroundObjectList.size(), "object catalogue");
    o.DisplayType = o.ObjectType;
    if (withMeshType) {
        const int32_t drawn = FindObjectTypeById(r.I32());
        if (drawn >= 0) o.DisplayType = drawn;
    }
    o.LineFrame = r.I32();
    o.CellX = r.I32();
    o.CellY = r.I32();
    if (version >= 5) {
        o.MenuObject = r.U8();
        o.MenuOffset = r.Vec3();
    }
    o.Position = r.Vec3();
    o.Direction = r.Vec3();
    o.Up = r.Vec3();
    o.HeightOffset = r.F32();
    o.Scale = r.F32();
    if (version >= 3) {
        o.Animation = r.I32();
        o.AnimationLoop = r.U8();
        o.AnimationSpeed = r.F32();
    }
    o.AnimationTime = r.F32();
    o.AnimationDirection = r.F32();
    o.ItemId = r.I32();
    o.Imported = withImported ? r.U8() : 0;
    o.Health = GroundObjectList[o.ObjectType].HealthMax;
}

void WriteObjectRecord(ByteFileWriter& w, const MapObjectItemType& o, bool withMeshType, bool withImported) {
    w.I32(TypeIdOfRow(o.ObjectType));
    if (withMeshType) w.I32(TypeIdOfRow(o.DisplayType));
    w.I32(o.LineFrame);
    w.I32(o.CellX);
    w.I32(o.CellY);
    w.U8(o.MenuObject);
    w.Vec3(o.MenuOffset);
    w.Vec3(o.Position);
    w.Vec3(o.Direction);
    w.Vec3(o.Up);
    w.F32(o.HeightOffset);
    w.F32(o.Scale);
    w.I32(o.Animation);
    w.U8(o.AnimationLoop);
    w.F32(o.AnimationSpeed);
    w.F32(o.AnimationTime);
    w.F32(o.AnimationDirection);
    w.I32(o.ItemId);
    if (withImported) w.U8(o.Imported);
}

void WriteContentBlocks(ByteFileWriter& w) {
    w.Section("map objects");
    w.I32(static_cast<int32_t>(MapObjectList.size()));
    for (const MapObjectItemType& o : MapObjectList)
        WriteObjectRecord(w, o, /*withMeshType=*/true, /*withImported=*/true);

    w.Section("map items");
    w.I32(static_cast<int32_t>(MapItemList.size()));
    for (const MapItemItemType& i : MapItemList) {
        w.I32(ValidRow(i.Item, GroundItemList.size()) ? GroundItemList[i.Item].Id : -1);
        WriteItemTail(w, i);
    }
    w.Section("stored items");
    w.I32(static_cast<int32_t>(StoredItemList.size()));  // block 18: the type as its row
    for (const MapItemItemType& i : StoredItemList) {
        w.I32(i.Item);
        WriteItemTail(w, i);
        for (int k = 0; k < 4; ++k) w.U32(0);  // the reserved 16 bytes
    }

    w.Section("effects");
    w.I32(static_cast<int32_t>(MapFXList.size()));
    for (const MapFXItemType& e : MapFXList) {
        w.U8(e.InUse);
        w.I32(e.Kind < FXKindCount ? FXKindList[e.Kind].Id : 0);
        w.U32(e.StartValue);
        w.I32(e.CellX);
        w.I32(e.CellY);
        w.Vec3(e.Position);
        w.Vec3(e.Direction);
        w.Vec3(e.Up);
        w.F32(e.Lift);
        w.F32(e.Size);
        w.U8(e.Imported);
        w.I32(static_cast<int32_t>(e.Particles.size()));
        for (const FXParticleType& p : e.Particles) {
            uint8_t b[36];
            b[0] = p.Alive;
            std::memcpy(b + 1, &p.Position, 12);
            std::memcpy(b + 13, &p.Velocity, 12);
            std::memcpy(b + 25, p.Spare, 3);
            std::memcpy(b + 28, &p.SizeFactor, 4);
            std::memcpy(b + 32, &p.ParticleAge, 4);
            w.Raw(b, 36);
        }
        uint32_t running;
        std::memcpy(&running, &e.Age, 4);
        w.U32(running);
        w.F32(e.Delay);
        w.U8(e.AttachKind);
        w.I32(e.AttachIndex);
        w.U8(e.Mode);
        for (int32_t word : e.Extra) w.I32(word);
    }

    w.Section("sound sources");
    w.I32(static_cast<int32_t>(MapSoundSourceList.size()));
    for (const MapSoundSourceItemType& s : MapSoundSourceList) {
        w.U8(s.InUse);
        w.I32(ValidRow(s.Sound, GroundSoundList.size()) ? GroundSoundList[s.Sound].Id : -1);
        w.U32(s.SoundValue);
        w.I32(s.CellX);
        w.I32(s.CellY);
        w.Vec3(s.Position);
        w.F32(s.HeightOffset);
        w.U8(s.Imported);
        w.U8(s.AttachKind);
        w.I32(s.AttachIndex);
    }

    w.Section("animals");
    w.I32(static_cast<int32_t>(MapAnimalList.size()));
    for (const MapAnimalItemType& a : MapAnimalList) {
        w.I32(ValidRow(a.Animal, GroundAnimalList.size()) ? GroundAnimalList[a.Animal].Id : -1);
        w.U8(a.Visible);
        w.U8(a.Enabled);
        w.U8(a.Controlled);
        w.I32(a.CellX);
        w.I32(a.CellY);
        w.Vec3(a.Pose.Position);
        w.Vec3(a.Pose.Forward);
        w.Vec3(a.Pose.Up);
        w.Vec3(a.Home);
        w.F32(a.TurnSign);
        w.U8(a.Turning);
        w.F32(a.Speed);
        w.U8(a.Flag);
        w.F32(a.Attraction);
        w.F32(a.CalmDownTimer);
    }

    w.Section("character instances");
    w.I32(static_cast<int32_t>(MapCharacterList.size()));
    for (const CharacterInstanceType& c : MapCharacterList) {
        w.I32(ValidRow(c.Character, CharacterList.size()) ? CharacterList[c.Character].CharacterId : -1);
        w.I32(c.CellX);
        w.I32(c.CellY);
        w.Vec3(c.Pose.Position);
        w.Vec3(c.Pose.Forward);
        w.Vec3(c.Pose.Up);
    }

    w.I32(ValidRow(SkyObject.ObjectType, GroundSkyList.size()) ? GroundSkyList[SkyObject.ObjectType].Id : -1);
    w.Vec3(SkyObject.Direction);
    w.Vec3(SkyObject.Up);
    w.F32(SkyObject.HeightOffset);
    w.F32(SkyObject.Scale);
}

void ReadStoredItems(ByteReader& r, std::vector<MapItemItemType>& items) {
    // Stored by row, not by id; a row outside the loaded catalogue is dropped and logged.
    const size_t count = ReadCount(r, 76, "stored item");
    items.clear();
    items.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        MapItemItemType i;
        i.Item = r.I32();
        ReadItemTail(r, i);
        r.Skip(16);
        if (ValidRow(i.Item, GroundItemList.size()))
            items.push_back(i);
        else
            WriteEngineLog(r.File() + ": stored item of type row " + std::to_string(i.Item) + " dropped");
    }
}

int32_t FindObjectTypeById(int32_t id) {
    return FirstRowWithId(GroundObjectList, id, [](const ObjectItemType& t) { return t.TypeNumber; });
}
int32_t FindItemTypeById(int32_t id) {
    return FirstRowWithId(GroundItemList, id, [](const ItemItemType& t) { return t.Id; });
}
int32_t FindFXKindById(int32_t id) {
    return FirstRowWithId(FXKindList, id, [](const FXKindType& t) { return t.Id; });
}
int32_t FindSoundTypeById(int32_t id) {
    return FirstRowWithId(GroundSoundList, id, [](const GroundSoundItemType& t) { return t.Id; });
}
int32_t FindAnimalTypeById(int32_t id) {
    return FirstRowWithId(GroundAnimalList, id, [](const AnimalItemType& t) { return t.Id; });
}
int32_t FindCharacterById(int32_t id) {
    return FirstRowWithId(CharacterList, id, [](const CharacterItemType& t) { return t.CharacterId; });
}
int32_t FindSkyById(int32_t id) {
    return FirstRowWithId(GroundSkyList, id, [](const SkyItemType& t) { return t.Id; });
}

void ReadContentBlocks(ByteReader& r, int32_t version, WorldStage& s) {
    ReadObjects(r, version, s.Objects);
    ReadItems(r, s.Items);
    if (s.Mode == 1) ReadStoredItems(r, s.State.StoredItems);
    ReadEffects(r, version, s.Effects);
    ReadSounds(r, version, s.Sounds);
    ReadAnimals(r, s.Mode, s.Animals);
    ReadCharacters(r, s);
    ReadSky(r, s.Sky);
}

void CommitContent(WorldStage& s) {
    MapObjectList = std::move(s.Objects);
    for (MapObjectItemType& o : MapObjectList) SetUpObject(o);

    MapItemList = std::move(s.Items);
    StoredItemList.clear();  // in both modes; a saved game's block 18 refills it
    if (s.Mode == 1) StoredItemList = std::move(s.State.StoredItems);
    for (MapItemItemType& i : MapItemList) {
        i.CellX = GetCellX(i.Position.x, i.Position.z);
        i.CellY = GetCellY(i.Position.x, i.Position.z);
    }

    MapFXList = std::move(s.Effects);
    for (MapFXItemType& e : MapFXList) {
        const float x = e.Position.x, z = e.Position.z;
        e.CellX = GetCellX(x, z);
        e.CellY = GetCellY(x, z);
        e.RegionX = GetRegionX(x, z);
        e.RegionY = GetRegionY(x, z);
        AttachEffect(e);
    }

    MapSoundSourceList = std::move(s.Sounds);
    for (MapSoundSourceItemType& snd : MapSoundSourceList) {
        snd.CellX = GetCellX(snd.Position.x, snd.Position.z);
        snd.CellY = GetCellY(snd.Position.x, snd.Position.z);
    }

    MapAnimalList = std::move(s.Animals);
    for (MapAnimalItemType& a : MapAnimalList) {
        a.CellX = GetCellX(a.Pose.Position.x, a.Pose.Position.z);
        a.CellY = GetCellY(a.Pose.Position.x, a.Pose.Position.z);
    }

    MapCharacterList = std::move(s.Characters);
    for (CharacterInstanceType& c : MapCharacterList) {
        c.CellX = GetCellX(c.Pose.Position.x, c.Pose.Position.z);
        c.CellY = GetCellY(c.Pose.Position.x, c.Pose.Position.z);
    }
    PlacePlayerAndGuide(s.CharacterFoundById);

    // The sky is one record: what block 23 does not set keeps its value.
    SkyObject.ObjectType = s.Sky.ObjectType;
    SkyObject.DisplayType = s.Sky.DisplayType;
    SkyObject.LineFrame = -1;
    SkyObject.LinePoints.clear();
    SkyObject.CellX = SkyObject.CellY = SkyObject.RegionX = SkyObject.RegionY = 0;
    SkyObject.Position = Vector3(0, 0, 0);
    SkyObject.Direction = s.Sky.Direction;
    SkyObject.Up = s.Sky.Up;
    SkyObject.HeightOffset = s.Sky.HeightOffset;
    SkyObject.Scale = s.Sky.Scale;
}
