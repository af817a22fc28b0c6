/*
 * Loads what the program knows by fixed names into global tables, handles and row numbers. Two
 * kinds of picture number run through it. LoadPictureFile makes device textures, which are 0 when
 * absent and must be released by their holder; Mesh.FindTexture gives rows of the texture
 * registry, where anything below 1 counts as missing. LoadTextureSystem sets up that registry and
 * its folders, so it has to run before the later routines that look up menu and font textures. The
 * health bar routines keep their state in HealthBar and copy it to the target bar globals after
 * each change.
 */
#include "data/UnitFixedResources.h"

#include "base/ByteReader.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitLoadError.h"
#include "base/UnitRecords.h"
#include "base/UnitUtils.h"
#include "graphics/UnitMesh.h"
#include "platform/PlatformFiles.h"
#include "render/UnitFont.h"
#include "render/UnitHud.h"
#include "render/UnitInterface.h"
#include "render/UnitLoadingScreen.h"
#include "render/UnitRenderTargets.h"
#include "render/UnitWater.h"
#include "world/UnitDayTime.h"
#include "world/UnitWorldClocks.h"

#include <cstdio>
#include <iterator>

// ---- Key names ---------------------------------------------------------------------------

void BuildKeyNameTable() {
    for (std::string& name : KeyNameTable) name.clear();
    for (int32_t code = 0; code < 256; ++code) {
        // Where char is signed, codes from 128 up become negative here; they fail the a to z test
        // and keep their byte unchanged.
        char c = char(code);
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        // Builds a string of exactly one byte, so code 0 gives a string holding a zero byte and
        // not an empty one.
        KeyNameTable[code] = std::string(1, c);
    }
    static const struct {
        int32_t Code;
        const char* Name;
    } named[] = {{KeyBackspace, "BACK"},
                 {9, "TAB"},
                 {12, "CLEAR"},
                 {KeyEnter, "RETURN"},
                 {KeyShift, "SHIFT"},
                 {KeyControl, "CONTROL"},
                 {KeyAlt, "MENU"},
                 {19, "PAUSE"},
                 {KeyCapsLock, "CAPITAL"},
                 {KeyEscape, "ESCAPE"},
                 {KeySpace, "SPACE"},
                 {33, "PAGEUP"},
                 {34, "PAGEDOWN"},
                 {35, "END"},
                 {36, "HOME"},
                 {KeyLeft, "LEFT"},
                 {KeyUp, "UP"},
                 {KeyRight, "RIGHT"},
                 {KeyDown, "DOWN"},
                 {45, "INSERT"},
                 {46, "DELETE"},
                 {91, "LWIN"},
                 {92, "RWIN"},
                 {93, "APPS"},
                 {106, "MULTIPLY"},
                 {107, "ADD"},
                 {109, "SUBTRACT"},
                 {110, "DECIMAL"},
                 {111, "DIVIDE"},
                 {144, "NUMLOCK"},
                 {145, "SCROLL"},
                 {187, "PLUS"},
                 {189, "MINUS"},
                 {192, "TILDE"},
                 {KeyMouseLeft, "MOUSE_L"},
                 {KeyMouseMiddle, "MOUSE_M"},
                 {KeyMouseRight, "MOUSE_R"}};
    // The names must be written after the single bytes, since they replace them. Code 97 is first
    // "A", from the lower-case letter, and ends as "NUMPAD1" in the next loop; code 65 keeps "A".
    for (const auto& key : named) KeyNameTable[key.Code] = key.Name;
    for (int32_t i = 0; i <= 9; ++i) KeyNameTable[96 + i] = "NUMPAD" + std::to_string(i);
    // The count starts at 1, so i = 1 lands on KeyF1 itself and i = 10 nine codes further.
    for (int32_t i = 1; i <= 10; ++i) KeyNameTable[KeyF1 - 1 + i] = "F" + std::to_string(i);
}

// ---- Glyphs ------------------------------------------------------------------------------

