// The model library: lookups, part flags, poses, the world walks up the part hierarchy
// and the bounding boxes. Readers, residency, edits and textures live in the UnitMesh_
// files beside this one.
#include "graphics/UnitMesh.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "base/UnitUtils.h"
#include "graphics/UnitMeshCalls.h"
#include "graphics/UnitMeshDevice.h"
#include "graphics/UnitMesh_local.h"

// Finds parts by name, sets their flags and textures, and works out where they stand by walking
// Parent links upward. A part's Position, Direction and Up are relative to its parent: the world
// walks turn a value by each ancestor's LocalMatrix, and the position walk also adds that
// ancestor's Position. Bounds build up in order: ComputePartBounds fills a part's box from its
// vertices, UpdateMeshBounds joins those boxes for the model, and the getters scale or move
// copies. TakeModelRow hands out library rows, and Reset releases the device objects before it
// empties the engine.
TMesh Mesh;
bool MeshEngineReady = false;

MatrixType LocalMatrix(const Vector3Type& direction, const Vector3Type& up) {
    // Posing a model asks for the same turns again and again (each part's place in the world
    // walks up through all its parents, and skinning walks twice): the turns made last are
    // kept, keyed on the bits they were made from, so a kept turn is the very matrix the
    // look-at would make again. The game's one thread alone poses models.
    struct KeptTurnType {
        // A slot that was never filled must not answer, whatever its Key happens to equal, because
        // its Turn has not been computed yet.
        bool Known = false;
        uint32_t Key[6] = {};
        MatrixType Turn;
    };
    static KeptTurnType kept[64];
    const uint32_t key[6] = {std::bit_cast<uint32_t>(direction.x), std::bit_cast<uint32_t>(direction.y),
                             std::bit_cast<uint32_t>(direction.z), std::bit_cast<uint32_t>(up.x),
                             std::bit_cast<uint32_t>(up.y),        std::bit_cast<uint32_t>(up.z)};
    // The multiplication wraps at 32 bits by design. The high half is folded into the low half
    // before the remainder, since 64 slots use only the lowest six bits.
    uint32_t hash = 2166136261u;
    for (const uint32_t k : key) hash = (hash ^ k) * 16777619u;
    KeptTurnType& slot = kept[(hash ^ (hash >> 16)) % 64];
    // The hash merely picks the slot, so all six words are compared before the turn is used. Two
    // keys that share a slot push each other out, which costs time but never gives a wrong turn.
    // The matrix is returned by value, so a later overwrite cannot change what a caller holds.
    if (slot.Known && std::equal(key, key + 6, slot.Key)) return slot.Turn;
    // A zero direction leaves MatrixLookAt's output unwritten: start from identity so
    // such a pose places its children unturned instead of through garbage.
    MatrixType m = MatrixIdentity();
    // The eye is at the origin, so the result turns without moving. Callers add the part's
    // Position themselves.
    MatrixLookAt(Vector3(0, 0, 0), direction, up, m);
    slot.Known = true;
    std::copy(key, key + 6, slot.Key);
    slot.Turn = m;
    return m;
}

// Bounds holds min x, max x, min y, max y, min z, max z. A part without vertices keeps six zeros.
// UpdateMeshBounds must run afterwards for the model's box to follow.
void ComputePartBounds(MeshType& part, bool fromBlend) {
    float* b = part.Bounds;
    for (int k = 0; k < 6; ++k) b[k] = 0;
    auto take = [&](const auto& list) {
        bool first = true;
        for (const auto& v : list) {
            // The first vertex seeds both ends. Starting from the zeros would pull the origin into
            // the box: x values 5 and 8 must give 5 to 8, not 0 to 8.
            if (first) {
                b[0] = b[1] = v.X;
                b[2] = b[3] = v.Y;
                b[4] = b[5] = v.Z;
                first = false;
                continue;
            }
            b[0] = std::min(b[0], v.X), b[1] = std::max(b[1], v.X);
            b[2] = std::min(b[2], v.Y), b[3] = std::max(b[3], v.Y);
            b[4] = std::min(b[4], v.Z), b[5] = std::max(b[5], v.Z);
        }
    };
    if (fromBlend)
        take(part.BlendModelVertices);
    else
        take(part.ModelVertices);
}

