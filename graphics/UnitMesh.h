// The mesh engine: the model library (every loaded model's parts, hierarchy, geometry and
// animation data, all in ordinary memory), the model and skeleton file readers, residency
// with the swap file "Objects.dat", the part geometry edits and the texture registry.
//
// Callers hold models, parts and textures as indices (a model row, a part index, part 0
// being the root, and a texture row); a bad index makes an operation do nothing or return
// its "none" value. Device buffers and images are made only on use, on D3DDevice
// (graphics/UnitMeshDevice.h).
// A damaged model, skeleton or swap file is logged and thrown as LoadError to the caller,
// whose top level ends the program.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/UnitMath.h"
#include "graphics/UnitMeshDraw.h"

// How a model turns toward the camera: not at all (drawn as placed), fully, or about the
// vertical only. Catalogues keep one per level of detail (as bytes, FrontModeByte).
enum MeshFrontType : uint8_t { mfNone = 0, mfFull = 1, mfHorizontal = 2 };

struct MeshVertex {
    float X = 0, Y = 0, Z = 0;
    float NX = 0, NY = 0, NZ = 0;
    uint32_t Diffuse = 0;  // ARGB
    float U = 0, V = 0;
};
struct MeshBlendVertex {
    float X = 0, Y = 0, Z = 0;
    float NX = 0, NY = 0, NZ = 0;
    uint32_t Diffuse = 0;
    float U = 0, V = 0;    // first pair: the base layer
    float U2 = 0, V2 = 0;  // second pair: the overlay
};
static_assert(sizeof(MeshVertex) == 36 && sizeof(MeshBlendVertex) == 44);

struct AnimationKeyType {
    float Time = 0;
    Vector3Type Position, Direction, Up;
    float Extra[7] = {};  // kept, not used by the evaluation
    bool Flag = false;
};
using AnimationKeySetType = std::vector<AnimationKeyType>;

struct AnimationType {  // one track
    std::string Name;
    int32_t Index = 0;
    int32_t PartIndex = 0;
    AnimationKeySetType Keys;
};
struct AnimationSetType {
    std::string Name;
    int32_t Index = 0;
    float Length = 0;
    float Speed = 0;
    bool Loop = true;
    std::vector<AnimationType> Tracks;
    float BakeStep = 0;
    std::vector<Vector3Type> BakedPositions;
    std::vector<uint8_t> VertexFlags;
};
using AnimationGroupType = std::vector<AnimationSetType>;

// Which parts a ray pick tests (TMesh::PickMesh, PickPart).
struct MeshPickType {
    bool VisibleOnly = false;   // hidden parts are passed over
    bool PickableOnly = false;  // parts not marked pickable are passed over
    bool BoundsTest = false;    // a part's bounds are tried first, and a miss skips its triangles
};

// How an animation poses a model (TMesh::ApplyAnimation, AdvanceAnimation, BakeShadowAnimation).
struct AnimationPoseType {
    bool PoseParts = true;           // the parts start from their rest pose before the tracks
    bool MarkMoved = true;           // skinned parts are marked for a new vertex upload
    bool InterpolateSamples = true;  // baked samples blend between the two nearest, else the nearest
    bool ExtractRootMotion = true;   // the root track's travel is taken out into part 0's RootMotion
    bool UseSamples = true;          // a baked set's samples place the vertices
    int32_t MemoFrame = -1;          // a stored pose of the bound part to draw from, -1 none
    bool RootTrackOnly = false;      // only the root track (part 1) is evaluated
};
// The tracks alone, as a map object's model is posed: no skin marks, samples or root motion.
inline constexpr AnimationPoseType TracksOnlyPose{
    .MarkMoved = false, .InterpolateSamples = false, .ExtractRootMotion = false, .UseSamples = false};

// How a batch append places a copy of a part's template (TMesh::AddBatchPart).
struct BatchCopyType {
    Vector3Type At{};            // the template's corners are moved here, after scaling
    uint32_t Colour = 0;         // every corner's colour, before a given corner's own
    Vector3Type Scale{1, 1, 1};  // the template's corners are scaled by this
    // Which fields of a given corner replace the template's; the second coordinate pair
    // only in the two-texture batch.
    bool SetPosition = true, SetNormal = true, SetColor = true, SetCoords = true, SetCoords2 = true;
};

