// Keyframe animation: the time of an evaluation, the key search and interpolation, the
// root motion of skeletons, the skinning of the part a skeleton is bound to, the samples
// written into the drawn vertices, and the wind sway of plant parts.
//
// Every index read from the data (track parts, key indices, bone vertices, group members,
// sample entries, memo frames) is checked before use: a damaged file skips the entry.
#include <algorithm>
#include <cmath>
#include <exception>

#include "base/UnitUtils.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitMeshDevice.h"
#include "graphics/UnitMesh_local.h"

namespace {

struct KeyPick {
    int32_t B = -1, D = -1;
    float T = 0;
};

// B: the last key at or before time; D: the first key at or after it (B when none).
KeyPick PickKeys(const AnimationKeySetType& keys, float time) {
    KeyPick k;
    const int32_t n = int32_t(keys.size());
    for (int32_t i = n - 1; i >= 0; --i)
        if (keys[size_t(i)].Time <= time) {
            k.B = i;
            break;
        }
    if (k.B < 0) return k;
    k.D = k.B;
    for (int32_t i = 0; i < n; ++i)
        if (keys[size_t(i)].Time >= time) {
            k.D = i;
            break;
        }
    const float tb = keys[size_t(k.B)].Time, td = keys[size_t(k.D)].Time;
    if (k.B != k.D && td != tb) k.T = (time - tb) / (td - tb);
    return k;
}

Vector3Type Lerp(const Vector3Type& a, const Vector3Type& b, float t) {
    return VectorAdd(a, VectorScale(VectorSubtract(b, a), t));
}

float SafeAcos(float x) { return std::acos(std::clamp(x, -1.0f, 1.0f)); }

// The turn between two key directions at fraction t.
Vector3Type TurnBetween(const Vector3Type& rawB, const Vector3Type& rawD, float t) {
    const Vector3Type b = VectorNormalize(rawB), d = VectorNormalize(rawD);
    if (t == 0) return b;
    if (t == 1) return d;
    Vector3Type m = VectorScale(VectorAdd(rawB, rawD), 0.5f);
    if (VectorLength(m) <= 0.001f || VectorLength(VectorSubtract(rawD, rawB)) <= 0.001f) return d;
    m = VectorNormalize(m);
    const float total = SafeAcos(VectorDot(d, m)) + SafeAcos(VectorDot(m, b));
    if (std::fabs(total) <= 0.0001f) return d;
    const Vector3Type axis = VectorCross(b, d);
    if (VectorLength(axis) <= 0.0001f) return m;
    return VectorRotateAxis(b, VectorNormalize(axis), total * t);
}

Vector3Type MulAxes(const Vector3Type& a, const Vector3Type& s) {
    return Vector3(a.x * s.x, a.y * s.y, a.z * s.z);
}

}  // namespace

// Lookups and settings -------------------------------------------------------------------

int32_t TMesh::FindAnimation(int32_t model, const std::string& name) const {
    if (!ValidModel(model)) return -1;
    const std::string key = UpperCase(Trim(name));
    const AnimationGroupType& sets = ModelLibrary[model].Animations;
    for (size_t i = 0; i < sets.size(); ++i)
        if (UpperCase(Trim(sets[i].Name)) == key) return int32_t(i);
    return -1;
}

void TMesh::SetAnimation(int32_t model, int32_t set, bool restart) {
    if (!ValidModel(model)) return;
    MeshDataType& m = ModelLibrary[model];
    if (set < 0 || set >= int32_t(m.Animations.size())) return;
    m.CurrentSet = set;
    if (!restart) return;
    m.PreviousTime = 0;
    ApplyAnimation(model, 0);
}

void TMesh::SetAnimationLoop(int32_t model, int32_t set, bool value) {
    if (!ValidModel(model) || set < 0 || set >= int32_t(ModelLibrary[model].Animations.size())) return;
    ModelLibrary[model].Animations[size_t(set)].Loop = value;
}

float TMesh::GetAnimationLength(int32_t model, int32_t set) const {
    if (!ValidModel(model) || set < 0 || set >= int32_t(ModelLibrary[model].Animations.size())) return 0;
    return ModelLibrary[model].Animations[size_t(set)].Length;
}

