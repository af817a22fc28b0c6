// The placed-content blocks of maps and saved games: objects, map items, effects,
// ambient sound sources, animals, character placements and the sky. Types are stored by
// catalogue id; an id no row carries takes row 0 (a map keeps loading when a catalogue
// loses a row), but an id in an empty catalogue has no row to fall back on and fails.
//
// Parsing fills the stage with the stored fields and the runtime values a new record
// starts with. The set-up rules that depend on the committed world (cells from the new
// map's size, vertex copies from the models, the water height, the "Work" animation,
// effect attachment frames, the player and guide placements) run in CommitContent.
// Reading and writing walk one field list per record (VisitContent and the Visit
// routines it calls), so the two cannot drift apart.
#include <cstdint>
#include <cstring>

#include "base/UnitGlobal_Player.h"
#include "base/UnitObjectKinds.h"
#include "base/UnitUtils.h"
#include "data/UnitBinaryFile.h"
#include "data/UnitWorldFile_local.h"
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

// The id by which files name an object type row; -1 for a row outside the catalogue.
int32_t TypeIdOfRow(int32_t row) {
    return ValidRow(row, GroundObjectList.size()) ? GroundObjectList[row].TypeNumber : -1;
}

// A catalogue row the file names by the id its row carries: the writer stores the row's
// id (-1 for a row outside the catalogue), the reader takes the row by RowOrFirst.
template <typename IO, typename Find>
void RowById(IO& io, int32_t& row, int32_t idOfRow, Find find, size_t catalogueSize, const char* catalogue) {
    int32_t id = idOfRow;
    io.I32(id);
    if constexpr (IO::Reading) row = RowOrFirst(io.r, find(id), catalogueSize, catalogue);
}

// The item record after its type (bytes 4 to 59), shared by blocks 17 and 18.
template <typename IO> void VisitItemTail(IO& io, MapItemItemType& i) {
    io.U32(i.CarriedValue1);
    io.I32(i.CellX);
    io.I32(i.CellY);
    io.Vec(i.Position);
    io.Vec(i.Direction);
    io.Vec(i.Up);
    io.F32(i.HeightOffset);
    io.U32(i.CarriedValue2);
}

template <typename IO> void VisitMapItem(IO& io, MapItemItemType& i) {  // block 17
    const size_t catalogue = GroundItemList.size();
    RowById(io, i.Item, ValidRow(i.Item, catalogue) ? GroundItemList[i.Item].Id : -1, FindItemTypeById,
            catalogue, "item catalogue");
    VisitItemTail(io, i);
}

// Block 18 names the type by its row, and keeps 16 reserved bytes.
template <typename IO> void VisitStoredItem(IO& io, MapItemItemType& i) {
    io.I32(i.Item);
    VisitItemTail(io, i);
    for (int k = 0; k < 4; ++k) {
        uint32_t reserved = 0;
        io.U32(reserved);
    }
}

// A particle is stored as the row lies in memory: a byte, six 32-bit values at offset 1
// (not aligned), three bytes, the float at 28 (missing before version 4: it reads as 1)
// and the last value. One list maps the row and those bytes both ways.
template <typename IO> void VisitParticle(IO& io, FXParticleType& p) {
    uint8_t b[36];
    auto field = [&](size_t at, void* value, size_t n) {
        if constexpr (IO::Reading)
            std::memcpy(value, b + at, n);
        else
            std::memcpy(b + at, value, n);
    };
    auto fields = [&] {
        field(0, &p.Alive, 1);
        field(1, &p.Position, 12);
        field(13, &p.Velocity, 12);
        field(25, p.Spare, 3);
        field(28, &p.SizeFactor, 4);
        field(32, &p.ParticleAge, 4);
    };
    if constexpr (!IO::Reading) fields();
    if (io.Has(4)) {
        io.Raw(b, 36);
    } else {
        io.Raw(b, 28);
        io.Raw(b + 32, 4);
        const float one = 1.0f;
        std::memcpy(b + 28, &one, 4);
    }
    if constexpr (IO::Reading) fields();
}

