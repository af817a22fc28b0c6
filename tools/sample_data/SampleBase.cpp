// The sample world's fixed files.
#include "tools/sample_data/SampleWorld.h"
#include "tools/writers/FontWriter.h"
#include "tools/writers/MeshWriter.h"
#include "tools/writers/MusicWriter.h"
#include "tools/writers/WaveWriter.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// Orders a triangle so that it faces an eye at the given point (the sky is drawn with
// clockwise triangles culled, as the dome's are).
void AddFacing(std::vector<PartFileVertexType>& v, PartFileVertexType a, PartFileVertexType b,
               PartFileVertexType c, float eyeY) {
    const float e1[3] = {b.X - a.X, b.Y - a.Y, b.Z - a.Z}, e2[3] = {c.X - a.X, c.Y - a.Y, c.Z - a.Z};
    const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                        e1[0] * e2[1] - e1[1] * e2[0]};
    if (n[0] * a.X + n[1] * (a.Y - eyeY) + n[2] * a.Z < 0) std::swap(b, c);
    v.insert(v.end(), {a, b, c});
}

// A band of quads round the eye between two rings of points, point(segment, outer), each
// triangle turned to face an eye at the given height.
template <typename Point> std::vector<PartFileVertexType> Band(int32_t segments, float eyeY, Point point) {
    std::vector<PartFileVertexType> v;
    for (int32_t s = 0; s < segments; ++s) {
        AddFacing(v, point(s, false), point(s + 1, true), point(s + 1, false), eyeY);
        AddFacing(v, point(s, false), point(s, true), point(s + 1, true), eyeY);
    }
    return v;
}

// Far hills round the horizon, seen from inside: a band whose top rises and falls with a
// few whole waves, so it closes on itself.
std::vector<PartFileVertexType> HillRing(float radius, int32_t segments) {
    return Band(segments, /*eyeY=*/0.5f, [&](int32_t segment, bool top) {
        const float around = float(segment % segments) / float(segments) * 2 * Pi;
        const float height = 2.5f + 1.2f * std::sin(3 * around) + 0.8f * std::sin(7 * around + 1) +
                             0.4f * std::sin(13 * around + 2);
        const float x = std::cos(around), z = std::sin(around);
        return PartFileVertexType{radius * x,
                                  top ? height : 0.0f,
                                  radius * z,
                                  -x,
                                  0,
                                  -z,
                                  float(segment) / float(segments) * 8,
                                  top ? 0.0f : 1.0f};
    });
}

// A flat ring facing up, between two radii around the eye.
std::vector<PartFileVertexType> FloorRing(float inner, float outer, int32_t segments) {
    return Band(segments, /*eyeY=*/1, [&](int32_t segment, bool far) {
        const float around = float(segment % segments) / float(segments) * 2 * Pi, r = far ? outer : inner;
        const float x = r * std::cos(around), z = r * std::sin(around);
        return PartFileVertexType{x, 0, z, 0, 1, 0, x / 8, z / 8};
    });
}

// A flat arrow facing up, `length` long along z (centred on the origin, its head at +z) and
// `width` across its head; the shaft is a third of the head's width.
std::vector<PartFileVertexType> FlatArrow(float length, float width) {
    const float tail = -length / 2, neck = length / 10, tip = length / 2, head = width / 2, shaft = width / 6;
    const auto at = [&](float x, float z) {
        return PartFileVertexType{x, 0, z, 0, 1, 0, x / width + 0.5f, 0.5f - z / length};
    };
    // Counter-clockwise seen from above: the side a camera over the arrow draws.
    return {at(-shaft, tail), at(shaft, neck), at(-shaft, neck), at(shaft, neck), at(-shaft, tail),
            at(shaft, tail),  at(-head, neck), at(head, neck),   at(0, tip)};
}

}  // namespace