float TMesh::GetAnimationSpeed(int32_t model, int32_t set) const {
    if (!ValidModel(model) || set < 0 || set >= int32_t(ModelLibrary[model].Animations.size())) return 0;
    return ModelLibrary[model].Animations[size_t(set)].Speed;
}

int32_t TMesh::FindAnimationTrack(int32_t model, int32_t part) const {
    if (!ValidModel(model)) return -1;
    const MeshDataType& m = ModelLibrary[model];
    if (m.CurrentSet < 0 || m.CurrentSet >= int32_t(m.Animations.size())) return -1;
    const std::vector<AnimationType>& tracks = m.Animations[size_t(m.CurrentSet)].Tracks;
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].PartIndex == part) return int32_t(i);
    return -1;
}

void TMesh::SetAnimationTime(int32_t model, float time) {
    if (!ValidModel(model)) return;
    MeshDataType& m = ModelLibrary[model];
    if (m.CurrentSet < 0 || m.CurrentSet >= int32_t(m.Animations.size())) return;
    m.CurrentTime = m.PreviousTime = time;
}

bool TMesh::HasCurrentAnimation(int32_t model) const {
    if (!ValidModel(model)) return false;
    const MeshDataType& m = ModelLibrary[model];
    return m.CurrentSet >= 0 && m.CurrentSet < int32_t(m.Animations.size());
}

float TMesh::GetAnimationTime(int32_t model) const {
    return ValidModel(model) ? ModelLibrary[model].CurrentTime : 0;
}

void TMesh::AdvanceAnimation(int32_t model, float step, const AnimationPoseType& how) {
    if (!ValidModel(model)) return;
    const MeshDataType& m = ModelLibrary[model];
    if (m.CurrentSet < 0 || m.CurrentSet >= int32_t(m.Animations.size())) return;
    const float time = m.CurrentTime + m.Animations[size_t(m.CurrentSet)].Speed * step;
    AnimationPoseType fresh = how;
    fresh.MemoFrame = -1;
    ApplyAnimation(model, time, fresh);
}

void TMesh::BindSkeleton(int32_t skeleton, int32_t model, int32_t part) {
    if (!ValidModel(skeleton)) return;
    MeshDataType& s = ModelLibrary[skeleton];
    s.BoundModel = model;
    s.BoundPart = part;
    // Bone vertices that name no vertex of the bound part would be written through.
    if (ValidPart(model, part) && ModelLibrary[model].Resident)
        PruneBoneVertices(skeleton, int32_t(PartOf(model, part).ModelVertices.size()));
}

Vector3Type TMesh::GetRootMotion(int32_t model, int32_t part) const {
    return ValidPart(model, part) ? PartOf(model, part).RootMotion : Vector3Type{};
}

// The evaluation ------------------------------------------------------------------------

