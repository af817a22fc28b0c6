// The quest log: its lines by quest mode and panel, wrapping, bullets and the scroll thumb.
#include "tests/support/InterfaceTestSupport.h"

#include "render/UnitCaptions.h"

namespace {

class QuestLogTest : public InterfaceTest {
  protected:
    GroundQuestType& AddQuest(uint8_t group, const std::string& title, uint8_t listInfos = 1) {
        GroundQuestType q;
        q.Name = "Q" + std::to_string(QuestList.size());
        q.Group = group;
        q.Title = title;
        q.ListInfos = listInfos;
        QuestList.push_back(q);
        return QuestList.back();
    }
    static void AddInfo(GroundQuestType& q, const std::string& text, uint8_t number = 1,
                        const std::string& command = "") {
        q.Infos.push_back(QuestInfoItemType{"I" + std::to_string(q.Infos.size()), number, text, command});
    }
    struct Line {
        std::string Text;
        int32_t Quest, Info;
        bool operator==(const Line&) const = default;
    };
    static std::vector<Line> Lines() {
        std::vector<Line> out;
        for (const QuestTextLineType& l : QuestLogText) out.push_back(Line{l.Text, l.Quest, l.Info});
        return out;
    }
};

TEST_F(QuestLogTest, GroupsFollowTheModeAndThePanel) {
    GroundQuestType& bread = AddQuest(1, "Bread", /*listInfos=*/0);
    AddInfo(bread, "Ask the baker");
    GroundQuestType& well = AddQuest(2, "Well");
    AddInfo(well, "Find the rope", 1, "GOTO ROPE");
    AddInfo(well, "Hidden note", 2);  // only Number 1 is listed
    GroundQuestType& tip = AddQuest(6, "Tip", /*listInfos=*/0);
    AddInfo(tip, "Press F1");
    const CaptionTablesType& c = Captions();
    struct Case {
        const char* What;
        uint8_t Mode;
        bool Panel;
        std::vector<Line> Expected;
    };
    const Case cases[] = {
        {"panel open: groups 1 to 5 with titles",
         1,
         true,
         {{c.QuestGroups[0], -1, -1},
          {"Bread", 0, -1},
          {c.QuestGroups[1], -1, -1},
          {"Well", 1, -1},
          {"Find the rope", 1, 0},
          {c.QuestGroups[2], -1, -1},
          {c.QuestGroups[3], -1, -1},
          {c.QuestGroups[4], -1, -1}}},
        {"panel closed: group 6 alone, its information always",
         1,
         false,
         {{"Tip", 2, -1}, {"Press F1", 2, 0}}},
        {"overlay: group 1 with its information whatever ListInfos",
         2,
         true,
         {{"Bread", 0, -1}, {"Ask the baker", 0, 0}}},
        {"other modes: nothing", 0, true, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        SystemSettings.QUESTMODE = k.Mode;
        PlayerPanels.QuestShown = k.Panel;
        BuildQuestLog();
        EXPECT_EQ(Lines(), k.Expected);
    }
    SystemSettings.QUESTMODE = 1;
    PlayerPanels.QuestShown = true;
    BuildQuestLog();
    EXPECT_EQ(QuestLogText[0].Colour, QuestGroupColour);
    EXPECT_EQ(QuestLogText[1].Colour, QuestTitleColour);
    EXPECT_EQ(QuestLogText[4].Colour, QuestCommandColour);
    EXPECT_EQ(QuestLogText[4].Group, 2);
    EXPECT_EQ(c.QuestGroups[3], "Informacje og\xF3lne");
}

TEST_F(QuestLogTest, LongTitlesWrapAndOnlyFirstInfoLinesGetTheBullet) {
    const std::string title = "A very long title that cannot fit on one line of the quest panel at all";
    GroundQuestType& q = AddQuest(1, title);
    AddInfo(q, "First entry that is long enough to need a second line in the panel for sure");
    AddInfo(q, "Second");
    SystemSettings.QUESTMODE = 1;
    PlayerPanels.QuestShown = true;
    BuildQuestLog();
    int32_t titleLines = 0, firstInfoLines = 0;
    for (const QuestTextLineType& l : QuestLogText) {
        titleLines += l.Quest == 0 && l.Info == -1;
        firstInfoLines += l.Info == 0;
        // A line may end in the space after its last word; the words themselves fit.
        const std::string words = l.Text.substr(0, l.Text.find_last_not_of(' ') + 1);
        EXPECT_LT(TextPixelWidth(words), l.Info >= 0 ? 386 : 402) << l.Text;
    }
    EXPECT_GE(titleLines, 2);
    EXPECT_GE(firstInfoLines, 2);
    FreshFrame();
    DrawQuestText();
    const std::vector<QueuedText> texts = Texts();
    int32_t bullets = 0;
    for (const QueuedText& t : texts) bullets += t.Text == "-";
    EXPECT_EQ(bullets, 2);  // one per entry, not per line
    const int32_t left = 400 - 256 + 32, top = 300 - 256 + 20;
    EXPECT_EQ(texts[0].X, left);  // the group title
    EXPECT_EQ(texts[0].Y, top);
    EXPECT_EQ(texts[1].X, left + 16);  // a title line
    EXPECT_EQ(texts[1].Y, top + 20);
    const QueuedText* bullet = FindText(texts, "-");
    ASSERT_TRUE(bullet);
    EXPECT_EQ(bullet->X, left + 16);
    // The overlay of the closed panel draws smaller from the corner.
    PlayerPanels.QuestShown = false;
    q.Group = 6;
    BuildQuestLog();
    FreshFrame();
    DrawQuestText();
    EXPECT_EQ(Texts()[0].X, 16);
    EXPECT_EQ(Texts()[0].Y, 0);
    EXPECT_EQ(Texts()[1].Y, 16);
    EXPECT_EQ(Texts()[0].Scale, 0.75f);
    PlayerPanels.InventoryShown = true;  // hidden behind a pane
    FreshFrame();
    DrawQuestText();
    EXPECT_EQ(WriteTextCount, 0);
}

// The screens that cover the scene hide the quest panel and the quest lines: the built-in
// menu, and the end picture as it does (the lines were drawn over the end picture).
TEST_F(QuestLogTest, TheMenuAndTheEndPictureHideThePanelAndTheLines) {
    MenuTextures.Quest = MenuRow("Quest");
    GroundQuestType& q = AddQuest(1, "Bread");
    AddInfo(q, "Ask the baker");
    const struct {
        const char* What;
        uint8_t Mode;
        bool Panel, Menu, Ended;
        bool Shown;
    } cases[] = {
        {"the panel open", 1, true, false, false, true},
        {"the overlay of the closed panel", 1, false, false, false, true},
        {"the plain overlay", 2, false, false, false, true},
        {"the panel under the menu", 1, true, true, false, false},
        {"the panel over the end picture", 1, true, false, true, false},
        {"the overlay of the closed panel over the end picture", 1, false, false, true, false},
        {"the plain overlay over the end picture", 2, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        SystemSettings.QUESTMODE = c.Mode;
        PlayerPanels.QuestShown = c.Panel;
        q.Group = c.Mode == 1 && !c.Panel ? 6 : 1;  // the closed panel's overlay shows group 6
        MainMenuShown = c.Menu;
        GameEnded = c.Ended;
        BuildQuestLog();
        ASSERT_FALSE(QuestLogText.empty());
        FreshFrame();
        DrawQuestPanel();
        DrawQuestText();
        EXPECT_EQ(WriteTextCount > 0, c.Shown);
        EXPECT_EQ(SpritesOf(MenuTextures.Quest).size(), c.Shown && c.Panel ? 1u : 0u);
    }
}

// The panel's corner is half the screen less half the panel, each half cut toward zero: an
// odd size below the panel's puts the corner one pixel further out than half the difference.
TEST_F(QuestLogTest, PanelCornerIsHalfTheScreenLessHalfThePanel) {
    MenuTextures.Quest = MenuRow("Quest");
    SystemSettings.QUESTMODE = 1;
    PlayerPanels.QuestShown = true;
    QuestLogText.assign(1, QuestTextLineType{"line", 0xFFFFFFFFu, 1, 0, -1});
    const struct {
        int32_t W, H, X, Y;
    } cases[] = {{800, 600, 144, 44}, {1024, 768, 256, 128}, {511, 479, -1, -17}, {513, 513, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + " x " + std::to_string(c.H));
        ScreenWidth = c.W, ScreenHeight = c.H;
        FreshFrame();
        DrawQuestPanel();
        DrawQuestText();
        const std::vector<SpriteDraw> panel = SpritesOf(MenuTextures.Quest);
        ASSERT_EQ(panel.size(), 1u);
        EXPECT_EQ(panel[0].X, float(c.X));
        EXPECT_EQ(panel[0].Y, float(c.Y));
        ASSERT_EQ(WriteTextCount, 1);
        EXPECT_EQ(WriteTextList[0].Y, c.Y + 20);
    }
}

// A line takes clicks across the drawn panel less its margins: from 32 pixels inside its
// left edge to 32 pixels inside its right edge, whether the screen's width is even or odd.
TEST_F(QuestLogTest, LinesTakeClicksWithinTheDrawnPanelsMargins) {
    SystemSettings.QUESTMODE = 1;
    PlayerPanels.QuestShown = true;
    QuestLogText.assign(1, QuestTextLineType{"line", 0xFFFFFFFFu, 1, 0, -1});
    for (const int32_t w : {800, 801, 1024, 1025, 513}) {
        SCOPED_TRACE(w);
        ScreenWidth = w, ScreenHeight = 768;
        const int32_t left = w / 2 - 256, y = 768 / 2 - 256 + 20 + 5;
        EXPECT_EQ(QuestLogLineAt(left + 31, y), -1);
        EXPECT_EQ(QuestLogLineAt(left + 32, y), 0);
        EXPECT_EQ(QuestLogLineAt(left + 512 - 33, y), 0);
        EXPECT_EQ(QuestLogLineAt(left + 512 - 32, y), -1);
    }
}

TEST_F(QuestLogTest, ThumbAppearsOnlyWhenTheLogIsLongerThanTheView) {
    MenuTextures.Quest = MenuRow("Quest");
    SystemSettings.QUESTMODE = 1;
    PlayerPanels.QuestShown = true;
    for (int32_t lines : {23, 24}) {
        SCOPED_TRACE(lines);
        QuestLogText.assign(size_t(lines), QuestTextLineType{"line", 0xFFFFFFFFu, 1, 0, -1});
        for (int32_t i = 0; i < lines; ++i) QuestLogText[size_t(i)].Quest = i;
        FreshFrame();
        DrawQuestPanel();
        DrawQuestText();
        EXPECT_EQ(WriteTextCount, 23);
        EXPECT_EQ(SpritesOf(MenuTextures.Quest).size(), lines == 23 ? 1u : 2u);  // panel, thumb
    }
    // Scrolled past the end, the view still shows the last 23 lines.
    PlayerPanels.QuestLogScroll = 10;
    FreshFrame();
    DrawQuestText();
    EXPECT_EQ(WriteTextCount, 23);
    EXPECT_EQ(WriteTextList[0].Y, 300 - 256 + 20);
    PlayerPanels.QuestLogScroll = 0;
}

}  // namespace
