// The HUD, the built-in menu, the script-menu lists, the 2D menus, the cursor and the
// schedule counter.
#include "tests/support/InterfaceTestSupport.h"

#include "render/UnitCaptions.h"
#include "world/UnitWorldClocks.h"

namespace {

using HudTest = InterfaceTest;

// The cases put the limit at three tenths of the maximum: 58 of 200 (29%) is low, so its icon
// comes and goes with FastCycle, while 60 of 200 (exactly 30%) counts as enough and keeps the icon
// at 0.25. With a maximum of 0 or -5 a value of 20 is not below the limit, so the icon stays
// steady there too.
TEST_F(HudTest, ALowNeedBlinksWithTheCycle) {
    CharacterItemType& player = AddPlayer();
    MenuTextures.FatigueI = MenuRow("FatigueI");
    MenuTextures.FatigueA = MenuRow("FatigueA");
    MenuTextures.FatigueB = MenuRow("FatigueB");
    // A maximum of 0 or less stands in 100 for the bar's width only: the blink compares the
    // value with the maximum as it is.
    const struct {
        float Fatigue, Maximum, Cycle;
        bool Icon;
    } cases[] = {{58, 200, 0.75f, true}, {58, 200, 0.25f, false}, {60, 200, 0.25f, true},
                 {200, 200, 0.25f, true}, {20, 0, 0.25f, true},    {20, -5, 0.25f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fatigue);
        SCOPED_TRACE(c.Maximum);
        SCOPED_TRACE(c.Cycle);
        player.Fatigue = c.Fatigue;
        player.FatigueMax = c.Maximum;
        FastCycle = c.Cycle;
        FreshFrame();
        DrawHud();
        const std::vector<SpriteDraw> icons = SpritesOf(MenuTextures.FatigueI);
        EXPECT_EQ(icons.size(), c.Icon ? 1u : 0u);
        if (c.Icon) {
            EXPECT_EQ(icons[0].X, 800 - 168);
            EXPECT_EQ(icons[0].Y, 600 - 80);
        }
        // The filled part of the bar is drawn once in each case, also in the hidden half of the
        // blink and with a maximum of 0 or -5: only the icon blinks.
        const std::vector<SpriteDraw> full = SpritesOf(MenuTextures.FatigueA);
        ASSERT_EQ(full.size(), 1u);
        EXPECT_EQ(full[0].X, 800 - 144);
    }
    PlayerPanels.InventoryShown = true;  // panes hide the HUD
    FreshFrame();
    DrawHud();
    EXPECT_TRUE(Sprites().empty());
}

// A need bar's fill is round(value x 128 / maximum), halves to even.
TEST_F(HudTest, NeedBarFillRoundsHalvesToEven) {
    CharacterItemType& player = AddPlayer();
    MenuTextures.FatigueA = MenuRow("FatigueA");
    MenuTextures.FatigueB = MenuRow("FatigueB");
    // With a maximum of 256 the fill is value / 2, so odd values land exactly on a half and no
    // float error can tip the rounding one way or the other.
    player.FatigueMax = 256;
    FastCycle = 0.75f;
    const struct {
        float Fatigue;
        int32_t Fill;
    } cases[] = {{1, 0}, {3, 2}, {5, 2}, {7, 4}, {9, 4}};  // 0.5, 1.5, 2.5, 3.5, 4.5
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fatigue);
        player.Fatigue = c.Fatigue;
        FreshFrame();
        DrawHud();
        const std::vector<SpriteDraw> empty = SpritesOf(MenuTextures.FatigueB);
        ASSERT_EQ(empty.size(), 1u);
        // The empty part starts where the fill ends, so its X gives the fill away. A fatigue of 5
        // is 2.5 pixels, which goes to the even 2 and X 658; rounding halves up would give 659.
        EXPECT_EQ(empty[0].X, 800 - 144 + c.Fill);
    }
}

