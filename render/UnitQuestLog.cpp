#include "render/UnitQuestLog.h"

#include <algorithm>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "graphics/UnitMesh.h"
#include "render/UnitCaptions.h"
#include "render/UnitInterface.h"
#include "render/UnitScreens_local.h"
#include "render/UnitText.h"

std::vector<QuestTextLineType> QuestLogText;

namespace {

// Layout inside the quest panel: the text origin from its corner, the scroll track, the
// indents of quest and information lines.
constexpr int32_t OriginX = QuestTextLeft, OriginY = QuestTextTop;
constexpr int32_t TrackLeft = QuestScrollLeft, TrackRight = 482, TrackTop = QuestScrollTop;
constexpr int32_t QuestIndent = 16, InfoIndent = 32;
constexpr int32_t QuestWrapWidth = TrackRight - 2 * OriginX - QuestIndent;  // 402
constexpr int32_t InfoWrapWidth = TrackRight - 2 * OriginX - InfoIndent;    // 386
constexpr float OverlayScale = 0.75f;
constexpr int32_t OverlayLineHeight = 16;

void AddLines(std::string_view text, int32_t width, float scale, uint32_t colour, uint8_t group,
              int32_t quest, int32_t info) {
    for (std::string& line : WrapText(text, width, scale))
        QuestLogText.push_back(QuestTextLineType{std::move(line), colour, group, quest, info});
}

// A quest's title lines, then its listed information lines (Number 1) when asked.
void AddQuest(int32_t q, float scale, bool withInfos) {
    const GroundQuestType& quest = QuestList[size_t(q)];
    AddLines(quest.Title, QuestWrapWidth, scale, QuestTitleColour, quest.Group, q, -1);
    if (!withInfos) return;
    for (size_t i = 0; i < quest.Infos.size(); ++i) {
        const QuestInfoItemType& info = quest.Infos[i];
        if (info.Number != 1) continue;
        AddLines(info.Text, InfoWrapWidth, scale, info.Command.empty() ? QuestInfoColour : QuestCommandColour,
                 quest.Group, q, int32_t(i));
    }
}

int32_t PanelLeft() { return QuestPanelLeft(); }
int32_t PanelTop() { return QuestPanelTop(); }

// The screens over the scene hide the log, the end picture as the built-in menu does.
bool LogHidden() {
    return MainMenuShown || GameEnded || PlayerPanels.InventoryShown || PlayerPanels.ExchangeShown ||
           PlayerPanels.StatisticsShown || ScriptMenuShown || ConversationRuns() || MovieBarsShown == 1;
}

}  // namespace

int32_t QuestPanelLeft() { return ScreenWidth / 2 - QuestPanelSize / 2; }
int32_t QuestPanelTop() { return ScreenHeight / 2 - QuestPanelSize / 2; }

int32_t QuestLogLastShownLine() {
    return std::min(PlayerPanels.QuestLogScroll + QuestLogVisibleLines - 1, int32_t(QuestLogText.size()) - 1);
}
int32_t QuestLogFirstShownLine() {
    return std::max(
        0, std::min(PlayerPanels.QuestLogScroll, QuestLogLastShownLine() - (QuestLogVisibleLines - 1)));
}

int32_t QuestLogLineAt(int32_t x, int32_t y) {
    const int32_t left = QuestPanelLeft() + OriginX, top = QuestPanelTop() + OriginY;
    // The drawn panel's margins on both sides: at an odd width its corner lies a pixel nearer
    // the screen's left edge than its right.
    if (x < left || x >= QuestPanelLeft() + QuestPanelSize - OriginX || y < top) return -1;
    const int32_t line = QuestLogFirstShownLine() + (y - top) / TextLineHeight;
    return line <= QuestLogLastShownLine() ? line : -1;
}

// Whether the lines were built for the open panel (groups 1 to 5) or for the overlay.
static bool LogBuiltForPanel = false;

