// Model files (".fmx"), part geometry (".fmp"), vertex colours (".clr"), containers and
// skeleton files. The text files are scrambled records read from memory channel 0; the
// binary side files are read whole into memory and parsed through bounded readers, so a
// damaged file throws LoadError and never reads past its bytes.
#include "graphics/UnitMesh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/ByteReader.h"
#include "base/UnitLoadError.h"
#include "base/UnitRecords.h"
#include "base/UnitUtils.h"
#include "graphics/UnitMeshDevice.h"
#include "graphics/UnitMesh_local.h"
#include "platform/PlatformFiles.h"

namespace fs = std::filesystem;
static_assert(std::endian::native == std::endian::little,
              "the file readers copy little-endian data as it is");

// Paths ------------------------------------------------------------------------

std::string ResolvePathNoCase(const std::string& path) {
    if (path.empty()) return std::string();
    const std::string p = ResolvePath(path);
    std::error_code ec;
    return fs::exists(p, ec) ? p : std::string();
}

bool FileExistsNoCase(const std::string& path) {
    const std::string p = ResolvePathNoCase(path);
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Side files ---------------------------------------------------------------------

int32_t ParsePartGeometry(const uint8_t* data, size_t size, const std::string& name, std::string& textureName,
                          std::vector<float>& vertices) {
    ByteReader reader(data, size, name);
    reader.Skip(PartFileHeaderBytes);
    textureName = reader.Str32(MaxMeshNameLength);
    // A count that is no multiple of three keeps its last vertices, which form no triangle.
    const size_t count = reader.CountI32(PartFileVertexBytes, MaxPartVertices, "vertex count");
    vertices.resize(count * 8);
    reader.RawTo(vertices.data(), count * PartFileVertexBytes);
    return int32_t(count);
}

bool ParseVertexColors(const uint8_t* data, size_t size, int32_t count, std::vector<uint32_t>& colours) {
    if (count < 0 || size != size_t(count) * 4u) return false;
    colours.resize(size_t(count));
    if (count > 0) std::memcpy(colours.data(), data, size);
    return true;
}

void FixNormals(float* v, int32_t count) {
    for (int32_t t = 0; t + 2 < count; t += 3) {
        float* a = v + size_t(t) * 8;
        float* b = a + 8;
        float* c = b + 8;
        const Vector3Type face = VectorCross(Vector3(c[0] - a[0], c[1] - a[1], c[2] - a[2]),
                                             Vector3(b[0] - a[0], b[1] - a[1], b[2] - a[2]));
        for (float* corner : {a, b, c})
            if (VectorDot(Vector3(corner[3], corner[4], corner[5]), face) < 0)
                corner[3] = -corner[3], corner[4] = -corner[4], corner[5] = -corner[5];
    }
}

bool TrianglesMatch(const MeshBlendVertex* blend, const MeshVertex* base) {
    for (int i = 0; i < 3; ++i) {
        bool near = false;
        for (int k = 0; k < 3 && !near; ++k)
            near = std::fabs(blend[i].X - base[k].X) <= 0.01f && std::fabs(blend[i].Y - base[k].Y) <= 0.01f &&
                   std::fabs(blend[i].Z - base[k].Z) <= 0.01f;
        if (!near) return false;
    }
    return true;
}

// Part records -------------------------------------------------------------------------

static float Fl() { return LeadingTextToFloat(NextToken()); }
static int32_t In() { return LeadingTextToInt(NextToken()); }
static Vector3Type Vec() {
    const float x = Fl(), y = Fl();
    return Vector3(x, y, Fl());
}
static std::string Field255() {
    std::string t = NextToken();
    if (t.size() > MaxMeshNameLength) t.resize(MaxMeshNameLength);
    return t;
}

void TMesh::ReadPartRecord(int32_t model, bool skeleton, const std::string& record,
                           const std::string& modelFolder, bool hasContainer,
                           const std::string& textureFolder) {
    std::vector<MeshType>& parts = ModelLibrary[model].Parts.Parts;
    MeshType p;
    SetTokenLine(record);
    p.Name = Field255();
    p.Index = static_cast<int32_t>(parts.size());
    if (parts.empty()) {
        p.ShadeMode = 2;
        p.Parent = -1;
        p.InitialDirection = Vector3(0, 0, 1);
        p.InitialUp = Vector3(0, 1, 0);
        p.Position = p.InitialPosition;
        p.Direction = p.InitialDirection;
        p.Up = p.InitialUp;
        parts.push_back(std::move(p));
        return;
    }
    p.FileName = Field255();
    p.ShadeMode = In();
    p.Parent = In();
    p.InitialPosition = Vec();
    p.InitialDirection = Vec();
    p.InitialUp = Vec();
    const float scale = Fl();
    p.Scale = Vector3(scale, scale, scale);
    for (int i = 14; i <= 19; ++i) NextToken();
    p.Visible = In() != 0;

    const std::string flags = UpperCase(p.FileName);
    auto marked = [&](const char* marker) {
        return flags.size() > 1 && flags.find(marker, 1) != std::string::npos;
    };
    if (marked(skeleton ? "#C-" : "#C") || marked("-SKY")) p.Pickable = false;
    if (marked("#Z")) p.ZWrite = false;
    if (marked("#L")) p.Lighting = false;
    if (marked("#V")) p.Visible = false;
    if (marked("#D")) p.HasColors = false;
    if (marked("#S")) p.TwoSided = true;
    p.Position = p.InitialPosition;
    p.Direction = p.InitialDirection;
    p.Up = p.InitialUp;
    parts.push_back(std::move(p));
    const int32_t index = static_cast<int32_t>(parts.size() - 1);
    LoadPartGeometry(model, index, modelFolder, hasContainer, textureFolder);
    if (skeleton) ReadBoneRecords(PartOf(model, index));
}

void TMesh::ReadBoneRecords(MeshType& part) {
    const std::string file = MemChannels[0].FileName;
    SetTokenLine(ReadScrambledShortString(0, MaxMeshNameLength));
    // A negative count has no index records. One above the part limit is a runaway count: it
    // would read record after empty record past the file's end.
    const int32_t count = In();
    if (count > MaxPartVertices)
        throw LoadError(file, MemChannels[0].Position,
                        "bone vertex count " + std::to_string(count) + " above 192000");
    part.BoneVertices.reserve(size_t(std::max(count, 0)));
    for (int32_t done = 0; done < count;) {
        SetTokenLine(ReadScrambledShortString(0, MaxMeshNameLength));
        for (int k = 0; k < 16 && done < count; ++k, ++done) {
            const int32_t vertex = In();
            if (vertex < 0 || vertex >= MaxPartVertices)
                throw LoadError(file, MemChannels[0].Position,
                                "bone vertex " + std::to_string(vertex) + " outside the part limit");
            part.BoneVertices.push_back(vertex);
            part.BoneWeights.push_back(1.0f);
        }
    }
}

int32_t TMesh::PruneBoneVertices(int32_t skeleton, int32_t vertexCount) {
    if (!ValidModel(skeleton)) return 0;
    int32_t removed = 0;
    for (MeshType& p : ModelLibrary[skeleton].Parts.Parts) {
        size_t keep = 0;
        for (size_t i = 0; i < p.BoneVertices.size(); ++i) {
            if (p.BoneVertices[i] < 0 || p.BoneVertices[i] >= vertexCount) {
                ++removed;
                continue;
            }
            p.BoneVertices[keep] = p.BoneVertices[i];
            if (i < p.BoneWeights.size() && keep < p.BoneWeights.size())
                p.BoneWeights[keep] = p.BoneWeights[i];
            ++keep;
        }
        p.BoneVertices.resize(keep);
        p.BoneWeights.resize(std::min(keep, p.BoneWeights.size()));
    }
    return removed;
}

// Reads one side file: a container entry (bounded by the next entry or the file's end)
// or a file of the model's folder. False when there is none.
static bool ReadSideFile(const std::string& entry, bool fromContainer, const std::string& modelFolder,
                         int64_t maxBytes, std::vector<uint8_t>& bytes, std::string& source) {
    if (fromContainer) {
        int64_t begin = 0, end = 0;
        if (!ContainerEntryRange(entry, begin, end)) return false;
        source = Container.Path + ":" + entry;
        bytes = LoadFilePart(Container.Path, begin, std::min(end - begin, maxBytes));
        return true;
    }
    source = ResolvePathNoCase(modelFolder + entry);
    std::error_code ec;
    if (source.empty() || !fs::is_regular_file(source, ec)) return false;
    bytes = LoadFilePart(source, /*offset=*/0, maxBytes);
    return true;
}

void TMesh::LoadPartGeometry(int32_t model, int32_t index, const std::string& modelFolder, bool hasContainer,
                             const std::string& textureFolder) {
    MeshType& p = PartOf(model, index);
    const std::string base = Trim(p.FileName);
    if (base.empty()) return;
    std::vector<uint8_t>& bytes = FileBytes;
    std::string source;
    const int64_t partFileMax =
        PartFileHeaderBytes + 4 + MaxMeshNameLength + 4 + int64_t(MaxPartVertices) * PartFileVertexBytes;
    // A container that lacks the entry gives the part no geometry.
    if (hasContainer && !ContainerHasEntry(base + ".fmp")) return;
    if (!ReadSideFile(base + ".fmp", hasContainer, modelFolder, partFileMax, bytes, source)) return;
    const int32_t n = ParsePartGeometry(bytes.data(), bytes.size(), source, p.TextureName, ScratchVertices);
    p.TextureRow = FindTexture(textureFolder, p.TextureName);
    FixNormals(ScratchVertices.data(), n);
    ScratchColors.assign(size_t(n), 0xFFFFFFFFu);

    // The colour file is looked for whatever the part's marker says, so one of the wrong
    // size is logged for a part marked to ignore its colours too; the marker only decides
    // whether good colours are taken.
    {
        bool used = false;
        const bool inContainer = hasContainer && ContainerHasEntry(base + ".clr");
        // A folder file must be exactly the part's words: one byte more is read, so a longer
        // file shows as the wrong size. A container entry has no size of its own: the part's
        // words are read from its offset, and only an entry the next one cuts short fails.
        const int64_t wanted = int64_t(n) * 4 + (inContainer ? 0 : 1);
        if (ReadSideFile(base + ".clr", inContainer, modelFolder, wanted, bytes, source)) {
            used = ParseVertexColors(bytes.data(), bytes.size(), n, ScratchColors);
            if (!used) {
                WriteEngineLog("Color error: " + p.FileName);
                ScratchColors.assign(size_t(n), 0xFFFFFFFFu);
            }
        }
        if (!used) p.HasColors = false;
    }

    p.ModelVertices.resize(size_t(n));
    p.SkinPositions.resize(size_t(n));
    p.VertexSource.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const float* s = ScratchVertices.data() + size_t(i) * 8;
        MeshVertex& v = p.ModelVertices[size_t(i)];
        v.X = s[0], v.Y = s[1], v.Z = s[2];
        v.NX = s[3], v.NY = s[4], v.NZ = s[5];
        v.Diffuse = p.HasColors ? ScratchColors[size_t(i)] : 0xFFFFFFFFu;
        v.U = s[6], v.V = s[7];
        p.SkinPositions[size_t(i)] = Vector3(v.X, v.Y, v.Z);
        p.VertexSource[size_t(i)] = i;
    }
    p.Vertices = p.ModelVertices;
    MakeBlendPart(model, index);
    MeshType& q = PartOf(model, index);
    ComputePartBounds(q);
    q.DrawnFlags.assign(q.BlendMode != 0 ? q.BlendVertices.size() : q.Vertices.size(), 0);
}