struct MeshVertexTableItemType {  // a group of coincident vertices of the bound part
    std::vector<int32_t> Vertices;
};
using MeshVertexBaseTableType = std::vector<int32_t>;
struct SkeletonMemoType {  // one pose-memo frame: every skeleton part's pose, in part order
    std::vector<Vector3Type> Positions, Directions, Ups;
};
using MeshDiffuseType = std::vector<uint32_t>;

struct MeshType {
    std::string Name;
    std::string FileName;  // geometry base name carrying the part flags
    int32_t Index = 0;
    int32_t Parent = -1;
    Vector3Type InitialPosition, InitialDirection, InitialUp;
    Vector3Type Scale{1, 1, 1};
    int32_t ShadeMode = 0;
    bool Visible = true;
    bool HasColors = true;
    bool Translucent = false;
    bool Pickable = true;
    bool ZWrite = true;
    bool Lighting = true;
    bool TwoSided = false;
    std::vector<int32_t> BoneVertices;
    std::vector<float> BoneWeights;
    float Bounds[6] = {};
    Vector3Type RootMotion;
    Vector3Type PreviousPosition;
    Vector3Type Position, Direction, Up;
    std::string TextureName;
    int32_t TextureRow = -1;
    std::vector<MeshVertex> ModelVertices;
    std::vector<MeshVertex> Vertices;
    uint32_t VertexBuffer = 0;
    std::vector<uint32_t> MemoBuffers;
    std::vector<SkeletonMemoType> MemoPoses;
    int32_t BlendMode = 0;
    int32_t BasePart = -1;
    int32_t BaseTexture = -1;
    int32_t OverlayTexture = -1;
    std::vector<MeshBlendVertex> BlendModelVertices;
    std::vector<MeshBlendVertex> BlendVertices;
    uint32_t BlendVertexBuffer = 0;
    std::vector<Vector3Type> SkinPositions;
    std::vector<uint8_t> DrawnFlags;
    std::vector<int32_t> VertexSource;
    std::vector<MeshVertex> BatchTemplate;
    std::vector<uint32_t> BatchColors;
    std::vector<MeshVertex> BatchNormals;
    std::vector<MeshBlendVertex> MultiBatchTemplate;
    uint8_t LightMode = 0;
    // A placement's own positions (UsePlacedPositions): while PlacedOn, the part is drawn,
    // picked and shadowed with PlacedVertices (its drawn vertices at other positions) from
    // PlacedBuffer, and Vertices stay as they are.
    bool PlacedOn = false;
    bool PlacedBufferStale = false;  // PlacedVertices changed since PlacedBuffer was filled
    std::vector<MeshVertex> PlacedVertices;
    uint32_t PlacedBuffer = 0;
};

struct MeshSetType {
    std::string Name;
    std::vector<MeshType> Parts;
};

struct MeshDataType {
    std::string Name;  // full path of the model file; empty = free row
    bool Swappable = false;
    bool Idle = false;
    bool Resident = false;
    int32_t CurrentSet = -1;
    float CurrentTime = 0;
    float PreviousTime = 0;
    int32_t BoundModel = -1;
    int32_t BoundPart = -1;
    MeshSetType Parts;
    AnimationGroupType Animations;
    std::vector<MeshVertexTableItemType> VertexGroups;
    MeshVertexBaseTableType GroupBase;
    float Bounds[6] = {};
    int32_t UseCounter = 0;
    int32_t SwapOffset = -1;
    int64_t SwapSize = 0;      // bytes of the block at SwapOffset
    int64_t SwapCapacity = 0;  // bytes the block may hold: a smaller one is rewritten in place
    int64_t PlacedKey = -1;  // the placement whose positions the parts use, -1 none
};

struct TextureDataType {
    std::string Folder;  // upper case, relative to the texture root
    std::string Name;    // upper case, without extension
    bool Translucent = false;
    bool FromDds = false;
    int32_t CurrentFrame = 0;
    std::vector<std::string> FrameNames;
    std::vector<uint8_t> FrameSettled;
    bool OffSettled = false;
    std::vector<uint32_t> Frames;
    std::string OffName;
    uint32_t OffTexture = 0;
    int32_t UseCounter = 0;
    bool Releasable = true;
};

// ---- Drawing, picking, triangle batches and the 2D layer: records ----------------------

constexpr bool Modulate2xEnabled = true;  // lit parts may use doubled modulation
constexpr float PickEnlargement = 0.01f;  // triangles grow by this fraction before a ray test

