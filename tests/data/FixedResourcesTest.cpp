// The fixed resources of start-up: key names, the glyph file, pictures, menu textures,
// the sky lists and the wind.
#include "base/UnitLoadError.h"
#include "data/UnitFixedResources.h"
#include "data/UnitStartupScene.h"
#include "tools/writers/TextureWriter.h"
#include "world/UnitWorldClocks.h"

#include "../support/StartupTestSupport.h"

#include <cmath>
#include <cstdio>

namespace {

TEST(KeyNames, NamedCodesLettersAndGaps) {
    BuildKeyNameTable();
    const struct {
        int32_t Code;
        std::string Name;
    } cases[] = {{65, "A"},        {97, "NUMPAD1"},  {108, "L"},
                 {122, "Z"},       {123, "{"},       {500, ""},
                 {997, "MOUSE_L"}, {999, "MOUSE_R"}, {0, std::string(1, '\0')},
                 {112, "F1"},      {121, "F10"},     {48, "0"},
                 {32, "SPACE"},    {192, "TILDE"}};
    for (const auto& c : cases) EXPECT_EQ(KeyNameTable[c.Code], c.Name) << "code " << c.Code;
    EXPECT_EQ(FindKeyName("L"), 76);  // the lowest code of a shared name
}

FontGlyphTableType OneGlyph(uint8_t code, FontGlyphType glyph) {
    FontGlyphTableType table{};
    table[code] = glyph;
    return table;
}

TEST(FontGlyphs, WideningKeepsInsideTheTexture) {
    const struct {
        FontGlyphType Read, Kept;
    } cases[] = {
        {{0, 3, 7, 9}, {0, 3, 8, 9}},
        {{5, 0, 9, 20}, {4, 0, 10, 20}},
        {{500, 1, 511, 2}, {499, 1, 511, 2}},
        {{0, 0, 0, 0}, {0, 0, 1, 0}},
        {{7, 2, 7, 4}, {6, 2, 8, 4}},
        {{-9, 0, 900, 0}, {0, 0, 511, 0}},
        {{INT32_MIN, 0, INT32_MAX, 0}, {0, 0, 511, 0}},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = BuildFontFile(OneGlyph(66, c.Read));
        ParseFontGlyphs(bytes.data(), bytes.size(), "Font.dat");
        const FontGlyphType& g = FontGlyphs[66];
        EXPECT_EQ(g.left, c.Kept.left);
        EXPECT_EQ(g.top, c.Kept.top);
        EXPECT_EQ(g.right, c.Kept.right);
        EXPECT_EQ(g.bottom, c.Kept.bottom);
    }
    EXPECT_EQ(FontGlyphs[65].right - FontGlyphs[65].left, 1);  // an all-zero record is one texel wide
}

TEST(FontGlyphs, BytesAfterTheTableAreNotRead) {
    std::vector<uint8_t> bytes = BuildFontFile(OneGlyph(1, {10, 10, 20, 20}));
    bytes.resize(bytes.size() + 5, 0xEE);
    ParseFontGlyphs(bytes.data(), bytes.size(), "Font.dat");
    EXPECT_EQ(FontGlyphs[1].left, 9);
}

TEST(FontGlyphs, AShortFileIsALoadErrorNamingItAndLeavesNoGlyphs) {
    std::vector<uint8_t> bytes = BuildFontFile(OneGlyph(1, {10, 10, 20, 20}));
    ParseFontGlyphs(bytes.data(), bytes.size(), "Font.dat");
    bytes.resize(4095);
    try {
        ParseFontGlyphs(bytes.data(), bytes.size(), "Texture/Med/System/Font.dat");
        FAIL() << "a short glyph file was accepted";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.File(), "Texture/Med/System/Font.dat");
    }
    EXPECT_EQ(FontGlyphs[1].right, 0);
}

TEST(FontGlyphs, AMissingFileIsALoadErrorNamingIt) {
    EXPECT_THROW(LoadFontGlyphs("/nonexistent-folder/Font.dat"), LoadError);
    try {
        LoadFontGlyphs("/nonexistent-folder/Font.dat");
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("Font.dat"), std::string::npos);
    }
}

TEST(FontGlyphs, ThePixelFontHasThePolishLettersAtTheirCodePage1250Codes) {
    const PixelFontType font = BuildPixelFont();
    for (uint8_t code : {0xA5, 0xB9, 0xC6, 0xE6, 0xCA, 0xEA, 0xA3, 0xB3, 0xD1, 0xF1, 0xD3, 0xF3, 0x8C, 0x9C,
                         0x8F, 0x9F, 0xAF, 0xBF})
        EXPECT_GT(font.Glyphs[code].right - font.Glyphs[code].left, 0) << int(code);
    EXPECT_GT(font.Glyphs['a'].right, font.Glyphs['a'].left);
    EXPECT_GT(font.Glyphs[' '].right, font.Glyphs[' '].left);
    EXPECT_EQ(font.Glyphs[1].right, 0);  // a control character has no glyph
    EXPECT_EQ(font.Picture.size(), size_t(512 * 512));
}

