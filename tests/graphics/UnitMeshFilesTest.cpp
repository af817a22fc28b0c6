/*
 * Checks how model, skeleton, part geometry, vertex colour and container files are turned into
 * rows of Mesh's model library. The tests build a file's records or bytes in memory, write them to
 * a test folder, load them and look at the parts, the log or the error that results. A model is
 * left swapped out after loading, so a test that looks at its geometry has to call UseMesh first,
 * while names, parents, flags and animations can be read straight away. Damaged geometry and bone
 * records must end in a LoadError, whereas a missing file gives row -1.
 */
#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/UnitLoadError.h"
#include "graphics/UnitMesh_local.h"
#include "tests/graphics/MeshTestSupport.h"
#include "tests/support/CutFileTest.h"

namespace {

using ReaderTest = MeshTest;

// Follows one model through loading and swapping in. Right after the load only the part records
// are in memory; the geometry was written to the swap store and freed, and comes back with
// UseMesh.
TEST_F(ReaderTest, ReadsPartsGeometryColoursAndLeavesTheModelSwappedOut) {
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("Body", "body"), PartRecord("Arm", "arm", 1)};
    f.Parts[1].Position = Vector3(1, 2, 3);
    f.Parts[1].Scale = 2;
    f.Parts[1].ShadeMode = 1;
    WriteModel("m.fmx", f);
    WritePart("body", "bark.bmp", StripTriangles(2));
    WritePart("arm", "", StripTriangles(1, 5));
    // One word for each of the arm's three vertices. The body gets no colour file, so its vertices
    // must come out white.
    Write(ModelPath("arm.clr"), BuildVertexColors({0xFF102030, 0xFF405060, 0xFF708090}));

    // The last argument says whether the file is loaded anew; false returns a row already loaded
    // under that name, if there is one.
    const int32_t m = Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, false);
    ASSERT_EQ(m, 0);
    const MeshDataType& d = Mesh.ModelLibrary[m];
    EXPECT_TRUE(d.Swappable);
    EXPECT_FALSE(d.Resident);
    EXPECT_EQ(d.UseCounter, -MeshTimeToLive);
    // This is the first model to be swapped out, so its data starts at offset 0. A row that was
    // never written there has -1, as the skeletons further down show.
    EXPECT_EQ(d.SwapOffset, 0);
    EXPECT_EQ(GetChannelSeed(0), TextFileSeed);
    ASSERT_EQ(Mesh.GetPartCount(m), 3);
    // The root has no parent, written as -1; a part hanging from the root has 0.
    EXPECT_EQ(Part(m, 0).Parent, -1);
    EXPECT_EQ(Part(m, 0).ShadeMode, 2);
    EXPECT_EQ(Part(m, 1).ShadeMode, 1);
    EXPECT_FLOAT_EQ(Part(m, 1).Scale.y, 2);
    EXPECT_FLOAT_EQ(Part(m, 1).Position.z, 3);
    EXPECT_EQ(Part(m, 2).Parent, 1);
    EXPECT_EQ(Part(m, 1).TextureName, "bark.bmp");
    EXPECT_TRUE(Part(m, 1).ModelVertices.empty());  // freed after the swap write

    Mesh.UseMesh(m, true);
    ASSERT_EQ(Part(m, 1).ModelVertices.size(), 6u);
    EXPECT_EQ(Part(m, 1).ModelVertices[0].Diffuse, 0xFFFFFFFFu);
    EXPECT_FALSE(Part(m, 1).HasColors);
    EXPECT_TRUE(Part(m, 2).HasColors);
    EXPECT_EQ(Part(m, 2).ModelVertices[1].Diffuse, 0xFF405060u);
    // VertexSource gives, for each drawn vertex, its number in the part file. Nothing was taken
    // out of this part, so the numbers run straight through.
    EXPECT_EQ(Part(m, 2).VertexSource, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Part(m, 2).SkinPositions.size(), 3u);
    EXPECT_FLOAT_EQ(Part(m, 1).Bounds[1], 1);  // MaxX of two triangles of one square
    EXPECT_FLOAT_EQ(d.Bounds[3], 5);           // MaxY from the arm
    EXPECT_NE(Part(m, 1).VertexBuffer, 0u);
}

// The record ends after its third field, which is the shade mode. All later fields count as 0 and
// not as some default, so the part comes out hidden and with a scale of 0.
TEST_F(ReaderTest, ShortPartRecordReadsMissingNumbersAsZero) {
    Write(ModelPath("m.fmx"), ScrambleRecords({"[MESH]", "Root", "Stub,,1"}));
    const int32_t m = Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, false);
    ASSERT_GE(m, 0);
    const MeshType& p = Part(m, 1);
    EXPECT_FALSE(p.Visible);
    EXPECT_FLOAT_EQ(p.Scale.x, 0);
    EXPECT_FLOAT_EQ(p.Direction.z, 0);
    EXPECT_EQ(p.ShadeMode, 1);
}

// A part's file name and the flags it must lead to, for a model or for a skeleton, since the two
// readers differ in how they take "#C".
struct FlagCase {
    const char* FileName;
    bool Skeleton;
    bool Pickable, ZWrite, Lighting, Visible, TwoSided;
};

class PartFlagTest : public MeshTest, public ::testing::WithParamInterface<FlagCase> {};