struct RayHitType {  // one hit of a ray
    int32_t Model = -1;
    int32_t Part = -1;
    float X = 0, Y = 0, Z = 0;  // world point
    int32_t Triangle = 0;       // within the tested vertex list of the part
    float Distance = 0;         // along the ray, for the sort
};
using RayListType = std::vector<RayHitType>;  // nearest first

// Pre-transformed screen vertices: pixels, z 0, rhw 1.
struct ScreenVertexType {
    float X = 0, Y = 0, Z = 0, Rhw = 1;
    uint32_t Diffuse = 0xFFFFFFFFu;
    float U = 0, V = 0;
};
struct ScreenVertex2Type {
    float X = 0, Y = 0, Z = 0, Rhw = 1;
    uint32_t Diffuse = 0xFFFFFFFFu;
    float U = 0, V = 0, U2 = 0, V2 = 0;
};
static_assert(sizeof(ScreenVertexType) == 28 && sizeof(ScreenVertex2Type) == 36);
// Which parts ScaleMesh scales, and how.
struct MeshScaleType {
    int32_t Part = -1;       // >= 0 that part; negative parts 1 to last
    int32_t Mode = 0;        // 0 the parts' drawn scale; 1 their vertices, positions and animation keys
    bool WriteSwap = false;  // mode 1: the scaled model is written to the swap file
};
// How BuildShadowVolume casts a model's volume for a map object.
struct ShadowVolumeBuildType {
    int32_t Part = 1;                // >= 1 that part; 0 or less every part
    Vector3Type Light = {0, -1, 0};  // the light's direction, normalised on use
    int32_t Kind = 0;                // 0 the silhouette pushed Length along the light; 1 from the
                                     // apex, 2 from the floor line, both pushed down to the ground
    float Length = 64;
    int32_t BufferIndex = 0;  // the object's volume buffer, 0 or 1
    // False: the drawing buffer is made when the volume is first drawn, from the object's
    // volume data, which must then still be this volume's (a world's far casters are never
    // drawn, and a load would otherwise make thousands of buffers).
    bool Upload = true;
};
struct ScreenRectType {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// A textured quad of the 2D layer: its texels, where its top left corner goes on the screen,
// its colour and its scale.
struct ScreenQuadType {
    ScreenRectType Source;  // texels (a screen quad takes Right and Bottom in, a glyph stops before them)
    float X = 0, Y = 0;
    uint32_t Colour = 0xFFFFFFFFu;
    float ScaleX = 1, ScaleY = 1;
};

constexpr int32_t BatchCount = 1024, BatchTriangles = 2048;          // one-texture batches
constexpr int32_t MultiBatchCount = 512, MultiBatchTriangles = 128;  // two-texture batches

struct MeshParticleItemType {  // a one-texture batch; memory taken whole at its first append
    int32_t TriangleCount = 0;
    int32_t TextureRow = -1;
    std::vector<MeshVertex> Vertices;  // BatchTriangles x 3 once used
    uint32_t VertexBuffer = 0;         // made at the first upload
};
struct MeshParticleMultiItemType {
    int32_t TriangleCount = 0;
    int32_t TextureRow0 = -1, TextureRow1 = -1;
    std::vector<MeshBlendVertex> Vertices;
    uint32_t VertexBuffer = 0;
};

constexpr int32_t ScreenQuadTriangles = 1024;  // per screen-quad list (512 quads)
constexpr int32_t GlyphTriangles = 8000;       // per glyph batch (4000 glyphs)
constexpr float MovieBarPicture = 0.8f;        // share of the screen height between the bars

struct MeshMenuItemType {  // a screen-quad list
    int32_t TriangleCount = 0;
    std::vector<int32_t> TextureRows;  // one per quad
    std::vector<uint32_t> Colors;      // one per quad
    std::vector<ScreenVertexType> Vertices;
    uint32_t VertexBuffer = 0;
};
using MeshFontBufferType = std::vector<ScreenVertexType>;
struct MeshFontItemType {
    int32_t TextureRow = -1;
    int32_t TriangleCount[2] = {0, 0};
    MeshFontBufferType Vertices[2];
    uint32_t VertexBuffer[2] = {0, 0};
};
struct PanelItemType {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t TextureRow = -1;
    ScreenVertexType Vertices[6];
    uint32_t VertexBuffer = 0;
};
struct MeshMaterialType {  // colours r, g, b, a
    float Diffuse[4] = {}, Ambient[4] = {}, Specular[4] = {}, Emissive[4] = {};
    float Power = 0;
};

constexpr int32_t MeshTimeToLive = 400;
constexpr bool MeshAgingEnabled = true;
constexpr int32_t TextureTimeToLive = 400;
constexpr bool TextureAgingEnabled = true;
constexpr int32_t FirstFileTexture = 5;
constexpr int32_t MaxPartVertices = 192000;  // the part geometry limit
constexpr const char* SwapFileName = "Objects.dat";

extern bool MeshEngineReady;  // set at the end of InitTextures

// Animation, shadow volumes and baked samples ------------------------------------------
constexpr int32_t MaxShadowEdges = 64000;  // records of each edge list
extern uint32_t ShadowColor;               // ARGB of the stencil shade; 0x40000000 at start

struct ShadowEdgeType {
    int32_t A = 0, B = 0;
    int32_t Lit = 0, Unlit = 0;  // faces facing the light / facing away that use the edge
};

// The ".mrp" cache of a skeleton's samples, parsed and checked against the skeleton.
struct ShadowCacheSetType {
    float BakeStep = 0;
    std::vector<uint8_t> VertexFlags;
    std::vector<Vector3Type> BakedPositions;
};
struct ShadowCacheType {
    std::vector<MeshVertexTableItemType> Groups;
    std::vector<ShadowCacheSetType> Sets;
};
// Parses a cache file's bytes; false (and a reason) for bytes that do not hold a whole,
// self-consistent cache. Counts are checked against the bytes before anything is sized.
bool ParseShadowCache(const uint8_t* data, size_t size, ShadowCacheType& cache, std::string& reason);
std::vector<uint8_t> BuildShadowCache(const ShadowCacheType& cache);

struct RecordFileKindType;  // what tells a model file from a skeleton file (UnitMesh_Files.cpp)

class TMesh {
  public:
    TMesh() = default;
    TMesh(const TMesh&) = delete;
    TMesh& operator=(const TMesh&) = delete;

