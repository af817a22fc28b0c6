// BuildRegionGround and the terrain sampling routines. A region's cells are read once into
// a small table (effective textures, patch, fan or plain) with the normals and colours of
// its corner grid; then each layer walks the table and appends the triangles of the cells
// that carry its texture. A layer takes its first batch slot at its first triangle and a
// further one whenever a batch is full, so no triangle is lost and a layer without
// triangles costs no slot.
#include "render/UnitGroundBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "graphics/UnitMesh.h"
#include "render/UnitInterface.h"
#include "render/UnitMeshSlots.h"
#include "render/UnitRegionCache.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"
#include "world/UnitTerrain.h"

namespace {

Vector3Type ShadeNormalFromHeights(float h0, float left, float right, float north, float south);

constexpr int32_t FullWeight = 4 * 255;  // four corners at 255: the second layer replaces the first
constexpr float MinForwardLength = 0.1f;

float CellW() { return float(std::max(CellSizeX, 1)); }
float CellD() { return float(std::max(CellSizeZ, 1)); }
float CellLeftX(int32_t column) { return -float(MapWidth / 2) * CellW() + float(column) * CellW(); }
float CellTopZ(int32_t row) { return float(MapHeight / 2) * CellD() - float(row) * CellD(); }

float CornerHeight(int32_t column, int32_t row) {
    const int32_t i = CornerIndex(column, row);
    return i >= 0 ? GroundHeightGrid[i] : 0.0f;
}
uint8_t CornerWeight(int32_t column, int32_t row) {
    const int32_t i = CornerIndex(column, row);
    return i >= 0 ? GroundAlphaGrid[i] : 0;
}
uint32_t CornerColour(int32_t column, int32_t row) {
    const int32_t i = CornerIndex(column, row);
    return i >= 0 ? GroundColorGrid[i] : 0xFFFFFFFFu;
}

uint32_t ColourWithAlpha(uint32_t colour, uint8_t alpha) {
    return (colour & 0x00FFFFFFu) | (uint32_t(alpha) << 24);
}

// The effective textures of a cell or patch sub-quad from its layers and weight sum.
struct LayersType {
    int32_t First = -1, Second = -1;
    uint8_t FirstRotation = 0, SecondRotation = 0;
    int32_t WeightSum = 0;
    bool Blended() const { return Second >= 0 && WeightSum > 0 && WeightSum < FullWeight; }
};

LayersType EffectiveLayers(const GroundCellType& cell, int32_t weightSum) {
    LayersType l;
    l.First = cell.Layer1;
    l.FirstRotation = cell.Layer1Rotation;
    l.Second = cell.Layer2 < 0 || weightSum == 0 ? -1 : cell.Layer2;
    l.SecondRotation = cell.Layer2Rotation;
    l.WeightSum = weightSum;
    if (weightSum == FullWeight && l.Second >= 0) {
        l.First = l.Second;
        l.FirstRotation = l.SecondRotation;
        l.Second = -1;
    }
    return l;
}

// Texture coordinates of top-right, top-left, bottom-left, bottom-right by rotation.
constexpr float RotationCoords[4][4][2] = {{{1, 0}, {0, 0}, {0, 1}, {1, 1}},
                                           {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
                                           {{0, 1}, {1, 1}, {1, 0}, {0, 0}},
                                           {{1, 1}, {1, 0}, {0, 0}, {0, 1}}};
enum Corner { TopRight = 0, TopLeft = 1, BottomLeft = 2, BottomRight = 3 };

MeshVertex MakeVertex(const Vector3Type& p, const Vector3Type& n, uint32_t colour, float u, float v) {
    MeshVertex m;
    m.X = p.x, m.Y = p.y, m.Z = p.z;
    m.NX = n.x, m.NY = n.y, m.NZ = n.z;
    m.Diffuse = colour;
    m.U = u, m.V = v;
    return m;
}

// Twice the signed area of a triangle seen from above on (x, z); the cell split's
// triangles are all positive, and fans are put in the same turn.
float TurnOf(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    return (b.X - a.X) * (c.Z - a.Z) - (b.Z - a.Z) * (c.X - a.X);
}

// The batches of one layer of one region: a slot is taken at the first triangle and a new
// one when the batch is full; without a slot the rest of the layer is left out.
class LayerWriter {
  public:
    LayerWriter(int32_t record, int32_t pass, int32_t texture, int32_t textureRow)
        : record_(record), pass_(pass), texture_(texture), textureRow_(textureRow) {}
    ~LayerWriter() { Finish(); }
    LayerWriter(const LayerWriter&) = delete;
    LayerWriter& operator=(const LayerWriter&) = delete;

    void Add(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
        if (failed_) return;
        if (!batch_ || batch_->TriangleCount >= BatchTriangles) TakeSlot();
        if (failed_) return;
        // Written in place: the batch's vertex memory is sized whole when the slot is taken.
        MeshVertex* out = &batch_->Vertices[size_t(batch_->TriangleCount) * 3];
        out[0] = a, out[1] = b, out[2] = c;
        ++batch_->TriangleCount;
    }
    void Finish() {
        if (slot_ >= 0) {
            Mesh.CommitBatch(slot_);
            // A layer's batch seldom fills: what it does not hold is given back.
            batch_->Vertices.resize(size_t(batch_->TriangleCount) * 3);
            batch_->Vertices.shrink_to_fit();
        }
        slot_ = -1;
        batch_ = nullptr;
    }

  private:
    void TakeSlot() {
        Finish();
        slot_ = AllocMeshSlot(record_);
        if (slot_ < 0 || slot_ >= int32_t(Mesh.BatchList.size())) {
            slot_ = -1;
            failed_ = true;
            return;
        }
        MeshSlotTable[slot_] = true;
        Mesh.ResetBatch(slot_);
        Mesh.SetBatchTexture(slot_, textureRow_);
        MapRegionCache[record_].Entries.push_back(RegionBatchEntry{pass_, texture_, slot_});
        batch_ = &Mesh.BatchList[size_t(slot_)];
        if (batch_->Vertices.size() < size_t(BatchTriangles) * 3)
            batch_->Vertices.resize(size_t(BatchTriangles) * 3);
    }

  private:
    int32_t record_, pass_, texture_, textureRow_;
    int32_t slot_ = -1;
    MeshParticleItemType* batch_ = nullptr;
    bool failed_ = false;
};

struct CellEntryType {
    int32_t Column = 0, Row = 0;
    bool Hole = false;
    const MapGrounDensityItemType* Patch = nullptr;
    const MapGrounDensityItemType* Sides[4] = {};  // the patches of the left, right, upper, lower neighbours
    bool Fan = false;
    LayersType Layers;
};

// One region's build: its cells and the corner values they share.
class RegionBuild {
  public:
    RegionBuild(int32_t column, int32_t row);
    void BuildLayers(int32_t record);
    // Water as the layers note it (a patch by its points' own height values), or with the
    // ground switched off, by the cells' corners alone.
    bool HasWater(bool layered) const { return layered ? water_ : cornerWater_; }
    // The box round the cells' corners; low above high when the region holds no cell.
    void Box(float low[3], float high[3]) const;

  private:
    void AddPlain(LayerWriter& out, const CellEntryType& cell, bool blended, uint8_t rotation);
    void AddFan(LayerWriter& out, const CellEntryType& cell, bool blended);
    void AddPatch(LayerWriter& out, const CellEntryType& cell, bool blended, int32_t texture);
    void AddSurface(LayerWriter& out, const CellEntryType& cell);
    MeshVertex CornerVertex(int32_t column, int32_t row, float raise, bool blended, float u, float v) const;
    MeshVertex PatchVertex(const CellEntryType& owner, int32_t i, int32_t j, bool blended, float cellLeft,
                           float cellBottom) const;

    std::vector<CellEntryType> cells_;
    int32_t cornerLeft_ = 0, cornerTop_ = 0, cornerColumns_ = 0;
    // Per corner of the region's corner grid, read once: shading normal, height, lit
    // colour and second-layer weight.
    struct CornerType {
        Vector3Type Normal;
        float Height = 0;
        uint32_t Lit = 0;
        uint8_t Weight = 0;
    };
    std::vector<CornerType> corners_;
    const CornerType& CornerAt(int32_t column, int32_t row) const {
        return corners_[size_t((row - cornerTop_) * cornerColumns_ + (column - cornerLeft_))];
    }
    float regionLeft_ = 0, regionTop_ = 0;
    bool water_ = false, cornerWater_ = false;
};

int32_t FirstCellInRegion(float regionEdge, float mapEdge, float cell) {
    return int32_t(std::ceil((regionEdge - mapEdge) / cell - 0.5f));
}

RegionBuild::RegionBuild(int32_t column, int32_t row) {
    regionLeft_ = float(-RegionCountX / 2 * RegionSize + column * RegionSize);
    regionTop_ = float(RegionCountY / 2 * RegionSize - row * RegionSize);
    // The cells whose centres lie inside the region, through the map's offset in the
    // fixed region grid.
    const float mapLeft = CellLeftX(0), mapTop = CellTopZ(0);
    const int32_t c0 = std::max(FirstCellInRegion(regionLeft_, mapLeft, CellW()), 0);
    const int32_t c1 = std::min(FirstCellInRegion(regionLeft_ + RegionSize, mapLeft, CellW()), MapWidth) - 1;
    const int32_t r0 = std::max(FirstCellInRegion(mapTop - regionTop_, 0, CellD()), 0);
    const int32_t r1 =
        std::min(FirstCellInRegion(mapTop - regionTop_ + RegionSize, 0, CellD()), MapHeight) - 1;
    if (c1 < c0 || r1 < r0) return;

    cornerLeft_ = c0, cornerTop_ = r0, cornerColumns_ = c1 - c0 + 2;
    const int32_t cornerRows = r1 - r0 + 2;
    corners_.resize(size_t(cornerColumns_) * size_t(cornerRows));
    for (int32_t r = 0; r < cornerRows; ++r)
        for (int32_t c = 0; c < cornerColumns_; ++c) {
            CornerType& k = corners_[size_t(r * cornerColumns_ + c)];
            k.Height = CornerHeight(c0 + c, r0 + r);
            k.Lit = DayDiffuseColor(CornerColour(c0 + c, r0 + r));
            k.Weight = CornerWeight(c0 + c, r0 + r);
        }
    if (CellSizeX == int32_t(GroundShadeStep) && CellSizeZ == int32_t(GroundShadeStep)) {
        // The shading samples of a corner fall on its neighbouring corners: the heights of
        // the corner grid one ring wider are read once and shared.
        const int32_t w = cornerColumns_ + 2;
        std::vector<float> heights(size_t(w) * size_t(cornerRows + 2));
        for (int32_t r = 0; r < cornerRows + 2; ++r)
            for (int32_t c = 0; c < w; ++c)
                heights[size_t(r * w + c)] = GetGroundHeight(CellLeftX(c0 - 1 + c), CellTopZ(r0 - 1 + r));
        auto h = [&](int32_t c, int32_t r) { return heights[size_t((r + 1) * w + (c + 1))]; };
        for (int32_t r = 0; r < cornerRows; ++r)
            for (int32_t c = 0; c < cornerColumns_; ++c)
                corners_[size_t(r * cornerColumns_ + c)].Normal =
                    ShadeNormalFromHeights(h(c, r), h(c - 1, r), h(c + 1, r), h(c, r - 1), h(c, r + 1));
    } else {
        for (int32_t r = r0; r <= r1 + 1; ++r)
            for (int32_t c = c0; c <= c1 + 1; ++c)
                corners_[size_t((r - r0) * cornerColumns_ + (c - c0))].Normal =
                    GroundShadeNormal(CellLeftX(c), CellTopZ(r));
    }

    cells_.reserve(size_t(c1 - c0 + 1) * size_t(r1 - r0 + 1));
    for (int32_t c = c0; c <= c1; ++c) {
        for (int32_t r = r0; r <= r1; ++r) {
            CellEntryType e;
            e.Column = c, e.Row = r;
            const GroundCellType& g = GroundCellGrid[CellIndex(c, r)];
            e.Hole = g.Layer1 < 0;
            e.Patch = CellPatch(c, r);
            e.Sides[0] = CellPatch(c - 1, r), e.Sides[1] = CellPatch(c + 1, r);
            e.Sides[2] = CellPatch(c, r - 1), e.Sides[3] = CellPatch(c, r + 1);
            e.Fan = !e.Patch && (e.Sides[0] || e.Sides[1] || e.Sides[2] || e.Sides[3]);
            e.Layers = EffectiveLayers(g, CornerWeight(c, r) + CornerWeight(c + 1, r) +
                                              CornerWeight(c, r + 1) + CornerWeight(c + 1, r + 1));
            bool corners = false;
            for (float h : {CornerHeight(c, r), CornerHeight(c + 1, r), CornerHeight(c, r + 1),
                            CornerHeight(c + 1, r + 1)})
                corners = corners || h < WaterLevel;
            cornerWater_ = cornerWater_ || corners;
            if (e.Patch) {
                for (float h : e.Patch->Heights)
                    if (h < WaterLevel) water_ = true;
            } else {
                water_ = water_ || corners;
            }
            cells_.push_back(e);
        }
    }
}

MeshVertex RegionBuild::CornerVertex(int32_t column, int32_t row, float raise, bool blended, float u,
                                     float v) const {
    const CornerType& k = CornerAt(column, row);
    return MakeVertex(Vector3(CellLeftX(column), k.Height + raise, CellTopZ(row)), k.Normal,
                      blended ? ColourWithAlpha(k.Lit, k.Weight) : k.Lit, u, v);
}

// The height value of a patch point, 0 without the patch.
float PatchHeight(const MapGrounDensityItemType* patch, int32_t i, int32_t j) {
    if (!patch) return 0;
    return patch->Heights[size_t(i + j * (patch->Columns + 2))];
}

MeshVertex RegionBuild::PatchVertex(const CellEntryType& owner, int32_t i, int32_t j, bool blended,
                                    float cellLeft, float cellBottom) const {
    // owner is the cell of the patch; the vertex's coordinates stay those of the cell being
    // built, whose left and bottom edges are given.
    const MapGrounDensityItemType& p = *owner.Patch;
    const Vector3Type f = GroundDensityPoint(owner.Column, owner.Row, i, j, /*withGround=*/false);
    const float x = CellLeftX(owner.Column) + CellW() * f.x;
    const float z = CellTopZ(owner.Row) - CellD() + CellD() * f.z;
    const size_t k = size_t(i + j * (p.Columns + 2));
    const uint32_t lit = DayDiffuseColor(p.Colors[k]);
    const uint32_t colour = blended ? ColourWithAlpha(lit, p.Alphas[k]) : lit;
    const float u = (x - cellLeft) / CellW(), v = 1.0f - (z - cellBottom) / CellD();
    return MakeVertex(Vector3(x, GetGroundHeight(x, z) + f.y, z), GroundShadeNormal(x, z), colour, u, v);
}

void RegionBuild::AddPlain(LayerWriter& out, const CellEntryType& cell, bool blended, uint8_t rotation) {
    const int32_t c = cell.Column, r = cell.Row;
    // A corner shared with a diagonal neighbour's patch rises with the patch there.
    auto raise = [](int32_t column, int32_t row, bool right, bool top) {
        const MapGrounDensityItemType* p = CellPatch(column, row);
        if (!p) return 0.0f;
        return PatchHeight(p, right ? p->Columns + 1 : 0, top ? p->Rows + 1 : 0);
    };
    const float(&uv)[4][2] = RotationCoords[rotation < 4 ? rotation : 0];
    const MeshVertex tr =
        CornerVertex(c + 1, r, raise(c + 1, r - 1, false, false), blended, uv[TopRight][0], uv[TopRight][1]);
    const MeshVertex tl =
        CornerVertex(c, r, raise(c - 1, r - 1, true, false), blended, uv[TopLeft][0], uv[TopLeft][1]);
    const MeshVertex bl = CornerVertex(c, r + 1, raise(c - 1, r + 1, true, true), blended, uv[BottomLeft][0],
                                       uv[BottomLeft][1]);
    const MeshVertex br = CornerVertex(c + 1, r + 1, raise(c + 1, r + 1, false, true), blended,
                                       uv[BottomRight][0], uv[BottomRight][1]);
    if ((c + r) % 2 == 0) {
        out.Add(tr, tl, bl);
        out.Add(tr, bl, br);
    } else {
        out.Add(br, tr, tl);
        out.Add(br, tl, bl);
    }
}

void RegionBuild::AddFan(LayerWriter& out, const CellEntryType& cell, bool blended) {
    const int32_t c = cell.Column, r = cell.Row;
    const float left = CellLeftX(c), top = CellTopZ(r), bottom = top - CellD();
    const float cx = left + CellW() / 2, cz = top - CellD() / 2;
    uint32_t centreColour = 0xFFFFFFFFu;
    if (blended)
        centreColour = ColourWithAlpha(centreColour, uint8_t((CornerWeight(c, r) + CornerWeight(c + 1, r) +
                                                        CornerWeight(c, r + 1) + CornerWeight(c + 1, r + 1)) /
                                                       4));
    const MeshVertex centre = MakeVertex(Vector3(cx, GetGroundHeight(cx, cz), cz), GroundShadeNormal(cx, cz),
                                         centreColour, 0.5f, 0.5f);
    auto add = [&out, &centre](const MeshVertex& a, const MeshVertex& b) {
        if (TurnOf(centre, a, b) >= 0)
            out.Add(centre, a, b);
        else
            out.Add(centre, b, a);
    };
    // A corner of the cell, raised by the patch across the other edge through it.
    auto corner = [&](int32_t column, int32_t row, const MapGrounDensityItemType* across, int32_t i,
                      int32_t j) {
        const float u = (CellLeftX(column) - left) / CellW(), v = 1.0f - (CellTopZ(row) - bottom) / CellD();
        return CornerVertex(column, row, across ? PatchHeight(across, i, j) : 0.0f, blended, u, v);
    };
    const MapGrounDensityItemType *leftP = cell.Sides[0], *rightP = cell.Sides[1], *upP = cell.Sides[2],
                                  *downP = cell.Sides[3];
    auto lastI = [](const MapGrounDensityItemType* p) { return p ? p->Columns + 1 : 0; };
    auto lastJ = [](const MapGrounDensityItemType* p) { return p ? p->Rows + 1 : 0; };

    // Left edge: the left neighbour's right edge points, or the two corners.
    if (leftP) {
        const CellEntryType owner{c - 1, r, false, leftP, {}, false, {}};
        for (int32_t j = 0; j <= leftP->Rows; ++j)
            add(PatchVertex(owner, lastI(leftP), j, blended, left, bottom),
                PatchVertex(owner, lastI(leftP), j + 1, blended, left, bottom));
    } else {
        add(corner(c, r, upP, 0, 0), corner(c, r + 1, downP, 0, lastJ(downP)));
    }
    // Right edge: the right neighbour's left edge points.
    if (rightP) {
        const CellEntryType owner{c + 1, r, false, rightP, {}, false, {}};
        for (int32_t j = 0; j <= rightP->Rows; ++j)
            add(PatchVertex(owner, 0, j, blended, left, bottom),
                PatchVertex(owner, 0, j + 1, blended, left, bottom));
    } else {
        add(corner(c + 1, r, upP, lastI(upP), 0), corner(c + 1, r + 1, downP, lastI(downP), lastJ(downP)));
    }
    // Top edge: the upper neighbour's bottom edge points.
    if (upP) {
        const CellEntryType owner{c, r - 1, false, upP, {}, false, {}};
        for (int32_t i = 0; i <= upP->Columns; ++i)
            add(PatchVertex(owner, i, 0, blended, left, bottom),
                PatchVertex(owner, i + 1, 0, blended, left, bottom));
    } else {
        add(corner(c, r, leftP, lastI(leftP), lastJ(leftP)), corner(c + 1, r, rightP, 0, lastJ(rightP)));
    }
    // Bottom edge: the lower neighbour's top edge points.
    if (downP) {
        const CellEntryType owner{c, r + 1, false, downP, {}, false, {}};
        for (int32_t i = 0; i <= downP->Columns; ++i)
            add(PatchVertex(owner, i, lastJ(downP), blended, left, bottom),
                PatchVertex(owner, i + 1, lastJ(downP), blended, left, bottom));
    } else {
        add(corner(c, r + 1, leftP, lastI(leftP), 0), corner(c + 1, r + 1, rightP, 0, 0));
    }
}

void RegionBuild::AddPatch(LayerWriter& out, const CellEntryType& cell, bool blended, int32_t texture) {
    const MapGrounDensityItemType& p = *cell.Patch;
    const GroundCellType& g = GroundCellGrid[CellIndex(cell.Column, cell.Row)];
    const int32_t stride = p.Columns + 2;
    const float left = CellLeftX(cell.Column), bottom = CellTopZ(cell.Row) - CellD();
    for (int32_t i = 0; i <= p.Columns; ++i) {
        for (int32_t j = 0; j <= p.Rows; ++j) {
            const int32_t sum = p.Alphas[size_t(i + j * stride)] + p.Alphas[size_t(i + 1 + j * stride)] +
                                p.Alphas[size_t(i + (j + 1) * stride)] +
                                p.Alphas[size_t(i + 1 + (j + 1) * stride)];
            const LayersType l = EffectiveLayers(g, sum);
            if (blended ? !(l.Blended() && l.Second == texture) : l.First != texture) continue;
            const MeshVertex bl = PatchVertex(cell, i, j, blended, left, bottom);
            const MeshVertex br = PatchVertex(cell, i + 1, j, blended, left, bottom);
            const MeshVertex tl = PatchVertex(cell, i, j + 1, blended, left, bottom);
            const MeshVertex tr = PatchVertex(cell, i + 1, j + 1, blended, left, bottom);
            if ((cell.Column + cell.Row + i + j) % 2 == 0) {
                out.Add(tr, tl, bl);
                out.Add(tr, bl, br);
            } else {
                out.Add(br, tr, tl);
                out.Add(br, tl, bl);
            }
        }
    }
}

void RegionBuild::AddSurface(LayerWriter& out, const CellEntryType& cell) {
    const int32_t c = cell.Column, r = cell.Row;
    const uint32_t colour = ColourWithAlpha(0xFFFFFFFFu, ShadowAlpha);
    auto vertex = [&](int32_t column, int32_t row) {
        const float x = CellLeftX(column), z = CellTopZ(row);
        return MakeVertex(Vector3(x, CornerHeight(column, row), z), Vector3(0, 1, 0), colour,
                          (x - regionLeft_) / RegionSize, -(z - regionTop_) / RegionSize);
    };
    const MeshVertex tr = vertex(c + 1, r), tl = vertex(c, r), bl = vertex(c, r + 1),
                     br = vertex(c + 1, r + 1);
    if ((c + r) % 2 == 0) {
        out.Add(tr, tl, bl);
        out.Add(tr, bl, br);
    } else {
        out.Add(br, tr, tl);
        out.Add(br, tl, bl);
    }
}

void RegionBuild::BuildLayers(int32_t record) {
    for (int32_t t = 0; t < int32_t(GroundTextureList.size()); ++t) {
        const int32_t row = GroundTextureList[size_t(t)].TextureRow;
        {
            LayerWriter opaque(record, /*pass=*/0, t, row);
            for (const CellEntryType& cell : cells_) {
                if (cell.Hole) continue;
                if (cell.Patch)
                    AddPatch(opaque, cell, /*blended=*/false, t);
                else if (cell.Layers.First == t)
                    cell.Fan ? AddFan(opaque, cell, false)
                             : AddPlain(opaque, cell, false, cell.Layers.FirstRotation);
            }
        }
        LayerWriter blended(record, /*pass=*/1, t, row);
        for (const CellEntryType& cell : cells_) {
            if (cell.Hole) continue;
            if (cell.Patch)
                AddPatch(blended, cell, /*blended=*/true, t);
            else if (cell.Layers.Blended() && cell.Layers.Second == t)
                cell.Fan ? AddFan(blended, cell, true)
                         : AddPlain(blended, cell, true, cell.Layers.SecondRotation);
        }
    }
    LayerWriter surface(record, /*pass=*/2, WhiteTexture, WhiteTexture);
    for (const CellEntryType& cell : cells_)
        if (!cell.Hole) AddSurface(surface, cell);
}

}  // namespace

const MapGrounDensityItemType* CellPatch(int32_t column, int32_t row) {
    const int32_t cell = CellIndex(column, row);
    if (cell < 0) return nullptr;
    const int32_t index = GroundCellGrid[cell].DensityPatch;
    if (index < 0 || index >= int32_t(MapGroundDensityList.size())) return nullptr;
    const MapGrounDensityItemType& p = MapGroundDensityList[size_t(index)];
    if (p.Columns < 0 || p.Rows < 0) return nullptr;
    const size_t c = size_t(p.Columns), r = size_t(p.Rows), points = (c + 2) * (r + 2);
    if (p.TopX.size() < c + 2 || p.BottomX.size() < c + 2 || p.LeftZ.size() < r + 2 ||
        p.RightZ.size() < r + 2)
        return nullptr;
    if (p.Heights.size() < points || p.Alphas.size() < points || p.Colors.size() < points) return nullptr;
    if (p.OffsetX.size() < c * r || p.OffsetZ.size() < c * r) return nullptr;
    return &p;
}

void RegionBuild::Box(float low[3], float high[3]) const {
    low[0] = low[1] = low[2] = 1;
    high[0] = high[1] = high[2] = 0;
    if (corners_.empty()) return;
    const int32_t cornerRows = int32_t(corners_.size()) / cornerColumns_;
    low[0] = CellLeftX(cornerLeft_), high[0] = CellLeftX(cornerLeft_ + cornerColumns_ - 1);
    low[2] = CellTopZ(cornerTop_ + cornerRows - 1), high[2] = CellTopZ(cornerTop_);
    low[1] = high[1] = corners_[0].Height;
    for (const CornerType& k : corners_)
        low[1] = std::min(low[1], k.Height), high[1] = std::max(high[1], k.Height);
}

void BuildRegionGround(int32_t column, int32_t row) {
    const int32_t record = RegionRecord(column, row);
    if (record < 0) return;
    MapRegionItemType& r = MapRegionCache[record];
    RegionBuild build(column, row);
    if (GroundEnabled) build.BuildLayers(record);
    build.Box(r.BoxLow, r.BoxHigh);
    // With the ground on, a region without a triangle in any layer gets no entry and stays
    // unbuilt (its water flag as it was), to be built again whenever it is in view.
    if (GroundEnabled && r.Entries.empty()) return;
    r.HasWater = build.HasWater(/*layered=*/GroundEnabled);
    r.Built = true;
    if (GroundEnabled) {
        r.InView = true;
        r.UseCount = RegionCacheAgeLimit;
    }
}

namespace {

// The shading normal from the ground height at a point and at its four neighbours a step
// away (left, right, north, south). A neighbour without ground (past the map's border, or
// a hole) counts as level with the point, so the border and the rim of a hole are shaded
// like flat ground.
Vector3Type ShadeNormalFromHeights(float h0, float left, float right, float north, float south) {
    const float s = GroundShadeStep;
    auto rise = [h0](float h) { return h == NoGroundHeight || h0 == NoGroundHeight ? 0.0f : h - h0; };
    const Vector3Type a = Vector3(-s, rise(left), 0);
    const Vector3Type b = Vector3(s, rise(right), 0);
    const Vector3Type c = Vector3(0, rise(north), -s);
    const Vector3Type d = Vector3(0, rise(south), s);
    Vector3Type n = Vector3(0, SystemSettings.SHADEGROUNDPARAM[0], 0);
    n = VectorAdd(n, VectorCross(VectorNormalize(a), d));
    n = VectorAdd(n, VectorCross(VectorNormalize(b), c));
    n = VectorAdd(n, VectorCross(VectorNormalize(c), b));
    n = VectorAdd(n, VectorCross(VectorNormalize(d), a));
    n = VectorNormalize(n);
    // The tilt about the x axis, made once for each value of the setting.
    static float tiltFor = 0;
    static MatrixType tilt = MatrixIdentity();
    if (tiltFor != SystemSettings.SHADEGROUNDPARAM[1]) {
        tiltFor = SystemSettings.SHADEGROUNDPARAM[1];
        tilt = MatrixRotationAxis(Vector3(1, 0, 0), -3.14159265f * tiltFor);
    }
    return VectorNormalize(VectorTransformCoord(n, tilt));
}

}  // namespace

Vector3Type GroundShadeNormal(float x, float z) {
    const float s = GroundShadeStep;
    return ShadeNormalFromHeights(GetGroundHeight(x, z), GetGroundHeight(x - s, z), GetGroundHeight(x + s, z),
                                  GetGroundHeight(x, z + s), GetGroundHeight(x, z - s));
}

Vector3Type GroundDensityPoint(int32_t column, int32_t row, int32_t i, int32_t j, bool withGround) {
    const MapGrounDensityItemType* p = CellPatch(column, row);
    if (!p) return Vector3(0, 0, 0);
    const int32_t c = p->Columns, r = p->Rows;
    if (i < 0 || i > c + 1 || j < 0 || j > r + 1) return Vector3(0, 0, 0);
    float fx = 0, fz = 0;
    if (i == 0) fx = 0, fz = p->LeftZ[size_t(j)];
    if (i == c + 1) fx = 1, fz = p->RightZ[size_t(j)];
    if (j == 0) fx = p->BottomX[size_t(i)], fz = 0;
    if (j == r + 1) fx = p->TopX[size_t(i)], fz = 1;
    if (i > 0 && i <= c && j > 0 && j <= r) {
        // The line from (bottom i, 0) to (top i, 1) meets the line from (0, left j) to (1, right j).
        const float b = p->BottomX[size_t(i)], t = p->TopX[size_t(i)];
        const float l = p->LeftZ[size_t(j)], rr = p->RightZ[size_t(j)];
        const float denominator = 1.0f - (t - b) * (rr - l);
        fx = std::fabs(denominator) > 1e-6f ? (b + (t - b) * l) / denominator : b;
        fz = l + (rr - l) * fx;
        const size_t k = size_t((j - 1) * c + (i - 1));
        fx += p->OffsetX[k];
        fz += p->OffsetZ[k];
    }
    float y = p->Heights[size_t(i + j * (c + 2))];
    if (withGround)
        y += GetGroundHeight(CellLeftX(column) + CellW() * fx, CellTopZ(row) - CellD() + CellD() * fz);
    return Vector3(fx, y, fz);
}

namespace {

// The cell under a point with the point's distances from its left and top edges; false
// off the map or over a hole.
bool CellUnder(float x, float z, int32_t& column, int32_t& row, float& u, float& v) {
    column = GetCellX(x, z), row = GetCellY(x, z);
    const int32_t cell = CellIndex(column, row);
    if (cell < 0 || GroundCellGrid[cell].Layer1 < 0) return false;
    u = x - CellLeftX(column), v = CellTopZ(row) - z;
    return u >= 0 && u <= CellW() && v >= 0 && v <= CellD();
}

Vector3Type CornerPoint(int32_t column, int32_t row) {
    return Vector3(CellLeftX(column), CornerHeight(column, row), CellTopZ(row));
}

}  // namespace

void GroundFrame(float x, float z, Vector3Type& normal, Vector3Type& forward) {
    normal = Vector3(0, -1, 0);
    forward = Vector3(0, 0, 1);
    int32_t c = 0, r = 0;
    float u = 0, v = 0;
    if (!CellUnder(x, z, c, r, u, v)) return;
    const Vector3Type tl = CornerPoint(c, r), tr = CornerPoint(c + 1, r), bl = CornerPoint(c, r + 1),
                      br = CornerPoint(c + 1, r + 1);
    const bool topLeft = u / CellW() + v / CellD() <= 1;  // the top-right to bottom-left diagonal
    const Vector3Type edge = topLeft ? VectorSubtract(tl, bl) : VectorSubtract(tr, br);
    if (VectorLength(edge) <= MinForwardLength) return;
    const Vector3Type f = VectorNormalize(edge);
    forward = f;
    normal = topLeft ? VectorNormalize(VectorCross(VectorNormalize(VectorSubtract(tr, bl)), f))
                     : VectorNormalize(VectorCross(f, VectorNormalize(VectorSubtract(bl, br))));
}

uint32_t GroundColor(float x, float z) {
    int32_t c = 0, r = 0;
    float u = 0, v = 0;
    if (!CellUnder(x, z, c, r, u, v) || GetGroundHeight(x, z) < WaterLevel) return 0xFFFFFFFFu;
    const float s = u / CellW(), t = v / CellD();
    const uint32_t tl = CornerColour(c, r), tr = CornerColour(c + 1, r), bl = CornerColour(c, r + 1),
                   br = CornerColour(c + 1, r + 1);
    const bool topLeft = s + t <= 1;  // the top-right to bottom-left diagonal
    uint32_t out = 0xFF000000u;
    for (int32_t shift = 0; shift <= 16; shift += 8) {
        auto ch = [shift](uint32_t colour) { return float((colour >> shift) & 0xFF); };
        const float value = topLeft ? ch(tl) + s * (ch(tr) - ch(tl)) + t * (ch(bl) - ch(tl))
                                    : ch(br) + (1 - s) * (ch(bl) - ch(br)) + (1 - t) * (ch(tr) - ch(br));
        const int32_t rounded = std::clamp(RoundHalfEven(value), 0, 255);
        out |= uint32_t(rounded) << shift;
    }
    return DayDiffuseColor(out);
}