// Flags are set by markers inside the part's file name. A marker at the very start does not count,
// so a name of "#V" leaves the part visible, while "a#v" hides it, the case of the letter making
// no difference.
TEST_P(PartFlagTest, MarkersFromTheSecondCharacterOn) {
    const FlagCase& c = GetParam();
    ModelFileType f;
    // The same two records go either into the parts or into the bones of the file, so the same
    // name can be tried with both readers.
    std::vector<ModelFilePartType>& parts = c.Skeleton ? f.Bones : f.Parts;
    parts = {RootRecord(), PartRecord("P", c.FileName)};
    WriteModel("m.fmx", f);
    const int32_t m = c.Skeleton ? Mesh.LoadSkeletonFile(ModelPath("m.fmx"), TextFileSeed, -1)
                                 : Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, false);
    ASSERT_GE(m, 0);
    const MeshType& p = Part(m, 1);
    EXPECT_EQ(p.Pickable, c.Pickable);
    EXPECT_EQ(p.ZWrite, c.ZWrite);
    EXPECT_EQ(p.Lighting, c.Lighting);
    EXPECT_EQ(p.Visible, c.Visible);
    EXPECT_EQ(p.TwoSided, c.TwoSided);
}

// "a#C" makes a model part unpickable but leaves a bone pickable; with "-" after it the bone is
// unpickable too. "#Z#S" shows that only the marker at the start is passed over: depth writing
// stays on, but the part is two-sided.
INSTANTIATE_TEST_SUITE_P(Markers, PartFlagTest,
                         ::testing::Values(FlagCase{"#V", false, true, true, true, true, false},
                                           FlagCase{"a#v", false, true, true, true, false, false},
                                           FlagCase{"a#C", false, false, true, true, true, false},
                                           FlagCase{"a#C", true, true, true, true, true, false},
                                           FlagCase{"a#C-", true, false, true, true, true, false},
                                           FlagCase{"a#C-", false, false, true, true, true, false},
                                           FlagCase{"tree-sky", false, false, true, true, true, false},
                                           FlagCase{"a#Z#L#S", false, true, false, false, true, true},
                                           FlagCase{"#Z#S", true, true, true, true, true, true}),
                         [](const ::testing::TestParamInfo<FlagCase>& info) {
                             // googletest allows only letters, digits and underscores in these
                             // names, so other characters become underscores. The index in front
                             // keeps two names apart that become equal this way.
                             std::string name = std::to_string(info.index) +
                                                (info.param.Skeleton ? "_skeleton_" : "_model_");
                             // isalnum is undefined for negative values, which a plain char may
                             // have, hence the cast.
                             for (const char* c = info.param.FileName; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Each part has three vertices and so needs three words. Part A has a good file but the marker
// "#D", which keeps it from being used without a log line; B has one word too many and C one too
// few, and both are logged. All three end up white.
TEST_F(ReaderTest, ColourFileIgnoredWithMarkerOrWrongSize) {
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("A", "a#D"), PartRecord("B", "b"), PartRecord("C", "c#D")};
    WriteModel("m.fmx", f);
    WritePart("a#D", "", StripTriangles(1));
    Write(ModelPath("a#D.clr"), BuildVertexColors({1, 2, 3}));
    WritePart("b", "", StripTriangles(1));
    Write(ModelPath("b.clr"), BuildVertexColors({1, 2, 3, 4}));  // one word too many
    WritePart("c#D", "", StripTriangles(1));
    Write(ModelPath("c#D.clr"), BuildVertexColors({1, 2}));  // one word short, on a part marked "#D"
    const int32_t m = Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, false);
    Mesh.UseMesh(m, true);
    EXPECT_EQ(Part(m, 1).ModelVertices[0].Diffuse, 0xFFFFFFFFu);
    EXPECT_FALSE(Part(m, 1).HasColors);
    EXPECT_FALSE(Part(m, 2).HasColors);
    EXPECT_EQ(Part(m, 2).ModelVertices[0].Diffuse, 0xFFFFFFFFu);
    EXPECT_FALSE(Part(m, 3).HasColors);
    EXPECT_EQ(Part(m, 3).ModelVertices[0].Diffuse, 0xFFFFFFFFu);
    EXPECT_NE(Log().find("Color error: b\n"), std::string::npos);
    EXPECT_NE(Log().find("Color error: c#D\n"), std::string::npos);  // the marker does not hide a bad file
    EXPECT_EQ(Log().find("Color error: a#D"), std::string::npos);   // a good one is only not used
}

// One set has a track with a negative part number between two ordinary ones. That header opens no
// track, so its key is added to "TA", which then holds 2 + 1 = 3 keys, and "TB" becomes track 1
// instead of 2.
TEST_F(ReaderTest, AnimationSetsTracksAndKeys) {
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("A", ""), PartRecord("B", "")};
    ModelFileSetType walk{"Walk", 2.5f, 30, {}};
    ModelFileKeyType k0, k1;
    k1.Time = 1;
    k1.Position = Vector3(0, 1, 0);
    k1.Extra[6] = 7;
    k1.Flag = true;
    walk.Tracks = {{"TA", 1, {k0, k1}}, {"Neg", -1, {k0}}, {"TB", 2, {k0}}};
    f.Animations = {walk, {"Idle", 1, 1, {{"TI", 2, {k0}}}}};
    WriteModel("m.fmx", f);
    const int32_t m = Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, false);
    const AnimationGroupType& a = Mesh.ModelLibrary[m].Animations;
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].Name, "Walk");
    EXPECT_FLOAT_EQ(a[0].Length, 2.5f);
    EXPECT_FLOAT_EQ(a[0].Speed, 30);
    EXPECT_TRUE(a[0].Loop);
    ASSERT_EQ(a[0].Tracks.size(), 2u);          // the negative header opened none
    EXPECT_EQ(a[0].Tracks[0].Keys.size(), 3u);  // its key went to the track before it
    EXPECT_FLOAT_EQ(a[0].Tracks[0].Keys[1].Position.y, 1);
    EXPECT_FLOAT_EQ(a[0].Tracks[0].Keys[1].Extra[6], 7);
    EXPECT_TRUE(a[0].Tracks[0].Keys[1].Flag);
    EXPECT_EQ(a[0].Tracks[1].PartIndex, 2);
    EXPECT_EQ(a[0].Tracks[1].Index, 1);
    EXPECT_EQ(a[1].Index, 1);
}

