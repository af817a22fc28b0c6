// The scene import. The file is parsed whole first (a missing or damaged file changes
// nothing), then the previous import is removed in one pass over each table with an
// old-to-new row table for every link, then the lines are placed and the grids, residency
// and shadows rebuilt once.
#include "data/UnitSceneImport.h"

#include <cmath>
#include <numbers>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitLoadError.h"
#include "base/UnitObjectKinds.h"
#include "base/UnitRecords.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "data/UnitWorldFile_local.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "render/UnitRegionCache.h"
#include "render/UnitShadowPass.h"
#include "world/UnitCameraControl.h"
#include "world/UnitEffects.h"
#include "world/UnitGrid.h"
#include "world/UnitTerrain.h"

namespace {

// 268,435,456 bytes, the size limit handed to LoadWholeFile.
constexpr int64_t MaxSceneFileBytes = int64_t(1) << 28;
constexpr int SceneChannel = 1;
constexpr int SceneTokenCount = 32;

// An index into a table after rows were removed: negative stays, a removed row is -1
// (the link goes), a row past the table's end moves down by every removed row.
struct RowMap {
    std::vector<int32_t> NewRow;
    int32_t Removed = 0;
    int32_t operator()(int32_t old) const {
        if (old < 0) return old;
        if (size_t(old) < NewRow.size()) return NewRow[size_t(old)];
        // With 10 rows of which 3 were removed, a link to row 12 becomes 9.
        return old - Removed;
    }
};

// Packs the kept rows to the front in their old order and tells where each one went. Rows A, B, C
// with B removed give NewRow {0, -1, 1} and Removed 1.
template <typename Row, typename Pred> RowMap RemoveRows(std::vector<Row>& rows, Pred removed) {
    RowMap map;
    map.NewRow.resize(rows.size());
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (removed(rows[i])) {
            map.NewRow[i] = -1;
            ++map.Removed;
            continue;
        }
        map.NewRow[i] = static_cast<int32_t>(kept);
        // A row already in its place is skipped, because moving a row onto itself could empty its
        // strings and vectors.
        if (kept != i) rows[kept] = std::move(rows[i]);
        ++kept;
    }
    rows.resize(kept);
    return map;
}

// A link of kind 3 to an object row: cleared when the row went, renumbered otherwise.
// Returns false when the link was cleared.
bool Relink(uint8_t& kind, int32_t& target, const RowMap& map) {
    if (kind != 3) return true;
    const int32_t moved = map(target);
    // The test of target tells a link that lost its row from one that was already negative; the
    // latter keeps its kind and counts as intact.
    if (moved == -1 && target >= 0) {
        kind = 0;
        target = -1;
        return false;
    }
    target = moved;
    return true;
}

float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// Makes the object in this row the terrain: its surface is sampled into GroundHeightGrid, and its
// extent, drawn in by the border setting, limits the strategy camera. The object must already be
// in MapObjectList.
void ImportGround(int32_t row) {
    MapObjectItemType& o = MapObjectList[size_t(row)];
    const int32_t type = o.DisplayType;
    // Comes before the bounds and height queries, which work on the model as placed. When placing
    // fails, heights and bounds stay as they were.
    if (!PlaceObjectForTest(row, type)) return;
    const int32_t model = GroundObjectList[size_t(type)].Models[0];
    float b[6];
    Mesh.GetMeshBounds(model, /*transformed=*/true, b);
    // The bounds hold x in entries 0 and 1 and z in 4 and 5; the extent is stored as low x, low z,
    // high x, high z.
    StrategyExtent[0] = b[0];
    StrategyExtent[1] = b[4];
    StrategyExtent[2] = b[1];
    StrategyExtent[3] = b[5];
    for (int32_t w = 0; w < MapHeight; ++w)
        for (int32_t c = 0; c < MapWidth; ++c) {
            // Column MapWidth / 2 lies at x = 0, and x grows with the column, while z falls as the
            // row number grows.
            const float x = float(-(MapWidth / 2) * CellSizeX + c * CellSizeX);
            const float z = float((MapHeight / 2) * CellSizeZ - w * CellSizeZ);
            // Points outside the model's rectangle, or exactly on its edge, are passed over, which
            // saves a surface query for each.
            if (!(b[0] < x && x < b[1] && b[4] < z && z < b[5])) continue;
            const float h = GetMapObjectSurfaceHeight(row, {.X = x, .Z = z, .Y = 1000.0f});
            // Where the model has no surface the old height stays. A grid row is MapWidth + 1
            // entries long, one more than the cells across.
            if (h > NoGroundHeight) GroundHeightGrid[w * (MapWidth + 1) + c] = h;
        }
    const float* border = SystemSettings.STRATEGYBORDER;
    StrategyBoundsSet = true;
    // The border is added to the low sides and taken from the high ones, so a positive border
    // makes the camera's area smaller than the model.
    StrategyBounds[0] = StrategyExtent[0] + border[0];
    StrategyBounds[1] = StrategyExtent[1] + border[1];
    StrategyBounds[2] = StrategyExtent[2] - border[2];
    StrategyBounds[3] = StrategyExtent[3] - border[3];
}

