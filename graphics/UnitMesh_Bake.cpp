// Baked samples of skinned animation: groups of coincident vertices, the samples of each
// animation set, the ".mrp" cache that keeps them between runs, and the pose memo (whole
// posed vertex buffers and skeleton poses stored once per time unit).
//
// The cache is outside data: its counts are checked against its bytes before anything is
// sized, and a cache that does not fit the skeleton and its bound part is not used.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "base/ByteReader.h"
#include "base/UnitLoadError.h"
#include "base/UnitUtils.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitMeshDevice.h"
#include "graphics/UnitMesh_local.h"
#include "platform/PlatformFiles.h"

namespace {

// More samples than this per set mean a length no evaluation reaches (times stop at 100).
constexpr int32_t MaxSamplesPerSet = 20000;
// This is 268,435,456 bytes. ReadShadowAnimation compares the file size with it before it makes a
// buffer, so an oversized file costs no memory.
constexpr uintmax_t MaxShadowCacheBytes = uintmax_t(1) << 28;

// The quotient is cut to a whole number and two samples are added: one for time 0 and one at or
// past the end. A length of 10 with step 3 gives 3 + 2 = 5 samples, at 0, 3, 6, 9 and 12.
// BakeShadowAnimation sizes its samples with this and UseShadowCache checks a cache against it, so
// a change here makes older caches fail that check.
int32_t SampleCount(float length, float step) {
    const float n = float(TruncFloat(length / step)) + 2.0f;
    // Written as a negation so that a NaN also ends here and does not reach the integer cast
    // below.
    if (!(n >= 2)) return 2;
    // The limit is applied while the value is still a float, because casting a float outside the
    // int32_t range is undefined.
    return n > float(MaxSamplesPerSet) ? MaxSamplesPerSet : int32_t(n);
}

// The cell numbers are 64 bits wide because small cells make them large: a coordinate of 1,000,000
// over a tolerance of 0.0001 is cell 10,000,000,000, which does not fit 32 bits.
struct CellKey {
    int64_t X, Y, Z;
    bool operator==(const CellKey& o) const { return X == o.X && Y == o.Y && Z == o.Z; }
};
struct CellHash {
    size_t operator()(const CellKey& k) const {
        // Two cells may share a hash without harm: the map tells them apart with operator==, so a
        // collision costs time but does not merge cells.
        return size_t(k.X * 73856093LL) ^ size_t(k.Y * 19349663LL) ^ size_t(k.Z * 83492791LL);
    }
};

}  // namespace

// Each vertex joins the first group (lowest index) whose representative is closer than
// the tolerance on every axis. A grid of tolerance-sized cells finds the candidates: such
// a representative lies in the vertex's cell or one of its 26 neighbours.
void TMesh::BuildVertexGroups(int32_t model, const MeshType& part, float tolerance) {
    if (!ValidModel(model)) return;
    MeshDataType& m = ModelLibrary[model];
    m.VertexGroups.clear();
    m.GroupBase.clear();
    const std::vector<MeshVertex>& v = part.ModelVertices;
    // The tolerance must be above zero, since it divides the coordinates. The division is done in
    // double because a float holds whole numbers exactly just up to 16,777,216, and a coordinate
    // of 2000 over 0.0001 is already cell 20,000,000.
    const double cell = double(tolerance);
    // Rounding goes down, not toward zero, so that cells on both sides of zero have the same size:
    // with a tolerance of 0.0001, -0.00005 falls in cell -1 and 0.00005 in cell 0.
    auto key = [&](const MeshVertex& p) {
        return CellKey{int64_t(std::floor(double(p.X) / cell)), int64_t(std::floor(double(p.Y) / cell)),
                       int64_t(std::floor(double(p.Z) / cell))};
    };
    // A group is entered once, under the cell of its representative. Groups are numbered as they
    // are made, so each cell's list is in ascending order, and the search below relies on that.
    std::unordered_map<CellKey, std::vector<int32_t>, CellHash> grid;  // cell -> groups
    grid.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const MeshVertex& p = v[i];
        const CellKey k = key(p);
        int32_t best = -1;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const auto it = grid.find(CellKey{k.X + dx, k.Y + dy, k.Z + dz});
                    if (it == grid.end()) continue;
                    for (int32_t g : it->second) {
                        // The list ascends, so from here on it holds no group lower than the best
                        // one found in an earlier cell.
                        if (best >= 0 && g >= best) break;
                        const MeshVertex& r = v[size_t(m.VertexGroups[size_t(g)].Vertices[0])];
                        // The comparison is with the representative, not with the other members,
                        // so groups do not creep along a row of close vertices. With a tolerance
                        // of 0.0001 and x at 0, 0.00008 and 0.00016, the second joins the first,
                        // but the third starts its own group.
                        if (std::fabs(r.X - p.X) < tolerance && std::fabs(r.Y - p.Y) < tolerance &&
                            std::fabs(r.Z - p.Z) < tolerance) {
                            best = g;
                            break;
                        }
                    }
                }
        if (best >= 0) {
            m.VertexGroups[size_t(best)].Vertices.push_back(int32_t(i));
        } else {
            // The index is taken before the group is appended, so the current size is the new
            // group's number. Swapping these two lines would store a number one too high.
            grid[k].push_back(int32_t(m.VertexGroups.size()));
            m.VertexGroups.push_back(MeshVertexTableItemType{{int32_t(i)}});
        }
    }
    // GroupBase maps a vertex to the first vertex of its group: with a group of 3, 7 and 9,
    // entries 3, 7 and 9 all hold 3.
    m.GroupBase.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) m.GroupBase[i] = int32_t(i);
    for (const MeshVertexTableItemType& g : m.VertexGroups)
        for (int32_t member : g.Vertices) m.GroupBase[size_t(member)] = g.Vertices[0];
}