// A track naming a part the model lacks is a track of its own: its keys stay out of the
// track before it, which moves its part as its own keys say.
TEST_F(ReaderTest, TrackOfAPartBeyondTheModelKeepsItsKeysToItself) {
    // The set ">S" has length 2 and speed 1. Track ":T" moves part 1 from x = 0 at time 0 to x = 2
    // at time 2; ":Far" names part 7, which the model does not have, and holds a key with x = 100.
    Write(ModelPath("m.fmx"), ScrambleRecords({"[MESH]", "Root", "A,,2,0,0,0,0,0,0,1,0,1,0,1", "[END]",
                                               "[ANIMATION]", ">S,2,1", ":T,1", "0,0,0,0,0,0,1,0,1,0",
                                               "2,2,0,0,0,0,1,0,1,0", ":Far,7", "0,100,0,0,0,0,1,0,1,0",
                                               "[END]"}));
    const int32_t m = Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, false);
    const std::vector<AnimationType>& tracks = Mesh.ModelLibrary[m].Animations[0].Tracks;
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].Keys.size(), 2u);
    EXPECT_EQ(tracks[1].PartIndex, 7);
    EXPECT_EQ(tracks[1].Keys.size(), 1u);
    Mesh.SetAnimation(m, 0, false);
    // Time 1 lies halfway between the two keys, so x is 0 + (2 - 0) * 1 / 2 = 1. The samples are
    // switched off so that the value comes from the keys themselves.
    Mesh.ApplyAnimation(m, 1, {.UseSamples = false});
    EXPECT_FLOAT_EQ(Part(m, 1).Position.x, 1);  // halfway from 0 to 2, the far key left out
    // The search goes by the part number written in the file and finds track 1, although no such
    // part exists.
    EXPECT_EQ(Mesh.FindAnimationTrack(m, 7), 1);
}

// Builds one file with both a model section and a skeleton section, from which each reader must
// take only its own.
ModelFileType CharacterFile() {
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("Body", "")};
    f.AnimationSection = true;  // empty: keeps the motions away from the model reader
    f.Bones = {RootRecord(), PartRecord("Hip", ""), PartRecord("Leg", "", 1)};
    f.Bones[1].BoneVertices = {0, 1, 2};
    // Twenty indexes, 0, 3, 6 up to 57, are more than one record holds, so the reader has to go on
    // into a second one.
    for (int i = 0; i < 20; ++i) f.Bones[2].BoneVertices.push_back(i * 3);
    ModelFileKeyType k;
    f.Motions = {{"Run", 1, 1, {{"Hip", 1, {k, k}}}}};
    return f;
}

// The same path is loaded twice. The model reader finds the root and one part and no animation;
// the skeleton reader finds the root and two bones with the motion, and its row must not be the
// model's row found again.
TEST_F(ReaderTest, CharacterFileReadAsModelAndAsSkeleton) {
    WriteModel("c.fmx", CharacterFile());
    const int32_t model = Mesh.LoadMeshFile(ModelPath("c.fmx"), TextFileSeed, false);
    ASSERT_GE(model, 0);
    EXPECT_EQ(Mesh.GetPartCount(model), 2);
    EXPECT_TRUE(Mesh.ModelLibrary[model].Animations.empty());

    const int32_t skeleton = Mesh.LoadSkeletonFile(ModelPath("c.fmx"), TextFileSeed, -1);
    ASSERT_NE(skeleton, model);
    EXPECT_EQ(Mesh.GetPartCount(skeleton), 3);
    EXPECT_EQ(Part(skeleton, 1).BoneVertices, (std::vector<int32_t>{0, 1, 2}));
    ASSERT_EQ(Part(skeleton, 2).BoneVertices.size(), 20u);  // two records of 16 and 4
    // The last index is 19 * 3 = 57, which would be wrong if the second record were skipped or
    // started again at 0.
    EXPECT_EQ(Part(skeleton, 2).BoneVertices[19], 57);
    // The file holds no weights here, so each vertex of the bone gets a weight of 1.
    EXPECT_EQ(Part(skeleton, 2).BoneWeights, std::vector<float>(20, 1.0f));
    ASSERT_EQ(Mesh.ModelLibrary[skeleton].Animations.size(), 1u);
    EXPECT_EQ(Mesh.ModelLibrary[skeleton].Animations[0].Tracks[0].Keys.size(), 2u);
    const MeshDataType& s = Mesh.ModelLibrary[skeleton];
    // A skeleton stays in memory: it is resident at once, may not be swapped and has no place in
    // the swap store.
    EXPECT_FALSE(s.Swappable);
    EXPECT_TRUE(s.Resident);
    EXPECT_EQ(s.SwapOffset, -1);
}