namespace {

// The evaluation's time on the current set: clamped to 0..100 (a looping set wraps past
// 100), then onto the set's length, which a looping set wraps (`wrapped`); kept as the
// model's CurrentTime. False when the model has no current set.
bool SetAnimationClock(MeshDataType& m, float time, bool& wrapped) {
    const bool validSet = m.CurrentSet >= 0 && m.CurrentSet < int32_t(m.Animations.size());
    if (time < 0) time = 0;
    if (time > 100) time = (validSet && m.Animations[size_t(m.CurrentSet)].Loop) ? time - 100 : 100;
    if (!validSet) return false;
    AnimationSetType& set = m.Animations[size_t(m.CurrentSet)];

    if (set.Length == 0 || std::fabs(time) < 0.001f) time = 0;
    if (std::fabs(set.BakeStep) < 0.001f) set.BakeStep = 0;
    wrapped = false;
    float t = time;
    if (t < 0) t += set.Length;
    if (t > set.Length) {
        if (set.Loop) {
            t -= set.Length;
            wrapped = true;
        } else {
            t = set.Length;
        }
    }
    m.CurrentTime = std::clamp(t, 0.0f, std::max(set.Length, 0.0f));
    return true;
}

// Skinning starts from the bound part's rest positions.
void StartSkinning(MeshType& bound) {
    bound.SkinPositions.resize(bound.ModelVertices.size());
    for (size_t i = 0; i < bound.ModelVertices.size(); ++i) {
        const MeshVertex& v = bound.ModelVertices[i];
        bound.SkinPositions[i] = Vector3(v.X, v.Y, v.Z);
    }
}

// Every part but the root back in its rest pose, scaled.
void PosePartsAtRest(std::vector<MeshType>& parts) {
    for (size_t i = 1; i < parts.size(); ++i) {
        MeshType& p = parts[i];
        p.Position = MulAxes(p.InitialPosition, p.Scale);
        p.Direction = p.InitialDirection;
        p.Up = p.InitialUp;
    }
}

// A baked set's samples at the current time written into the bound part's vertices: the
// first member of each vertex group the set flags, blended between the two nearest samples
// or taken from the nearest.
void ApplyBakedSamples(const MeshDataType& mm, const AnimationSetType& s, MeshType& bound,
                       bool interpolateSamples) {
    if (s.BakedPositions.empty() || mm.VertexGroups.empty()) return;
    const size_t groups = mm.VertexGroups.size();
    const size_t samples = s.BakedPositions.size() / groups;
    int32_t k0 = 0, k1 = 0;
    float f = 0;
    if (interpolateSamples && s.Length != 0) {
        k0 = TruncFloat(mm.CurrentTime / s.BakeStep);
        f = (mm.CurrentTime - float(k0) * s.BakeStep) / s.BakeStep;
        k1 = k0 + 1;
    } else {
        k0 = k1 = int32_t(std::nearbyint(mm.CurrentTime / s.BakeStep));
    }
    if (samples > 0) {
        k0 = std::clamp(k0, 0, int32_t(samples) - 1);
        k1 = std::clamp(k1, 0, int32_t(samples) - 1);
        for (size_t g = 0; g < groups; ++g) {
            const std::vector<int32_t>& members = mm.VertexGroups[g].Vertices;
            if (members.empty()) continue;
            const int32_t v = members[0];
            if (v < 0 || size_t(v) >= s.VertexFlags.size() || !s.VertexFlags[size_t(v)]) continue;
            if (size_t(v) >= bound.Vertices.size()) continue;
            const Vector3Type& a = s.BakedPositions[size_t(k0) * groups + g];
            const Vector3Type& b = s.BakedPositions[size_t(k1) * groups + g];
            const Vector3Type p = k0 == k1 ? a : Lerp(a, b, f);
            MeshVertex& out = bound.Vertices[size_t(v)];
            out.X = p.x, out.Y = p.y, out.Z = p.z;
        }
    }
}

// The bound part's stored pose of that frame, or null.
const SkeletonMemoType* MemoPose(const MeshType* memoPart, int32_t memoFrame) {
    if (memoFrame >= 0 && memoPart && memoFrame < int32_t(memoPart->MemoPoses.size()))
        return &memoPart->MemoPoses[size_t(memoFrame)];
    return nullptr;
}

}  // namespace

// What the tracks of one evaluation share.
struct TMesh::AnimationStepType {
    bool Wrapped = false;    // the looping set wrapped past its end this evaluation
    bool Skinning = false;   // the skeleton skins a bound part
    bool Sampled = false;    // the skeleton's set is baked into samples of a bound part
    bool ExtractRootMotion = true;
    bool MarkMoved = true;
    const SkeletonMemoType* Memo = nullptr;  // a stored pose to take the parts' poses from
};