TEST_F(HudTest, CollectedThingsCountWholeUnitsOfTheVariable) {
    AddPlayer();
    CollectPicture = Device->CreateTexture(64, 64, 1, FormatA8R8G8B8);
    CollectBackPicture = Device->CreateTexture(64, 64, 1, FormatA8R8G8B8);
    // The value 1.5 holds one whole unit, so one of the three places set below is full and two
    // show the back picture. Rounding to the nearest would give 2 and fail the check.
    GlobalVars.push_back(ScriptDialogVarType{"COINS", 0, 1.5f, ""});
    ScriptGeneration++;
    SystemSettings.COLLECTDATA.Name = "COINS";
    SystemSettings.COLLECTDATA.Values[0] = 3;
    SystemSettings.COLLECTDATA.Values[1] = 10;
    SystemSettings.COLLECTDATA.Values[2] = 20;
    DrawHud();
    std::vector<int32_t> images;
    std::vector<float> xs;
    for (const SpriteDraw& s : Sprites())
        if (s.Image == CollectPicture || s.Image == CollectBackPicture)
            images.push_back(s.Image), xs.push_back(s.X);
    EXPECT_EQ(images, (std::vector<int32_t>{CollectPicture, CollectBackPicture, CollectBackPicture}));
    // The places run to the right from the setting's 10 in steps of 64, the width of the pictures:
    // 10, 74, 138.
    EXPECT_EQ(xs, (std::vector<float>{10, 74, 138}));
    // ScriptGeneration is left as it is here, so the lookup has to follow a changed name without a
    // new generation. The check below looks for full places only and does not count the back
    // pictures.
    SystemSettings.COLLECTDATA.Name = "MISSING";  // no variable: every place empty
    Device->ClearRecordLog();
    DrawHud();
    images.clear();
    for (const SpriteDraw& s : Sprites())
        if (s.Image == CollectPicture) images.push_back(s.Image);
    EXPECT_TRUE(images.empty());
}

TEST_F(HudTest, WeaponAmmunitionAndTargetBar) {
    CharacterItemType& player = AddPlayer();
    player.WeaponIcon = MenuRow("BowIcon");
    player.Bow = 0;
    player.AmmoItem = 4;
    // Item 4 lies in two slots, 17 and 3. The count shown is that of the first, not the sum of 20,
    // and the slot of item 2 ahead of them is passed over.
    player.Inventory = {{2, 9, false}, {4, 17, false}, {4, 3, false}};
    DrawHud();
    std::vector<SpriteDraw> icon = SpritesOf(player.WeaponIcon);
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0].Colour, 0xFF808080u);
    std::vector<QueuedText> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "17");  // the first slot of that item
    EXPECT_EQ(texts[0].Colour, 0xFF702F04u);
    EXPECT_EQ(texts[0].Align, 2);
    // Drawing the weapon turns the icon from grey to white. Emptying the inventory in the same
    // step shows that missing ammunition still writes a "0", in the colour of a drawn weapon, and
    // does not leave the number out.
    player.WeaponDrawn = true;
    player.Inventory.clear();
    FreshFrame();
    DrawHud();
    icon = SpritesOf(player.WeaponIcon);
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0].Colour, 0xFFFFFFFFu);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].Text, "0");
    EXPECT_EQ(Texts()[0].Colour, 0xFFE15E07u);

    // The fill covers the lost share: a quarter of the health left.
    CharacterList.emplace_back();
    // Growing CharacterList can move its elements, so a reference into the list must not be used
    // past this point; the test is done with player by now.
    CharacterList.back().Health = 25;
    CharacterList.back().HealthMax = 100;
    TargetBarKind = 1;
    TargetBarIndex = int32_t(CharacterList.size()) - 1;
    TargetBarBack = Device->CreateTexture(128, 128, 1, FormatA8R8G8B8);
    TargetBarFill = Device->CreateTexture(128, 128, 1, FormatA8R8G8B8);
    for (uint8_t style : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(style));
        TargetBarStyle = style;
        FreshFrame();
        DrawHud();
        std::vector<SpriteDraw> fill;
        for (const SpriteDraw& s : Sprites())
            if (s.Image == TargetBarFill) fill.push_back(s);
        ASSERT_EQ(fill.size(), 1u);
        // With 25 of 100 health left the lost share is 96 of 128 pixels. Style 0 takes it as
        // height from the top, at full width; style 1 takes it as width and starts at 32, right of
        // the quarter that is left. Both keep the same top edge.
        EXPECT_EQ(fill[0].X, style == 0 ? 0 : 32);
        EXPECT_EQ(fill[0].Y, 600 - 128);
        EXPECT_EQ(fill[0].Width, style == 0 ? 128 : 96);
        EXPECT_EQ(fill[0].Height, style == 0 ? 96 : 128);
    }
}