// When a source row is given, the motions are taken from it and the file's own are not read, so
// the result has "Run" and not "Own".
TEST_F(ReaderTest, SkeletonCopiesMotionsOfAnotherAndStopsAfterItsBones) {
    WriteModel("c.fmx", CharacterFile());
    ModelFileType other = CharacterFile();
    other.Motions = {{"Own", 3, 3, {}}};
    WriteModel("d.fmx", other);
    const int32_t source = Mesh.LoadSkeletonFile(ModelPath("c.fmx"), TextFileSeed, -1);
    // BakeStep, Loop and VertexGroups are changed from their loaded state on purpose. The copy
    // must have a looping motion, a step of 0 and no groups, which shows that names and keys are
    // copied but these settings are not.
    Mesh.ModelLibrary[source].Animations[0].BakeStep = 5;
    Mesh.ModelLibrary[source].Animations[0].Loop = false;
    Mesh.ModelLibrary[source].VertexGroups.resize(2);
    // A seed other than the text file's, so that the check after the call can tell a restored seed
    // from one left behind by the reader.
    SetChannelSeed(1234, 0);
    const int32_t copy = Mesh.LoadSkeletonFile(ModelPath("d.fmx"), TextFileSeed, source);
    EXPECT_EQ(GetChannelSeed(0), 1234u);  // the seed in force before the call
    const AnimationGroupType& a = Mesh.ModelLibrary[copy].Animations;
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].Name, "Run");
    EXPECT_TRUE(a[0].Loop);
    EXPECT_FLOAT_EQ(a[0].BakeStep, 0);
    EXPECT_EQ(a[0].Tracks[0].Keys.size(), 2u);
    EXPECT_TRUE(Mesh.ModelLibrary[copy].VertexGroups.empty());
    EXPECT_EQ(Mesh.GetPartCount(copy), 3);
}

// A blend part finds its base by the part of its name before the suffix, whatever the case of the
// letters. "-BL", "-bs" and "-B" give modes 1, 2 and 3, and "Lost-B" has no base in the model.
TEST_F(ReaderTest, BlendPartsTakeTheBaseColoursAndRemoveTheMatchedTriangle) {
    ModelFileType f;
    f.Parts = {RootRecord(),
               PartRecord("Ground", "g"),
               PartRecord("Ground-BL", "gb"),
               PartRecord("ground-bs", "gb"),
               PartRecord("Ground-B", "gb"),
               PartRecord("Lost-B", "gb")};
    WriteModel("m.fmx", f);
    WritePart("g", "base", StripTriangles(2));
    // Six words for the base's two triangles. The first three colours differ, so it can be seen
    // which base corner each overlay corner was matched with.
    Write(ModelPath("g.clr"), BuildVertexColors({0xFF112233, 0xFF445566, 0xFF778899, 0, 0, 0}));
    std::vector<PartFileVertexType> overlay = StripTriangles(1);
    // The corners are moved by 0.005, so matching has to be by distance and not by equal values.
    // The u values are moved by 0.5 to tell the overlay's coordinates from the base's.
    for (PartFileVertexType& v : overlay) v.Y += 0.005f, v.U += 0.5f;  // within 0.01 of the base corners
    WritePart("gb", "over", overlay);
    Write(ModelPath("gb.clr"), BuildVertexColors({0xFF800000, 0xFFFF0000, 0xFF000000}));
    const int32_t m = Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, false);
    Mesh.UseMesh(m, true);
    const MeshType& bl = Part(m, 2);
    EXPECT_EQ(bl.BlendMode, 1);
    EXPECT_EQ(Part(m, 3).BlendMode, 2);
    EXPECT_EQ(Part(m, 4).BlendMode, 3);
    EXPECT_EQ(bl.BasePart, 1);
    EXPECT_EQ(bl.BaseTexture, Part(m, 1).TextureRow);
    EXPECT_EQ(bl.OverlayTexture, bl.TextureRow);
    EXPECT_TRUE(bl.Translucent);
    ASSERT_EQ(bl.BlendVertices.size(), 3u);
    // The blend part's own colour 0xFF800000 has 0x80 in red, which becomes the alpha; the rest,
    // 0x112233, is the base corner's colour. Red values of 0xFF and 0 give full and no weight in
    // the same way.
    EXPECT_EQ(bl.BlendVertices[0].Diffuse, 0x80112233u);  // weight from red, colour from the base
    EXPECT_EQ(bl.BlendVertices[1].Diffuse, 0xFF445566u);
    EXPECT_EQ(bl.BlendModelVertices[2].Diffuse, 0x00778899u);
    EXPECT_FLOAT_EQ(bl.BlendVertices[1].U, 1);  // the base corner's u
    // The overlay's own u, 1 + 0.5. The first pair of coordinates is for the base texture and the
    // second for the overlay.
    EXPECT_FLOAT_EQ(bl.BlendVertices[1].U2, 1.5f);
    // The base coordinates are filled in only in the drawn vertices; the model copy keeps 0 there.
    EXPECT_FLOAT_EQ(bl.BlendModelVertices[1].U, 0);
    // Only the first blend part found the triangle; the base lost it once.
    EXPECT_EQ(Part(m, 1).Vertices.size(), 3u);
    // The overlay covered the base's first triangle, vertices 0 to 2, so only 3 to 5 are still
    // drawn. The model copy keeps all six.
    EXPECT_EQ(Part(m, 1).VertexSource, (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(Part(m, 1).ModelVertices.size(), 6u);
    // Without a base the part still gets its mode and a vertex buffer; base part and base texture
    // are -1.
    const MeshType& lost = Part(m, 5);
    EXPECT_EQ(lost.BlendMode, 3);
    EXPECT_EQ(lost.BasePart, -1);
    EXPECT_EQ(lost.BaseTexture, -1);
    EXPECT_NE(lost.BlendVertexBuffer, 0u);
}

// The model is named "House", so its container is "House.ctr" and its textures are looked up in
// the folder "House" first. A "wall.bmp" lies in both places, and the row's folder name tells
// which one was taken.
TEST_F(ReaderTest, ContainerEntriesWithTextureFolderAndBoundedColours) {
    std::filesystem::create_directories(Dir / "Textures" / "House");
    Write((Dir / "Textures" / "House" / "wall.bmp").string(), {1});
    Write((Dir / "Textures" / "wall.bmp").string(), {1});
    Mesh.Reset();
    Mesh.InitTextures((Dir / "Textures").string() + "/", 800, 600, 8);
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("A", "a"), PartRecord("B", "b"), PartRecord("C", "c")};
    WriteModel("House.fmx", f);
    // A folder file of the same name must not be used while a container exists.
    WritePart("c", "wall", StripTriangles(1));
    Write(ModelPath("House.ctr"),
          BuildContainer({{"a.fmp", BuildPartGeometry("wall.bmp", StripTriangles(1))},
                          {"a.clr", BuildVertexColors({7, 8, 9})},
                          {"b.fmp", BuildPartGeometry("wall", StripTriangles(1))},
                          {"b.clr", BuildVertexColors({7, 8})},  // short: bounded by the next entry
                          {"z", {1, 2, 3, 4}}}));
    const int32_t m = Mesh.LoadMeshFile(ModelPath("House.fmx"), TextFileSeed, false);
    Mesh.UseMesh(m, true);
    EXPECT_EQ(Mesh.TextureList[Part(m, 1).TextureRow].Folder, "HOUSE");
    // The third word of the entry "a.clr", for the third vertex.
    EXPECT_EQ(Part(m, 1).ModelVertices[2].Diffuse, 9u);
    EXPECT_FALSE(Part(m, 2).HasColors);
    EXPECT_EQ(Part(m, 2).ModelVertices[0].Diffuse, 0xFFFFFFFFu);
    EXPECT_NE(Log().find("Color error: b"), std::string::npos);
    EXPECT_TRUE(Part(m, 3).ModelVertices.empty());  // no entry, no geometry
}