// The text queue puts lines round(20 x scale) pixels apart, and the inventory writes an item's
// details from the middle of an 800-pixel screen: the sample font's glyphs are no taller than
// a line, draw nothing outside their rectangles as the loader widens them (a texel a side),
// and a 23-character detail line fits.
TEST(FontGlyphs, ThePixelFontFitsTheLinePitchAndTheScreen) {
    const PixelFontType font = BuildPixelFont();
    int32_t widest = 0;
    for (int32_t code = 0; code < FontGlyphCount; ++code) {
        const FontGlyphType& g = font.Glyphs[size_t(code)];
        const int32_t cellX = code % 16 * 32, cellY = code / 16 * 32;
        for (int32_t y = cellY; y < cellY + 32; ++y)
            for (int32_t x = cellX; x < cellX + 32; ++x) {
                if (font.Picture[size_t(y) * 512 + size_t(x)] == 0) continue;
                EXPECT_TRUE(x >= g.left - 1 && x < g.right + 1 && y >= g.top && y < g.bottom)
                    << code << " at " << x << "," << y;
            }
        if (g.right <= g.left) continue;
        EXPECT_LE(g.bottom - g.top, 20) << code;
        widest = std::max(widest, g.right - g.left + 2);  // the loader widens each glyph by a texel a side
    }
    EXPECT_LE(widest * 23, 400);
}

// The text's colour tints only the lit texels: every lit texel of the sample font meets
// only lit or black texels on its sides and corners, so a white line keeps a dark rim over a
// pale sky (the quest hints at the top of the screen) as over a dark panel.
TEST(FontGlyphs, EveryLitTexelOfThePixelFontIsRimmedInBlack) {
    const PixelFontType font = BuildPixelFont();
    const auto at = [&](int32_t x, int32_t y) { return font.Picture[size_t(y) * 512 + size_t(x)]; };
    int32_t lit = 0;
    for (const uint8_t code : {uint8_t('H'), uint8_t('i'), uint8_t('g'), uint8_t('.'), uint8_t(0xB3)}) {
        SCOPED_TRACE(int(code));
        const int32_t cellX = code % 16 * 32, cellY = code / 16 * 32;
        for (int32_t y = cellY + 1; y < cellY + 31; ++y)
            for (int32_t x = cellX + 1; x < cellX + 31; ++x) {
                if (at(x, y) != 0xFFFFFFFFu) continue;
                ++lit;
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        const uint32_t next = at(x + dx, y + dy);
                        // The rim stops at the glyph's rows: the marks over capitals and the
                        // descenders reach the rectangle's top and bottom.
                        if (y + dy < font.Glyphs[code].top || y + dy >= font.Glyphs[code].bottom) continue;
                        EXPECT_TRUE(next == 0xFFFFFFFFu || next == 0xFF000000u)
                            << "at " << x + dx << "," << y + dy << " beside " << x << "," << y;
                    }
            }
    }
    EXPECT_GT(lit, 50);
}

TEST_F(StartupTest, PicturesTryDdsBeforeBmp) {
    const std::vector<uint32_t> pixels(8 * 8, 0xFF00FF00u);
    WriteFile("Menu/Loading.dds",
              BuildDdsFile(8, 8, DdsPixelKind::A8R8G8B8, 1, DdsPlainPixels(DdsPixelKind::A8R8G8B8, pixels)));
    WritePicture("Menu/Loading.bmp", 4, 4);
    WritePicture("Menu/LoadingA.bmp", 4, 4);
    LoadStartupPictures();
    TextureInfoType info;
    ASSERT_TRUE(Device->GetTextureInfo(LoadingPicture, info));
    EXPECT_EQ(info.width, 8);  // the ".dds"
    ASSERT_TRUE(Device->GetTextureInfo(LoadingBarFrame, info));
    EXPECT_EQ(info.width, 4);  // only the ".bmp" is there
    EXPECT_EQ(LoadingBarFill, 0);
    EXPECT_EQ(LogoBackColors[0], 0xFF000000u);
    EXPECT_EQ(LogoBackColors[1], 0xFFFFFFFFu);
    const TextureId frame = LoadingBarFrame;
    ReleaseStartupPictures();
    EXPECT_EQ(LoadingPicture, 0);
    EXPECT_FALSE(Device->GetTextureInfo(frame, info));
}