template <typename IO> void VisitEffect(IO& io, MapFXItemType& e) {  // block 19
    io.U8(e.InUse);
    // The kind by its id; an id no kind carries reads as kind 0.
    int32_t kindId = e.Kind < FXKindCount ? FXKindList[e.Kind].Id : 0;
    io.I32(kindId);
    if constexpr (IO::Reading) {
        const int32_t kind = FindFXKindById(kindId);
        e.Kind = static_cast<uint8_t>(kind >= 0 ? kind : 0);
    }
    io.U32(e.StartValue);
    io.I32(e.CellX);
    io.I32(e.CellY);
    io.Vec(e.Position);
    io.Vec(e.Direction);
    io.Vec(e.Up);
    io.F32(e.Lift);
    io.F32(e.Size);
    if (io.Has(27)) io.U8(e.Imported);
    e.Particles.resize(io.Count(e.Particles.size(), io.Has(4) ? 36 : 32, "particle"));
    for (FXParticleType& p : e.Particles) VisitParticle(io, p);
    io.Bits(e.Age);
    io.F32(e.Delay);
    io.U8(e.AttachKind);
    io.I32(e.AttachIndex);
    io.U8(e.Mode);
    for (int32_t& word : e.Extra) io.I32(word);
}

template <typename IO> void VisitSoundSource(IO& io, MapSoundSourceItemType& s) {  // block 20
    io.U8(s.InUse);
    const size_t catalogue = GroundSoundList.size();
    RowById(io, s.Sound, ValidRow(s.Sound, catalogue) ? GroundSoundList[s.Sound].Id : -1, FindSoundTypeById,
            catalogue, "sound catalogue");
    io.U32(s.SoundValue);
    io.I32(s.CellX);
    io.I32(s.CellY);
    io.Vec(s.Position);
    io.F32(s.HeightOffset);
    if (io.Has(28)) io.U8(s.Imported);
    io.U8(s.AttachKind);
    io.I32(s.AttachIndex);
}

// Block 21. The pose's action and clock are not stored: a read animal stands still, and
// a map (mode 0) puts every animal at home.
template <typename IO> void VisitAnimal(IO& io, MapAnimalItemType& a, uint8_t mode) {
    const size_t catalogue = GroundAnimalList.size();
    RowById(io, a.Animal, ValidRow(a.Animal, catalogue) ? GroundAnimalList[a.Animal].Id : -1,
            FindAnimalTypeById, catalogue, "animal catalogue");
    io.U8(a.Visible);
    io.U8(a.Enabled);
    io.U8(a.Controlled);
    io.I32(a.CellX);
    io.I32(a.CellY);
    io.Vec(a.Pose.Position);
    io.Vec(a.Pose.Forward);
    io.Vec(a.Pose.Up);
    io.Vec(a.Home);
    io.F32(a.TurnSign);
    io.U8(a.Turning);
    io.F32(a.Speed);
    io.U8(a.Flag);
    io.F32(a.Attraction);
    io.F32(a.CalmDownTimer);
    if constexpr (IO::Reading) {
        a.Pose.Action = 0;
        a.Pose.AnimationTime = 0;
        if (mode == 0) a.Pose.Position = a.Home;
        a.Pose.PreviousPosition = a.Pose.Position;
    }
}

// Block 22. `foundById` tells whether a row carries the stored id (else row 0 stands in).
// The ids are those of `characters`: CharacterList, or a saved game's own rows with its clones.
template <typename IO>
void VisitCharacterPlacement(IO& io, CharacterInstanceType& c, uint8_t& foundById,
                             const std::vector<CharacterItemType>& characters) {
    const size_t catalogue = characters.size();
    int32_t id = ValidRow(c.Character, catalogue) ? characters[size_t(c.Character)].CharacterId : -1;
    io.I32(id);
    if constexpr (IO::Reading) {
        c.Character = FirstCharacterWithId(characters, id);
        foundById = c.Character >= 0;
        c.Character = RowOrFirst(io.r, c.Character, catalogue, "character list");
    }
    io.I32(c.CellX);
    io.I32(c.CellY);
    io.Vec(c.Pose.Position);
    io.Vec(c.Pose.Forward);
    io.Vec(c.Pose.Up);
    if constexpr (IO::Reading) {
        c.Pose.PreviousPosition = c.Pose.Position;
        c.Pose.Action = 0;
        c.Pose.AnimationTime = 0;
    }
}

template <typename IO> void VisitSky(IO& io, MapObjectItemType& sky) {  // block 23
    int32_t id = ValidRow(sky.ObjectType, GroundSkyList.size()) ? GroundSkyList[sky.ObjectType].Id : -1;
    io.I32(id);
    if constexpr (IO::Reading) {
        const int32_t row = FindSkyById(id);
        // No sky catalogue: no sky is drawn, rather than a row that does not exist.
        sky.ObjectType = row >= 0 ? row : (GroundSkyList.empty() ? -1 : 0);
        sky.DisplayType = sky.ObjectType;
    }
    io.Vec(sky.Direction);
    io.Vec(sky.Up);
    io.F32(sky.HeightOffset);
    io.F32(sky.Scale);
}