// A colour entry of a container is read as the part's words from the entry's offset, with
// no size of its own to check; only an entry cut short by the next one is refused.
struct ContainerColourCase {
    const char* What;
    size_t ExtraBytes;  // after the part's three words
    bool Short;         // one word less than the part needs
    bool Last;          // the container's last entry
    bool Used;
};

// googletest calls this to show a case in its messages; without it the struct's raw bytes would be
// printed.
void PrintTo(const ContainerColourCase& c, std::ostream* os) { *os << c.What; }

class ContainerColourTest : public MeshTest, public ::testing::WithParamInterface<ContainerColourCase> {};

// Three vertices need 12 bytes of colours. Whatever follows them inside the entry is passed over,
// so 12, 16 and 20 bytes all work; 8 bytes fail, whether the next entry or the end of the file
// sets the limit.
TEST_P(ContainerColourTest, ColoursFromTheEntrysOffset) {
    const ContainerColourCase& c = GetParam();
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("A", "a")};
    WriteModel("House.fmx", f);
    std::vector<uint8_t> colours = BuildVertexColors(c.Short ? std::vector<uint32_t>{7, 8}
                                                             : std::vector<uint32_t>{7, 8, 9});
    // The filler is 0xEE so that a colour read from the wrong place differs from 7, 8 and 9.
    colours.resize(colours.size() + c.ExtraBytes, 0xEE);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> entries = {
        {"a.fmp", BuildPartGeometry("wall", StripTriangles(1))}, {"a.clr", colours}};
    // A further entry makes the next offset the limit for the colours; without it they are the
    // last thing in the file.
    if (!c.Last) entries.push_back({"z", {1, 2, 3, 4}});
    Write(ModelPath("House.ctr"), BuildContainer(entries));
    const int32_t m = Mesh.LoadMeshFile(ModelPath("House.fmx"), TextFileSeed, false);
    Mesh.UseMesh(m, true);
    EXPECT_EQ(Part(m, 1).HasColors, c.Used);
    EXPECT_EQ(Part(m, 1).ModelVertices[2].Diffuse, c.Used ? 9u : 0xFFFFFFFFu);
    EXPECT_EQ(Log().find("Color error: a") != std::string::npos, !c.Used);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ContainerColourTest,
    ::testing::Values(ContainerColourCase{"exactly the part's words", 0, false, false, true},
                      ContainerColourCase{"bytes to spare before the next entry", 4, false, false, true},
                      ContainerColourCase{"the last entry, bytes to spare", 8, false, true, true},
                      ContainerColourCase{"the last entry, exactly the part's words", 0, false, true, true},
                      ContainerColourCase{"cut short by the next entry", 0, true, false, false},
                      ContainerColourCase{"cut short by the file's end", 0, true, true, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A container row whose offset lies outside the file spoils only a part that reads it: the
// model's other parts load from their rows as ever.
TEST_F(ReaderTest, AContainerRowOutsideTheFileFailsOnlyThePartThatReadsIt) {
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("A", "a")};
    WriteModel("House.fmx", f);
    std::vector<uint8_t> container =
        BuildContainer({{"a.fmp", BuildPartGeometry("wall", StripTriangles(1))}, {"b.fmp", {}}});
    // A row is one length byte, the name and a four-byte offset. This gives 4 + 10 + 6 = 20 as the
    // place of the second row's offset.
    const size_t staleOffset = 4 + (1 + 5 + 4) + (1 + 5);  // the count, row a.fmp, the name b.fmp
    // Writes 1 << 30 with the lowest byte first, so the bytes are 0, 0, 0 and 0x40: an offset
    // about a gigabyte in, far behind the end of this small file.
    for (size_t i = 0; i < 4; ++i) container[staleOffset + i] = uint8_t(uint32_t(1 << 30) >> (8 * i));
    Write(ModelPath("House.ctr"), container);
    const int32_t m = Mesh.LoadMeshFile(ModelPath("House.fmx"), TextFileSeed, false);
    ASSERT_GE(m, 0);
    Mesh.UseMesh(m, true);
    EXPECT_EQ(Part(m, 1).ModelVertices.size(), 3u);

    // A part that reads the row fails as a damaged part file does.
    f.Parts = {RootRecord(), PartRecord("A", "a"), PartRecord("B", "b")};
    WriteModel("House.fmx", f);
    // Loaded anew, since otherwise the row already loaded under this name would be returned and
    // the changed file never read.
    EXPECT_THROW(Mesh.LoadMeshFile(ModelPath("House.fmx"), TextFileSeed, true), LoadError);
}

// A part whose chain of parents leaves the model's parts or runs in a circle hangs from
// the root; a parent named later in the file is a parent like any other.
TEST_F(ReaderTest, ParentsThatNeverReachTheRootHangFromIt) {
    // A points to B and B to itself, so neither reaches the root; C points outside the parts. All
    // three are hung from the root, and D then keeps its parent A, whose chain now ends there.
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("A", "", 2), PartRecord("B", "", 2), PartRecord("C", "", -5),
               PartRecord("D", "", 1)};
    WriteModel("m.fmx", f);
    const int32_t m = Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, false);
    EXPECT_EQ(Part(m, 1).Parent, 0);
    EXPECT_EQ(Part(m, 2).Parent, 0);
    EXPECT_EQ(Part(m, 3).Parent, 0);
    EXPECT_EQ(Part(m, 4).Parent, 1);
    Vector3Type p;
    Mesh.GetPartWorldPosition(m, 4, -1, 1, p);  // the walk ends
}