    std::vector<MeshDataType> ModelLibrary;
    std::vector<TextureDataType> TextureList;

    // Library, lookups, flags, poses, bounds.
    int32_t FindPart(int32_t model, const std::string& name, bool exact) const;
    int32_t GetPartCount(int32_t model) const;
    std::string GetPartName(int32_t model, int32_t part) const;
    void SetPartVisible(int32_t model, int32_t part, bool value);
    void SetPartPickable(int32_t model, int32_t part, bool value);
    void SetPartZWrite(int32_t model, int32_t part, bool value);
    void SetPartLighting(int32_t model, int32_t part, bool value);
    void SetPartLightMode(int32_t model, int32_t part, uint8_t value);
    void SetPartShading(int32_t model, int32_t part, int32_t value);
    bool GetPartZWrite(int32_t model, int32_t part) const;
    uint8_t GetPartLightMode(int32_t model, int32_t part) const;
    bool GetPartTranslucent(int32_t model, int32_t part) const;
    bool GetPartTextureDds(int32_t model, int32_t part) const;
    void SetPartTextures(int32_t model, int32_t part, int32_t main, int32_t overlay);
    void LoadPartTextures(int32_t model, int32_t part);
    void LoadMeshTextures(int32_t model);
    void SetPartPosition(int32_t model, int32_t part, float x, float y, float z);
    void GetPartPosition(int32_t model, int32_t part, float& x, float& y, float& z) const;
    void SetPartOrientation(int32_t model, int32_t part, const Vector3Type& direction, const Vector3Type& up);
    void GetPartOrientation(int32_t model, int32_t part, Vector3Type& direction, Vector3Type& up) const;
    void GetPartWorldPosition(int32_t model, int32_t part, int32_t stopLevel, float scale,
                              Vector3Type& point) const;
    void GetPartWorldOrientation(int32_t model, int32_t part, int32_t stopLevel, Vector3Type& direction,
                                 Vector3Type& up) const;
    void UpdateMeshBounds(int32_t model);
    // Inline: every placed object's view test asks for its model's unturned bounds each frame.
    void GetMeshBounds(int32_t model, bool transformed, float bounds[6]) const {
        if (model < 0 || model >= int32_t(ModelLibrary.size()) || ModelLibrary[size_t(model)].Parts.Parts.empty()) {
            for (int k = 0; k < 6; ++k) bounds[k] = 0;
            return;
        }
        const MeshDataType& m = ModelLibrary[size_t(model)];
        const MeshType& root = m.Parts.Parts[0];
        const float scale[3] = {root.Scale.x, root.Scale.y, root.Scale.z};
        for (int k = 0; k < 6; ++k) bounds[k] = m.Bounds[k] * scale[k / 2];
        if (transformed) TurnBounds(root, bounds);
    }
    void GetPartBounds(int32_t model, int32_t part, bool atWorldPosition, float bounds[6]) const;