TEST_F(HudTest, SaveRowIsDimmedAndNotHoveredBeforeAGame) {
    MainMenuShown = true;
    MainMenuPage = 0;
    // The rows start at 236 and stand 32 apart, so the second one is at 268. The mouse stays 5
    // pixels inside it in both passes, which leaves GameInProgress as the only thing that can
    // change its colour.
    const int32_t saveRow = 300 - 64 + 32;
    MouseY = saveRow + 5;
    for (bool inProgress : {false, true}) {
        SCOPED_TRACE(inProgress);
        GameInProgress = inProgress;
        FreshFrame();
        DrawMainMenu();
        const std::vector<QueuedText> texts = Texts();
        ASSERT_EQ(texts.size(), 4u);  // rows 1, 2, 3 and 5; row 4 is empty
        const QueuedText* save = FindText(texts, "Zapis gry");
        ASSERT_TRUE(save);
        EXPECT_EQ(save->Y, saveRow);
        EXPECT_EQ(save->Colour, inProgress ? 0xFFFF0000u : 0x40FFFFFFu);
        EXPECT_EQ(FindText(texts, "Nowa gra")->Colour, 0xFFFFFFFFu);
        // The empty row 4 keeps its place: row 5 stands at 236 + 4 x 32 = 364 and does not move
        // up. Queued texts are in code page 1250, so the name looked for has to be converted as
        // well.
        EXPECT_EQ(FindText(texts, Utf8ToCp1250("Wyjście"))->Y, 300 - 64 + 128);
    }
}

TEST_F(HudTest, SlotPagesShowDescriptionsAndCopyTheHoveredThumbnailOnce) {
    MainMenuShown = true;
    MainMenuPage = 3;
    GetSaveSlot(2)->Description = "FARM";
    GetSaveSlot(2)->Used = true;
    // The date is a count of days whose fraction is the time of day, so .5 reads as noon.
    GetSaveSlot(2)->Date = 45000.5;  // 2023-03-15 12:00
    GetSaveSlot(2)->Thumbnail.assign(256 * 256, 0xFF00FF00u);
    // Slot n has its row at 172 + 32 x n, so 239 lies in the row of slot 2. The title is the first
    // text queued, which puts slot n at texts[n + 1].
    MouseY = 300 - 128 + 64 + 3;
    DrawMainMenu();
    std::vector<QueuedText> texts = Texts();
    ASSERT_EQ(texts.size(), 11u);
    EXPECT_EQ(texts[0].Text, "Odczyt gry");
    EXPECT_EQ(texts[1].Text, "Brak");
    EXPECT_EQ(texts[1].Colour, 0x40FFFFFFu);
    EXPECT_EQ(texts[3].Text, "FARM 2023-03-15 12:00:00");
    EXPECT_EQ(texts[3].Colour, 0xFFFF0000u);
    EXPECT_EQ(LastThumbnailSlot, 2);
    MouseY = 300 - 128 + 32 + 3;  // an unused slot is not hovered
    FreshFrame();
    DrawMainMenu();
    EXPECT_EQ(Texts()[2].Colour, 0x40FFFFFFu);
    // The mouse has left slot 2 for an unused one, and the slot whose picture was taken last is
    // still remembered.
    EXPECT_EQ(LastThumbnailSlot, 2);

    MainMenuPage = 2;  // naming slot 5: its row in red with the typing mark
    // The mouse is still over slot 1, so on this page it is the selection and not the mouse that
    // makes the row red and chooses the thumbnail.
    SelectedSaveSlot = 5;
    GetSaveSlot(5)->Description = "AB";
    FreshFrame();
    DrawMainMenu();
    EXPECT_EQ(Texts()[6].Text, "AB_");
    EXPECT_EQ(Texts()[6].Colour, 0xFFFF0000u);
    EXPECT_EQ(LastThumbnailSlot, 5);  // a slot without a picture is taken, nothing is copied
    SelectedSaveSlot = -1;

    // The main menu is still open on its naming page, so this also shows that the end picture
    // takes precedence over the page. It is 512 wide and centred on 800, hence X 144.
    GameEnded = true;  // the end picture alone
    EndPicture = Device->CreateTexture(512, 512, 1, FormatA8R8G8B8);
    FreshFrame();
    DrawMainMenu();
    EXPECT_EQ(WriteTextCount, 0);
    ASSERT_EQ(Sprites().size(), 1u);
    EXPECT_EQ(Sprites()[0].X, 400 - 256);
}