// Ring hangs from Hand, and Hand from Arm, which comes after both in the file. Ring's place is
// therefore (0, 2, 0) + (1, 0, 0) + (10, 0, 0) = (11, 2, 0).
TEST_F(ReaderTest, AParentLaterInTheFileCarriesItsChild) {
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("Hand", "", 3), PartRecord("Ring", "", 1), PartRecord("Arm", "", 0),
               PartRecord("Far", "", 9)};
    f.Parts[1].Position = Vector3(1, 0, 0);
    f.Parts[2].Position = Vector3(0, 2, 0);
    f.Parts[3].Position = Vector3(10, 0, 0);
    WriteModel("m.fmx", f);
    const int32_t m = Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, false);
    EXPECT_EQ(Part(m, 1).Parent, 3);
    EXPECT_EQ(Part(m, 2).Parent, 1);
    EXPECT_EQ(Part(m, 4).Parent, 0);  // no part 9
    Vector3Type p;
    Mesh.GetPartWorldPosition(m, 2, -1, 1, p);
    EXPECT_FLOAT_EQ(p.x, 11);
    EXPECT_FLOAT_EQ(p.y, 2);
}

struct BadPartFile {
    const char* What;
    std::vector<uint8_t> Bytes;
};

// A part file has 40 bytes in front, then the length of the texture name, the name and the vertex
// count, followed by the vertices. Each entry breaks one of these, so a reader lacking one check
// fails under that entry's name.
std::vector<BadPartFile> BadPartFiles() {
    const std::vector<PartFileVertexType> one = StripTriangles(1);
    // All 256 characters and the count are really there, so only the limit on the name's length
    // can turn this file away.
    std::vector<uint8_t> longName =
        Bytes().Raw(std::vector<uint8_t>(40, 0).data(), 40).I32(256).Text(std::string(256, 'x')).I32(0);
    return {
        {"empty", {}},
        {"header only", Bytes().Raw(std::vector<uint8_t>(40, 0).data(), 40)},
        {"name length negative", Bytes().Raw(std::vector<uint8_t>(40, 0).data(), 40).I32(-1).I32(0)},
        {"name longer than 255", longName},
        {"name past the end", Bytes().Raw(std::vector<uint8_t>(40, 0).data(), 40).I32(200).Text("ab")},
        {"count over the part limit", BuildPartGeometry("t", one, 192003)},
        {"count negative", BuildPartGeometry("t", one, -3)},
        {"count beyond the bytes", BuildPartGeometry("t", one, 6)},
    };
}

