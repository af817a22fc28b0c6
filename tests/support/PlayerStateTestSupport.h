// The player controller's panels, their scrolls and selections, the item in hand, the trade
// partner and the use target, as a world load leaves them: fixtures close them, since they
// outlive a test otherwise.
#pragma once

#include "game/UnitPlayer.h"

inline void ClosePlayerPanels() {
    InventoryShown = ExchangeShown = StatisticsShown = QuestPanelShown = false;
    InventoryMode = 0;
    InventoryScroll = ExchangeScroll = StatisticsScroll = QuestLogScroll = 0;
    InventorySelected = ExchangeSelected = InventoryShownItem = -1;
    TradePartner = -1;
    UseTargetKind = 0;
    UseTargetName.clear();
    CursorOver = 0;
}
