// The calls that lower units make upward, handed in at program start. A unit may include
// only the folders below its own (tests/core/LayeringTest.cpp keeps the order), so where a
// unit must call one above it, it declares a function pointer that starts out null and
// program start points it at the routine above. The settings reader's wave-list loader
// (base/UnitSettings.h) is handed in the same way, by program start alone.
#pragma once

// Points every such hook at its routine: the script event entry points for the world and
// the start-up loader (world/UnitEventHooks.h), the start-up loader's script loader
// (data/UnitStartup.h) and the conversation screen's answer voice (render/UnitScreens.h).
// Program start, the new-game maker and every test and benchmark program run it before
// anything else.
void HandInUnitHooks();