    // Model and skeleton files (seed: the scrambled records' starting state).
    int32_t LoadMeshFile(const std::string& fileName, uint32_t seed, bool loadAnew);
    int32_t LoadSkeletonFile(const std::string& fileName, uint32_t seed, int32_t motionSource);
    // The readers behind them, on the file already in memory channel 0.
    void ReadMeshFile(int32_t model, const std::string& modelFolder, bool hasContainer,
                      const std::string& textureFolder);
    void ReadSkeletonFile(int32_t model, const std::string& modelFolder, int32_t motionSource);
    // Drops bone vertices that do not name a vertex of a part with vertexCount vertices;
    // whoever binds a skeleton to a part calls it before skinning. Returns how many went.
    int32_t PruneBoneVertices(int32_t skeleton, int32_t vertexCount);

    // Residency and the swap file.
    void UseMesh(int32_t model, bool build);
    void ReleaseMesh(int32_t model, bool keep);
    void ReleaseAllMeshes(bool keep);
    // Gives a model row back: its buffers and geometry go and the row is free for the next
    // model loaded, which also takes over its block of the swap file. An invalid row: nothing.
    void FreeModel(int32_t model);
    void AgeMeshes();
    void SetMeshSwappable(int32_t model, bool value);
    void SetMeshIdle(int32_t model, bool value);
    void SetAllMeshesIdle();
    void CreateSwapFile();
    void DeleteSwapFile();
    void WriteMeshToSwap(int32_t model);
    void ReadMeshFromSwap(int32_t model);
    std::string SwapFilePath() const;

    // Part geometry edits and queries.
    void ScaleMesh(int32_t model, const Vector3Type& scale, const MeshScaleType& how = {});
    void MovePartPivot(int32_t model, int32_t part, float x, float y, float z);
    void RotatePartGeometry(int32_t model, int32_t part, const Vector3Type& direction, const Vector3Type& up);
    void SetPartColor(int32_t model, int32_t part, uint32_t colour);
    void SetPartColors(int32_t model, int32_t part, const std::vector<uint32_t>& colours, bool writeSwap);
    MeshDiffuseType GetPartDiffuse(int32_t model, int32_t part);
    void SetPartVertexPositions(int32_t model, int32_t part, const Vector3Type* points, int32_t count);
    // A placement's own positions for a shared model (a fitted object's ground fit): one
    // position per model vertex of every part from 1 on, in part order (GetPartVertexCount
    // each). Until another key is used, the model is drawn, picked and shadowed with them
    // while its own vertices stay as loaded; the same key again changes nothing, and key -1
    // goes back to the model's own.
    void UsePlacedPositions(int32_t model, int64_t key, const Vector3Type* positions, size_t count);
    int32_t GetPartTexCoords(int32_t model, int32_t part, float* pairs, int32_t count) const;
    void SetPartTexCoords(int32_t model, int32_t part, const float* pairs, int32_t count);
    void GetPartTriangle(int32_t model, int32_t part, int32_t triangle, MeshBlendVertex corners[3]) const;
    // The corners of the triangles the part draws, three a triangle, where its world matrix
    // (PartWorldMatrix) puts them at its present pose; empty for the root or a bad part.
    void GetPartWorldCorners(int32_t model, int32_t part, std::vector<Vector3Type>& corners);
    Vector3Type GetVertexPosition(int32_t model, int32_t part, int32_t vertex);
    int32_t GetPartVertexCount(int32_t model, int32_t part);