TEST_F(StartupTest, MenuTexturesFallBackAsTheirPanelsNeed) {
    const struct {
        std::vector<std::string> Present;
        bool StatisticIsOwn, QuestIsOwn, MenuIsOwn, DialogDownIsOwn;
    } cases[] = {
        {{"InventoryUp", "DialogUp"}, false, false, false, false},
        {{"InventoryUp", "Statistic", "DialogUp", "DialogDown"}, true, false, false, true},
        {{"InventoryUp", "Statistic", "Quest", "Menu"}, true, true, true, false},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(Data() / "Texture");
        for (const std::string& name : c.Present) WritePicture("Texture/Med/Menu/" + name + ".bmp");
        ResetMesh();
        ScreenWidth = 800;
        ScreenHeight = 600;
        LoadTextureSystem();
        LoadInterfaceResources();
        LoadFontTextureAndPanels();
        const MenuTexturesType& t = MenuTextures;
        ASSERT_GT(t.InventoryUp, 0);
        EXPECT_EQ(t.Statistic == t.InventoryUp, !c.StatisticIsOwn);
        EXPECT_EQ(t.Quest == t.Statistic, !c.QuestIsOwn);
        EXPECT_EQ(t.Menu == t.InventoryUp, !c.MenuIsOwn);
        EXPECT_EQ(t.DialogDown == t.DialogUp, !c.DialogDownIsOwn);
        EXPECT_EQ(t.Time, 0);  // missing and without a fallback: "NONE"
    }
}

TEST_F(StartupTest, SkyListsEndAtTheFirstGapAndMoonPhasesKeepTheirPlaces) {
    for (const char* name :
         {"SkyDay00", "SkyDay01", "SkyDay03", "SkyNight00", "SkyMoon00", "SkyMoon05", "Water"})
        WritePicture(std::string("Texture/Med/System/") + name + ".bmp");
    LoadTextureSystem();
    EXPECT_EQ(FindNumberedSkyTextures("SkyDay").size(), 2u);
    EXPECT_TRUE(FindNumberedSkyTextures("SkyBack").empty());
    LoadSkyAndWater();
    EXPECT_EQ(SkyDayTextures.size(), 2u);
    EXPECT_EQ(SkyNightTextures.size(), 1u);
    EXPECT_TRUE(SkyTo == 0 || SkyTo == 1);
    EXPECT_EQ(SystemSettings.SKYSTORM, 1);  // derived again from the filled list
    ASSERT_EQ(MoonPhaseTextures.size(), 24u);
    EXPECT_GT(MoonPhaseTextures[0], 0);
    EXPECT_EQ(MoonPhaseTextures[1], 0);
    EXPECT_GT(MoonPhaseTextures[5], 0);
    EXPECT_EQ(MoonPhase, 12);
    EXPECT_GT(WaterTexture, 0);
    EXPECT_EQ(MoonHaloMesh, SunFlareMesh);
    EXPECT_GE(SkyChangeTimer, 240.0f);
    EXPECT_LE(SkyChangeTimer, 960.0f);
}

// The numbers go on past 99 ("SkyBack100"): only the first number without a texture ends
// a list.
TEST_F(StartupTest, SkyListsGoOnPastNinetyNine) {
    for (int n = 0; n <= 101; ++n) {
        char name[40];
        std::snprintf(name, sizeof name, "Texture/Med/System/SkyBack%02d.bmp", n);
        WritePicture(name, 1, 1);
    }
    WritePicture("Texture/Med/System/SkyNight103.bmp", 1, 1);  // after a gap: never looked up
    LoadTextureSystem();
    const std::vector<int32_t> back = FindNumberedSkyTextures("SkyBack");
    ASSERT_EQ(back.size(), 102u);
    EXPECT_EQ(back[100], Mesh.FindTexture("System", "SkyBack100"));
    EXPECT_EQ(back[101], Mesh.FindTexture("System", "SkyBack101"));
    EXPECT_TRUE(FindNumberedSkyTextures("SkyNight").empty());
}

TEST_F(StartupTest, AGivenSkyStormIsKept) {
    WritePicture("Texture/Med/System/SkyDay00.bmp");
    WritePicture("Texture/Med/System/SkyDay01.bmp");
    WriteSettings({"SKYSTORM,0"});
    LoadSystemInfo(false);
    LoadTextureSystem();
    LoadSkyAndWater();
    EXPECT_EQ(SystemSettings.SKYSTORM, 0);
}

TEST(SkyWind, SmallComponentsGrowToAHundredthBeforeNormalising) {
    const struct {
        float RandomX, RandomZ, X, Z;
    } cases[] = {
        {0.502f, 0.502f, 0.70711f, 0.70711f},  // 0.004 and 0.004 become 0.01
        {0.498f, 0.502f, 0.70711f, 0.70711f},  // -0.004 becomes +0.01 too
        {0.5f, 1.0f, 0.01f, 0.99995f},
        {1.0f, 0.0f, 0.70711f, -0.70711f},
    };
    for (const auto& c : cases) {
        SetSkyWindDirection(c.RandomX, c.RandomZ);
        EXPECT_NEAR(SkyWindDirection[0], c.X, 1e-4f);
        EXPECT_NEAR(SkyWindDirection[1], c.Z, 1e-4f);
        EXPECT_NEAR(std::hypot(SkyWindDirection[0], SkyWindDirection[1]), 1.0f, 1e-5f);
    }
}

}  // namespace