// Swapping with an empty temporary gives the memory back, where clear() would keep the capacity.
// Bounds, bone data and device buffer ids are left alone, so a caller that drops the part wholly
// must release its buffers separately.
void ClearPartGeometry(MeshType& part) {
    std::vector<MeshVertex>().swap(part.ModelVertices);
    std::vector<MeshVertex>().swap(part.Vertices);
    std::vector<MeshBlendVertex>().swap(part.BlendModelVertices);
    std::vector<MeshBlendVertex>().swap(part.BlendVertices);
    std::vector<Vector3Type>().swap(part.SkinPositions);
    std::vector<uint8_t>().swap(part.DrawnFlags);
    std::vector<int32_t>().swap(part.VertexSource);
    std::vector<MeshVertex>().swap(part.BatchTemplate);
    std::vector<uint32_t>().swap(part.BatchColors);
    std::vector<MeshVertex>().swap(part.BatchNormals);
    std::vector<MeshBlendVertex>().swap(part.MultiBatchTemplate);
    std::vector<MeshVertex>().swap(part.PlacedVertices);
    // The flag means that PlacedVertices stand in for Vertices, so it cannot stay set once that
    // list is gone.
    part.PlacedOn = false;
}

static std::string PartKey(const std::string& name) { return UpperCase(Trim(name)); }

// Returns the first match, or -1; the root is never tested. With exact off, a name that ends in
// the key beats one that starts with it, even if it comes later: for "arm", with part 1 "ARM_L"
// and part 2 "LeftArm", the prefix pass finds 1 but the suffix pass returns 2. An empty name then
// matches part 1.
int32_t TMesh::FindPart(int32_t model, const std::string& name, bool exact) const {
    if (!ValidModel(model)) return -1;
    const std::vector<MeshType>& parts = ModelLibrary[model].Parts.Parts;
    const std::string key = PartKey(name);
    const int32_t count = static_cast<int32_t>(parts.size());
    if (exact) {
        for (int32_t i = 1; i < count; ++i)
            if (PartKey(parts[i].Name) == key) return i;
        return -1;
    }
    const size_t n = key.size();
    int32_t found = -1;
    for (int32_t i = 1; i < count && found < 0; ++i)
        if (PartKey(parts[i].Name).compare(0, n, key) == 0 && PartKey(parts[i].Name).size() >= n) found = i;
    for (int32_t i = 1; i < count; ++i) {
        const std::string p = PartKey(parts[i].Name);
        // The length test must come first: for a shorter name the unsigned subtraction would wrap
        // and compare would throw.
        if (p.size() >= n && p.compare(p.size() - n, n, key) == 0) return i;  // a suffix match wins
    }
    return found;
}

// The count includes the root, so loops over the drawn parts run from 1 to below it.
int32_t TMesh::GetPartCount(int32_t model) const {
    return ValidModel(model) ? static_cast<int32_t>(ModelLibrary[model].Parts.Parts.size()) : 0;
}

std::string TMesh::GetPartName(int32_t model, int32_t part) const {
    return ValidPart(model, part) ? PartOf(model, part).Name : std::string();
}

// Visible and Pickable: part 0 means every part, a negative part nothing.
void TMesh::SetPartVisible(int32_t model, int32_t part, bool value) {
    if (!ValidModel(model) || part < 0) return;
    if (part == 0) {
        for (MeshType& p : ModelLibrary[model].Parts.Parts) p.Visible = value;
    } else if (ValidPart(model, part)) {
        PartOf(model, part).Visible = value;
    }
}

void TMesh::SetPartPickable(int32_t model, int32_t part, bool value) {
    if (!ValidModel(model) || part < 0) return;
    if (part == 0) {
        for (MeshType& p : ModelLibrary[model].Parts.Parts) p.Pickable = value;
    } else if (ValidPart(model, part)) {
        PartOf(model, part).Pickable = value;
    }
}