// A slot whose file is there but cannot be loaded reads so ("nieczytelny", unreadable), dimmed
// and without a date, on the built-in menu's slot pages and on the script's load list; it is
// hovered (a click on it says why it cannot be loaded) but shows no picture.
TEST_F(HudTest, AnUnreadableSlotReadsSoOnEveryList) {
    SaveSlotType& named = *GetSaveSlot(1);
    named.Description = "FARM";
    named.Used = true;
    named.Unreadable = true;
    named.Thumbnail.assign(256 * 256, 0xFF00FF00u);
    // This slot has neither a description nor Used set: being unreadable is enough for it to get a
    // text of its own in place of the one for an empty slot.
    SaveSlotType& blank = *GetSaveSlot(2);
    blank.Unreadable = true;
    MainMenuShown = true;
    for (uint8_t page : {uint8_t(2), uint8_t(3)}) {
        SCOPED_TRACE(int(page));
        MainMenuPage = page;
        MouseY = 300 - 128 + 32 + 3;  // over the named slot
        FreshFrame();
        DrawMainMenu();
        const std::vector<QueuedText> texts = Texts();
        ASSERT_EQ(texts.size(), 11u);
        EXPECT_EQ(texts[2].Text, "FARM - nieczytelny");
        EXPECT_EQ(texts[2].Colour, 0xFFFF0000u);  // hovered
        EXPECT_EQ(texts[3].Text, "Zapis nieczytelny");
        // The pages differ here: page 2 takes the hovered slot, page 3 (loading) leaves the value
        // alone. The reset after the check matters, since the 1 from page 2 would otherwise still
        // be there when page 3 is checked.
        EXPECT_EQ(LastThumbnailSlot, page == 2 ? 1 : -1);
        LastThumbnailSlot = -1;
    }
    MainMenuShown = false;
    ScriptMenuShown = ScriptMenuLoadList = true;
    // The mouse is kept off the rows, so the named slot shows its dimmed colour and not the
    // hovered one. This list has no title, so slot n is rows[n], unlike on the built-in pages.
    MouseX = MouseY = 0;
    FreshFrame();
    DrawScriptMenus();
    const std::vector<QueuedText> rows = Texts();
    ASSERT_EQ(rows.size(), 10u);  // no dates
    EXPECT_EQ(rows[1].Text, "FARM - nieczytelny");
    EXPECT_EQ(rows[1].Colour, 0x40FFFFFFu);
    EXPECT_EQ(rows[2].Text, "Zapis nieczytelny");
    EXPECT_EQ(rows[3].Text, "........");
}

// The save row is dimmed only before a game is in progress: a fallen player's game is saved
// as any other, so the row is hovered whatever his health.
TEST_F(HudTest, SaveRowIsDimmedOnlyBeforeAGameIsInProgress) {
    CharacterItemType& player = AddPlayer();
    MainMenuShown = true;
    MainMenuPage = 0;
    GameInProgress = true;
    MouseY = 300 - 64 + 32 + 5;
    for (float health : {0.0f, 50.0f}) {
        SCOPED_TRACE(health);
        player.Health = health;
        FreshFrame();
        DrawMainMenu();
        EXPECT_EQ(FindText(Texts(), "Zapis gry")->Colour, 0xFFFF0000u);
    }
    // The mouse has not moved, so the change from red to dimmed comes from GameInProgress alone;
    // being dimmed wins over being hovered.
    GameInProgress = false;
    FreshFrame();
    DrawMainMenu();
    EXPECT_EQ(FindText(Texts(), "Zapis gry")->Colour, 0x40FFFFFFu);
}