TEST_F(ReaderTest, DamagedPartFilesAreLoadErrorsWithTheLogLine) {
    for (const BadPartFile& c : BadPartFiles()) {
        SCOPED_TRACE(c.What);
        ModelFileType f;
        // "Ok" names no file and so reads no geometry; the error can only come from the second
        // part.
        f.Parts = {RootRecord(), PartRecord("Ok", ""), PartRecord("Bad", "bad#S")};
        WriteModel("m.fmx", f);
        Write(ModelPath("bad#S.fmp"), c.Bytes);
        // The log is removed for each case, or the line written by an earlier one would satisfy
        // the search below.
        std::filesystem::remove(Dir / "Engine.log");
        EXPECT_THROW(Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, true), LoadError);
        EXPECT_NE(Log().find("Loading error: " + ModelPath("m.fmx") + " : bad#S"), std::string::npos);
        // The seed must be the text file's even when loading ends in an exception.
        EXPECT_EQ(GetChannelSeed(0), TextFileSeed);
    }
    // The failed rows were given back.
    for (const MeshDataType& d : Mesh.ModelLibrary) EXPECT_TRUE(d.Name.empty());
}

// Both triangles give six vertices for the whole file. Leaving off even the last byte must fail,
// so the count is compared with the bytes that are really there before vertices are read.
TEST_F(ReaderTest, EveryPrefixOfAPartFileFails) {
    const std::vector<uint8_t> good = BuildPartGeometry("tex", StripTriangles(2));
    std::string texture;
    std::vector<float> v;
    EXPECT_EQ(ParsePartGeometry(good.data(), good.size(), "p", texture, v), 6);
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_THROW(ParsePartGeometry(good.data(), n, "p", texture, v), LoadError) << n;
}

TEST_F(ReaderTest, APartFileCutAtEveryByteNamesItsOffset) {
    const std::vector<uint8_t> good = BuildPartGeometry("tex", StripTriangles(2));
    ExpectEveryCutNamesItsOffset(good, "p.fmp", [](const std::vector<uint8_t>& cut) {
        std::string texture;
        std::vector<float> v;
        ParsePartGeometry(cut.data(), cut.size(), "p.fmp", texture, v);
    });
}

// Model files are read record by record, so a cut one may still make a usable, shorter model.
// Either a valid row or a LoadError is accepted; another exception would leave the loop and fail
// the test.
TEST_F(ReaderTest, EveryPrefixOfAModelFileLoadsOrFailsCleanly) {
    ModelFileType f = CharacterFile();
    f.Parts.push_back(PartRecord("Geo", "geo"));
    f.Animations = {{"S", 1, 1, {{"T", 1, {ModelFileKeyType()}}}}};
    f.AnimationSection = false;
    WritePart("geo", "t", StripTriangles(1));
    const std::vector<uint8_t> good = BuildModelFile(f);
    for (size_t n = 0; n < good.size(); ++n) {
        Write(ModelPath("p.fmx"), std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)));
        for (int skeleton = 0; skeleton < 2; ++skeleton) {
            try {
                const int32_t m = skeleton ? Mesh.LoadSkeletonFile(ModelPath("p.fmx"), TextFileSeed, -1)
                                           : Mesh.LoadMeshFile(ModelPath("p.fmx"), TextFileSeed, true);
                EXPECT_GE(m, 0);
            } catch (const LoadError&) {
            }
        }
    }
}

// The three files hold a vertex count that is too high, a negative index and an index that is too
// large.
TEST_F(ReaderTest, DamagedBoneRecordsAreLoadErrors) {
    const std::vector<std::vector<std::string>> files = {
        {"[SKELETON]", "Root", "Bone,", "192001"},
        {"[SKELETON]", "Root", "Bone,", "2", "5,-7"},
        {"[SKELETON]", "Root", "Bone,", "1", "999999"},
    };
    for (const auto& lines : files) {
        Write(ModelPath("s.fmx"), ScrambleRecords(lines));
        EXPECT_THROW(Mesh.LoadSkeletonFile(ModelPath("s.fmx"), TextFileSeed, -1), LoadError);
    }
    Write(ModelPath("s.fmx"), ScrambleRecords({"[SKELETON]", "Root", "Bone,", "3", "0,5,9"}));
    const int32_t s = Mesh.LoadSkeletonFile(ModelPath("s.fmx"), TextFileSeed, -1);
    // The skin is said to have 6 vertices, so index 9 goes and 0 and 5 stay. The result is the
    // number removed, and the weights must shrink along with the indexes.
    EXPECT_EQ(Mesh.PruneBoneVertices(s, 6), 1);
    EXPECT_EQ(Part(s, 1).BoneVertices, (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(Part(s, 1).BoneWeights.size(), 2u);
}

// A bone whose vertex count is negative has no index records: the next record is the
// next bone.
TEST_F(ReaderTest, ANegativeBoneVertexCountReadsNoIndexRecords) {
    // If -1 were taken as a reason to read an index record, "Arm," would be used up as indexes and
    // the skeleton would end with two parts.
    Write(ModelPath("s.fmx"), ScrambleRecords({"[SKELETON]", "Root", "Bone,", "-1", "Arm,", "2", "4,7"}));
    const int32_t s = Mesh.LoadSkeletonFile(ModelPath("s.fmx"), TextFileSeed, -1);
    ASSERT_GE(s, 0);
    ASSERT_EQ(Mesh.GetPartCount(s), 3);
    EXPECT_TRUE(Part(s, 1).BoneVertices.empty());
    EXPECT_EQ(Mesh.GetPartName(s, 2), "Arm");
    EXPECT_EQ(Part(s, 2).BoneVertices, (std::vector<int32_t>{4, 7}));
}

// A part whose vertex count is no multiple of three keeps every vertex it holds; the ones
// past its last whole triangle form no triangle.
TEST_F(ReaderTest, APartCountThatIsNoTriangleListKeepsItsVertices) {
    // Six vertices cut to four: one whole triangle and one vertex left over.
    std::vector<PartFileVertexType> four = StripTriangles(2);
    four.resize(4);
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("Tail", "tail")};
    WriteModel("m.fmx", f);
    Write(ModelPath("tail.fmp"), BuildPartGeometry("", four));
    const int32_t m = Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, true);
    ASSERT_GE(m, 0);
    EXPECT_EQ(Mesh.GetPartVertexCount(m, 1), 4);
    MeshBlendVertex corners[3];
    Mesh.GetPartTriangle(m, 1, 0, corners);
    EXPECT_EQ(corners[2].X, four[2].X);
    // Triangle 1 would need vertices 3 to 5, but only 3 exists. The corners are reset to defaults,
    // so nothing of triangle 0 is left in them.
    Mesh.GetPartTriangle(m, 1, 1, corners);  // beyond the last whole triangle: the defaults
    EXPECT_EQ(corners[0].NY, 1.0f);
    EXPECT_EQ(corners[0].X, 0.0f);
}

