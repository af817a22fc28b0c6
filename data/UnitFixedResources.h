// The resources whose names are fixed in the program rather than listed in a catalogue:
// the key names of the script language, the font's glyph table ("Font.dat"), the
// start-up pictures, the texture folders and interface textures, the fixed models and
// the dialogue panels. Each routine is one step of the start-up loader, in its order.
// Only "Font.dat" is mandatory; every other resource left missing stays empty (texture
// row 0, picture 0, model -1) and its drawing code skips it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DrawDevice.h"

constexpr size_t FontFileSize = 256 * 16;  // 256 records of left, top, right, bottom

void BuildKeyNameTable();  // codes 0..255 their own byte (a..z upper-cased), the 57 named keys, the rest
                           // empty

// Glyphs from the bytes of "Font.dat": the first 4,096 bytes as 256 records, each widened
// by a texel on both sides (left at least 0, right at most 511). Fewer bytes throw
// LoadError naming the file, and the glyphs are left all zero.
void ParseFontGlyphs(const uint8_t* data, size_t size, const std::string& fileName);
// Reads the file (mandatory: a missing or short one throws LoadError naming it).
void LoadFontGlyphs(const std::string& path);

// A picture straight from the first of the files that gives one (the ".dds" before the
// ".bmp"); 0 when none does or there is no device.
TextureId LoadPictureFile(const std::vector<std::string>& paths);

// Releases a menu picture and loads another from the menu folder (name + ".dds"); 0 for an
// empty name, and for a name with a path separator or "..", which could reach outside it.
TextureId ReloadMenuPicture(TextureId old, const std::string& name);

// The health bar of the script commands (HealthBar): kind 1 a placed character
// (MapCharacterList row), 3 a map object; its two pictures are reloaded by name, the mode
// is the fill's direction (0 upward, 1 rightward). The HUD's target bar follows it.
void ShowHealthBar(uint8_t kind, int32_t target, std::string_view back, std::string_view fill, int32_t mode);
void HideHealthBar();  // kind 0, no target, mode 0; the pictures stay loaded
// The HUD's target bar (TargetBarKind and the rest) from HealthBar, as after a load.
void DrawHealthBarAsTargetBar();

void LoadStartupPictures();     // loading picture, bar frame and fill, the two logos
void ShowLogoScreens();         // logo 1, 4 s, logo 2, 4 s (the waits pass window messages)
void ReleaseStartupPictures();  // the five pictures released and 0

// The texture system: the registry on the texture root, the caustic frames, the texture
// folders, the flickering lights, the built-in lookups ("Env01" gets its render frame)
// and the icons.
void LoadTextureSystem();
// The interface pictures and menu textures (with their fallbacks), the cursor and the
// fixed models "Plane.fmx" (part 1: one-texture batch template) and "PlaneMulti.fmx"
// (part 2: two-texture batch template).
void LoadInterfaceResources();
void LoadHelpDirMesh();  // the guide's arrow "HelpDir.fmx", which the GPS command also points with
// The font texture, "DialogUp" and "DialogDown" (the first serves for both when the second
// is missing), and the two dialogue panels across the top and bottom of the screen.
void LoadFontTextureAndPanels();

// A fixed model from the system mesh folder, made resident; -1 when the file is missing.
int32_t LoadFixedModel(const std::string& fileName, bool newCopy);