TEST_F(HudTest, ScriptListsDimEveryOtherRowWhileOneIsNamed) {
    ScriptMenuShown = ScriptMenuSaveList = true;
    GetSaveSlot(0)->Description = "ONE";
    GetSaveSlot(0)->Used = true;
    // Slot 1 is being named, so slot 0 is dimmed although it is used, and the row being typed is
    // the one in full white.
    SelectedSaveSlot = 1;
    GetSaveSlot(1)->Description = "NE";
    DrawScriptMenus();
    const std::vector<QueuedText> texts = Texts();
    ASSERT_EQ(texts.size(), 11u);  // ten rows and the used slot's date
    EXPECT_EQ(texts[0].Text, "ONE");
    EXPECT_EQ(texts[0].Colour, 0x40FFFFFFu);
    const QueuedText* named = FindText(texts, "NE_");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->Colour, 0xFFFFFFFFu);
    EXPECT_EQ(named->X, 560);
    // The rows of this list stand 48 apart from 230 down, and slot 1 is the second.
    EXPECT_EQ(named->Y, 230 + 48);
    EXPECT_EQ(named->Scale, 0.5f);
    EXPECT_EQ(FindText(texts, "........")->Colour, 0x40FFFFFFu);
    SelectedSaveSlot = -1;

    ScriptMenuSaveList = false;
    ScriptMenuTopsList = true;
    TopScores[0].Name = "ANNA";
    // The score is written without its fraction, as a text apart from the name and with an
    // alignment of its own.
    TopScores[0].Score = 1234.4f;
    FreshFrame();
    DrawScriptMenus();
    const std::vector<QueuedText> scores = Texts();
    ASSERT_TRUE(FindText(scores, "1234"));
    EXPECT_EQ(FindText(scores, "1234")->Align, 2);
    EXPECT_EQ(Texts().size(), 11u);
}

TEST_F(HudTest, TimeFormatShowsHoursMinutesSecondsOfTheWholeSeconds) {
    GlobalVars.push_back(ScriptDialogVarType{"TIME", 0, 3725.9f, ""});
    GlobalVars.push_back(ScriptDialogVarType{"NAME", 1, 0, "Ola"});
    // The second field is the variable's kind: 0 holds a number and 1 a text. A kind of 7 is
    // neither and must show nothing. The three variables have the indices 0 to 2, so -1 and 9 in
    // the cases lie outside the list and show nothing either.
    GlobalVars.push_back(ScriptDialogVarType{"ODD", 7, 0, "x"});
    // Format 1 drops the fraction before splitting: 3725.9 is 3725 seconds, 1 x 3600 + 2 x 60 + 5.
    // Format 0 rounds it to 3726. Hours grow past two digits, and a text variable ignores the
    // format. The number comes from the item: the second case shows zeros although the variable
    // holds 3725.9.
    const struct {
        int32_t Variable, Format;
        float Number;
        const char* Shown;
    } cases[] = {{0, 1, 3725.9f, "01:02:05"},
                 {0, 1, 0, "00:00:00"},
                 {0, 1, 360000, "100:00:00"},
                 {0, 0, 3725.9f, "3726"},
                 {1, 1, 5, "Ola"},
                 {2, 0, 5, ""},
                 {-1, 0, 5, ""},
                 {9, 0, 5, ""}};
    for (const auto& c : cases) {
        ShowMenuItemType item;
        item.Variable = c.Variable;
        item.Format = c.Format;
        item.Number = c.Number;
        item.Text = "Ola";
        EXPECT_EQ(Menu2DItemText(item), c.Shown) << c.Variable << " " << c.Format << " " << c.Number;
    }
    // Only the alpha byte is scaled: 0x80 at 0.5 becomes 0x40 and the red stays as it was. A
    // factor of 2 is held at 1, so a colour cannot become more opaque than it was given.
    const struct {
        float A;
        uint32_t Colour;
    } fades[] = {{1, 0x80FF0000u}, {0, 0x00FF0000u}, {0.5f, 0x40FF0000u}, {2, 0x80FF0000u}};
    for (const auto& f : fades) EXPECT_EQ(FadeColour(0x80FF0000u, f.A), f.Colour) << f.A;
}