void TMesh::MakeBlendPart(int32_t model, int32_t index) {
    MeshType& p = PartOf(model, index);
    const std::string name = UpperCase(Trim(p.Name));
    auto endsWith = [&](const char* s) {
        const size_t n = std::strlen(s);
        return name.size() >= n && name.compare(name.size() - n, n, s) == 0;
    };
    size_t suffix = 0;
    if (endsWith("-BL"))
        p.BlendMode = 1, suffix = 3;
    else if (endsWith("-BS"))
        p.BlendMode = 2, suffix = 3;
    else if (endsWith("-B"))
        p.BlendMode = 3, suffix = 2;
    else
        return;

    p.BlendModelVertices.resize(p.ModelVertices.size());
    for (size_t i = 0; i < p.ModelVertices.size(); ++i) {
        const MeshVertex& m = p.ModelVertices[i];
        MeshBlendVertex& b = p.BlendModelVertices[i];
        b.X = m.X, b.Y = m.Y, b.Z = m.Z;
        b.NX = m.NX, b.NY = m.NY, b.NZ = m.NZ;
        b.Diffuse = ((m.Diffuse >> 16) & 0xFFu) << 24;  // the red channel is the blend weight
        b.U = b.V = 0;
        b.U2 = m.U, b.V2 = m.V;
        if ((b.Diffuse >> 24) < 255) p.Translucent = true;
    }
    p.BlendVertices = p.BlendModelVertices;
    p.OverlayTexture = p.TextureRow;
    const int32_t basePart = FindPart(model, name.substr(0, name.size() - suffix), true);
    // A missing base (or the part itself) leaves a blend part without base layer.
    if (basePart < 1 || basePart == index) return;
    p.BasePart = basePart;
    MeshType& base = PartOf(model, basePart);
    MeshType& blend = PartOf(model, index);
    blend.BaseTexture = base.TextureRow;
    for (size_t t = 0; t + 2 < blend.BlendVertices.size(); t += 3) {
        for (size_t s = 0; s + 2 < base.Vertices.size(); s += 3) {
            if (!TrianglesMatch(&blend.BlendVertices[t], &base.Vertices[s])) continue;
            for (size_t k = 0; k < 3; ++k) {
                const uint32_t colour = base.Vertices[s + k].Diffuse & 0x00FFFFFFu;
                blend.BlendVertices[t + k].Diffuse =
                    (blend.BlendVertices[t + k].Diffuse & 0xFF000000u) | colour;
                blend.BlendModelVertices[t + k].Diffuse =
                    (blend.BlendModelVertices[t + k].Diffuse & 0xFF000000u) | colour;
                blend.BlendVertices[t + k].U = base.Vertices[s + k].U;
                blend.BlendVertices[t + k].V = base.Vertices[s + k].V;
            }
            base.Vertices.erase(base.Vertices.begin() + std::ptrdiff_t(s),
                                base.Vertices.begin() + std::ptrdiff_t(s + 3));
            if (s + 3 <= base.VertexSource.size())
                base.VertexSource.erase(base.VertexSource.begin() + std::ptrdiff_t(s),
                                        base.VertexSource.begin() + std::ptrdiff_t(s + 3));
            if (s + 3 <= base.DrawnFlags.size())
                base.DrawnFlags.erase(base.DrawnFlags.begin() + std::ptrdiff_t(s),
                                      base.DrawnFlags.begin() + std::ptrdiff_t(s + 3));
            break;
        }
    }
}