    // Keyframe animation, skinning and sway (UnitMesh_Anim.cpp).
    int32_t FindAnimation(int32_t model, const std::string& name) const;
    void SetAnimation(int32_t model, int32_t set, bool restart);
    void SetAnimationLoop(int32_t model, int32_t set, bool value);
    float GetAnimationLength(int32_t model, int32_t set) const;
    float GetAnimationSpeed(int32_t model, int32_t set) const;
    int32_t FindAnimationTrack(int32_t model, int32_t part) const;
    void SetAnimationTime(int32_t model, float time);
    float GetAnimationTime(int32_t model) const;
    // A set is current: ApplyAnimation then poses the model's parts.
    bool HasCurrentAnimation(int32_t model) const;
    // The current set advanced by its speed times step (no stored pose), or put at a time.
    void AdvanceAnimation(int32_t model, float step, const AnimationPoseType& how = {});
    void ApplyAnimation(int32_t model, float time, const AnimationPoseType& how = {});
    void BindSkeleton(int32_t skeleton, int32_t model, int32_t part);
    Vector3Type GetRootMotion(int32_t model, int32_t part) const;
    void SwayPart(int32_t model, int32_t part, float time);
    void SwayPartStrong(int32_t model, int32_t part, float time);

    // Baked samples, the ".mrp" cache and the pose memo (UnitMesh_Bake.cpp).
    // Samples every step of the current set (its own samples used, no stored pose).
    void BakeShadowAnimation(int32_t skeleton, float step, const AnimationPoseType& how = {});
    float GetAnimationStep(int32_t model, int32_t set) const;
    bool WriteShadowAnimation(int32_t skeleton, const std::string& fileName);
    // False when the file is missing, damaged or does not match the skeleton and its
    // bound part; nothing of the skeleton changes then.
    bool ReadShadowAnimation(int32_t skeleton, const std::string& fileName);
    // The checks and the taking over of a parsed cache; false and a reason when it does not fit.
    bool UseShadowCache(int32_t skeleton, ShadowCacheType& cache, std::string& reason);
    int32_t StorePose(int32_t skeleton, bool store);
    // Groups of coincident vertices (each axis closer than tolerance) of a part's model
    // vertices, into the model's VertexGroups and GroupBase.
    void BuildVertexGroups(int32_t model, const MeshType& part, float tolerance);

    // Stencil shadow volumes (UnitMesh_Shadow.cpp).
    void FillShadowQuad();
    void ClearEdges();
    void ResetShadowVolumes();
    bool AddEdge(int32_t a, int32_t b, bool lit);  // false when the edge list is full
    int32_t FindEdge(int32_t a, int32_t b) const;
    void CollectSilhouetteEdges();
    void BuildShadowVolume(int32_t model, int32_t object, const ShadowVolumeBuildType& how = {});
    void DrawShadowVolume(int32_t model, int32_t part, int32_t bufferIndex, int32_t object);
    void DrawShadowShade();
    const std::vector<ShadowEdgeType>& Edges() const;            // the edge list of the last build
    const std::vector<ShadowEdgeType>& SilhouetteEdges() const;  // its edges with one lit face
    int32_t ShadowVolumeCount = 0;                               // triangles of the volume drawn last
    // Where the volumes drawn since the last shade can have marked the stencil: their drawn
    // bounds joined (Any: some drawn on the target), or Open when one could not be bounded.
    // The shade and the stencil's clear keep inside it: elsewhere the count is 0.
    struct ShadowVolumeReachType {
        ScreenRectType Rect;
        bool Any = false, Open = false;
    } ShadowVolumeReach;
    uint32_t ShadowQuadBuffer = 0;
    uint32_t ShadowQuadColor = 0x40000000u;  // the colour the quad holds

    // Texture registry.
    void InitTextures(const std::string& rootFolder, int32_t screenWidth, int32_t screenHeight,
                      int32_t shadowLevel);
    void RegisterTextureFolder(const std::string& folder);
    void RegisterAnimatedTextures(const std::string& folder);
    int32_t FindTexture(const std::string& folder, const std::string& name) const;
    int32_t FindTextureByName(const std::string& name) const;
    void LoadTexture(int32_t row);
    void AgeTextures();
    void ReleaseTexture(int32_t row);
    void ReleaseAllTextures();
    void SetTextureFolder(const std::string& folder);
    void AdvanceTextureFrame(int32_t row, int32_t step);
    bool GetTextureDds(int32_t row) const;
    void AddRenderFrame(int32_t row);
    void TintTexture(int32_t row, int32_t a, int32_t b, int32_t c, int32_t d, uint32_t left, uint32_t right);
    void StoreScreenshot(const uint32_t* pixels);
    uint8_t TintValue(int i, int k, int j) const;  // the tint table, 0 before InitTextures

    std::string TextureFolder;  // root, ends with "/"
    int32_t KeptTexture = -1;
    int32_t ScreenWidth = 0, ScreenHeight = 0, ShadowLevel = 0, ShadingLimit = 2;