void TMesh::ApplyAnimation(int32_t model, float time, const AnimationPoseType& how) {
    if (!ValidModel(model)) return;
    try {
        // A use without buffers: the geometry is made resident, and the counter reads as
        // released, so ageing never takes buffers a drawing built from a model animated on.
        UseMesh(model, false);
        bool wrapped = false;
        if (!SetAnimationClock(ModelLibrary[model], time, wrapped)) return;
        MeshType* bound = AnimationBoundPart(model);
        // UseMesh may have grown the library; take the references again.
        MeshDataType& mm = ModelLibrary[model];
        AnimationSetType& s = mm.Animations[size_t(mm.CurrentSet)];
        const bool skinning = bound && s.BakeStep == 0;
        const bool sampled = bound && s.BakeStep > 0;

        if (skinning) StartSkinning(*bound);
        if (how.PoseParts) PosePartsAtRest(mm.Parts.Parts);
        if (how.UseSamples && sampled) ApplyBakedSamples(mm, s, *bound, how.InterpolateSamples);

        const AnimationStepType step{.Wrapped = wrapped,
                                     .Skinning = skinning,
                                     .Sampled = sampled,
                                     .ExtractRootMotion = how.ExtractRootMotion,
                                     .MarkMoved = how.MarkMoved,
                                     .Memo = MemoPose(bound, how.MemoFrame)};
        for (const AnimationType& track : s.Tracks) {
            if (how.RootTrackOnly && track.PartIndex != 1) continue;
            PoseAnimationTrack(model, track, step);
        }
        ModelLibrary[model].PreviousTime = ModelLibrary[model].CurrentTime;
    } catch (const std::exception&) {
        // A damaged model ends the evaluation; what was posed stays.
    }
}

// The bound part, when the skeleton is bound to a resident part of a live model (made
// resident here); null otherwise.
MeshType* TMesh::AnimationBoundPart(int32_t model) {
    const MeshDataType& m = ModelLibrary[model];
    if (m.BoundModel >= 0 && m.BoundPart > 0 && ValidPart(m.BoundModel, m.BoundPart)) {
        if (!ModelLibrary[m.BoundModel].Resident) UseMesh(m.BoundModel, false);
        return &PartOf(m.BoundModel, m.BoundPart);
    }
    return nullptr;
}

// One track at the current time: its part's previous position, its pose from the stored
// pose or the keys (the root track's travel taken out into part 0 while skinning), then
// the root's move for a sampled skeleton or the skin for a skinning one.
void TMesh::PoseAnimationTrack(int32_t model, const AnimationType& track, const AnimationStepType& step) {
    MeshDataType& mm = ModelLibrary[model];
    const AnimationSetType& s = mm.Animations[size_t(mm.CurrentSet)];
    std::vector<MeshType>& parts = mm.Parts.Parts;
    const int32_t pi = track.PartIndex;
    if (pi < 0 || pi >= int32_t(parts.size()) || track.Keys.empty()) return;
    const AnimationKeySetType& keys = track.Keys;
    Vector3Type endPosition;
    if (step.Wrapped) {
        const KeyPick e = PickKeys(keys, s.Length);
        if (e.B < 0) return;
        endPosition = Lerp(keys[size_t(e.B)].Position, keys[size_t(e.D)].Position, e.T);
    }
    const KeyPick pr = PickKeys(keys, mm.PreviousTime);
    if (pr.B < 0) return;
    MeshType& part = parts[size_t(pi)];
    // Where the part stood at the previous time is kept even when no key comes at or before
    // the current one: the track then poses nothing, but its travel is measured from there.
    part.PreviousPosition =
        Lerp(keys[size_t(pr.B)].Position, keys[size_t(pr.D)].Position, std::clamp(pr.T, 0.0f, 1.0f));
    const KeyPick k = PickKeys(keys, mm.CurrentTime);
    if (k.B < 0) return;

    const SkeletonMemoType* memo = step.Memo;
    Vector3Type position, direction, up;
    if (memo && size_t(pi) < memo->Positions.size() && size_t(pi) < memo->Directions.size() &&
        size_t(pi) < memo->Ups.size()) {
        position = memo->Positions[size_t(pi)];
        direction = memo->Directions[size_t(pi)];
        up = memo->Ups[size_t(pi)];
    } else {
        const AnimationKeyType& kb = keys[size_t(k.B)];
        const AnimationKeyType& kd = keys[size_t(k.D)];
        position = Lerp(kb.Position, kd.Position, k.T);
        if (step.Skinning && pi == 1 && step.ExtractRootMotion) {
            parts[0].RootMotion = VectorSubtract(position, keys[0].Position);
            position = keys[0].Position;
        }
        position = MulAxes(position, part.Scale);
        direction = TurnBetween(kb.Direction, kd.Direction, k.T);
        up = TurnBetween(kb.Up, kd.Up, k.T);
    }
    part.Position = position;
    part.Direction = direction;
    part.Up = up;

    if (step.Sampled && pi == 1) {
        Vector3Type w1, w2;
        part.Position = part.PreviousPosition;
        GetPartWorldPosition(model, 1, -1, 1, w1);
        // After a wrap the root goes on from the end of the set: it stands the set's whole
        // travel past where the new time alone would put it, and is measured from there.
        part.Position =
            step.Wrapped ? VectorAdd(VectorSubtract(position, keys[0].Position), endPosition) : position;
        GetPartWorldPosition(model, 1, -1, 1, w2);
        const Vector3Type move = VectorSubtract(w2, w1);
        parts[0].Position = VectorAdd(parts[0].Position, move);
        if (ValidPart(mm.BoundModel, 0)) PartOf(mm.BoundModel, 0).Position = parts[0].Position;
        if (step.ExtractRootMotion) parts[0].RootMotion = VectorSubtract(part.Position, keys[0].Position);
    } else if (step.Skinning) {
        SkinTrack(model, pi, step.MarkMoved);
    }
}