// The record loop --------------------------------------------------------------------

namespace {

// A part may name a parent that comes later in the file. One whose chain of parents does
// not reach the root (a parent that is no part of the model, or a circle) hangs from the
// root instead, so every walk up the hierarchy ends there.
void HangLostPartsFromRoot(std::vector<MeshType>& parts) {
    const int32_t count = static_cast<int32_t>(parts.size());
    for (int32_t i = 1; i < count; ++i) {
        int32_t at = parts[size_t(i)].Parent;
        for (int32_t steps = 0; at > 0 && at < count && steps < count; ++steps) at = parts[size_t(at)].Parent;
        if (at != 0) parts[size_t(i)].Parent = 0;
    }
}

void ReadSetHeader(MeshDataType& m, const std::string& record) {
    SetTokenLine(std::string_view(record).substr(1));
    AnimationSetType set;
    set.Name = Field255();
    set.Length = Fl();
    set.Speed = Fl();
    set.Index = static_cast<int32_t>(m.Animations.size());
    m.Animations.push_back(std::move(set));
    m.VertexGroups.clear();
    m.GroupBase.clear();
}

// A header with a negative part index opens no track: the keys after it go to the track
// opened before it in the same set. One naming a part the model lacks keeps its own track,
// which the evaluation passes over; its keys never spoil the track before it.
void ReadTrackHeader(MeshDataType& m, const std::string& record) {
    if (m.Animations.empty()) return;
    SetTokenLine(std::string_view(record).substr(1));
    AnimationType track;
    track.Name = Field255();
    track.PartIndex = In();
    if (track.PartIndex < 0) return;
    AnimationSetType& set = m.Animations.back();
    track.Index = static_cast<int32_t>(set.Tracks.size());
    set.Tracks.push_back(std::move(track));
}

void ReadKey(MeshDataType& m, const std::string& record) {
    if (m.Animations.empty() || m.Animations.back().Tracks.empty()) return;
    SetTokenLine(record);
    AnimationKeyType key;
    key.Time = Fl();
    key.Position = Vec();
    key.Direction = Vec();
    key.Up = Vec();
    for (float& e : key.Extra) e = Fl();
    key.Flag = In() != 0;
    m.Animations.back().Tracks.back().Keys.push_back(key);
}

std::string NextRecord() {
    std::string record = ReadScrambledShortString(0, MaxMeshNameLength);
    return Trim(record);
}

}  // namespace