// A result of 0 means that there is nothing baked to read, whether the set does not exist or has
// no samples yet.
float TMesh::GetAnimationStep(int32_t model, int32_t set) const {
    if (!ValidModel(model) || set < 0 || set >= int32_t(ModelLibrary[model].Animations.size())) return 0;
    return ModelLibrary[model].Animations[size_t(set)].BakeStep;
}

// Plays the current set from time 0 in equal steps and copies the skinned position of each group's
// representative after every step. The samples are gathered in a local vector and handed to the
// set at the end, with the step that describes them.
void TMesh::BakeShadowAnimation(int32_t skeleton, float step, const AnimationPoseType& how) {
    AnimationPoseType sampling = how;
    sampling.UseSamples = true, sampling.MemoFrame = -1, sampling.RootTrackOnly = false;
    // A NaN step fails this negated test too. UseShadowCache has the same lower limit of 0.001, so
    // a step accepted here is not refused when the cache is read back.
    if (!ValidModel(skeleton) || !(step >= 0.001f)) return;
    {
        MeshDataType& s = ModelLibrary[skeleton];
        if (s.CurrentSet < 0 || s.CurrentSet >= int32_t(s.Animations.size())) return;
        if (s.BoundModel < 0 || s.BoundPart <= 0 || !ValidPart(s.BoundModel, s.BoundPart)) return;
        // The grouping and the vertex flags below are sized from the bound part's geometry, so it
        // has to be loaded first.
        if (!ModelLibrary[s.BoundModel].Resident) UseMesh(s.BoundModel, false);
    }
    MeshDataType& s = ModelLibrary[skeleton];
    const MeshType& bound = PartOf(s.BoundModel, s.BoundPart);
    // Existing groups are kept, because the samples of the skeleton's other sets are stored in
    // this group order and would no longer match after a regrouping.
    if (s.VertexGroups.empty()) BuildVertexGroups(skeleton, bound, 0.0001f);
    AnimationSetType& set = s.Animations[size_t(s.CurrentSet)];
    // While the samples are being replaced the set reports a step of 0, so the old step is not
    // taken for a description of unfinished data.
    set.BakeStep = 0;
    const int32_t samples = SampleCount(set.Length, step);
    const size_t groups = s.VertexGroups.size();
    // One row per sample, one column per group: with 200 groups, group 7 of sample 2 is at 2 * 200
    // + 7 = 407.
    std::vector<Vector3Type> baked(size_t(samples) * groups);
    set.VertexFlags.assign(bound.ModelVertices.size(), 1);
    for (int32_t k = 0; k < samples; ++k) {
        // The time is multiplied out from k instead of added up, so rounding errors do not pile up
        // over a long set.
        ApplyAnimation(skeleton, step * float(k), sampling);
        // The references are taken again after the call, so the copy below does not depend on
        // ApplyAnimation leaving the library's storage where it was.
        const MeshDataType& ss = ModelLibrary[skeleton];
        const MeshType& b = PartOf(ss.BoundModel, ss.BoundPart);
        for (size_t g = 0; g < groups; ++g) {
            const int32_t rep = ss.VertexGroups[g].Vertices[0];
            if (rep >= 0 && size_t(rep) < b.SkinPositions.size())
                baked[size_t(k) * groups + g] = b.SkinPositions[size_t(rep)];
        }
    }
    // Puts the skeleton back to the start of the set, since the loop leaves it in the pose of the
    // last sample.
    ApplyAnimation(skeleton, /*time=*/0, sampling);
    AnimationSetType& done = ModelLibrary[skeleton].Animations[size_t(ModelLibrary[skeleton].CurrentSet)];
    done.BakedPositions = std::move(baked);
    done.BakeStep = step;
}

