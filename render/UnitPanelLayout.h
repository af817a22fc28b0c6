// Where the player's panels lie on the screen, in pixels: the inventory and exchange
// grids, their scroll bar and the statistics rows. The renderer draws the panels at these
// places and the player controller hit-tests clicks against the same numbers, so a click
// lands on what is drawn: the inventory and exchange grids, their scroll bar, the statistics
// rows and the conversation's answers. (The quest log keeps its layout with its drawing,
// render/UnitQuestLog.h.)
#pragma once

#include <cstdint>

// The inventory and exchange panes are laid out on a screen of at least PanesLayoutWidth x
// PanesLayoutHeight: their two upper panes side by side along the top and the lower pane
// under them fill 1024 x 768 exactly. On a smaller screen (800 x 600) the whole of their
// layout is drawn smaller by PanesScale(), so they stand as they do at 1024 x 768 instead of
// over one another. The grids, the scroll bar and the panes' places below are in pane
// pixels: screen pixels divided by the scale (the same at 1024 x 768 and above).
constexpr int32_t PanesLayoutWidth = 1024, PanesLayoutHeight = 768;
float PanesScale();          // min(1, ScreenWidth / 1024, ScreenHeight / 768)
int32_t PanesWidth();        // the screen's width in pane pixels
int32_t PanesHeight();       // and its height
struct PanesPointType {
    int32_t X = 0, Y = 0;
};
PanesPointType PanesPointOfScreen(int32_t x, int32_t y);  // a screen pixel (the mouse's) in pane pixels
PanesPointType ScreenPointOfPanes(float x, float y);      // a pane point on the screen, rounded

constexpr int32_t PanelColumns = 5, PanelRows = 5;
constexpr int32_t PanelVisibleSlots = PanelColumns * PanelRows;
constexpr int32_t PanelGridLeft = 39, PanelGridTop = 39;  // the own grid's first cell
constexpr int32_t OwnSlotPitch = 82;      // the own grid, in the inventory and exchange panels alike
constexpr int32_t PartnerSlotPitch = 64;  // the exchange partner's grid
// The scroll bar's box, inventory and statistics alike (edges included).
constexpr int32_t ScrollBoxLeft = 455, ScrollBoxRight = 512, ScrollBoxTop = 34, ScrollBoxBottom = 461;
constexpr int32_t StatisticsRowsVisible = 7;

struct CharacterItemType;

// The exchange partner's pane: its backdrop (PartnerPaneWidth wide) lies along the screen's
// right edge, and the grid on it, in pane pixels (at the middle of a 1024-wide screen).
constexpr int32_t PartnerPaneWidth = 512;
int32_t PartnerPaneLeft();  // PanesWidth() - PartnerPaneWidth
int32_t PartnerGridLeft();  // PartnerPaneLeft() + PanelGridLeft

// The cell under (x, y) of a grid of PanelColumns x PanelRows cells of the pitch whose
// first cell's corner is (left, top), counted row by row from 0; -1 outside the grid. The
// inventory's and exchange's grids and scroll bar take pane pixels, the statistics' bar
// screen pixels (the sheet is drawn as it is at every size).
int32_t GridCellAt(int32_t x, int32_t y, int32_t left, int32_t top, int32_t pitch);
bool InScrollBox(int32_t x, int32_t y);

// The rows of the statistics page, as the character sheet draws them: the header and the
// three needs, the level, experience, next-level and weight rows that apply, then each
// page's header and its rows above 0 (attributes, weapon skills, skills).
int32_t StatisticsRowCount(const CharacterItemType& c);

// The conversation's answers lie in the panel along the screen's bottom (TalkPanelHeight
// high): the first starts TalkPanelMargin below its top, and each answer takes as many
// screen rows of TalkRowHeight as its text wraps into (one at least: an empty answer is
// still drawn on a row of its own).
constexpr int32_t TalkPanelHeight = 256, TalkPanelMargin = 24, TalkRowHeight = 24;
int32_t TalkOptionsTop();                    // ScreenHeight - TalkPanelHeight + TalkPanelMargin
int32_t TalkOptionRows(int32_t lineCount);  // the rows an answer of that LineCount takes
// The first answer of TalkState.Options whose rows hold screen row y; -1 when none does.
int32_t TalkOptionAt(int32_t y);

// Holds the inventory panel within an inventory of `rows` rows: the scroll on the start of
// a five-slot row between 0 and the row holding the last item, a selection past the last
// item lowered onto it (-1 when the inventory is empty). Every change that shortens the
// inventory calls it.
void ClampInventoryPanel(int32_t rows);