// The fixed files every start-up needs: font, start-up and menu pictures, system textures,
// system models and the two sound banks with the sounds the engine plays by name.
static void AddBaseFiles(SampleWorldType& world) {
    const fs::path& data = world.Data;
    SampleFileList& files = world.Files;
    const fs::path textures = data / "Texture" / "Med", system = textures / "System", menu = data / "Menu",
                   meshes = data / "Mesh" / "System";
    const PixelFontType font = BuildPixelFont();
    files.insert(files.end(),
                 {
                     {system / "Font.dat", BuildFontFile(font.Glyphs)},
                     {system / "Font.bmp", AlphaBmp(FontTextureSize, FontTextureSize, font.Picture)},
                     {menu / "Loading.bmp", Picture(256, 128, 0xFF203040u, 0xFF101820u)},
                     {menu / "LoadingA.bmp", Picture(256, 16, 0xFF404040u, 0xFF404040u)},
                     {menu / "LoadingB.bmp", Picture(256, 16, 0xFF40A040u, 0xFF208020u)},
                     {menu / "Logo01.bmp", Picture(256, 128, 0xFF602020u, 0xFF200808u)},
                     {menu / "Logo02.bmp", Picture(256, 128, 0xFF206020u, 0xFF082008u)},
                     {system / "SkyDay00.bmp", Tile(64, 64, 0xFF6090E0u, 0xFFC0D8F0u)},
                     {system / "SkyDay01.bmp", Tile(64, 64, 0xFF7080A0u, 0xFFA0A8B0u)},
                     {system / "SkyBack00.bmp", Tile(64, 64, 0xFF5070A0u, 0xFF90A0C0u)},
                     {system / "SkyNight00.bmp", Tile(64, 64, 0xFF000010u, 0xFF101030u)},
                     {system / "Water.bmp", Tile(64, 64, 0xFF204060u, 0xFF306080u)},
                     {system / "Env01.bmp", Tile(256, 128, 0xFF8090A0u, 0xFF405060u)},
                     {system / "Black.bmp", Tile(8, 8, 0xFF000000u, 0xFF000000u)},
                     {system / "White.bmp", Tile(8, 8, 0xFFFFFFFFu, 0xFFFFFFFFu)},
                     {textures / "Ground" / "Grass01.bmp", Tile(64, 64, 0xFF306020u, 0xFF407030u)},
                     {textures / "Ground" / "Sand01.bmp", Tile(64, 64, 0xFFC0B080u, 0xFFA09060u)},
                     {textures / "Shade" / "Shade01.bmp", Tile(32, 32, 0xFF808080u, 0xFF404040u)},
                     {textures / "FX" / "FireB00.bmp", Tile(32, 32, 0xFFFFC040u, 0xFFC04000u)},
                     {textures / "FX" / "Smoke00.bmp", Tile(32, 32, 0xFF808080u, 0xFF404040u)},
                     {textures / "FX" / "Trail00.bmp", Tile(16, 16, 0xFFFFFFFFu, 0xFFC0D0FFu)},
                     {textures / "Menu" / "Cursor.bmp", Picture(32, 32, 0xFFFFFFFFu, 0xFFA0A0A0u)},
                     {textures / "Menu" / "InventoryUp.bmp", Picture(64, 64, 0xFF503020u, 0xFF302010u)},
                     {textures / "Menu" / "DialogUp.bmp", Picture(64, 64, 0xFF202020u, 0xFF404040u)},
                     {textures / "Menu" / "Icon_Health.bmp", Picture(32, 32, 0xFFC02020u, 0xFF801010u)},
                     {textures / "Menu" / "Icon_Sword.bmp", Picture(32, 32, 0xFFD0D0E0u, 0xFF606070u)},
                 });
    // The fire's 26 frames (a missing one would be drawn with the "NONE" picture): four
    // flames, taken in turn.
    for (int n = 0; n < 26; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "Fire%02d.bmp", n);
        files.push_back(
            {textures / "FX" / name, Tile(32, 32, 0xFFFFE080u - uint32_t(n % 4) * 0x002010u, 0xFFC02000u)});
    }
    for (int n = 0; n < 24; ++n) {
        char name[24];
        std::snprintf(name, sizeof name, "SkyMoon%02d.bmp", n);
        files.push_back({system / name, Tile(32, 32, 0xFFE0E0C0u - uint32_t(n) * 0x040404u, 0xFF202020u)});
    }
    const struct {
        const char* File;
        const char* Part;
        float Size;
    } models[] = {{"Plane", "Plane", 1},
                  {"SkySun", "Sun", 1},
                  {"SkySunFlare", "Flare", 2},
                  {"SkyMoon", "Moon", 1}};
    for (const auto& m : models) {
        files.push_back({meshes / (std::string(m.File) + ".fmx"), BuildModelFile(QuadModel(m.Part, m.File))});
        files.push_back({meshes / (std::string(m.File) + ".fmp"), BuildPartGeometry("White", Quad(m.Size))});
    }
    // The guide's arrow, which the GPS turns toward its target at the screen's bottom: flat,
    // pointing along its +z, in a warm colour that stands out from grass, sand and sky.
    files.push_back({system / "HelpDir.bmp", Tile(8, 8, 0xFFFFC040u, 0xFFFFC040u)});
    files.push_back({meshes / "HelpDir.fmx", BuildModelFile(QuadModel("Arrow", "HelpDir"))});
    files.push_back({meshes / "HelpDir.fmp", BuildPartGeometry("HelpDir", FlatArrow(2, 1.2f))});
    // The horizon: a ring of far hills, and under it a floor that shows only where the
    // terrain ends, from a little below the horizon to it (the sky draws every pixel it
    // covers before the terrain does, so neither covers more of the screen than it must).
    files.push_back({system / "SkyHills01.bmp", Tile(128, 32, 0xFF506850u, 0xFF384C40u)});
    files.push_back({system / "SkyFloor01.bmp", Tile(64, 64, 0xFF385830u, 0xFF2C4828u)});
    files.push_back({meshes / "SkyPanorama.fmx", BuildModelFile(QuadModel("Hills", "SkyPanorama"))});
    files.push_back({meshes / "SkyPanorama.fmp", BuildPartGeometry("SkyHills01", HillRing(90, 64))});
    files.push_back({meshes / "SkyFloor.fmx", BuildModelFile(QuadModel("Floor", "SkyFloor"))});
    files.push_back({meshes / "SkyFloor.fmp", BuildPartGeometry("SkyFloor01", FloorRing(2, 70, 48))});
    // The two-texture template: part 2 is the blend part over part 1.
    ModelFileType multi = QuadModel("Plane", "PlaneMulti");
    multi.Parts.push_back(multi.Parts[1]);
    multi.Parts[2].Name = "Plane-B";
    files.push_back({meshes / "PlaneMulti.fmx", BuildModelFile(multi)});
    files.push_back({meshes / "PlaneMulti.fmp", BuildPartGeometry("White", Quad(1))});

    std::vector<std::pair<std::string, std::vector<uint8_t>>> ambient = {{"UnderWater", Tone(0)},
                                                                         {"Wind01", Tone(1)}};
    ambient.push_back({"Roll01", Tone(20)});  // the hand carts rolling along their way
    std::vector<std::pair<std::string, std::vector<uint8_t>>> fx = {
        {"WaterHit", Tone(2)}, {"HelpBegin", Tone(3)}, {"StepGrass", Tone(4)}, {"PickUp", Tone(5)},
        {"Jump", Tone(6)},     {"JumpLand", Tone(7)},  {"Sword", Tone(19)}};
    for (int n = 1; n <= 10; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "Ding%02d", n);
        fx.push_back({name, Tone(8 + n)});
    }
    fx.push_back({"RifleShot", RifleShotSound()});  // the village's rifle
    world.AmbientSounds.insert(world.AmbientSounds.end(), ambient.begin(), ambient.end());
    files.push_back({data / "Sound" / "FX.snd", BuildSoundFile(fx)});
    // The music of a new game: a slow rising and falling line, four seconds, played over
    // and over.
    const std::vector<float> theme = {262, 330, 392, 523, 392, 330, 294, 0};
    const std::vector<uint8_t> music = BuildMp3Image(1, 22050, ToneSequence(22050, theme, 0.5f));
    if (!music.empty()) files.push_back({data / "Sound" / "Theme.mp3", music});
}

static const bool BaseAdded = AddSampleMaker({SampleOrderBase, "base", AddBaseFiles});