// ZWrite, Lighting and LightMode: a negative part means every part.
void TMesh::SetPartZWrite(int32_t model, int32_t part, bool value) {
    // Part 0 here means the root alone, unlike in the two setters above, where it stands for the
    // whole model.
    if (!ValidModel(model)) return;
    if (part < 0) {
        for (MeshType& p : ModelLibrary[model].Parts.Parts) p.ZWrite = value;
    } else if (ValidPart(model, part)) {
        PartOf(model, part).ZWrite = value;
    }
}

void TMesh::SetPartLighting(int32_t model, int32_t part, bool value) {
    if (!ValidModel(model)) return;
    if (part < 0) {
        for (MeshType& p : ModelLibrary[model].Parts.Parts) p.Lighting = value;
    } else if (ValidPart(model, part)) {
        PartOf(model, part).Lighting = value;
    }
}

void TMesh::SetPartLightMode(int32_t model, int32_t part, uint8_t value) {
    if (!ValidModel(model)) return;
    if (part < 0) {
        for (MeshType& p : ModelLibrary[model].Parts.Parts) p.LightMode = value;
    } else if (ValidPart(model, part)) {
        PartOf(model, part).LightMode = value;
    }
}

// This setter has no form for the whole model: a negative part is simply invalid and changes
// nothing.
void TMesh::SetPartShading(int32_t model, int32_t part, int32_t value) {
    if (ValidPart(model, part)) PartOf(model, part).ShadeMode = value;
}

// A bad index answers true, the same value a new MeshType starts with.
bool TMesh::GetPartZWrite(int32_t model, int32_t part) const {
    return ValidPart(model, part) ? PartOf(model, part).ZWrite : true;
}
uint8_t TMesh::GetPartLightMode(int32_t model, int32_t part) const {
    return ValidPart(model, part) ? PartOf(model, part).LightMode : 0;
}
bool TMesh::GetPartTranslucent(int32_t model, int32_t part) const {
    return ValidPart(model, part) && PartOf(model, part).Translucent;
}
bool TMesh::GetPartTextureDds(int32_t model, int32_t part) const {
    return ValidPart(model, part) && GetTextureDds(PartOf(model, part).TextureRow);
}

void TMesh::SetPartTextures(int32_t model, int32_t part, int32_t main, int32_t overlay) {
    if (!ValidPart(model, part)) return;
    MeshType& p = PartOf(model, part);
    // A negative row means "leave as it is". The main row goes to both fields because
    // LoadPartTextures reads TextureRow for every part and BaseTexture for blended ones, and the
    // two must agree.
    if (main >= 0) p.TextureRow = p.BaseTexture = main;
    if (overlay >= 0) p.OverlayTexture = overlay;
}

void TMesh::LoadPartTextures(int32_t model, int32_t part) {
    if (!ValidPart(model, part)) return;
    const MeshType& p = PartOf(model, part);
    LoadTexture(p.TextureRow);
    if (p.BlendMode != 0) {
        LoadTexture(p.BaseTexture);
        LoadTexture(p.OverlayTexture);
    }
}

void TMesh::LoadMeshTextures(int32_t model) {
    for (int32_t i = 1; i < GetPartCount(model); ++i) LoadPartTextures(model, i);
}

void TMesh::SetPartPosition(int32_t model, int32_t part, float x, float y, float z) {
    if (ValidPart(model, part)) PartOf(model, part).Position = Vector3(x, y, z);
}

// A bad index leaves the outputs untouched, so callers should set them beforehand. The orientation
// getter and both world walks behave the same way.
void TMesh::GetPartPosition(int32_t model, int32_t part, float& x, float& y, float& z) const {
    if (!ValidPart(model, part)) return;
    const Vector3Type& p = PartOf(model, part).Position;
    x = p.x, y = p.y, z = p.z;
}

void TMesh::SetPartOrientation(int32_t model, int32_t part, const Vector3Type& direction,
                               const Vector3Type& up) {
    if (!ValidPart(model, part)) return;
    PartOf(model, part).Direction = direction;
    PartOf(model, part).Up = up;
}