    // ---- Model drawing (texture objects are device texture ids, 0 none) -----------------
    // Draws a model's visible parts as `how` says (graphics/UnitMeshDraw.h).
    void DrawMesh(int32_t model, const MeshDrawType& how = {});
    void DrawMeshBlended(int32_t model, int32_t part, const MeshBlendType& how = {});  // part < 0: every part
    // Whether DrawMeshBlended of the part with the given texture row and a colour of full
    // alpha hides what lies behind it wholly: the part is drawn (visible, plain, with its
    // geometry, a texture that is not passed over) and every texel of the texture is opaque.
    bool BlendedPartHides(int32_t model, int32_t part, int32_t textureRow);
    void DrawPartTextured(int32_t model, int32_t part, int32_t textureObject);
    void SetShadingLimit(int32_t limit);
    void SelectMaterial(int32_t index);  // 0 or 1
    // The world matrix of a part through its parent chain (scaling, then the pose).
    MatrixType PartWorldMatrix(int32_t model, int32_t part) const;

    MeshMaterialType MaterialList[2];
    int32_t CurrentMaterial = 0;

    // ---- Ray picking: every hit, nearest first; the list is emptied first ---------------
    void PickMesh(int32_t model, const Vector3Type& origin, const Vector3Type& direction,
                  const MeshPickType& how, RayListType& hits);
    void PickPart(int32_t model, int32_t part, const Vector3Type& origin, const Vector3Type& direction,
                  const MeshPickType& how, RayListType& hits);

    // ---- Triangle batches (appends return the triangles stored) -------------------------
    void ResetBatch(int32_t batch);
    void SetBatchTexture(int32_t batch, int32_t row);
    void ResetMultiBatch(int32_t batch);
    void PrepareBatchPart(int32_t model, int32_t part, const Vector3Type& position,
                          const Vector3Type& direction, const Vector3Type& up);
    void PrepareMultiBatchPart(int32_t model, int32_t part, const Vector3Type& position,
                               const Vector3Type& direction, const Vector3Type& up);
    void GetBatchTemplateVertex(int32_t model, int32_t part, int32_t index, MeshVertex& vertex) const;
    // A copy of a prepared part template: its first corners take the given ones' fields (as
    // `how` says), the rest are moved and scaled. The two-texture batch takes given corners
    // only, and ends its copy where they run out.
    int32_t AddBatchPart(int32_t batch, int32_t model, int32_t part, std::span<const MeshVertex> corners,
                         const BatchCopyType& how);
    int32_t AddMultiBatchPart(int32_t batch, int32_t model, int32_t part,
                              std::span<const MeshBlendVertex> corners, const BatchCopyType& how);
    // Appends whole triangles given corner by corner (three vertices each, kept as they
    // are); stops at the batch's capacity. Returns the triangles stored.
    int32_t AddBatchTriangles(int32_t batch, const MeshVertex* corners, int32_t triangleCount);
    void CommitBatch(int32_t batch);
    void CommitMultiBatch(int32_t batch);
    void DrawBatch(int32_t batch, const Vector3Type& position, const Vector3Type& direction,
                   const Vector3Type& up, bool upload, int32_t textureObject);
    void DrawMultiBatch(int32_t batch, const Vector3Type& position, const Vector3Type& direction,
                        const Vector3Type& up, bool upload, int32_t textureObject0, int32_t textureObject1);

    std::vector<MeshParticleItemType> BatchList;            // BatchCount after InitTextures
    std::vector<MeshParticleMultiItemType> MultiBatchList;  // MultiBatchCount after InitTextures

    // ---- The 2D layer --------------------------------------------------------------------
    void ClearScreenQuads(int32_t list);  // list 0 or 1
    void AddScreenQuad(int32_t list, int32_t row, const ScreenQuadType& quad);  // row: its texture
    void DrawScreenQuads(int32_t list, bool upload, float fade);
    void ClearGlyphs();
    void SetFontTexture(int32_t row);
    void AddGlyph(int32_t batch, const ScreenQuadType& glyph);  // batch 0 or 1, of the font texture
    void DrawGlyphs(bool upload, int32_t batch);
    int32_t AddPanel(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t row, uint32_t colour);
    void DrawPanel(int32_t index);
    void DrawFullScreenQuad(int32_t row, int32_t textureObject);
    void DrawOverlayQuad(int32_t row, int32_t textureObject);
    void DrawCombineQuad(int32_t row0, int32_t row1, int32_t textureObject0, int32_t textureObject1);
    void DrawShadowMapQuad(int32_t row, int32_t textureObject);
    void DrawMovieBars(int32_t row);
    void DrawSprite(int32_t row, const ScreenRectType* source, float x, float y, uint32_t colour);
    void DrawSpriteTexture(int32_t textureObject, const ScreenRectType* source, float x, float y,
                           uint32_t colour);