// The two record files read through one loop; they differ only in the rows of this table.
// Channel 0's seed after a load, loaded or failed, is the row's choice: a model load leaves
// the seed it was given, a skeleton load the seed the channel had before (the callers of
// each have always relied on that, so it is kept).
// Outside the file-local names: the record-file kind that holds it is named in UnitMesh.h.
enum class SeedAfterLoad { Given, Previous };
namespace {
// States of the loop: outside a section, in the part records, then in the motion: awaiting
// a set header (">"), a track header (":"), and reading the track's keys.
enum RecordState { Outside, Parts, AwaitSet, AwaitTrack, Keys };
}  // namespace

struct RecordFileKindType {
    const char* PartSection;    // opens the part records (a skeleton's bones)
    const char* MotionSection;  // opens the animation sets
    bool Skeleton;              // part records are bones
    SeedAfterLoad SeedAfter;
};
static constexpr RecordFileKindType ModelFileKind{"[MESH]", "[ANIMATION]", /*Skeleton=*/false,
                                                  SeedAfterLoad::Given};
static constexpr RecordFileKindType SkeletonFileKind{"[SKELETON]", "[MOTION]", /*Skeleton=*/true,
                                                     SeedAfterLoad::Previous};

static uint32_t SeedToRestore(const RecordFileKindType& kind, uint32_t given) {
    return kind.SeedAfter == SeedAfterLoad::Given ? given : GetChannelSeed(0);
}