void TMesh::GetPartOrientation(int32_t model, int32_t part, Vector3Type& direction, Vector3Type& up) const {
    if (!ValidPart(model, part)) return;
    direction = PartOf(model, part).Direction;
    up = PartOf(model, part).Up;
}

// The walk starts from the part's own Position and carries it through each ancestor whose index is
// above stopLevel. With -1 the root's pose is included; with 0 the result stays in the root's
// space. stopLevel must not be below -1, since a Parent of -1 is what ends a full walk.
void TMesh::GetPartWorldPosition(int32_t model, int32_t part, int32_t stopLevel, float scale,
                                 Vector3Type& point) const {
    if (!ValidPart(model, part)) return;
    const std::vector<MeshType>& parts = ModelLibrary[model].Parts.Parts;
    Vector3Type p = parts[part].Position;
    int32_t i = parts[part].Parent;
    // Parents always come before their children, so the walk ends; the step bound is a
    // second guard for a hierarchy edited in memory.
    for (size_t steps = 0; i > stopLevel && i < int32_t(parts.size()) && steps <= parts.size(); ++steps) {
        p = VectorAdd(VectorTransformCoord(p, LocalMatrix(parts[i].Direction, parts[i].Up)),
                      parts[i].Position);
        i = parts[i].Parent;
        // The scale goes in when a step arrives at the root, before the root's own pose, so the
        // model's place is not scaled. Example without turns: part 3 at x 1 under part 1 at x 2
        // under the root at x 10, scale 2, gives (1 + 2) * 2 = 6, then 16 with the root included.
        if (i == 0) p = VectorScale(p, scale);
    }
    point = p;
}

void TMesh::GetPartWorldOrientation(int32_t model, int32_t part, int32_t stopLevel, Vector3Type& direction,
                                    Vector3Type& up) const {
    if (!ValidPart(model, part)) return;
    const std::vector<MeshType>& parts = ModelLibrary[model].Parts.Parts;
    Vector3Type d = parts[part].Direction, u = parts[part].Up;
    int32_t i = parts[part].Parent;
    for (size_t steps = 0; i > stopLevel && i < int32_t(parts.size()) && steps <= parts.size(); ++steps) {
        const MatrixType m = LocalMatrix(parts[i].Direction, parts[i].Up);
        // A point transform serves for directions here because LocalMatrix carries no translation.
        // For the same reason no ancestor's Position is added.
        d = VectorTransformCoord(d, m);
        u = VectorTransformCoord(u, m);
        i = parts[i].Parent;
    }
    direction = d;
    up = u;
}

// Joins the parts' stored boxes as they are, without their positions or scales, so those boxes
// must be up to date first. A model with nothing but a root gets zeros.
void TMesh::UpdateMeshBounds(int32_t model) {
    if (!ValidModel(model)) return;
    MeshDataType& m = ModelLibrary[model];
    for (int k = 0; k < 6; ++k) m.Bounds[k] = 0;
    for (size_t i = 1; i < m.Parts.Parts.size(); ++i) {
        const float* b = m.Parts.Parts[i].Bounds;
        for (int k = 0; k < 6; ++k) {
            // Part 1 seeds the box and later parts widen it, even slots by minimum and odd slots
            // by maximum: x ranges 2 to 5 and 3 to 9 join to 2 to 9.
            if (i == 1)
                m.Bounds[k] = b[k];
            else
                m.Bounds[k] = (k % 2 == 0) ? std::min(m.Bounds[k], b[k]) : std::max(m.Bounds[k], b[k]);
        }
    }
}

// Works in place on bounds that already carry the root's scale, as GetMeshBounds passes them.
void TMesh::TurnBounds(const MeshType& root, float bounds[6]) {
    const MatrixType turn = LocalMatrix(root.Direction, root.Up);
    const Vector3Type a =
        VectorAdd(VectorTransformCoord(Vector3(bounds[0], bounds[2], bounds[4]), turn), root.Position);
    const Vector3Type b =
        VectorAdd(VectorTransformCoord(Vector3(bounds[1], bounds[3], bounds[5]), turn), root.Position);
    // A turn can swap the ends of an axis, so they are sorted again: x from 1 to 3 after a half
    // turn comes out as -1 and -3, and is stored as -3 to -1.
    bounds[0] = std::min(a.x, b.x), bounds[1] = std::max(a.x, b.x);
    bounds[2] = std::min(a.y, b.y), bounds[3] = std::max(a.y, b.y);
    bounds[4] = std::min(a.z, b.z), bounds[5] = std::max(a.z, b.z);
}