    MeshMenuItemType ScreenQuadLists[2];
    MeshFontItemType Font;
    std::vector<PanelItemType> PanelList;
    ScreenVertexType OverlayQuad[6], GlowQuad[6], ShadowMapQuad[6], MovieBars[12];
    ScreenVertex2Type CombineQuad[6];
    uint32_t OverlayQuadBuffer = 0, CombineQuadBuffer = 0, GlowQuadBuffer = 0, ShadowMapQuadBuffer = 0,
             MovieBarsBuffer = 0;
    // ---- end of drawing, picking, batches and the 2D layer -------------------------------

    void Reset();  // buffers and images released, then every member as a new engine's

  private:
    TMesh& operator=(TMesh&&) = default;  // Reset's fresh engine only
    // The scaled bounds turned and moved by the root's pose.
    static void TurnBounds(const MeshType& root, float bounds[6]);
    bool ValidModel(int32_t model) const { return model >= 0 && model < int32_t(ModelLibrary.size()); }
    bool ValidPart(int32_t model, int32_t part) const {
        return ValidModel(model) && part >= 0 && part < int32_t(ModelLibrary[model].Parts.Parts.size());
    }
    bool ValidTexture(int32_t row) const { return row >= 0 && row < int32_t(TextureList.size()); }
    MeshType& PartOf(int32_t model, int32_t part) { return ModelLibrary[model].Parts.Parts[part]; }
    const MeshType& PartOf(int32_t model, int32_t part) const {
        return ModelLibrary[model].Parts.Parts[part];
    }
    int32_t TakeModelRow();
    void ReadPartRecord(int32_t model, bool skeleton, const std::string& record,
                        const std::string& modelFolder, bool hasContainer, const std::string& textureFolder);
    void ReadRecordFile(int32_t model, const RecordFileKindType& kind, bool readMotion,
                        const std::string& modelFolder, bool hasContainer, const std::string& textureFolder);
    void ReadBoneRecords(MeshType& part);
    void LoadPartGeometry(int32_t model, int32_t part, const std::string& modelFolder, bool hasContainer,
                          const std::string& textureFolder);
    void MakeBlendPart(int32_t model, int32_t part);
    void RefillPartBuffer(MeshType& part);
    void RebuildPartBuffer(MeshType& part);
    void LoadTextureFrame(TextureDataType& row, const std::string& frameName, uint32_t& image, bool& found);

    // ---- Drawing, picking, batches and the 2D layer: internals ---------------------------
    void InitDrawing();   // materials, pools and 2D buffers; the end of InitTextures
    void ResetDrawing();  // their buffers released, everything emptied
    uint32_t RowImage(int32_t row, bool switchedOn);  // marks the row used; 0 when none
    void PickPartInto(int32_t model, int32_t part, const Vector3Type& origin, const Vector3Type& direction,
                      bool boundsTest, RayListType& hits);
    // ---- end of drawing internals ----------------------------------------------------------

    std::vector<int32_t> TintArgs{-1, -1, -1, -1, 0, 0};
    bool TintReady = false;  // the tint values answer from InitTextures on
    std::vector<float> ScratchVertices;  // part-file vertices, 8 floats each
    std::vector<uint32_t> ScratchColors;
    std::vector<uint8_t> FileBytes;  // side-file bytes, kept between parts

    // Animation and shadow internals (the shadow builder's scratch is UnitMesh_Shadow.cpp's own).
    struct AnimationStepType;  // what the tracks of one ApplyAnimation share
    MeshType* AnimationBoundPart(int32_t model);
    void PoseAnimationTrack(int32_t model, const AnimationType& track, const AnimationStepType& step);
    void SkinTrack(int32_t skeleton, int32_t partIndex, bool markMoved);
    void SwayPartWith(int32_t model, int32_t part, float time, bool strong);
    void ResetAnimationState();
    void WriteShadowQuad();
};

extern TMesh Mesh;
void ResetMesh();  // Mesh.Reset(), MeshEngineReady cleared, no call observer