void ParseFontGlyphs(const uint8_t* data, size_t size, const std::string& fileName) {
    // Cleared before the size check, so a throw leaves zeroed glyphs and not those of an earlier
    // font.
    ResetFont();
    if (size < FontFileSize)
        throw LoadError(fileName, int64_t(size),
                        "the glyph file holds " + std::to_string(size) + " bytes, 4096 are needed");
    // The records are read into a local array first, so FontGlyphs changes only once all of them
    // have been read.
    FontGlyphType glyphs[FontGlyphCount];
    ByteReader reader(data, FontFileSize, fileName);  // bytes after the 4096th are not read
    for (FontGlyphType& glyph : glyphs) {
        glyph.left = reader.I32();
        glyph.top = reader.I32();
        glyph.right = reader.I32();
        glyph.bottom = reader.I32();
    }
    // Each glyph takes a texel more on both sides, kept inside the texture. The sums are
    // made in 64 bits so that a lying file cannot overflow them.
    for (int32_t n = 0; n < FontGlyphCount; ++n) {
        FontGlyphType& glyph = FontGlyphs[n];
        glyph = glyphs[n];
        // A glyph from 10 to 20 becomes 9 to 21, while one from 0 to 511 stays as it is, because
        // -1 is raised to 0 and 512 lowered to 511. Top and bottom are not widened.
        const int64_t left = int64_t(glyph.left) - 1, right = int64_t(glyph.right) + 1;
        glyph.left = left < 0 ? 0 : int32_t(left);
        glyph.right = right > FontTextureSize - 1 ? FontTextureSize - 1 : int32_t(right);
    }
}

void LoadFontGlyphs(const std::string& path) {
    // Needed here as well as in ParseFontGlyphs, because the read on the next line can throw
    // before that is reached.
    ResetFont();
    const std::vector<uint8_t> bytes = LoadFilePart(path, 0, int64_t(FontFileSize));  // a missing file throws
    ParseFontGlyphs(bytes.data(), bytes.size(), path);
}

// ---- Pictures made straight from files ---------------------------------------------------------

TextureId LoadPictureFile(const std::vector<std::string>& paths) {
    if (!D3DDevice) return 0;
    for (const std::string& path : paths) {
        // A file that is not there is passed over silently; one that exists but cannot be turned
        // into a texture is logged, and the next path is tried.
        if (!PlatformFileExists(path)) continue;
        std::string error;
        const TextureId texture = D3DDevice->CreateTextureFromFile(ResolvePath(path), error);
        if (texture != 0) return texture;
        WriteEngineLog(path + ": " + error);
    }
    return 0;
}

TextureId ReloadMenuPicture(TextureId old, const std::string& name) {
    // The old texture goes before the new name is looked at, so an empty name serves to free a
    // picture. The caller must replace its handle with the result, because the old one is no
    // longer valid on any path.
    if (old != 0 && D3DDevice) D3DDevice->ReleaseTexture(old);
    if (name.empty() || !IsPlainFileName(name)) return 0;
    return LoadPictureFile({MenuFolder + name + ".dds"});
}

void ShowHealthBar(uint8_t kind, int32_t target, std::string_view back, std::string_view fill, int32_t mode) {
    HealthBar.Shown = kind;
    HealthBar.Owner = target;
    const std::string_view names[2] = {back, fill};
    for (int k = 0; k < 2; ++k) {
        // Names are cut to 255 bytes, and the cut name is also the one loaded.
        HealthBar.Pictures[k] = std::string(names[k].substr(0, 255));
        // The current texture is handed in to be released and its slot takes the new one, so
        // repeated calls do not pile up textures.
        HealthBar.Textures[k] = ReloadMenuPicture(HealthBar.Textures[k], HealthBar.Pictures[k]);
    }
    HealthBar.Value = mode;
    DrawHealthBarAsTargetBar();
}

void HideHealthBar() {
    HealthBar.Shown = 0;
    HealthBar.Owner = -1;
    HealthBar.Value = 0;
    DrawHealthBarAsTargetBar();
}

// Draws nothing itself; it only sets the globals that describe the target bar. It starts from "no
// target" and names one only when the owner is a valid row of the list its kind refers to, so an
// owner of -1 or one beyond a list that has shrunk leaves kind 0 and index -1. Style and pictures
// are copied either way.
void DrawHealthBarAsTargetBar() {
    TargetBarKind = 0;
    TargetBarIndex = -1;
    TargetBarStyle = uint8_t(HealthBar.Value);
    TargetBarBack = HealthBar.Textures[0];
    TargetBarFill = HealthBar.Textures[1];
    const int32_t owner = HealthBar.Owner;
    if (HealthBar.Shown == 1 && owner >= 0 && owner < int32_t(MapCharacterList.size())) {
        TargetBarKind = 1;  // the bar shows the placement's character
        // The index means different things by kind. With owner 5, kind 1 stores the Character
        // value found in row 5 of MapCharacterList, while kind 3 stores 5 itself.
        TargetBarIndex = MapCharacterList[size_t(owner)].Character;
    } else if (HealthBar.Shown == 3 && owner >= 0 && owner < int32_t(MapObjectList.size())) {
        TargetBarKind = 2;
        TargetBarIndex = owner;
    }
}

