// The player controller's panels, their scrolls and selections, the item in hand, the trade
// partner and the use target, as a world load leaves them: fixtures close them, since they
// outlive a test otherwise.
#pragma once

#include "base/UnitGlobal_Player.h"

inline void ClosePlayerPanels() {
    PlayerPanels.InventoryShown = PlayerPanels.ExchangeShown = PlayerPanels.StatisticsShown =
        PlayerPanels.QuestShown = false;
    PlayerPanels.InventoryMode = 0;
    PlayerPanels.InventoryScroll = PlayerPanels.ExchangeScroll = PlayerPanels.StatisticsScroll =
        PlayerPanels.QuestLogScroll = 0;
    PlayerPanels.InventorySelected = PlayerPanels.ExchangeSelected = PlayerPanels.InventoryShownItem = -1;
    PlayerPanels.TradePartner = -1;
    PlayerPointer.UseTargetKind = 0;
    PlayerPointer.UseTargetName.clear();
    PlayerPointer.OverMenuEntry = 0;
}
