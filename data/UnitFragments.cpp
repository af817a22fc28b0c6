// Ground and object fragment files (script commands SAVE_GROUND, LOAD_GROUND,
// SAVE_OBJECTS, LOAD_OBJECTS).
#include "data/UnitFragments.h"

#include <algorithm>
#include <stdexcept>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitLoadError.h"
#include "base/UnitUtils.h"
#include "data/UnitBinaryFile.h"
#include "data/UnitWorldFile.h"
#include "data/UnitWorldFile_local.h"
#include "world/UnitGrid.h"

namespace {

constexpr int64_t MaxFragmentBytes = int64_t(1) << 28;  // far above a whole map's cells
constexpr size_t GroundCellBytes = 15;

void WriteOrThrow(const std::string& fileName, const ByteFileWriter& w) {
    std::string reason;
    if (!WriteFileAtomically(fileName, w.Bytes(), &reason))
        throw std::runtime_error("cannot write " + fileName + ": " + reason);
}

void WriteHeader(ByteFileWriter& w) {
    w.Raw(WorldFileMagic, sizeof WorldFileMagic);
    w.I32(WorldFileVersion);
}

uint8_t TextureIdByte(int8_t row) {
    return row >= 0 && size_t(row) < GroundTextureList.size() ? GroundTextureList[size_t(row)].Id : 0xFF;
}
uint8_t ShadeIdByte(int8_t row) {
    return row >= 0 && size_t(row) < GroundShadeList.size()
               ? static_cast<uint8_t>(GroundShadeList[size_t(row)].Id)
               : 0xFF;
}
// The first texture row carrying the id byte; none (-1) when no row does or the row does
// not fit the cell's byte.
int8_t TextureRowOf(uint8_t id) {
    for (size_t i = 0; i < GroundTextureList.size() && i < 128; ++i)
        if (GroundTextureList[i].Id == id) return static_cast<int8_t>(i);
    return -1;
}
// The shade byte read as a signed number (0xFF is -1); ids above 127 never match.
int8_t ShadeRowOf(uint8_t id) {
    const int32_t wanted = static_cast<int8_t>(id);
    for (size_t i = 0; i < GroundShadeList.size() && i < 128; ++i)
        if (GroundShadeList[i].Id == wanted) return static_cast<int8_t>(i);
    return -1;
}

bool InBox(const MapObjectItemType& o, float minX, float minY, float minZ, float maxX, float maxY,
           float maxZ) {
    const float y = o.Position.y + o.HeightOffset;
    return minX <= o.Position.x && o.Position.x <= maxX && minZ <= o.Position.z && o.Position.z <= maxZ &&
           minY <= y && y <= maxY;
}

}  // namespace

void SaveGroundFile(const std::string& fileName, float X1, float Z1, float X2, float Z2) {
    int32_t firstColumn = GetCellX(X1, Z1), lastRow = GetCellY(X1, Z1);
    int32_t lastColumn = GetCellX(X2, Z2), firstRow = GetCellY(X2, Z2);
    lastColumn = std::min(lastColumn, MapWidth - 1);
    lastRow = std::min(lastRow, MapHeight - 1);
    firstColumn = std::max(firstColumn, 0);
    firstRow = std::max(firstRow, 0);
    ByteFileWriter w;
    WriteHeader(w);
    w.I32(firstColumn);
    w.I32(firstRow);
    w.I32(lastColumn);
    w.I32(lastRow);
    for (int32_t c = firstColumn; c <= lastColumn; ++c)
        for (int32_t r = firstRow; r <= lastRow; ++r) {
            const GroundCellType& cell = GroundCellGrid[CellIndex(c, r)];
            const int32_t corner = CornerIndex(c, r);
            w.U8(TextureIdByte(cell.Layer1));
            w.U8(cell.Layer1Rotation);
            w.U8(TextureIdByte(cell.Layer2));
            w.U8(cell.Layer2Rotation);
            w.U8(ShadeIdByte(cell.ShadeLayer));
            w.U8(cell.CellFlags);
            w.F32(GroundHeightGrid[corner]);
            w.U8(GroundAlphaGrid[corner]);
            w.U32(GroundColorGrid[corner]);
        }
    WriteOrThrow(fileName, w);
}

std::vector<GroundFragmentCell> ParseGroundFragment(const uint8_t* data, size_t size,
                                                    const std::string& fileName) {
    ByteReader r(data, size, fileName);
    ReadWorldHeader(r);
    const int32_t firstColumn = r.I32(), firstRow = r.I32(), lastColumn = r.I32(), lastRow = r.I32();
    const int64_t columns = firstColumn <= lastColumn ? int64_t(lastColumn) - firstColumn + 1 : 0;
    const int64_t rows = firstRow <= lastRow ? int64_t(lastRow) - firstRow + 1 : 0;
    // Bounds that promise more cells than the file holds are refused before anything is sized.
    if (columns > 0 && rows > int64_t(r.Remaining() / GroundCellBytes) / columns)
        r.Fail("ground fragment bounds promise more cells than the file holds");
    std::vector<GroundFragmentCell> cells;
    if (columns == 0 || rows == 0) return cells;  // an empty rectangle, however wide
    cells.reserve(size_t(columns * rows));
    for (int64_t c = 0; c < columns; ++c)
        for (int64_t w = 0; w < rows; ++w) {
            GroundFragmentCell g;
            g.Layer1 = r.U8();
            g.Layer1Byte = r.U8();
            g.Layer2 = r.U8();
            g.Layer2Byte = r.U8();
            g.Shade = r.U8();
            g.CellByte = r.U8();
            g.Height = r.F32();
            g.Alpha = r.U8();
            g.Color = r.U32();
            const int64_t column = firstColumn + c, row = firstRow + w;
            if (column < 0 || column >= MapWidth || row < 0 || row >= MapHeight) continue;  // off the map
            g.Cell = CellIndex(int32_t(column), int32_t(row));
            g.Corner = CornerIndex(int32_t(column), int32_t(row));
            cells.push_back(g);
        }
    return cells;
}

