// The terrain blocks of a map: size and stored rectangle, cells, corner grids, region
// shades and grass density patches. Catalogue rows are stored by id, so a map keeps its
// meaning when the ground catalogues gain or lose rows.
//
// The reader takes nothing on trust: sizes lie in 1..1024, cell sizes above 0, every
// rectangle inside its grid (or empty), patch arrays of lengths 0 or more, no more patches
// than the grid has cells, and every count is held against the bytes left before anything
// is sized by it.
#include <algorithm>
#include <array>
#include <cstring>

#include "data/UnitWorldFile_local.h"
#include "render/UnitRegionCache.h"

namespace {

constexpr size_t StoredCellBytes = 6;  // ids, turns, shade and cell byte; the density follows from version 17

// Id byte -> first GroundTextureList row that carries it, -1 none.
std::array<int8_t, 256> TextureRowsById() {
    std::array<int8_t, 256> rows;
    rows.fill(-1);
    // Cells hold rows as signed bytes, so only rows 0..127 can be referred to.
    for (size_t i = GroundTextureList.size(); i-- > 0;)
        if (i <= 127) rows[GroundTextureList[i].Id] = static_cast<int8_t>(i);
    return rows;
}

// Stored byte taken as a signed id -> first GroundShadeList row with that id, -1 none.
std::array<int8_t, 256> ShadeRowsByByte() {
    std::array<int8_t, 256> rows;
    rows.fill(-1);
    for (size_t i = GroundShadeList.size(); i-- > 0;) {
        const int32_t id = GroundShadeList[i].Id;
        if (i <= 127 && id >= -128 && id <= 127)
            rows[static_cast<uint8_t>(static_cast<int8_t>(id))] = int8_t(i);
    }
    // 0xFF is -1: "no shade" unless a row really carries the id -1, as the game reads it.
    return rows;
}

int32_t FindShadeRowById(int32_t id) {
    for (size_t i = 0; i < GroundShadeList.size(); ++i)
        if (GroundShadeList[i].Id == id) return static_cast<int32_t>(i);
    return -1;
}

// A rectangle holds nothing when its first index exceeds its last; otherwise it must lie
// inside 0..limit - 1 on its axis.
void NeedBytes(ByteReader& r, size_t n, const char* what) { r.CheckCount(int64_t(n), 1, INT64_MAX, what); }

bool RectangleEmpty(int32_t first, int32_t last) { return first > last; }
void CheckSpan(ByteReader& r, int32_t first, int32_t last, int32_t limit, const char* what) {
    if (first < 0 || last >= limit) r.Fail(std::string(what) + " outside the grid");
}

// A patch's sizes are signed bytes and its arrays take the lengths they give: W + 2 and
// H + 2 edge points, their product of points, W x H interior jitters. A size of -1 or -2
// still gives lengths of 0 or more (a patch without interior points, which the ground
// builder draws as no patch); one whose lengths would be negative cannot be read.
void ReadPatch(ByteReader& r, int32_t version, MapGrounDensityItemType& p) {
    p.Columns = static_cast<int8_t>(r.U8());
    p.Rows = static_cast<int8_t>(r.U8());
    const int32_t columns = p.Columns, rows = p.Rows;
    if (columns + 2 < 0 || rows + 2 < 0 || columns * rows < 0)
        r.Fail("grass patch size gives negative lengths");
    const size_t w = size_t(columns + 2), h = size_t(rows + 2), inner = size_t(columns * rows);
    const size_t bytes = (2 * w + 2 * h) * 4 + w * h * (4 + 1 + 4) + (version >= 18 ? inner * 8 : 0);
    NeedBytes(r, bytes, "grass patch");
    auto floats = [&](std::vector<float>& v, size_t n) {
        v.resize(n);
        r.RawTo(v.data(), n * 4);
    };
    floats(p.TopX, w);
    floats(p.BottomX, w);
    floats(p.LeftZ, h);
    floats(p.RightZ, h);
    floats(p.Heights, w * h);
    p.Alphas.resize(w * h);
    r.RawTo(p.Alphas.data(), w * h);
    p.Colors.resize(w * h);
    r.RawTo(p.Colors.data(), w * h * 4);
    p.OffsetX.assign(inner, 0.0f);
    p.OffsetZ.assign(inner, 0.0f);
    if (version >= 18) {
        r.RawTo(p.OffsetX.data(), inner * 4);
        r.RawTo(p.OffsetZ.data(), inner * 4);
    }
}

}  // namespace

void ReadTerrainBlocks(ByteReader& r, int32_t version, TerrainStage& t) {
    ReadStoredCells(r, version, t);
    ReadCornerGrids(r, t);
    ReadRegionsAndPatches(r, version, t);
}