// Moves the bound part's skinned positions by the turn and shift of one bone from its
// rest pose to its new pose, each vertex by its weight.
void TMesh::SkinTrack(int32_t skeleton, int32_t pi, bool markMoved) {
    MeshDataType& m = ModelLibrary[skeleton];
    MeshType& bone = PartOf(skeleton, pi);
    if (bone.BoneVertices.empty()) return;
    MeshType& bound = PartOf(m.BoundModel, m.BoundPart);
    AnimationSetType& set = m.Animations[size_t(m.CurrentSet)];

    const Vector3Type newPosition = bone.Position, newDirection = bone.Direction, newUp = bone.Up;
    Vector3Type rest, now;
    bone.Position = bone.InitialPosition;
    GetPartWorldPosition(skeleton, pi, 0, 1, rest);
    bone.Position = newPosition;
    GetPartWorldPosition(skeleton, pi, 0, 1, now);
    const Vector3Type move = VectorSubtract(now, rest);

    Vector3Type dr, ur, dn, un;
    bone.Direction = bone.InitialDirection, bone.Up = bone.InitialUp;
    GetPartWorldOrientation(skeleton, pi, 0, dr, ur);
    bone.Direction = newDirection, bone.Up = newUp;
    GetPartWorldOrientation(skeleton, pi, 0, dn, un);
    dr = VectorNormalize(dr), ur = VectorNormalize(ur), dn = VectorNormalize(dn), un = VectorNormalize(un);

    auto turn = [](const Vector3Type& from, const Vector3Type& to, Vector3Type& axis, float& angle) {
        angle = 0;
        if (VectorLength(VectorSubtract(to, from)) <= 0.001f) return;
        axis = VectorNormalize(VectorCross(from, to));
        angle = SafeAcos(VectorDot(to, from));
        if (std::fabs(angle) < 0.0001f) angle = 0;
    };
    Vector3Type axis1, axis2;
    float angle1 = 0, angle2 = 0;
    turn(dr, dn, axis1, angle1);
    if (angle1 != 0) ur = VectorRotateAxis(ur, axis1, angle1);
    turn(ur, un, axis2, angle2);
    if (move.x == 0 && move.y == 0 && move.z == 0 && angle1 == 0 && angle2 == 0) return;

    const bool mark = markMoved || pi > 1;
    const size_t count = bone.BoneVertices.size();
    const bool turned = angle1 != 0 || angle2 != 0;
    const MatrixType turn1 = MatrixRotationAxis(axis1, angle1);
    const MatrixType turn2 = MatrixRotationAxis(axis2, angle2);
    // Full weight: both turns as one linear map, its columns the turned unit axes. A turn
    // keeps lengths, so the result equals turning the unit direction and scaling it back.
    Vector3Type col[3];
    for (int k = 0; k < 3; ++k) {
        Vector3Type e{k == 0 ? 1.0f : 0.0f, k == 1 ? 1.0f : 0.0f, k == 2 ? 1.0f : 0.0f};
        if (angle1 != 0) e = VectorTransformCoord(e, turn1);
        if (angle2 != 0) e = VectorTransformCoord(e, turn2);
        col[k] = e;
    }
    const Vector3Type offset = VectorAdd(move, rest);
    Vector3Type* skin = bound.SkinPositions.data();
    const size_t skinCount = bound.SkinPositions.size();
    const int32_t* vertices = bone.BoneVertices.data();
    const float* weights = bone.BoneWeights.data();
    const size_t weightCount = bone.BoneWeights.size();
    for (size_t i = 0; i < count; ++i) {
        const int32_t v = vertices[i];
        if (v < 0 || size_t(v) >= skinCount) continue;
        const float w = i < weightCount ? weights[i] : 1.0f;
        Vector3Type& sp = skin[v];
        if (!turned) {
            sp = Vector3Type{sp.x + move.x, sp.y + move.y, sp.z + move.z};
        } else if (w == 1) {
            const float x = sp.x - rest.x, y = sp.y - rest.y, z = sp.z - rest.z;
            sp = Vector3Type{col[0].x * x + col[1].x * y + col[2].x * z + offset.x,
                             col[0].y * x + col[1].y * y + col[2].y * z + offset.y,
                             col[0].z * x + col[1].z * y + col[2].z * z + offset.z};
        } else {
            Vector3Type p = VectorSubtract(sp, rest);
            const float length = VectorLength(p);
            p = VectorNormalize(p);
            if (angle1 * w != 0) p = VectorTransformCoord(p, MatrixRotationAxis(axis1, angle1 * w));
            if (angle2 * w != 0) p = VectorTransformCoord(p, MatrixRotationAxis(axis2, angle2 * w));
            p = VectorNormalize(p);
            sp = VectorAdd(VectorAdd(VectorScale(p, length), move), rest);
        }
        if (mark && size_t(v) < set.VertexFlags.size()) set.VertexFlags[size_t(v)] = 1;
    }
}