// The cache file -------------------------------------------------------------------------

std::vector<uint8_t> BuildShadowCache(const ShadowCacheType& cache) {
    // Writes the group count, then for each group its size and vertex indices, then for each set a
    // 12-byte header (step, flag count, position count), its flags and its positions. One group of
    // 3 vertices takes 4 + 4 + 12 = 20 bytes, and a set with 3 flags and 2 positions adds 12 + 3 +
    // 24 = 39. No set count is stored. Values are copied as they lie in memory, so
    // ParseShadowCache must read the same widths in the same order.
    std::vector<uint8_t> out;
    auto put = [&](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    auto putInt = [&](int32_t v) { put(&v, 4); };
    putInt(int32_t(cache.Groups.size()));
    for (const MeshVertexTableItemType& g : cache.Groups) {
        putInt(int32_t(g.Vertices.size()));
        put(g.Vertices.data(), g.Vertices.size() * 4);
    }
    for (const ShadowCacheSetType& s : cache.Sets) {
        put(&s.BakeStep, 4);
        putInt(int32_t(s.VertexFlags.size()));
        putInt(int32_t(s.BakedPositions.size()));
        for (uint8_t f : s.VertexFlags) out.push_back(f ? 1 : 0);
        put(s.BakedPositions.data(), s.BakedPositions.size() * 12);
    }
    return out;
}

bool ParseShadowCache(const uint8_t* data, size_t size, ShadowCacheType& cache, std::string& reason) {
    cache = ShadowCacheType();
    ByteReader reader(data, size, "shadow cache");
    // The reason names the field being read when the reader finds the file cut off or lying.
    std::string failure = "group count does not fit the file";
    try {
        // A group takes at least 8 bytes, its size and one index, so 80 remaining bytes can hold
        // no more than 10 groups.
        const size_t groups = reader.CountI32(/*elementSize=*/8, /*maxCount=*/INT32_MAX, "group count");
        cache.Groups.resize(groups);
        for (size_t g = 0; g < groups; ++g) {
            failure = "group " + std::to_string(g) + " size does not fit the file";
            const size_t at = reader.Position();
            const int32_t n = reader.I32();
            // A group must have a member, because its first vertex is read as the representative
            // elsewhere without a further check.
            if (n < 1) reader.FailAt(at, "empty group");
            std::vector<int32_t>& v = cache.Groups[g].Vertices;
            v.resize(reader.CheckCount(n, /*elementSize=*/4, INT32_MAX, "group size"));
            reader.RawTo(v.data(), v.size() * 4);
        }
        // The sets run to the end of the file, so leftover bytes are read as another set and must
        // form a complete one.
        while (!reader.AtEnd()) {
            ShadowCacheSetType s;
            failure = "set header cut short";
            if (reader.Remaining() < 12) reader.Fail(failure);
            s.BakeStep = reader.F32();
            const int32_t f = reader.I32(), n = reader.I32();
            failure = "set " + std::to_string(cache.Sets.size()) + " counts do not fit the file";
            // The flag count has to pass before the next line subtracts it: a larger or negative
            // count would wrap the unsigned difference into a huge allowance. With 100 bytes left
            // and 4 flags, (100 - 4) / 12 allows 8 positions.
            reader.CheckCount(f, /*elementSize=*/1, INT32_MAX, "vertex flag count");
            if (n < 0 || size_t(n) > (reader.Remaining() - size_t(f)) / 12) reader.Fail(failure);
            // A step of 0 is let through because it marks a set that was saved without samples.
            if (!std::isfinite(s.BakeStep) || s.BakeStep < 0) {
                reason = "set " + std::to_string(cache.Sets.size()) + " has a bad sample step";
                return false;
            }
            const auto flags = reader.Raw(size_t(f));
            s.VertexFlags.assign(flags.begin(), flags.end());
            s.BakedPositions.resize(size_t(n));
            reader.RawTo(s.BakedPositions.data(), size_t(n) * 12);
            cache.Sets.push_back(std::move(s));
        }
    } catch (const LoadError&) {
        reason = failure;
        return false;
    }
    return true;
}

// Sets without samples are written too, with a step of 0, because UseShadowCache matches sets by
// position and wants the same number of them.
bool TMesh::WriteShadowAnimation(int32_t skeleton, const std::string& fileName) {
    if (!ValidModel(skeleton)) return false;
    const MeshDataType& s = ModelLibrary[skeleton];
    ShadowCacheType cache;
    cache.Groups = s.VertexGroups;
    for (const AnimationSetType& a : s.Animations)
        cache.Sets.push_back(ShadowCacheSetType{a.BakeStep, a.VertexFlags, a.BakedPositions});
    const std::vector<uint8_t> bytes = BuildShadowCache(cache);
    std::string path = fileName;
    std::replace(path.begin(), path.end(), '\\', '/');
    // If a file of this name exists in other letter case, that one is overwritten, so a
    // case-sensitive file system does not end up with two caches.
    const std::string existing = ResolvePathNoCase(path);
    if (!existing.empty()) path = existing;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// An absent file returns false without a log line, while a file that is present but unusable is
// logged with the reason.
bool TMesh::ReadShadowAnimation(int32_t skeleton, const std::string& fileName) {
    if (!ValidModel(skeleton)) return false;
    const std::string path = ResolvePathNoCase(fileName);
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    ShadowCacheType cache;
    std::string reason;
    auto reject = [&](const std::string& why) {
        WriteEngineLog("Shadow animation cache not used: " + fileName + " : " + why);
        return false;
    };
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > MaxShadowCacheBytes) return reject("size");
    std::vector<uint8_t> bytes;
    if (!PlatformReadFile(path, bytes, int64_t(size)).Ok() || bytes.size() != size)
        return reject("cannot read");
    if (!ParseShadowCache(bytes.data(), bytes.size(), cache, reason) ||
        !UseShadowCache(skeleton, cache, reason))
        return reject(reason);
    return true;
}

// All checks come before the first change to the groups and samples, so a refused cache leaves
// those as they were. An accepted one is emptied, as its vectors are moved into the skeleton.
bool TMesh::UseShadowCache(int32_t skeleton, ShadowCacheType& cache, std::string& reason) {
    if (!ValidModel(skeleton)) return false;
    auto reject = [&](const std::string& why) {
        reason = why;
        return false;
    };
    MeshDataType& s = ModelLibrary[skeleton];
    if (s.BoundModel < 0 || s.BoundPart <= 0 || !ValidPart(s.BoundModel, s.BoundPart))
        return reject("skeleton not bound");
    if (!ModelLibrary[s.BoundModel].Resident) UseMesh(s.BoundModel, false);
    const size_t vertices = PartOf(s.BoundModel, s.BoundPart).ModelVertices.size();
    // Every vertex of the bound part in exactly one group.
    std::vector<uint8_t> seen(vertices, 0);
    size_t members = 0;
    for (const MeshVertexTableItemType& g : cache.Groups)
        for (int32_t v : g.Vertices) {
            // Refusing repeats here is what lets the plain count below prove full coverage: with 5
            // vertices, groups of 0, 2 and 1, 3 count 4 members and are turned down.
            if (v < 0 || size_t(v) >= vertices || seen[size_t(v)])
                return reject("groups do not fit the model");
            seen[size_t(v)] = 1;
            ++members;
        }
    if (members != vertices) return reject("groups do not cover the model");
    if (cache.Sets.size() != s.Animations.size()) return reject("set count differs");
    const size_t groups = cache.Groups.size();
    for (size_t i = 0; i < cache.Sets.size(); ++i) {
        const ShadowCacheSetType& c = cache.Sets[i];
        if (c.BakeStep == 0 && c.BakedPositions.empty() &&
            (c.VertexFlags.empty() || c.VertexFlags.size() == vertices))
            continue;
        // The sample count is worked out again from the set's present length, so a cache baked for
        // another length is usually caught: length 10, step 3 and 200 groups call for exactly 1000
        // positions.
        if (!(c.BakeStep >= 0.001f) || c.VertexFlags.size() != vertices ||
            c.BakedPositions.size() != size_t(SampleCount(s.Animations[i].Length, c.BakeStep)) * groups)
            return reject("samples of set " + std::to_string(i) + " do not fit the model");
    }

    s.VertexGroups = std::move(cache.Groups);
    // GroupBase is not stored in the cache, so it is derived again from the accepted groups.
    s.GroupBase.resize(vertices);
    for (size_t i = 0; i < vertices; ++i) s.GroupBase[i] = int32_t(i);
    for (const MeshVertexTableItemType& g : s.VertexGroups)
        for (int32_t member : g.Vertices) s.GroupBase[size_t(member)] = g.Vertices[0];
    // Sets without samples in the cache are copied as well, which clears samples baked earlier in
    // this run.
    for (size_t i = 0; i < cache.Sets.size(); ++i) {
        AnimationSetType& a = s.Animations[i];
        a.BakeStep = cache.Sets[i].BakeStep;
        a.VertexFlags = std::move(cache.Sets[i].VertexFlags);
        a.BakedPositions = std::move(cache.Sets[i].BakedPositions);
    }
    return true;
}

// The pose memo ---------------------------------------------------------------------------

int32_t TMesh::StorePose(int32_t skeleton, bool store) {
    // Gives the members of a group their representative's position, refreshes the device buffer
    // and, if asked, keeps the result as a new frame. Returns that frame's index, or -1 when
    // nothing was stored.
    if (!ValidModel(skeleton)) return -1;
    const MeshDataType& s = ModelLibrary[skeleton];
    if (s.BoundModel < 0 || s.BoundPart <= 0 || !ValidPart(s.BoundModel, s.BoundPart)) return -1;
    MeshType& bound = PartOf(s.BoundModel, s.BoundPart);
    std::vector<MeshVertex>& v = bound.Vertices;
    for (const MeshVertexTableItemType& g : s.VertexGroups) {
        if (g.Vertices.empty()) continue;
        const int32_t rep = g.Vertices[0];
        if (rep < 0 || size_t(rep) >= v.size()) continue;
        for (size_t k = 1; k < g.Vertices.size(); ++k) {
            const int32_t member = g.Vertices[k];
            if (member < 0 || size_t(member) >= v.size()) continue;
            // Position alone is copied. Normals, colours and texture coordinates may differ
            // between coincident vertices, so each keeps its own.
            v[size_t(member)].X = v[size_t(rep)].X;
            v[size_t(member)].Y = v[size_t(rep)].Y;
            v[size_t(member)].Z = v[size_t(rep)].Z;
        }
    }
    if (bound.VertexBuffer)
        FillMeshVertexBuffer(bound.VertexBuffer, v.data(), int32_t(v.size() * sizeof(MeshVertex)));
    if (!store) return -1;
    SkeletonMemoType frame;
    for (const MeshType& p : s.Parts.Parts) {
        frame.Positions.push_back(p.Position);
        frame.Directions.push_back(p.Direction);
        frame.Ups.push_back(p.Up);
    }
    // Poses and buffers are appended together so that one index names both. An empty part still
    // gets an entry, the id 0, which DrawMesh passes over when it draws.
    bound.MemoPoses.push_back(std::move(frame));
    bound.MemoBuffers.push_back(
        v.empty()
            ? 0u
            : CreateMeshVertexBuffer(v.data(), int32_t(v.size() * sizeof(MeshVertex)), MeshVertexFormat));
    // The bound part's Index names the last frame stored from here on, not its place in the model.
    bound.Index = int32_t(bound.MemoPoses.size() - 1);
    return bound.Index;
}