// Appends one object row and nothing else: grids, model residency and shadows are left to the end
// of ImportMapFile. The type must be a valid row of GroundObjectList, as it is when it comes from
// FindObjectTypeByName.
void PlaceObject(int32_t type, const Vector3Type& p, const Vector3Type& direction, const Vector3Type& up,
                 float ground) {
    const ObjectItemType& t = GroundObjectList[size_t(type)];
    MapObjectItemType o;  // the runtime values of a new object: visible, no way, no link
    o.ObjectType = o.DisplayType = type;
    o.LineFrame = t.NewPart;
    o.Scale = t.NewScale;
    o.CellX = GetCellX(p.x, p.z);
    o.CellY = GetCellY(p.x, p.z);
    o.RegionX = GetRegionX(p.x, p.z);
    o.RegionY = GetRegionY(p.x, p.z);
    o.Direction = direction;
    o.Up = up;
    // Height is kept as ground plus offset: for p.y 12 over ground 10, Position gets 10 and the
    // offset is 2.
    o.HeightOffset = p.y - ground;
    o.Health = t.HealthMax;
    o.FadeAlpha = 255;  // whole, in its own colours; no fade mark until the camera sets one
    o.FadeColor = 0xFFFFFFFFu;
    // The mark by which RemoveImportedRows finds this row again at the next import.
    o.Imported = 1;
    if (t.Kind == ObjectKindVehicle) {
        for (int32_t model : t.Models) Mesh.SetAnimation(model, t.DriveAnimations[0], /*restart=*/false);
    } else {
        if (t.UseAnimation >= 0)
            for (int32_t model : t.Models) Mesh.SetAnimation(model, t.UseAnimation, /*restart=*/false);
        // Set after the use animation, so it is the last one set on the models when a type has
        // both.
        if (t.WorkAnimation >= 0)
            for (int32_t model : t.Models) Mesh.SetAnimation(model, t.WorkAnimation, /*restart=*/false);
    }
    // A line object carries its own points, copied from the vertices of its part, and sits at the
    // middle of its cell at height 0 instead of at the scene position.
    if (t.Kind == ObjectKindLine) {
        const int32_t model = t.Models.empty() ? -1 : t.Models[0];
        const int32_t count = Mesh.GetPartVertexCount(model, o.LineFrame);
        for (int32_t v = 0; v < count; ++v)
            o.LinePoints.push_back(Mesh.GetVertexPosition(model, o.LineFrame, v));
        // Half a cell is added in x and taken off in z, because z falls with the row: CellX of
        // MapWidth / 2 gives x = CellSizeX / 2.
        o.Position =
            Vector3(float(o.CellX * CellSizeX - (MapWidth / 2) * CellSizeX) + float(CellSizeX) / 2, 0,
                    float((MapHeight / 2) * CellSizeZ - o.CellY * CellSizeZ) - float(CellSizeZ) / 2);
    } else {
        o.Position = Vector3(p.x, ground, p.z);
    }
    MapObjectList.push_back(std::move(o));
}