static TextureId MenuPicture(const std::string& name, bool bmpToo) {
    if (!bmpToo) return LoadPictureFile({MenuFolder + name + ".dds"});
    return LoadPictureFile({MenuFolder + name + ".dds", MenuFolder + name + ".bmp"});
}

static void ReleasePicture(TextureId& picture) {
    if (picture != 0 && D3DDevice) D3DDevice->ReleaseTexture(picture);
    // Set to 0 even without a device, so a second release of the same handle does nothing.
    picture = 0;
}

void LoadStartupPictures() {
    LoadingPicture = MenuPicture("Loading", /*bmpToo=*/true);
    LoadingBarFrame = MenuPicture("LoadingA", /*bmpToo=*/true);
    LoadingBarFill = MenuPicture("LoadingB", /*bmpToo=*/true);
    LogoPictures[0] = LoadPictureFile({MenuFolder + "Logo01.bmp"});
    LogoPictures[1] = LoadPictureFile({MenuFolder + "Logo02.bmp"});
    // Opaque black goes with the first logo and opaque white with the second.
    LogoBackColors[0] = 0xFF000000u;
    LogoBackColors[1] = 0xFFFFFFFFu;
}

void ShowLogoScreens() {
    constexpr uint32_t LogoTime = 4000;  // milliseconds each logo stays
    DrawLogoScreen(1);
    WaitWithMessages(LogoTime);
    DrawLogoScreen(2);
    WaitWithMessages(LogoTime);
}

void ReleaseStartupPictures() {
    ReleasePicture(LoadingPicture);
    ReleasePicture(LoadingBarFrame);
    ReleasePicture(LoadingBarFill);
    for (TextureId& logo : LogoPictures) ReleasePicture(logo);
}

// ---- Texture system -----------------------------------------------------------------------

void LoadTextureSystem() {
    // The registry has to exist before the folder registrations and lookups below. The caustic
    // frames do not pass through it: they are device textures made straight from their files.
    Mesh.InitTextures(TextureFolder, ScreenWidth, ScreenHeight, ShadowLevel);
    for (int32_t n = 0; n < CausticFrameCount; ++n) {
        char name[40];
        std::snprintf(name, sizeof name, "System/Caustic01/CausA%02d.bmp", int(n));
        CausticTextures[n] = LoadPictureFile({TextureFolder + name});
    }
    WaterFrameClock = 0;
    WaterFrame = 0;
    for (const char* folder : {"Grass", "Ground", "Model", "FX", "Sky", "System"})
        Mesh.RegisterTextureFolder(folder);
    Mesh.RegisterAnimatedTextures("Animated");
    // These lookups give no folder, unlike the FindTexture calls below, so they come after the
    // folders above have been registered.
    LightFlickers[0] = LightFlickerType{Mesh.FindTextureByName("Light01"), 1.0f, 16.0f};
    LightFlickers[1] = LightFlickerType{Mesh.FindTextureByName("Light02"), 1.0f, 8.0f};
    Mesh.RegisterTextureFolder("Menu");

    BlackTexture = Mesh.FindTexture("", "Black");
    WhiteTexture = Mesh.FindTexture("", "White");
    WaveTexture = Mesh.FindTexture("", "Wave");
    CameraTexture = Mesh.FindTexture("", "Camera");
    char name[16];
    for (int32_t i = 0; i < ZoomOverlayCount; ++i) {
        std::snprintf(name, sizeof name, "Zoom%02d", int(i));
        ZoomTextures[i] = Mesh.FindTexture("", name);
    }
    for (int32_t i = 0; i < MaskOverlayCount; ++i) {
        std::snprintf(name, sizeof name, "Mask%02d", int(i));
        MaskTextures[i] = Mesh.FindTexture("", name);
    }
    // The render frame goes only to a texture that exists: row 0 is the shared "NONE".
    const int32_t environment = Mesh.FindTexture("", "Env01");
    EnvironmentTexture = environment > 0 ? environment : -1;
    if (EnvironmentTexture > 0) Mesh.AddRenderFrame(EnvironmentTexture);
    MovieBarsShown = 0;

    // The needs, the four page icons, then one icon for each attribute and weapon skill.
    static const char* const pageIcons[] = {"Health", "Fatigue", "Hunger", "PARAM", "STAT", "SKILL", "PERK"};
    // The lookup below writes at a running index without a bounds check, so this sum is what keeps
    // it inside IconTextures when a name, attribute or skill is added.
    static_assert(std::size(pageIcons) + AttributeCount + WeaponSkillCount == IconCount);
    int32_t icon = 0;
    // The counter is captured by reference and runs on through all three loops, which fixes the
    // layout: "Health" is 0, "PERK" is 6, attribute a is 7 + a and weapon skill s is 7 +
    // AttributeCount + s. Reordering a name list moves its icons.
    auto find = [&icon](const char* name) {
        IconTextures[icon++] = Mesh.FindTexture("Menu", std::string("Icon_") + name);
    };
    for (const char* name : pageIcons) find(name);
    for (const char* name : AttributeNames) find(name);
    for (const char* name : WeaponSkillNames) find(name);
}