void ReadStoredCells(ByteReader& r, int32_t version, TerrainStage& t) {
    // Block 6.
    t.CellSizeX = r.I32();
    t.CellSizeZ = r.I32();
    if (t.CellSizeX <= 0 || t.CellSizeZ <= 0) r.Fail("cell size of 0 or less");
    t.Width = r.I32();
    t.Height = r.I32();
    if (t.Width < 1 || t.Width > MaxMapSize || t.Height < 1 || t.Height > MaxMapSize)
        r.Fail("map size outside 1..1024");
    t.FirstColumn = r.I32();
    t.FirstRow = r.I32();
    t.LastColumn = r.I32();
    t.LastRow = r.I32();

    // Block 7, column by column.
    t.Cells.clear();
    if (!RectangleEmpty(t.FirstColumn, t.LastColumn) && !RectangleEmpty(t.FirstRow, t.LastRow)) {
        CheckSpan(r, t.FirstColumn, t.LastColumn, t.Width, "cell rectangle");
        CheckSpan(r, t.FirstRow, t.LastRow, t.Height, "cell rectangle");
        const size_t count = size_t(t.LastColumn - t.FirstColumn + 1) * size_t(t.LastRow - t.FirstRow + 1);
        const size_t recordBytes = StoredCellBytes + (version >= 17 ? 4 : 0);
        NeedBytes(r, count * recordBytes, "cell records");
        const std::array<int8_t, 256> textures = TextureRowsById();
        const std::array<int8_t, 256> shades = ShadeRowsByByte();
        t.Cells.resize(count);
        for (GroundCellType& cell : t.Cells) {
            uint8_t b[StoredCellBytes];
            r.RawTo(b, StoredCellBytes);
            cell.Layer1 = cell.Layer1Saved = textures[b[0]];
            cell.Layer1Rotation = b[1];
            cell.Layer2 = cell.Layer2Saved = textures[b[2]];
            cell.Layer2Rotation = b[3];
            cell.ShadeLayer = shades[b[4]];
            cell.ShadeLayerSaved = -1;  // not stored; the commit keeps the grid's own
            cell.CellFlags = b[5];
            cell.DensityPatch = version >= 17 ? r.I32() : -1;
        }
    }
}

void ReadCornerGrids(ByteReader& r, TerrainStage& t) {
    // Block 8: three whole grids, then every colour made opaque.
    NeedBytes(r, size_t(CornerGridSize) * 9, "corner grids");
    t.Heights.resize(CornerGridSize);
    r.RawTo(t.Heights.data(), t.Heights.size() * 4);
    t.Alphas.resize(CornerGridSize);
    r.RawTo(t.Alphas.data(), t.Alphas.size());
    t.Colors.resize(CornerGridSize);
    r.RawTo(t.Colors.data(), t.Colors.size() * 4);
    for (uint32_t& c : t.Colors) c |= 0xFF000000u;
}

void ReadRegionsAndPatches(ByteReader& r, int32_t version, TerrainStage& t) {
    // Block 9.
    t.HasRegionShades = version >= 15;
    t.RegionShades.clear();
    if (t.HasRegionShades) {
        t.FirstRegionColumn = r.I32();
        t.FirstRegionRow = r.I32();
        t.LastRegionColumn = r.I32();
        t.LastRegionRow = r.I32();
        if (!RectangleEmpty(t.FirstRegionColumn, t.LastRegionColumn) &&
            !RectangleEmpty(t.FirstRegionRow, t.LastRegionRow)) {
            CheckSpan(r, t.FirstRegionColumn, t.LastRegionColumn, RegionCountX, "region rectangle");
            CheckSpan(r, t.FirstRegionRow, t.LastRegionRow, RegionCountY, "region rectangle");
            const size_t count = size_t(t.LastRegionColumn - t.FirstRegionColumn + 1) *
                                 size_t(t.LastRegionRow - t.FirstRegionRow + 1);
            NeedBytes(r, count * 4, "region shades");
            t.RegionShades.resize(count);
            for (int32_t& shade : t.RegionShades) shade = FindShadeRowById(r.I32());
        }
    }

    // Block 10.
    t.HasPatches = version >= 17;
    t.Patches.clear();
    if (t.HasPatches) {
        // A cell names one patch at most (its density row), so a list longer than the grid
        // has cells holds patches no cell can name: a runaway count. Held to the cells, the
        // rows' records take at most about 235 MB; bounded by the file's bytes alone, a map
        // of two-byte patches (-2 x -2 points: their sizes alone) took a hundred times its
        // size, gigabytes for a file within the limit.
        constexpr size_t SmallestPatch = 2;
        const size_t count = r.CountI32(SmallestPatch, CellGridSize, "grass patch");
        // Room for patches of 0 x 0 interior points at most: a row takes memory as it is read.
        constexpr size_t OrdinaryPatch = 2 + 4 * 2 * 4 + 4 * 9;
        t.Patches.reserve(std::min(count, r.Remaining() / OrdinaryPatch));
        for (size_t k = 0; k < count; ++k) ReadPatch(r, version, t.Patches.emplace_back());
    }
}

void CommitTerrain(TerrainStage& t) {
    CellSizeX = t.CellSizeX;
    CellSizeZ = t.CellSizeZ;
    MapWidth = t.Width;
    MapHeight = t.Height;
    size_t next = 0;
    if (!t.Cells.empty())
        for (int32_t c = t.FirstColumn; c <= t.LastColumn; ++c)
            for (int32_t r = t.FirstRow; r <= t.LastRow; ++r) {
                GroundCellType& cell = GroundCellGrid[r * MapWidth + c];
                const int8_t kept = cell.ShadeLayerSaved;  // the byte files do not store
                cell = t.Cells[next++];
                cell.ShadeLayerSaved = kept;
            }
    std::memcpy(GroundHeightGrid, t.Heights.data(), sizeof GroundHeightGrid);
    std::memcpy(GroundAlphaGrid, t.Alphas.data(), sizeof GroundAlphaGrid);
    std::memcpy(GroundColorGrid, t.Colors.data(), sizeof GroundColorGrid);
    next = 0;
    if (!t.RegionShades.empty())
        for (int32_t c = t.FirstRegionColumn; c <= t.LastRegionColumn; ++c)
            for (int32_t r = t.FirstRegionRow; r <= t.LastRegionRow; ++r)
                MapRegionCache[r * RegionCountX + c].Shade = t.RegionShades[next++];
    if (t.HasPatches) MapGroundDensityList = std::move(t.Patches);
}