// MapGeneration when a fragment's load last made the whole colour grid opaque. Only a map's
// load or a reset writes colours that may lack alpha, and both raise MapGeneration; until one
// does, the grid outside a fragment is still opaque, and a load need only make opaque the
// corners it writes (the whole grid is four megabytes).
static uint32_t OpaqueColorsGeneration = ~0u;

void LoadGroundFile(const std::string& fileName) {
    const std::vector<uint8_t> bytes = LoadWholeFile(fileName, MaxFragmentBytes);
    const std::vector<GroundFragmentCell> cells = ParseGroundFragment(bytes.data(), bytes.size(), fileName);
    const bool wholeGridOpaque = OpaqueColorsGeneration == MapGeneration;
    for (const GroundFragmentCell& g : cells) {
        GroundCellType& cell = GroundCellGrid[g.Cell];
        cell.Layer1 = cell.Layer1Saved = TextureRowOf(g.Layer1);
        cell.Layer1Rotation = g.Layer1Byte;
        cell.Layer2 = cell.Layer2Saved = TextureRowOf(g.Layer2);
        cell.Layer2Rotation = g.Layer2Byte;
        cell.ShadeLayer = ShadeRowOf(g.Shade);
        cell.CellFlags = g.CellByte;
        cell.DensityPatch = -1;
        GroundHeightGrid[g.Corner] = g.Height;
        GroundAlphaGrid[g.Corner] = g.Alpha;
        GroundColorGrid[g.Corner] = wholeGridOpaque ? g.Color | 0xFF000000u : g.Color;
    }
    // Every colour of the grid has alpha 0xFF afterwards, also outside the rectangle.
    if (!wholeGridOpaque) {
        for (uint32_t& colour : GroundColorGrid) colour |= 0xFF000000u;
        OpaqueColorsGeneration = MapGeneration;
    }
}

void SaveObjectsFile(const std::string& fileName, float MinX, float MinY, float MinZ, float MaxX, float MaxY,
                     float MaxZ) {
    int32_t count = 0;
    for (const MapObjectItemType& o : MapObjectList) count += InBox(o, MinX, MinY, MinZ, MaxX, MaxY, MaxZ);
    ByteFileWriter w;
    WriteHeader(w);
    w.I32(count);
    for (const MapObjectItemType& o : MapObjectList)
        if (InBox(o, MinX, MinY, MinZ, MaxX, MaxY, MaxZ))
            WriteObjectRecord(w, o, /*withMeshType=*/false, /*withImported=*/false);
    WriteOrThrow(fileName, w);
}

std::vector<MapObjectItemType> ParseObjectsFragment(const uint8_t* data, size_t size,
                                                    const std::string& fileName) {
    ByteReader r(data, size, fileName);
    const int32_t version = ReadWorldHeader(r);
    const int32_t count = r.I32();
    std::vector<MapObjectItemType> objects;
    if (count <= 0) return objects;
    // A count above the records the file holds ends the file early: refused before anything
    // is sized by it.
    const size_t recordBytes = 4 * 4 + 36 + 8 + 12 + (version >= 5 ? 13 : 0) + (version >= 3 ? 9 : 0);
    objects.resize(r.CheckCount(count, recordBytes, INT32_MAX, "object"));
    for (MapObjectItemType& o : objects) ReadObjectRecord(r, version, o, /*withMeshType=*/false, /*withImported=*/false);
    return objects;
}

void LoadObjectsFile(const std::string& fileName) {
    const std::vector<uint8_t> bytes = LoadWholeFile(fileName, MaxFragmentBytes);
    std::vector<MapObjectItemType> objects = ParseObjectsFragment(bytes.data(), bytes.size(), fileName);
    const size_t room = MapObjectList.size() < MapObjectLimit ? MapObjectLimit - MapObjectList.size() : 0;
    if (objects.size() > room) {
        WriteEngineLog(fileName + ": the map is full; " + std::to_string(objects.size() - room) + " of its " +
                       std::to_string(objects.size()) + " objects are not added");
        objects.resize(room);
    }
    for (MapObjectItemType& o : objects) {
        SetUpPlacedObject(o);
        MapObjectList.push_back(std::move(o));
    }
    ResetObjectTypeSwitches();
    RebuildObjectGrid();
    for (MapObjectItemType& o : MapObjectList) {
        const int32_t item = FindItemTypeById(o.ItemId);
        if (item >= 0) o.Item = item;
    }
}