void BuildQuestLog() {
    QuestLogText.clear();
    const uint8_t mode = SystemSettings.QUESTMODE;
    LogBuiltForPanel = mode == 1 && PlayerPanels.QuestShown;
    if (mode == 1) {
        const uint8_t first = PlayerPanels.QuestShown ? 1 : 6, last = PlayerPanels.QuestShown ? 5 : 6;
        for (uint8_t g = first; g <= last; ++g) {
            if (g != 6)
                QuestLogText.push_back(
                    QuestTextLineType{Captions().QuestGroups[g - 1], QuestGroupColour, g, -1, -1});
            for (size_t q = 0; q < QuestList.size(); ++q)
                if (QuestList[q].Group == g)
                    AddQuest(int32_t(q), /*scale=*/1.0f, /*withInfos=*/QuestList[q].ListInfos != 0 || g == 6);
        }
    } else if (mode == 2) {
        // The overlay draws at 0.75, so its lines are wrapped at the scale they are drawn at.
        for (size_t q = 0; q < QuestList.size(); ++q)
            if (QuestList[q].Group == 1) AddQuest(int32_t(q), OverlayScale, /*withInfos=*/true);
    }
}

void DrawQuestPanel() {
    if (!PlayerPanels.QuestShown || LogHidden()) return;
    Mesh.DrawSprite(MenuTextures.Quest, nullptr, float(PanelLeft()), float(PanelTop()), 0xFFFFFFFFu);
}

void DrawQuestText() {
    const uint8_t mode = SystemSettings.QUESTMODE;
    // Only F5 rebuilds the lines as it opens or shuts the panel; Esc, F3, F4 and the scripts
    // shut it without, and the overlay would then show the panel's whole log at the top left.
    if (mode == 1 && LogBuiltForPanel && !PlayerPanels.QuestShown) BuildQuestLog();
    if (LogHidden()) return;
    int32_t x = 0, y = 0, lineHeight = OverlayLineHeight;
    float scale = OverlayScale;
    if (mode == 1 && PlayerPanels.QuestShown) {
        x = PanelLeft() + OriginX;
        y = PanelTop() + OriginY;
        scale = 1.0f;
        lineHeight = TextLineHeight;
    }
    const int32_t lastLine = int32_t(QuestLogText.size()) - 1;
    const int32_t last = QuestLogLastShownLine();
    const int32_t first = QuestLogFirstShownLine();
    for (int32_t i = first; i <= last; ++i) {
        const QuestTextLineType& line = QuestLogText[size_t(i)];
        int32_t at = x;
        if (line.Quest >= 0 && line.Info < 0) at = x + QuestIndent;
        if (line.Info >= 0) {
            at = x + InfoIndent;
            const bool firstOfEntry = i == 0 || QuestLogText[size_t(i - 1)].Quest != line.Quest ||
                                      QuestLogText[size_t(i - 1)].Info != line.Info;
            if (!line.Text.empty() && firstOfEntry)
                WriteText(x + QuestIndent, y, "-", {.Colour = line.Colour, .Scale = scale});
        }
        WriteText(at, y, line.Text, {.Colour = line.Colour, .Scale = scale});
        y += lineHeight;
    }
    // The thumb shows which share of the log is in view; a log that fits has none.
    const int32_t s = PlayerPanels.QuestLogScroll;
    const int32_t thumbLast = std::min(s + QuestLogVisibleLines - 1, lastLine);
    const int32_t count = int32_t(QuestLogText.size());
    if (count <= thumbLast - s + 1 || MenuTextures.Quest <= 0) return;
    ApplyOverlayStates();
    const int32_t top = TrackTop + RoundHalfEven(float(s) / float(count) * float(TrackRight));
    const int32_t bottom = TrackTop + RoundHalfEven(float(thumbLast) / float(count) * float(TrackRight));
    const ScreenRectType source = Rect(TrackLeft, top, TrackRight, bottom);
    Mesh.DrawSprite(MenuTextures.Quest, &source, float(PanelLeft() + TrackLeft), float(PanelTop() + top),
                    0xFFFFFFFFu);
}

void ResetQuestLog() {
    QuestLogText.clear();
    LogBuiltForPanel = false;
}