void TMesh::ReadRecordFile(int32_t model, const RecordFileKindType& kind, bool readMotion,
                           const std::string& modelFolder, bool hasContainer,
                           const std::string& textureFolder) {
    if (!ValidModel(model)) return;
    const struct {
        const char* Name;
        RecordState State;
    } sections[] = {{kind.PartSection, Parts}, {kind.MotionSection, AwaitSet}};
    RecordState state = Outside;
    while (!MemFileEof(0)) {
        const std::string record = NextRecord();
        if (record.empty() || record == "!") continue;
        const std::string key = UpperCase(record);
        if (key == "[END]") {
            // An end straight after the motion's section mark ends the file; so does one closing
            // the parts of a file whose motion is not read. Any other closes its section.
            if (state == AwaitSet || (state == Parts && !readMotion)) break;
            state = Outside;
            continue;
        }
        bool isSection = false;
        for (const auto& section : sections)
            if (key == section.Name) state = section.State, isSection = true;
        if (isSection) continue;
        // A header opens its part of the motion from any state.
        if (readMotion && record[0] == '>') state = AwaitSet;
        if (readMotion && record[0] == ':') state = AwaitTrack;
        MeshDataType& m = ModelLibrary[model];
        if (state == Parts)
            ReadPartRecord(model, kind.Skeleton, record, modelFolder, hasContainer, textureFolder);
        else if (readMotion && state == AwaitSet && record[0] == '>')
            ReadSetHeader(m, record), state = AwaitTrack;
        else if (readMotion && state == AwaitTrack && record[0] == ':')
            ReadTrackHeader(m, record), state = Keys;
        else if (readMotion && state == Keys)
            ReadKey(m, record);
    }
    HangLostPartsFromRoot(ModelLibrary[model].Parts.Parts);
}

void TMesh::ReadMeshFile(int32_t model, const std::string& modelFolder, bool hasContainer,
                         const std::string& textureFolder) {
    ReadRecordFile(model, ModelFileKind, /*readMotion=*/true, modelFolder, hasContainer, textureFolder);
}

void TMesh::ReadSkeletonFile(int32_t model, const std::string& modelFolder, int32_t motionSource) {
    if (!ValidModel(model)) return;
    const bool ownMotion = motionSource < 0;
    ReadRecordFile(model, SkeletonFileKind, /*readMotion=*/ownMotion, modelFolder, /*hasContainer=*/false,
                   std::string());
    MeshDataType& m = ModelLibrary[model];
    if (!ownMotion && ValidModel(motionSource)) {
        AnimationGroupType copy;
        for (const AnimationSetType& s : ModelLibrary[motionSource].Animations) {
            AnimationSetType c;
            c.Name = s.Name;
            c.Index = s.Index;
            c.Length = s.Length;
            c.Speed = s.Speed;
            c.Loop = true;
            c.BakeStep = 0;
            c.Tracks = s.Tracks;
            copy.push_back(std::move(c));
        }
        m.Animations = std::move(copy);
        m.VertexGroups.clear();
        m.GroupBase.clear();
    }
}