// ---- Interface pictures, menu textures and fixed models -------------------------------------

int32_t LoadFixedModel(const std::string& fileName, bool newCopy) {
    const int32_t row = Mesh.LoadMeshFile(MeshSystemFolder + fileName, TextFileSeed, newCopy);
    // A negative row means the model was not loaded, so there is nothing to keep resident.
    if (row >= 0) Mesh.SetMeshSwappable(row, false);
    return row;
}

void LoadInterfaceResources() {
    EndPicture = MenuPicture("End", /*bmpToo=*/false);
    MenuTexturesType& t = MenuTextures;
    auto menu = [](const char* name) { return Mesh.FindTexture("Menu", name); };
    t.InventoryUp = menu("InventoryUp");
    t.InventoryDown = menu("InventoryDown");
    t.InventoryUse = menu("InventoryUse");
    t.Time = menu("Time");
    t.TimeA = menu("TimeA");
    t.TimeB = menu("TimeB");
    t.Statistic = menu("Statistic");
    // Each fallback uses a texture settled earlier, so the order matters. If only "InventoryUp"
    // exists, Statistic takes it, then Quest takes it through Statistic, and Menu takes it
    // directly; testing Quest before Statistic was filled in would leave it without a picture.
    if (t.Statistic < 1) t.Statistic = t.InventoryUp;
    t.Line = menu("Line");
    t.Quest = menu("Quest");
    if (t.Quest < 1) t.Quest = t.Statistic;
    t.Menu = menu("Menu");
    if (t.Menu < 1) t.Menu = t.InventoryUp;
    t.Title = menu("Title");
    t.Bar = menu("Bar");
    t.FatigueA = menu("FatigueA");
    t.FatigueB = menu("FatigueB");
    t.HungerA = menu("HungerA");
    t.HungerB = menu("HungerB");
    t.HealthA = menu("HealthA");
    t.HealthB = menu("HealthB");
    t.FatigueI = Mesh.FindTexture("", "FatigueI");
    t.HungerI = Mesh.FindTexture("", "HungerI");
    t.HealthI = Mesh.FindTexture("", "HealthI");
    t.Walk = Mesh.FindTexture("", "Walk");
    t.Run = Mesh.FindTexture("", "Run");
    // Both cursor states start with the same texture row.
    CursorPicture = CursorOverPicture = menu("Cursor");
    CollectPicture = MenuPicture("Collect", /*bmpToo=*/false);
    CollectBackPicture = MenuPicture("CollectBack", /*bmpToo=*/false);

    const Vector3Type origin{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0};
    // A new copy is asked for because the next call prepares this row as a batch template, which
    // should not touch a row that another user of the same file holds.
    PlaneMesh = LoadFixedModel("Plane.fmx", /*newCopy=*/true);
    Mesh.PrepareBatchPart(PlaneMesh, 1, origin, forward, up);
    PlaneMultiMesh = LoadFixedModel("PlaneMulti.fmx", /*newCopy=*/true);
    Mesh.PrepareMultiBatchPart(PlaneMultiMesh, 2, origin, forward, up);
}

// The guide's arrow; the GPS command makes it also the model the HUD turns toward its target.
void LoadHelpDirMesh() { HelpDirMesh = LoadFixedModel("HelpDir.fmx", /*newCopy=*/false); }

void LoadFontTextureAndPanels() {
    FontTexture = Mesh.FindTexture("System", "Font");
    Mesh.SetFontTexture(FontTexture);
    MenuTextures.DialogUp = Mesh.FindTexture("Menu", "DialogUp");
    MenuTextures.DialogDown = Mesh.FindTexture("Menu", "DialogDown");
    // Has to come before the panels are added, since AddPanel is handed the texture row as it
    // stands at that moment.
    if (MenuTextures.DialogDown < 1) MenuTextures.DialogDown = MenuTextures.DialogUp;
    DialogPanels[0] =
        Mesh.AddPanel(0, 0, ScreenWidth - 1, DialogPanelHeight - 1, MenuTextures.DialogUp, 0xFFFFFFFFu);
    DialogPanels[1] = Mesh.AddPanel(0, ScreenHeight - DialogPanelHeight, ScreenWidth - 1, ScreenHeight - 1,
                                    MenuTextures.DialogDown, 0xFFFFFFFFu);
}