// Wind sway -----------------------------------------------------------------------------

void TMesh::SwayPart(int32_t model, int32_t part, float time) { SwayPartWith(model, part, time, false); }
void TMesh::SwayPartStrong(int32_t model, int32_t part, float time) { SwayPartWith(model, part, time, true); }

void TMesh::SwayPartWith(int32_t model, int32_t part, float time, bool strong) {
    if (!ValidPart(model, part)) return;
    MeshType& p = PartOf(model, part);
    const float base = strong ? 0.05f : 0.02f;
    const float h = p.Bounds[3] - p.Bounds[2];
    float factor;
    if (p.BlendMode != 0)
        factor = base / (std::fabs(h) <= 0.001f ? 1.0f : h);
    else
        factor = std::fabs(h) > 0.001f ? base : base * h;
    // Drawn vertex i shows model vertex VertexSource[i]: a base part that gave triangles
    // to its blend overlay has fewer drawn vertices than model vertices.
    auto sway = [&](auto& drawn) {
        for (size_t i = 0; i < drawn.size(); ++i) {
            const size_t src = i < p.VertexSource.size() ? size_t(p.VertexSource[i]) : i;
            if (src >= p.ModelVertices.size()) continue;
            const MeshVertex& v = p.ModelVertices[src];
            float phase = 0.25f * time + (v.X + v.Z) * Pi;
            if (!strong) phase *= 0.5f;
            drawn[i].X = v.X + std::sin(phase) * factor * v.Y;
            drawn[i].Z = v.Z + std::cos(phase) * factor * v.Y;
        }
    };
    if (p.BlendMode != 0)
        sway(p.BlendVertices);
    else
        sway(p.Vertices);
    RefillPartBuffer(p);
}
