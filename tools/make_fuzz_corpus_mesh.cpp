// Writes the small seed corpora of the mesh engine's fuzz targets (fmx, skeleton, fmp,
// clr, swap). The model and skeleton seeds are plain text, one record a line.
//   make_fuzz_corpus_mesh tests/fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <string>

#include "graphics/UnitMesh_local.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/MeshWriter.h"

// The last line gets its newline too, and an empty list gives an empty file.
static std::vector<uint8_t> Text(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return std::vector<uint8_t>(s.begin(), s.end());
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus_mesh CORPUS_FOLDER\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (const char* t : {"fmx", "skeleton", "fmp", "clr", "swap"})
        std::filesystem::create_directories(root / t);

    ModelFileType character;
    ModelFilePartType rootPart, body, arm;
    rootPart.Name = "Root";
    body.Name = "Body";
    body.FileName = "body#S";
    arm.Name = "Arm-BL";
    arm.FileName = "arm";
    // Parent is an index into character.Parts as filled below: 0 is Root, 1 is Body, so the arm
    // hangs on the body.
    arm.Parent = 1;
    // The parts are copied here, so a change to rootPart, body or arm after this line does not
    // reach character.Parts.
    character.Parts = {rootPart, body, arm};
    ModelFileKeyType key;
    key.Time = 0.5f;
    // The Body track carries index 1, its place in Parts, with two identical keys at 0.5. The None
    // track carries -1, which is no part's index.
    character.Animations = {{"Walk", 1, 30, {{"Body", 1, {key, key}}, {"None", -1, {key}}}}};
    // Set after the copy into Parts and before the copy into Bones, so these 18 indices appear in
    // the Bones entry alone.
    body.BoneVertices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    character.Bones = {rootPart, body};
    character.Motions = {{"Run", 2, 1, {{"Body", 1, {key}}}}};
    bool ok = WriteFileBytes((root / "fmx" / "model").string(), Text(ModelFileLines(character)));
    ok &= WriteFileBytes((root / "fmx" / "short").string(), Text({"[MESH]", "Root", "P,#V,1", "!", "[END]"}));
    // The same text as the fmx model seed, since one set of lines holds parts and animations as
    // well as bones and motions.
    ok &= WriteFileBytes((root / "skeleton" / "character").string(), Text(ModelFileLines(character)));
    ok &= WriteFileBytes((root / "skeleton" / "bones").string(),
                         Text({"[SKELETON]", "Root", "Bone,x#C-,2,0", "3", "0,1,2", "[END]"}));

    ok &= WriteFileBytes((root / "fmp" / "strip").string(), BuildPartGeometry("bark.bmp", StripTriangles(4)));
    // The geometry comes from StripTriangles(1), while the extra argument passes 192000 beside it.
    ok &=
        WriteFileBytes((root / "fmp" / "lying").string(), BuildPartGeometry("t", StripTriangles(1), 192000));
    Bytes clr;
    // A leading byte 2 goes in front of the colour block built from six values.
    clr.U8(2).Append(BuildVertexColors({1, 2, 3, 4, 5, 6}));
    ok &= WriteFileBytes((root / "clr" / "two").string(), clr);

    MeshDataType model;
    // Part 0 keeps its defaults. Part 1 gets three vertices with a source index for each, and part
    // 2 three blend vertices with three drawn flags, so the paired arrays stay equal in length.
    model.Parts.Parts.resize(3);
    model.Parts.Parts[1].Vertices.resize(3);
    model.Parts.Parts[1].VertexSource = {0, 1, 2};
    model.Parts.Parts[2].BlendVertices.resize(3);
    model.Parts.Parts[2].DrawnFlags.resize(3);
    ok &= WriteFileBytes((root / "swap" / "block").string(), BuildSwapBlock(model));
    return ok ? 0 : 1;
}