// A shown 2D menu clears what was drawn before it (the world and text layer 0); its own
// texts (layer 1), the caret and the cursor come after the clear.
TEST_F(HudTest, AShown2DMenuLeavesOnlyItsPicturesTextsCaretAndCursor) {
    GlobalVars.push_back(ScriptDialogVarType{"NAME", 1, 0, "OLD"});
    GlobalVars[0].Text = "NEW";
    ShowMenuItemType text;
    text.Variable = 0;
    // The item gets no text of its own here. Being live, it has to pick up the variable's present
    // text while drawing, which the check for "NEW" confirms.
    text.Live = true;
    text.Caret = true;
    text.TextX = 100.4f, text.TextY = 50.6f;
    Menu2DItems[0] = {text};
    const int32_t picture = MenuRow("Back2D");
    Mesh.AddScreenQuad(0, picture, {.Source = {0, 0, 63, 63}});
    // Marks the quads of this layer as still to be uploaded. Drawing the pictures takes the mark
    // away again, as checked further down.
    Menu2DUpload[0] = true;
    Menu2DShown = true;
    Menu2DBackColor = 0xFF102030u;
    InputVariable = 0;
    FastCycle = 0.75f;
    ScriptMenuShown = true;  // shows the cursor
    CursorPicture = MenuRow("Cursor");
    MouseX = 200, MouseY = 300;

    // The order of these calls is what is tested. Layer 0 is drawn before the clear and so wiped
    // by it. The menu's texts are queued before the clear as well, but in layer 1, which is drawn
    // after the pictures.
    WriteText(10, 10, "world text");
    DrawMenu2DTexts();
    DrawTextLayer(0);
    ClearMenu2D();
    DrawMenu2DPictures();
    // The caret is a queued "_" and not a sprite, so it has to be queued before layer 1 is drawn
    // or it would miss the frame.
    DrawInputCaret();
    DrawTextLayer(1);
    DrawCursor();

    EXPECT_EQ(Menu2DItems[0][0].Text, "NEW");
    const std::vector<QueuedText> texts = Texts();
    const QueuedText* shown = FindText(texts, "NEW");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->X, 100);
    // Text positions go to the nearest pixel: 100.4 to 100 and 50.6 to 51.
    EXPECT_EQ(shown->Y, 51);
    EXPECT_EQ(shown->Batch, 1);
    ASSERT_TRUE(FindText(texts, "_"));
    EXPECT_EQ(FindText(texts, "_")->X, 100 + TextPixelWidth("NEW"));
    EXPECT_FALSE(Menu2DUpload[0]);
    // In the log: glyph batch 0, the clear, the picture, glyph batch 1, the cursor.
    std::vector<std::string> order;
    const int32_t font = Image(FontTexture), back = Image(picture), cursor = Image(CursorPicture);
    // There is one snapshot for each draw record and none for other records, so this index moves
    // on draws only. Stepping it on a clear would pair the later draws with the wrong textures.
    size_t drawIndex = 0;
    const std::vector<DrawSnapshot> draws = Snapshots(Log());
    for (const DrawRecordType& r : Log()) {
        if (r.kind == DrawRecordKind::Clear)
            order.push_back(r.value == 0xFF102030u ? "clear" : "other clear");
        if (r.kind != DrawRecordKind::Draw) continue;
        const int32_t bound = draws[drawIndex++].Texture[0];
        order.push_back(bound == font     ? "glyphs"
                        : bound == back   ? "picture"
                        : bound == cursor ? "cursor"
                                          : "?");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"glyphs", "clear", "picture", "glyphs", "cursor"}));
    InputVariable = -1;
}

