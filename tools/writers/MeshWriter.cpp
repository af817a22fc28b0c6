/*
 * Turns model descriptions into lines of text, and part geometry and vertex colours into binary
 * data. ModelFileLines produces all the model text: meshes and bones go through PartLines,
 * animations and motions through SetLines. BuildModelFile and WriteModelFile both start from those
 * lines, one returning scrambled bytes and the other writing a file, so a format change belongs in
 * the line builders. StripTriangles makes vertices that BuildPartGeometry can take directly.
 */
#include "tools/writers/MeshWriter.h"

#include <cstdio>

#include "tools/writers/ByteWriter.h"
#include "tools/writers/RecordWriter.h"

// Nine significant digits are enough to read back the same finite float: 0.1f is written as
// 0.100000001.
static std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

static std::string Vec(const Vector3Type& v) { return Num(v.x) + "," + Num(v.y) + "," + Num(v.z); }

static void PartLines(const std::vector<ModelFilePartType>& parts, bool bones,
                      std::vector<std::string>& out) {
    for (size_t i = 0; i < parts.size(); ++i) {
        const ModelFilePartType& p = parts[i];
        // The root gives its name alone, so its other fields, and in a skeleton its vertex list,
        // are not written.
        if (i == 0) {
            out.push_back(p.Name);
            continue;
        }
        out.push_back(p.Name + "," + p.FileName + "," + std::to_string(p.ShadeMode) + "," +
                      std::to_string(p.Parent) + "," + Vec(p.Position) + "," + Vec(p.Direction) + "," +
                      Vec(p.Up) + "," + Num(p.Scale) + ",1,1,1,1,1,1," + (p.Visible ? "1" : "0"));
        if (!bones) continue;
        // The count line is written even when it is 0, with no index lines after it. Twenty
        // indices give "20", a line of 16 and a line of 4.
        out.push_back(std::to_string(p.BoneVertices.size()));
        for (size_t k = 0; k < p.BoneVertices.size(); k += 16) {
            std::string line;
            for (size_t j = k; j < p.BoneVertices.size() && j < k + 16; ++j)
                line += (j > k ? "," : "") + std::to_string(p.BoneVertices[j]);
            out.push_back(line);
        }
    }
}

static void SetLines(const std::vector<ModelFileSetType>& sets, std::vector<std::string>& out) {
    for (const ModelFileSetType& s : sets) {
        // No counts are written for tracks or keys; the leading '>' and ':' are what set off sets
        // and tracks from the key lines, which hold 18 fields each.
        out.push_back(">" + s.Name + "," + Num(s.Length) + "," + Num(s.Speed));
        for (const ModelFileTrackType& t : s.Tracks) {
            out.push_back(":" + t.Name + "," + std::to_string(t.PartIndex));
            for (const ModelFileKeyType& k : t.Keys) {
                std::string line =
                    Num(k.Time) + "," + Vec(k.Position) + "," + Vec(k.Direction) + "," + Vec(k.Up);
                for (float e : k.Extra) line += "," + Num(e);
                out.push_back(line + "," + (k.Flag ? "1" : "0"));
            }
        }
    }
}

std::vector<std::string> ModelFileLines(const ModelFileType& model) {
    std::vector<std::string> out;
    if (!model.Parts.empty()) {
        out.push_back("[MESH]");
        PartLines(model.Parts, false, out);
        out.push_back("[END]");
    }
    // Unlike the other sections, this one can be written empty, as its two bracketed lines alone.
    if (model.AnimationSection || !model.Animations.empty()) {
        out.push_back("[ANIMATION]");
        SetLines(model.Animations, out);
        out.push_back("[END]");
    }
    if (!model.Bones.empty()) {
        out.push_back("[SKELETON]");
        PartLines(model.Bones, true, out);
        out.push_back("[END]");
    }
    if (!model.Motions.empty()) {
        out.push_back("[MOTION]");
        SetLines(model.Motions, out);
        out.push_back("[END]");
    }
    return out;
}

std::vector<uint8_t> BuildModelFile(const ModelFileType& model, uint32_t seed) {
    return ScrambleRecords(ModelFileLines(model), seed);
}

bool WriteModelFile(const std::string& path, const ModelFileType& model, uint32_t seed) {
    return WriteScrambledFile(path, ModelFileLines(model), seed);
}

std::vector<uint8_t> BuildPartGeometry(const std::string& textureName,
                                       const std::vector<PartFileVertexType>& vertices,
                                       int32_t declaredCount) {
    Bytes out;
    // Forty zero bytes come before the name, so with the texture name "Leaf" the count sits at
    // byte 48 and the vertices start at byte 52, 32 bytes each.
    for (int i = 0; i < 10; ++i) out.I32(0);
    out.Str32(textureName);
    out.I32(declaredCount == -1 ? static_cast<int32_t>(vertices.size()) : declaredCount);
    for (const PartFileVertexType& v : vertices)
        out.F32(v.X).F32(v.Y).F32(v.Z).F32(v.NX).F32(v.NY).F32(v.NZ).F32(v.U).F32(v.V);
    return out;
}

std::vector<uint8_t> BuildVertexColors(const std::vector<uint32_t>& colours) {
    Bytes out;
    for (uint32_t c : colours) out.U32(c);
    return out;
}

std::vector<PartFileVertexType> StripTriangles(int32_t triangles, float y) {
    std::vector<PartFileVertexType> v;
    v.reserve(size_t(triangles) * 3);
    for (int32_t t = 0; t < triangles; ++t) {
        // Two triangles share a square: 0 and 1 lie at x = 0, 2 and 3 at x = 1. An odd count
        // leaves the last square half covered. Corners are repeated for each triangle, not
        // indexed.
        const float x = float(t / 2);
        // Corners wound so that the face normal (c - a) x (b - a) points up.
        if (t % 2 == 0) {
            v.push_back({x, y, 0, 0, 1, 0, 0, 0});
            v.push_back({x + 1, y, 0, 0, 1, 0, 1, 0});
            v.push_back({x, y, 1, 0, 1, 0, 0, 1});
        } else {
            v.push_back({x + 1, y, 0, 0, 1, 0, 1, 0});
            v.push_back({x + 1, y, 1, 0, 1, 0, 1, 1});
            v.push_back({x, y, 1, 0, 1, 0, 0, 1});
        }
    }
    return v;
}