// Entry points -----------------------------------------------------------------------

static void FreeRow(MeshDataType& m) {
    for (MeshType& p : m.Parts.Parts) {
        if (p.VertexBuffer) ReleaseMeshVertexBuffer(p.VertexBuffer);
        if (p.BlendVertexBuffer) ReleaseMeshVertexBuffer(p.BlendVertexBuffer);
    }
    m = MeshDataType();
}

// A failed model or skeleton load: log the line, give the row back, restore channel 0 and
// pass the error on as a LoadError naming the file.
[[noreturn]] static void FailLoad(MeshDataType& m, const std::string& fileName, uint32_t seed,
                                  const std::exception& e) {
    const std::string part = m.Parts.Parts.empty() ? std::string() : m.Parts.Parts.back().FileName;
    WriteEngineLog("Loading error: " + fileName + " : " + part);
    FreeRow(m);
    SetChannelSeed(seed, 0);
    MemFileClear(0);
    if (const LoadError* le = dynamic_cast<const LoadError*>(&e)) throw *le;
    throw LoadError(fileName, 0, e.what());
}

int32_t TMesh::LoadMeshFile(const std::string& fileName, uint32_t seed, bool loadAnew) {
    if (!MeshEngineReady) return -1;
    if (!loadAnew) {
        const std::string key = UpperCase(fileName);
        for (size_t i = 0; i < ModelLibrary.size(); ++i)
            if (!ModelLibrary[i].Name.empty() && UpperCase(ModelLibrary[i].Name) == key) return int32_t(i);
    }
    const std::string path = ResolvePathNoCase(fileName);
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return -1;
    const uint32_t restoreSeed = SeedToRestore(ModelFileKind, seed);
    try {
        MemFileLoad(path, 0);
    } catch (const LoadError&) {
        WriteEngineLog("Loading object error: " + fileName);
        throw;
    }
    SetChannelSeed(seed, 0);
    MemFileSeek(0, 0);
    const int32_t row = TakeModelRow();
    ModelLibrary[row].Name = fileName;
    try {
        const std::string containerPath =
            path.size() >= 3 ? ResolvePathNoCase(path.substr(0, path.size() - 3) + "ctr") : std::string();
        const bool hasContainer = !containerPath.empty() && fs::is_regular_file(containerPath, ec);
        std::string textureFolder;
        if (hasContainer) {
            OpenContainer(containerPath);
            const std::string base = BaseNameOf(containerPath);
            textureFolder = base.size() >= 4 ? base.substr(0, base.size() - 4) : std::string();
        }
        ReadMeshFile(row, FolderOf(path), hasContainer, textureFolder);
        MeshDataType& m = ModelLibrary[row];
        m.Swappable = true;
        m.Resident = true;
        UpdateMeshBounds(row);
        WriteMeshToSwap(row);
        ReleaseMesh(row, false);
    } catch (const std::exception& e) {
        FailLoad(ModelLibrary[row], fileName, restoreSeed, e);
    }
    SetChannelSeed(restoreSeed, 0);
    MemFileClear(0);
    return row;
}

int32_t TMesh::LoadSkeletonFile(const std::string& fileName, uint32_t seed, int32_t motionSource) {
    if (!MeshEngineReady) return -1;
    const std::string path = ResolvePathNoCase(fileName);
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return -1;
    if (!ValidModel(motionSource)) motionSource = -1;  // a bad handle: the file's own motions
    const uint32_t restoreSeed = SeedToRestore(SkeletonFileKind, seed);
    const int32_t row = TakeModelRow();
    ModelLibrary[row].Name = fileName;
    try {
        MemFileLoad(path, 0);
        SetChannelSeed(seed, 0);
        ReadSkeletonFile(row, FolderOf(path), motionSource);
        MeshDataType& m = ModelLibrary[row];
        m.Swappable = false;
        m.Resident = true;
        UpdateMeshBounds(row);
    } catch (const std::exception& e) {
        FailLoad(ModelLibrary[row], fileName, restoreSeed, e);
    }
    SetChannelSeed(restoreSeed, 0);
    MemFileClear(0);
    return row;
}