TEST_F(HudTest, CursorShowsTheOverPictureUnlessLocked) {
    CursorPicture = MenuRow("Cursor");
    CursorOverPicture = MenuRow("CursorOver");
    DrawCursor();  // nothing open: no cursor
    EXPECT_TRUE(Sprites().empty());
    // One open panel is enough for the cursor to appear; the draw before it, with nothing open,
    // left no sprite.
    PlayerPanels.StatisticsShown = true;
    const struct {
        int32_t Over;
        bool Locked;
        bool OverPicture;
    } cases[] = {{0, false, false}, {1, false, true}, {1, true, false}};
    for (const auto& c : cases) {
        PlayerPointer.OverMenuEntry = c.Over;
        CursorLocked = c.Locked;
        Device->ClearRecordLog();
        DrawCursor();
        ASSERT_EQ(Sprites().size(), 1u);
        EXPECT_EQ(Sprites()[0].Image, Image(c.OverPicture ? CursorOverPicture : CursorPicture));
    }
    PlayerPointer.OverMenuEntry = 0;
}

TEST_F(HudTest, ScheduleCounterWritesTheCountdown) {
    MenuTextures.Time = MenuRow("Time");
    // The countdown is 42.6 and the interval 5. The plain counter rounds to the nearest second, so
    // it writes 43.
    ActiveSchedules.push_back(ScheduleRunItemType{1, 0, -1, 0, 42.6f, 5.0f, 0, 0});
    ShownSchedule = 0;
    DrawScheduleCounter();
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].Text, "43");
    EXPECT_EQ(Texts()[0].X, 216);
    EXPECT_EQ(Texts()[0].Colour, 0xFF9D4904u);
    EXPECT_EQ(SpritesOf(MenuTextures.Time).size(), 1u);

    SystemSettings.TIMESCHEDULEMODE = 1;  // clock: a tick a whole second from the interval up
    MenuTextures.TimeA = MenuRow("TimeA");
    MenuTextures.TimeB = MenuRow("TimeB");
    ActiveSchedules[0].Countdown = 9.5f;
    FreshFrame();
    DrawScheduleCounter();
    // From the interval of 5 up to 9.5 there are 4.5 seconds, which give four whole ticks; the
    // half second gets none. The single TimeA sprite is the hand.
    EXPECT_EQ(SpritesOf(MenuTextures.TimeB).size(), 4u);  // 5, 6, 7, 8
    EXPECT_EQ(SpritesOf(MenuTextures.TimeA).size(), 1u);
    ActiveSchedules[0].Countdown = 5.0f;  // none left: no hand either
    FreshFrame();
    DrawScheduleCounter();
    EXPECT_TRUE(Sprites().empty());
    MainMenuShown = true;
    // The countdown goes back to 9.5 because at 5.0 the clock is empty anyway; only with ticks
    // left does an empty screen show that the open menu hides it.
    ActiveSchedules[0].Countdown = 9.5f;
    FreshFrame();
    DrawScheduleCounter();
    EXPECT_TRUE(Sprites().empty());
}

