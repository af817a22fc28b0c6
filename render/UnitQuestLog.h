// The quest log: the quests of QuestList turned into display lines by the quest mode
// (QUESTMODE 1: the panel's log of groups 1 to 5 while the quest panel is open, else a
// short overlay of group 6; 2: an overlay of group 1), and their drawing with the scroll
// thumb. The player update runs the command of a clicked line from the same lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct QuestTextLineType {  // one display line
    std::string Text;
    uint32_t Colour = 0;
    uint8_t Group = 0;   // 1..6
    int32_t Quest = -1;  // QuestList row, -1 on a group title
    int32_t Info = -1;   // row of the quest's information entries, -1 on title and quest lines
};
extern std::vector<QuestTextLineType> QuestLogText;

constexpr int32_t QuestLogVisibleLines = 23;
constexpr uint32_t QuestGroupColour = 0xFFFFFF44u, QuestTitleColour = 0xFF44FF44u,
                   QuestCommandColour = 0xFFFF4444u, QuestInfoColour = 0xFFFFFFFFu;

void BuildQuestLog();  // the log's text from QuestList, QUESTMODE and the quest-panel flag

// The quest panel: a 512 x 512 box centred on the screen; its text lines start at (32, 20)
// inside it, one every TextLineHeight pixels, and its scroll bar takes clicks in the box
// below (edges included, in the panel's own pixels).
constexpr int32_t QuestPanelSize = 512;
constexpr int32_t QuestTextLeft = 32, QuestTextTop = 20;
constexpr int32_t QuestScrollLeft = 465, QuestScrollRight = 511, QuestScrollTop = 22, QuestScrollBottom = 504;
int32_t QuestPanelLeft();  // ScreenWidth / 2 - 256
int32_t QuestPanelTop();   // ScreenHeight / 2 - 256
// The lines the panel shows, first and last (last < first when there are none): the scroll
// puts PlayerPanels.QuestLogScroll first, but a log scrolled past its end still fills the panel.
int32_t QuestLogFirstShownLine();
int32_t QuestLogLastShownLine();
// The shown line of the open panel under a screen point, -1 none (the margins, the indents'
// left edge and the right margin hold no line).
int32_t QuestLogLineAt(int32_t x, int32_t y);

// The frame's steps: the panel picture (after the character sheet) and the lines with the
// scroll thumb (after the built-in menu). Neither draws while a menu, pane, sheet or
// conversation is up or the movie bars are on.
void DrawQuestPanel();
void DrawQuestText();
void ResetQuestLog();  // no lines