void TMesh::GetPartBounds(int32_t model, int32_t part, bool atWorldPosition, float bounds[6]) const {
    for (int k = 0; k < 6; ++k) bounds[k] = 0;
    if (!ValidPart(model, part)) return;
    const MeshType& p = PartOf(model, part);
    const float scale[3] = {p.Scale.x, p.Scale.y, p.Scale.z};
    // Dividing k by 2 maps each min and max pair to its axis: 0 and 1 to x, 2 and 3 to y, 4 and 5
    // to z.
    for (int k = 0; k < 6; ++k) bounds[k] = p.Bounds[k] * scale[k / 2];
    if (!atWorldPosition) return;
    Vector3Type w;
    // The walk includes the root and applies no extra scale. The box is then shifted to that point
    // but not turned.
    GetPartWorldPosition(model, part, -1, 1, w);
    const float at[3] = {w.x, w.y, w.z};
    for (int k = 0; k < 6; ++k) bounds[k] += at[k / 2];
}

// An empty Name marks a free row. The caller must name the row it gets, or the next call hands out
// the same one. Reuse keeps other models' indices valid, but appending can move the library in
// memory, so no reference to a model may be held across this call.
int32_t TMesh::TakeModelRow() {
    for (size_t i = 0; i < ModelLibrary.size(); ++i)
        if (ModelLibrary[i].Name.empty()) {
            // A freed row's swap block waits for the model that takes the row.
            const int32_t offset = ModelLibrary[i].SwapOffset;
            const int64_t capacity = ModelLibrary[i].SwapCapacity;
            // The assignment wipes the whole row, which is why the swap block's place was copied
            // out first. SwapSize stays 0, because the old model's bytes mean nothing to the new
            // one.
            ModelLibrary[i] = MeshDataType();
            ModelLibrary[i].SwapOffset = offset;
            ModelLibrary[i].SwapCapacity = offset >= 0 ? capacity : 0;
            return static_cast<int32_t>(i);
        }
    ModelLibrary.emplace_back();
    return static_cast<int32_t>(ModelLibrary.size() - 1);
}

void TMesh::Reset() {
    // Device objects are held as plain ids that nothing releases by itself, so every release has
    // to come before the final assignment, which forgets the ids. An id of 0 means nothing was
    // made.
    ResetDrawing();
    for (MeshDataType& m : ModelLibrary)
        for (MeshType& p : m.Parts.Parts) {
            if (p.VertexBuffer) ReleaseMeshVertexBuffer(p.VertexBuffer);
            if (p.BlendVertexBuffer) ReleaseMeshVertexBuffer(p.BlendVertexBuffer);
            if (p.PlacedBuffer) ReleaseMeshVertexBuffer(p.PlacedBuffer);
            for (uint32_t b : p.MemoBuffers)
                if (b) ReleaseMeshVertexBuffer(b);
        }
    if (ShadowQuadBuffer) ReleaseMeshVertexBuffer(ShadowQuadBuffer);
    ResetAnimationState();
    for (TextureDataType& t : TextureList) {
        for (uint32_t f : t.Frames)
            if (f) ReleaseMeshTexture(f);
        if (t.OffTexture) ReleaseMeshTexture(t.OffTexture);
    }
    // Every member as a new engine's: one added later is put back too.
    *this = TMesh();
}

// Besides the engine, this puts back the globals that live outside TMesh. The turns kept in
// LocalMatrix may stay, since they depend on nothing but their inputs. Model, part and texture
// indices from before are no longer valid.
void ResetMesh() {
    Mesh.Reset();
    MeshEngineReady = false;
    ShadowColor = 0x40000000u;
    MeshCallObserver = nullptr;
}