// The GPS arrow turns toward its target as the eye sees it (ahead points into the screen,
// +z of the arrow's own camera), its label sits under it near the screen's bottom whatever
// the screen's height, and a dead target shows neither.
TEST_F(HudTest, GpsArrowTurnsTowardItsTargetAndItsLabelStaysOnScreen) {
    Camera.InitCameras(1, /*apply=*/true, 1000);
    Camera.SetCameraIndex(0);
    Camera.SetCameraPosition({10, 2, 10});
    GpsArrowModel = AddModel({PlainPart(AddTexture("Arrow", /*translucent=*/false, /*dds=*/false), 2)});
    CharacterList.emplace_back();  // the target character, row 0
    MapCharacterList.emplace_back();
    // A target is spread over two lists: the map row gives its position and points to the
    // character row, which gives its health and alive state. GpsPanel.Target counts map rows.
    MapCharacterList.back().Character = 0;
    PlayerPose.Position = Vector3(10, 0, 10);
    GpsPanel.Shown = true;
    GpsPanel.Label = "Camp";
    // The arrow is the target's direction split along the eye's level heading and its right-hand
    // side. Looking south-west, the heading is (-0.7071, -0.7071) in x and z and the right side
    // (-0.7071, 0.7071); a target due south (0, -1) gives 0.7071 ahead and -0.7071 to the right.
    // Heights drop out: the first target lies 5 up and the arrow stays level.
    const struct {
        const char* What;
        int32_t Width, Height;
        Vector3Type Eye, Target;
        bool Dead;
        Vector3Type Arrow;  // 0 0 0: nothing drawn
        bool Ended = false;  // the end picture shown
    } cases[] = {
        {"north, the target north", 800, 600, {0, 0, 1}, {10, 5, 30}, false, {0, 0, 1}},
        {"north, the target east", 1024, 768, {0, 0, 1}, {30, 0, 10}, false, {1, 0, 0}},
        {"east, the target east", 800, 600, {1, 0, 0}, {30, 0, 10}, false, {0, 0, 1}},
        {"east, the target north: on the left", 640, 480, {1, 0, 0}, {10, 0, 30}, false, {-1, 0, 0}},
        {"looking down south-west, the target south", 1280, 720, {-1, -1, -1}, {10, 0, -5}, false,
         {-0.7071f, 0, 0.7071f}},
        {"a dead target", 800, 600, {0, 0, 1}, {10, 0, 30}, true, {0, 0, 0}},
        {"over the end picture", 800, 600, {0, 0, 1}, {10, 0, 30}, false, {0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ScreenWidth = c.Width, ScreenHeight = c.Height;
        Camera.SetCameraDirection(c.Eye, {0, 1, 0});
        // The target is set again in each pass, so a case does not depend on what an earlier draw
        // did to the panel.
        GpsPanel.TargetKind = 1;
        GpsPanel.Target = 0;
        MapCharacterList[0].Pose.Position = c.Target;
        CharacterList[0].Health = c.Dead ? 0.0f : 100.0f;
        CharacterList[0].AliveState = c.Dead ? 0 : 1;
        GameEnded = c.Ended;
        // The arrow is drawn with a camera of its own, so the view is kept here to check
        // afterwards that the player's eye was put back.
        const CameraItemType eye = Camera.CurrentView();
        FreshFrame();
        DrawGuideArrow();
        std::vector<DrawSnapshot> arrows;
        // Label glyphs are drawn with screen vertices, so what remains in another format is the
        // arrow's model.
        for (const DrawSnapshot& shot : Snapshots(Log()))
            if (shot.Draw.format != FormatScreenVertex) arrows.push_back(shot);
        const std::vector<QueuedText> texts = Texts();
        const QueuedText* label = FindText(texts, "Camp");
        if (c.Dead || c.Ended) {
            EXPECT_TRUE(arrows.empty());
            EXPECT_EQ(label, nullptr);
            continue;
        }
        ASSERT_EQ(arrows.size(), 1u);
        // The third row of the world matrix is where the model's own +z ends up. Normalising it
        // removes the arrow's scale, so the direction alone is compared.
        const Vector3Type ahead =
            VectorNormalize(Vector3(arrows[0].World.m[2][0], arrows[0].World.m[2][1], arrows[0].World.m[2][2]));
        EXPECT_NEAR(ahead.x, c.Arrow.x, 1e-4f);
        EXPECT_NEAR(ahead.y, c.Arrow.y, 1e-4f);
        EXPECT_NEAR(ahead.z, c.Arrow.z, 1e-4f);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->X, c.Width / 2);
        EXPECT_EQ(label->Y, c.Height - 16);
        // The eye comes back as it was.
        const CameraItemType after = Camera.CurrentView();
        for (const auto& [now, before] : {std::pair{after.Direction, eye.Direction}, std::pair{after.Up, eye.Up}}) {
            EXPECT_FLOAT_EQ(now.x, before.x);
            EXPECT_FLOAT_EQ(now.y, before.y);
            EXPECT_FLOAT_EQ(now.z, before.z);
        }
        EXPECT_FLOAT_EQ(after.Position.y, 2);
    }
}

}  // namespace