// Blocks 16 and 17: the object record, also kept by the fragment files without the drawn
// type and the import mark.
template <typename IO>
void VisitObjectRecord(IO& io, MapObjectItemType& o, bool withMeshType, bool withImported) {
    RowById(io, o.ObjectType, TypeIdOfRow(o.ObjectType), FindObjectTypeById, GroundObjectList.size(),
            "object catalogue");
    if constexpr (IO::Reading) o.DisplayType = o.ObjectType;
    if (withMeshType) {
        int32_t drawnId = TypeIdOfRow(o.DisplayType);
        io.I32(drawnId);
        if constexpr (IO::Reading) {
            const int32_t drawn = FindObjectTypeById(drawnId);
            if (drawn >= 0) o.DisplayType = drawn;
        }
    }
    io.I32(o.LineFrame);
    io.I32(o.CellX);
    io.I32(o.CellY);
    if (io.Has(5)) {
        io.U8(o.MenuObject);
        io.Vec(o.MenuOffset);
    }
    io.Vec(o.Position);
    io.Vec(o.Direction);
    io.Vec(o.Up);
    io.F32(o.HeightOffset);
    io.F32(o.Scale);
    if (io.Has(3)) {
        io.I32(o.Animation);
        io.U8(o.AnimationLoop);
        io.F32(o.AnimationSpeed);
    }
    io.F32(o.AnimationTime);
    io.F32(o.AnimationDirection);
    io.I32(o.ItemId);
    if (withImported) io.U8(o.Imported);
}

// A list of rows behind its count; reading starts each row from a new record.
template <typename IO, typename Row, typename Visit>
void VisitRows(IO& io, std::vector<Row>& rows, size_t minBytes, const char* what, Visit visit) {
    const size_t count = io.Count(rows.size(), minBytes, what);
    // Room for what the scripts add after the load: the first row added to a list read full
    // would otherwise move every row (a full-size map's objects are tens of megabytes).
    if constexpr (IO::Reading) {
        rows.clear();
        rows.reserve(count + count / 16 + 16);
        // Each new row read while it is still in the cache: a full-size map's objects filled
        // with their defaults first and read over after would pass over every row twice.
        for (size_t i = 0; i < count; ++i) visit(rows.emplace_back());
    } else {
        for (Row& row : rows) visit(row);
    }
}

// Blocks 16 to 23 (18 in a saved game only), between the stage or the world tables and
// the file.
struct ContentRows {
    std::vector<MapObjectItemType>& Objects;
    std::vector<MapItemItemType>& Items;
    std::vector<MapItemItemType>& StoredItems;
    std::vector<MapFXItemType>& Effects;
    std::vector<MapSoundSourceItemType>& Sounds;
    std::vector<MapAnimalItemType>& Animals;
    std::vector<CharacterInstanceType>& Characters;
    std::vector<uint8_t>& CharacterFoundById;
    MapObjectItemType& Sky;
    uint8_t Mode;
    const std::vector<CharacterItemType>& CharacterRows;  // whose ids block 22 stores
};