// The caller passes the name already upper-cased; only the catalogue's side is folded here. Of
// several types with one name the first is taken.
int32_t FindObjectTypeByName(const std::string& upperName) {
    for (size_t i = 0; i < GroundObjectList.size(); ++i)
        if (UpperCase(GroundObjectList[i].Name) == upperName) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

std::vector<SceneLineType> ParseSceneFile(const uint8_t* data, size_t size, const std::string& fileName) {
    std::vector<SceneLineType> lines;
    // Set anew for each parse, before anything is read from the channel, so that the result does
    // not depend on an earlier use of it.
    SetChannelSeed(TextFileSeed, SceneChannel);
    MemFileLoadBytes(data, size, SceneChannel, fileName);
    try {
        while (!MemFileEof(SceneChannel)) {
            // Taken before the read, so an error names the start of the line and not its end.
            const int64_t at = MemChannels[SceneChannel].Position;
            const std::string record = Trim(ReadScrambledString(SceneChannel));
            // Blank lines do not count towards the limit below.
            if (record.empty()) continue;
            // A line places one object at most, and the map holds no more than MapObjectLimit:
            // a scene of more lines is a runaway count. Bounded by the file's size alone, lines
            // of a few bytes each placed rows of hundreds (an object, or a blast of particles).
            if (lines.size() >= MapObjectLimit)
                throw LoadError(fileName, at, "scene lines past " + std::to_string(MapObjectLimit));
            SetTokenLine(record);
            std::string tokens[8];
            // Tokens past the eighth are read and dropped, so extra columns in a line do no harm.
            for (int k = 0; k < SceneTokenCount; ++k) {
                std::string token = NextToken(/*upperCase=*/true, /*pipe=*/true);
                if (k < 8) tokens[k] = std::move(token);
            }
            SceneLineType line;
            line.Name = tokens[0];
            // Token 0 is the name, 1 to 3 the position, 4 to 6 the rotation and 7 the size. TREE,
            // 10, 0, 5, 0, 90, 0 gives position 10, 0, 5, rotation 0, 90, 0 and, with no eighth
            // token, size 1.
            for (int k = 0; k < 3; ++k) {
                line.Position[k] = TextToFloat(tokens[1 + k]);
                line.Rotation[k] = TextToFloat(tokens[4 + k]);
            }
            line.HasSize = !tokens[7].empty();
            line.Size = line.HasSize ? TextToFloat(tokens[7]) : 1.0f;
            lines.push_back(std::move(line));
        }
    } catch (...) {
        // The channel is shared, so it is emptied on the failing path as well before the error
        // goes on to the caller.
        MemFileClear(SceneChannel);
        throw;
    }
    MemFileClear(SceneChannel);
    return lines;
}

void RemoveImportedRows() {
    // Objects go first because effects, sounds, characters and other objects link to them by row
    // number; the map returned here repairs those links.
    const RowMap objects =
        RemoveRows(MapObjectList, [](const MapObjectItemType& o) { return o.Imported != 0; });
    if (objects.Removed > 0) {
        for (MapFXItemType& e : MapFXList) Relink(e.AttachKind, e.AttachIndex, objects);
        for (MapSoundSourceItemType& s : MapSoundSourceList) Relink(s.AttachKind, s.AttachIndex, objects);
        // A character whose parent went also gets a neutral offset and axes, so nothing of the old
        // link is left for a later one.
        for (CharacterItemType& c : CharacterList)
            if (!Relink(c.Attached, c.LinkParent, objects)) {
                c.LinkOffset = Vector3(0, 0, 0);
                c.LinkDirection = Vector3(0, 0, 1);
                c.LinkUp = Vector3(0, 1, 0);
            }
        // Runs over the packed table, so only links held by surviving objects are renumbered.
        for (MapObjectItemType& o : MapObjectList)
            if (!Relink(o.LinkKind, o.LinkIndex, objects)) {
                o.LinkOffset = Vector3(0, 0, 0);
                o.LinkDirection = Vector3(0, 0, 1);
                o.LinkUp = Vector3(0, 1, 0);
                o.LinkDistance = 0;
            }
        RebuildObjectGrid();
    }
    // Depends on the setting alone, not on whether a ground object was found, and covers the extra
    // last row and column too.
    if (SystemSettings.IMPORTGROUNDINDEX >= 0)
        for (int32_t w = 0; w <= MapHeight; ++w)
            for (int32_t c = 0; c <= MapWidth; ++c) GroundHeightGrid[w * (MapWidth + 1) + c] = 0.0f;
    // The cell lists hold row numbers, so they are filled again only when rows have moved.
    if (RemoveRows(MapFXList, [](const MapFXItemType& e) { return e.Imported != 0; }).Removed > 0)
        FileRowsIntoCells(MapFXCells, MapFXList);
    if (RemoveRows(MapSoundSourceList, [](const MapSoundSourceItemType& s) {
            return s.Imported != 0;
        }).Removed > 0)
        FileRowsIntoCells(MapSoundSourceCells, MapSoundSourceList);
}

void ImportMapFile(const std::string& FileName, float Scale) {
    // Reading and parsing may both throw, so they come before the first change to the map.
    const std::vector<uint8_t> bytes = LoadWholeFile(FileName, MaxSceneFileBytes);
    const std::vector<SceneLineType> lines = ParseSceneFile(bytes.data(), bytes.size(), FileName);

    RemoveImportedRows();

    // Counts only lines that place an object, from 0: setting 0 makes the first such object the
    // ground, and a negative setting never matches.
    int32_t objectCounter = -1;
    for (const SceneLineType& line : lines) {
        // The x axis of scene files points the other way.
        const Vector3Type p =
            VectorScale(Vector3(-line.Position[0], line.Position[1], line.Position[2]), Scale);
        const float ax = -Radians(line.Rotation[0]);
        // With all rotations 0 the object is turned by half a circle about y, so its direction 0,
        // 0, 1 becomes 0, 0, -1.
        const float ay = std::numbers::pi_v<float> - Radians(line.Rotation[1]);
        const float az = -Radians(line.Rotation[2]);
        Vector3Type direction = Vector3(0, 0, 1), up = Vector3(0, 1, 0);
        // Turns about the fixed x, y and z axes in that order; another order gives a different
        // direction as soon as two angles are not zero.
        for (const auto& [axis, angle] : {std::pair{Vector3(1, 0, 0), ax}, std::pair{Vector3(0, 1, 0), ay},
                                          std::pair{Vector3(0, 0, 1), az}}) {
            direction = VectorRotateAxis(direction, axis, angle);
            up = VectorRotateAxis(up, axis, angle);
        }
        // Asked anew for each line, since ImportGround may have changed GroundHeightGrid in
        // between.
        const float ground = GetGroundHeight(p.x, p.z);
        const float overGround = p.y - ground;

        // Object types are searched first, then effects, then sounds; a name found in one table is
        // not looked up in the next, and a name in none of them is skipped without a message.
        if (const int32_t type = FindObjectTypeByName(line.Name); type >= 0) {
            ++objectCounter;
            PlaceObject(type, p, direction, up, ground);
            if (objectCounter == SystemSettings.IMPORTGROUNDINDEX)
                ImportGround(static_cast<int32_t>(MapObjectList.size()) - 1);
            continue;
        }
        bool matched = false;
        // There is no early exit: every effect kind of this name is spawned, whereas an object
        // line takes only the first matching type.
        for (int32_t k = 0; k < FXKindCount; ++k) {
            if (UpperCase(FXKindList[k].Name) != line.Name) continue;
            matched = true;
            const int32_t row =
                SpawnFX(k, Vector3(p.x, ground, p.z), direction, up, {.Lift = overGround, .Size = line.Size});
            // The row is checked first, as a spawn may give no valid row; an unmarked effect would
            // outlive the next import.
            if (row >= 0 && size_t(row) < MapFXList.size()) MapFXList[size_t(row)].Imported = 1;
        }
        if (matched) continue;
        for (size_t k = 0; k < GroundSoundList.size(); ++k) {
            if (UpperCase(GroundSoundList[k].Name) != line.Name) continue;
            MapSoundSourceItemType s;
            s.InUse = 1;
            s.Imported = 1;
            s.Sound = static_cast<int32_t>(k);
            s.SoundValue = static_cast<uint32_t>(GroundSoundList[k].SourceValue);
            s.Position = Vector3(p.x, ground, p.z);
            s.CellX = GetCellX(p.x, p.z);
            s.CellY = GetCellY(p.x, p.z);
            s.HeightOffset = overGround;
            MapSoundSourceList.push_back(s);
        }
    }

    // From here on the work is done once for the whole scene: rows were appended without being
    // filed in every grid.
    ResetRegionCache();
    for (MapFXItemType& e : MapFXList) e.Mode = 0;
    ResetObjectTypeSwitches();
    RebuildObjectGrid();
    RebuildFXGrid();
    RebuildSoundSourceGrid();
    FitObjectsToGround();
    KeepMapModelsResident();
    // Shadows follow FitObjectsToGround, so they are made from the objects' final heights, for all
    // objects and not just the imported ones.
    for (int32_t i = 0; i < static_cast<int32_t>(MapObjectList.size()); ++i) UpdateObjectShadow(i);
    // Drops button and click state left from before the import, so it is not acted on afterwards.
    MouseButton = 0;
    MouseClickCount = 0;
}