TEST_F(ReaderTest, RowsFoundAgainUnlessLoadedAnew) {
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("A", "")};
    WriteModel("m.fmx", f);
    const int32_t a = Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, false);
    // Only the file name is put in capitals, by cutting off its five characters; the folder stays
    // as written. The row is found by name without regard to case.
    EXPECT_EQ(Mesh.LoadMeshFile(ModelPath("M.FMX").substr(0, ModelPath("m.fmx").size() - 5) + "M.FMX",
                                TextFileSeed, false),
              a);
    EXPECT_NE(Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, true), a);
    EXPECT_EQ(Mesh.LoadMeshFile(ModelPath("none.fmx"), TextFileSeed, false), -1);
    EXPECT_EQ(Mesh.LoadSkeletonFile(ModelPath("none.fmx"), TextFileSeed, -1), -1);
    // A flag outside Mesh that stops all loading, even of a file that exists. It is set back below
    // so that later loads work again.
    MeshEngineReady = false;
    EXPECT_EQ(Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, true), -1);
    MeshEngineReady = true;
}

// Each vertex has eight floats, so its NY is at 4, 12 and 20. The face looks up: the two normals
// pointing down are turned round, -0.5 becoming 0.5 with its length kept, and the one already
// pointing up is left alone.
TEST_F(ReaderTest, FixNormalsTurnsNormalsToTheFace) {
    std::vector<PartFileVertexType> tri = StripTriangles(1);
    tri[0].NY = -1;
    tri[2].NY = -0.5f;
    std::vector<float> v;
    for (const PartFileVertexType& p : tri) v.insert(v.end(), {p.X, p.Y, p.Z, p.NX, p.NY, p.NZ, p.U, p.V});
    FixNormals(v.data(), 3);
    EXPECT_FLOAT_EQ(v[4], 1);
    EXPECT_FLOAT_EQ(v[12], 1);
    EXPECT_FLOAT_EQ(v[20], 0.5f);
}

}  // namespace

namespace {

TEST_F(ReaderTest, EndStopsOnlyWhereTheStateSaysSo) {
    // Model reader: "[END]" after keys goes back to state 0, so a later part section is read;
    // "[END]" straight after "[ANIMATION]" ends the file.
    Write(ModelPath("m.fmx"),
          ScrambleRecords({"[MESH]", "Root", "A", "[END]", "[ANIMATION]", ">S,1,1", ":T,1", "0", "[END]",
                           "[MESH]", "B", "[ANIMATION]", "[END]", "[MESH]", "C"}));
    const int32_t m = Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, false);
    // Root, A and B. C follows the "[END]" that closes an animation section without keys, and is
    // never reached.
    EXPECT_EQ(Mesh.GetPartCount(m), 3);
    EXPECT_EQ(Mesh.GetPartName(m, 2), "B");

    // Skeleton reader: with a motion source "[END]" closes the bones for good.
    const std::vector<std::string> lines = {"[SKELETON]", "Root", "A", "0",    "[END]",
                                            "[SKELETON]", "B",    "0", "[END]"};
    Write(ModelPath("s.fmx"), ScrambleRecords(lines));
    const int32_t own = Mesh.LoadSkeletonFile(ModelPath("s.fmx"), TextFileSeed, -1);
    EXPECT_EQ(Mesh.GetPartCount(own), 3);
    // The first load, without a source, goes on after "[END]" and reads B, giving three parts.
    // This one has a source and stops behind A with two, which also shows that the earlier row was
    // not simply returned.
    const int32_t copied = Mesh.LoadSkeletonFile(ModelPath("s.fmx"), TextFileSeed, own);
    EXPECT_EQ(Mesh.GetPartCount(copied), 2);
}

}  // namespace
