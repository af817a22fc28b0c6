// The interface screens on the recording device: the pixel font of tools/writers loaded as
// start-up loads it, an 800 x 600 screen, the player's character, and readers of what a
// screen queued (texts) and drew (sprites and glyph quads).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/UnitGlobal.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitSettings.h"
#include "data/UnitFixedResources.h"
#include "game/UnitPlayer.h"
#include "render/UnitFont.h"
#include "render/UnitHud.h"
#include "render/UnitInterface.h"
#include "render/UnitLoadingScreen.h"
#include "render/UnitQuestLog.h"
#include "render/UnitText.h"
#include "tests/graphics/DrawTestSupport.h"
#include "tests/support/PlayerStateTestSupport.h"
#include "tools/writers/FontWriter.h"
#include "world/UnitWorldClocks.h"

// One queued text as a screen wrote it.
struct QueuedText {
    int32_t X = 0, Y = 0;
    std::string Text;
    uint8_t Align = 0;
    uint32_t Colour = 0;
    float Scale = 1;
    int32_t Batch = 0;
};

// One sprite draw: the bound image, the top-left corner on screen, its size and colour.
struct SpriteDraw {
    int32_t Image = 0;
    float X = 0, Y = 0, Width = 0, Height = 0;
    uint32_t Colour = 0;
};

class InterfaceTest : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        ProgramMode = ProgramModeRunning;
        ScreenWidth = 800;
        ScreenHeight = 600;
        ClearScreenFlags();
        const PixelFontType font = BuildPixelFont();
        const std::vector<uint8_t> file = BuildFontFile(font.Glyphs);
        ParseFontGlyphs(file.data(), file.size(), "Font.dat");
        FontTexture = AddTexture("Font", /*translucent=*/true, /*dds=*/false);
        StartFrameText();
    }
    void TearDown() override {
        ClearScreenFlags();
        ResetPlayerControllerState();
        DrawTest::TearDown();
    }

    // The player controller's panes and selections, closed (they outlive a test otherwise).
    static void ClearScreenFlags() {
        ClosePlayerPanels();
        FastCycle = 1.0f;
    }
    // A player character with the needs at their maximum, enabled; returns its row.
    CharacterItemType& AddPlayer() {
        CharacterList.emplace_back();
        PlayerCharacter = int32_t(CharacterList.size()) - 1;
        CharacterItemType& p = CharacterList.back();
        p.Name = "Hero";
        p.Enabled = true;
        return p;
    }

    // Starts a fresh frame of the text queue, so every text queued next is recorded whole.
    void FreshFrame() {
        ResetTextQueue();
        StartFrameText();
        Device->ClearRecordLog();
    }
    std::vector<QueuedText> Texts() const {
        std::vector<QueuedText> out;
        for (int32_t i = 0; i < WriteTextCount; ++i) {
            const WriteTextItemType& r = WriteTextList[size_t(i)];
            out.push_back(QueuedText{r.X, r.Y, r.Text, r.Align, r.Colour, r.Scale, r.Batch});
        }
        return out;
    }
    static const QueuedText* FindText(const std::vector<QueuedText>& texts, const std::string& text) {
        for (const QueuedText& t : texts)
            if (t.Text == text) return &t;
        return nullptr;
    }
    std::vector<SpriteDraw> Sprites() const {
        std::vector<SpriteDraw> out;
        for (const DrawSnapshot& s : Snapshots(Log())) {
            if (s.Draw.format != FormatScreenVertex || s.Draw.value != 2) continue;
            const std::vector<ScreenVertexType> v = DrawnVertices<ScreenVertexType>(s.Draw);
            if (v.size() < 6) continue;
            out.push_back(SpriteDraw{s.Texture[0], v[0].X + 0.5f, v[0].Y + 0.5f, v[2].X - v[0].X,
                                     v[2].Y - v[0].Y, v[0].Diffuse});
        }
        return out;
    }
    std::vector<SpriteDraw> SpritesOf(int32_t row) const {
        std::vector<SpriteDraw> out;
        for (const SpriteDraw& s : Sprites())
            if (s.Image == Image(row)) out.push_back(s);
        return out;
    }
    // A menu texture row (an 8 x 8 image) in the "Menu" folder.
    int32_t MenuRow(const char* name) { return AddTexture(name, /*translucent=*/true, /*dds=*/false); }
};
