/*
 * Turns screen pixels into pane pixels and back, and finds the grid cell, scroll bar or
 * conversation answer under a point. Everything is worked out from the current screen size and
 * panel state on each call, so nothing has to be refreshed after a resize. Only
 * ClampInventoryPanel changes state, the scroll and selection in PlayerPanels.
 */
#include "render/UnitPanelLayout.h"

#include <algorithm>
#include <cmath>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitUtils.h"

float PanesScale() {
    // A screen without a size would give a scale of 0 or less, by which the callers divide.
    if (ScreenWidth <= 0 || ScreenHeight <= 0) return 1;
    return std::min({1.0f, float(ScreenWidth) / float(PanesLayoutWidth), float(ScreenHeight) / float(PanesLayoutHeight)});
}

// Rounded: at 800 x 600 the scale is exact (25 / 32) and the panes' screen is 1024 x 768.
int32_t PanesWidth() { return RoundHalfEven(float(ScreenWidth) / PanesScale()); }
int32_t PanesHeight() { return RoundHalfEven(float(ScreenHeight) / PanesScale()); }

PanesPointType PanesPointOfScreen(int32_t x, int32_t y) {
    // Rounds down so a pixel stays in the pane pixel that holds it: at 800 x 600, x 799 gives
    // 1022.
    const float s = PanesScale();
    return {int32_t(std::floor(float(x) / s)), int32_t(std::floor(float(y) / s))};
}

PanesPointType ScreenPointOfPanes(float x, float y) {
    const float s = PanesScale();
    return {RoundHalfEven(x * s), RoundHalfEven(y * s)};
}

int32_t PartnerPaneLeft() { return PanesWidth() - PartnerPaneWidth; }
int32_t PartnerGridLeft() { return PartnerPaneLeft() + PanelGridLeft; }

int32_t GridCellAt(int32_t x, int32_t y, int32_t left, int32_t top, int32_t pitch) {
    // Points left of or above the grid must go first, as integer division would round them into
    // column or row 0.
    if (pitch <= 0 || x < left || y < top) return -1;
    const int32_t column = (x - left) / pitch, row = (y - top) / pitch;
    if (column >= PanelColumns || row >= PanelRows) return -1;
    return row * PanelColumns + column;
}

bool InScrollBox(int32_t x, int32_t y) {
    return x >= ScrollBoxLeft && x <= ScrollBoxRight && y >= ScrollBoxTop && y <= ScrollBoxBottom;
}

int32_t StatisticsRowCount(const CharacterItemType& c) {
    // NextLevel counts twice, for the level row and the next-level row.
    int32_t n = 4 + (c.NextLevel > 0) + (c.Experience > 0) + (c.NextLevel > 0) + (c.ItemWeightMax > 0);
    n += 1;
    for (float a : c.Attributes) n += a > 0;
    n += 1;
    for (float w : c.WeaponSkills) n += w > 0;
    n += 1;
    for (int32_t k : c.Skills) n += k > 0;
    return n;
}

int32_t TalkOptionsTop() { return ScreenHeight - TalkPanelHeight + TalkPanelMargin; }

int32_t TalkOptionRows(int32_t lineCount) { return std::max(1, lineCount); }

int32_t TalkOptionAt(int32_t y) {
    int64_t top = TalkOptionsTop();  // wide: a lying LineCount cannot wrap the sum
    for (size_t i = 0; i < TalkState.Options.size(); ++i) {
        const int64_t bottom = top + int64_t(TalkRowHeight) * TalkOptionRows(TalkState.Options[i].LineCount);
        if (y >= top && y < bottom) return static_cast<int32_t>(i);
        top = bottom;
    }
    return -1;
}

void ClampInventoryPanel(int32_t rows) {
    // With 12 rows of items the last row starts at 11 / 5 * 5 = 10.
    const int32_t lastRowStart = rows > 0 ? (rows - 1) / PanelColumns * PanelColumns : 0;
    PlayerPanels.InventoryScroll =
        std::clamp(PlayerPanels.InventoryScroll / PanelColumns * PanelColumns, 0, lastRowStart);
    if (PlayerPanels.InventorySelected >= rows) PlayerPanels.InventorySelected = rows - 1;
    if (PlayerPanels.InventorySelected < -1) PlayerPanels.InventorySelected = -1;
}