template <typename IO> void VisitContent(IO& io, ContentRows rows) {
    const bool mesh = io.Has(20), imported = io.Has(22);
    io.Section("map objects");
    const size_t objectBytes = 4 * 4 + 36 + 8 + 12 + (mesh ? 4 : 0) + (io.Has(5) ? 13 : 0) +
                               (io.Has(3) ? 9 : 0) + (imported ? 1 : 0);
    VisitRows(io, rows.Objects, objectBytes, "object", [&](MapObjectItemType& o) {
        VisitObjectRecord(io, o, mesh, imported);
        if constexpr (IO::Reading) o.Health = GroundObjectList[o.ObjectType].HealthMax;
    });
    io.Section("map items");
    VisitRows(io, rows.Items, 60, "map item", [&](MapItemItemType& i) { VisitMapItem(io, i); });
    if (rows.Mode == 1) {
        io.Section("stored items");
        VisitRows(io, rows.StoredItems, 76, "stored item",
                  [&](MapItemItemType& i) { VisitStoredItem(io, i); });
    }
    io.Section("effects");
    VisitRows(io, rows.Effects, 92 - (io.Has(27) ? 0 : 1), "effect",
              [&](MapFXItemType& e) { VisitEffect(io, e); });
    io.Section("sound sources");
    VisitRows(io, rows.Sounds, 38 + (io.Has(28) ? 1 : 0), "sound source",
              [&](MapSoundSourceItemType& s) { VisitSoundSource(io, s); });
    io.Section("animals");
    VisitRows(io, rows.Animals, 81, "animal", [&](MapAnimalItemType& a) { VisitAnimal(io, a, rows.Mode); });
    io.Section("character instances");
    VisitRows(io, rows.Characters, 48, "character placement", [](CharacterInstanceType&) {});
    rows.CharacterFoundById.assign(rows.Characters.size(), 0);
    for (size_t i = 0; i < rows.Characters.size(); ++i)
        VisitCharacterPlacement(io, rows.Characters[i], rows.CharacterFoundById[i], rows.CharacterRows);
    VisitSky(io, rows.Sky);
}

// Block 18 is stored by row, not by id: a row outside the loaded catalogue is dropped and
// logged.
void DropStoredItemsOutsideCatalogue(const std::string& file, std::vector<MapItemItemType>& items) {
    std::vector<MapItemItemType> kept;
    kept.reserve(items.size());
    for (MapItemItemType& i : items) {
        if (ValidRow(i.Item, GroundItemList.size()))
            kept.push_back(std::move(i));
        else
            WriteEngineLog(file + ": stored item of type row " + std::to_string(i.Item) + " dropped");
    }
    items = std::move(kept);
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
        // In 64 bits: a stored cell is whatever the file says, and its offset times the cell
        // size can pass the 32-bit range.
        const float cx = float((int64_t(o.CellX) - MapWidth / 2) * CellSizeX) + float(CellSizeX) / 2;
        const float cz = float((int64_t(MapHeight / 2) - o.CellY) * CellSizeZ) - float(CellSizeZ) / 2;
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
        Camera.SetCameraDirection(c.Pose.Forward, {0, 1, 0});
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
    FieldReader io{r, version};
    VisitObjectRecord(io, o, withMeshType, withImported);
    o.Health = GroundObjectList[o.ObjectType].HealthMax;
}

void WriteObjectRecord(ByteFileWriter& w, const MapObjectItemType& o, bool withMeshType, bool withImported) {
    FieldWriter io{w};
    VisitObjectRecord(io, const_cast<MapObjectItemType&>(o), withMeshType,
                      withImported);  // the writer only reads
}

void WriteContentBlocks(ByteFileWriter& w) {
    FieldWriter io{w};
    std::vector<uint8_t> foundById;
    VisitContent(io, {MapObjectList, MapItemList, StoredItemList, MapFXList, MapSoundSourceList,
                      MapAnimalList, MapCharacterList, foundById, SkyObject, /*Mode=*/1, CharacterList});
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
int32_t FindCharacterById(int32_t id) { return FirstCharacterWithId(CharacterList, id); }
int32_t FirstCharacterWithId(const std::vector<CharacterItemType>& rows, int32_t id) {
    return FirstRowWithId(rows, id, [](const CharacterItemType& t) { return t.CharacterId; });
}
int32_t FindSkyById(int32_t id) {
    return FirstRowWithId(GroundSkyList, id, [](const SkyItemType& t) { return t.Id; });
}

void ReadContentBlocks(ByteReader& r, int32_t version, WorldStage& s) {
    FieldReader io{r, version};
    // A saved game's placements name its own rows (its clones among them); a map's, the list's.
    VisitContent(io, {s.Objects, s.Items, s.State.StoredItems, s.Effects, s.Sounds, s.Animals, s.Characters,
                      s.CharacterFoundById, s.Sky, s.Mode, s.Mode == 1 ? s.State.Characters : CharacterList});
    if (s.Mode == 1) DropStoredItemsOutsideCatalogue(r.File(), s.State.StoredItems);
}

void CommitContent(WorldStage& s) {
    MapObjectList = std::move(s.Objects);
    for (MapObjectItemType& o : MapObjectList) {
        // A saved game's live state (block 28, read into the row already) follows the placed
        // record and its set-up in the file: its animation wins over the one "Work" starts.
        const int32_t live = o.Animation;
        SetUpObject(o);
        if (s.Mode == 1) o.Animation = live;
    }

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
