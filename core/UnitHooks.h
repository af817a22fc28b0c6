// The calls that lower units make upward, handed in at program start. A unit may include
// only the folders below its own (tests/core/LayeringTest.cpp keeps the order), so where a
// unit must call one above it, it declares a function pointer that starts out null and
// program start points it at the routine above. A call through one still null ends the
// program with the hand-in's name (base/UnitHandIn.h): it is a program that skipped this.
#pragma once

#include <string>
#include <vector>

// Points every such hook at its routine, all in one table: the script event entry points
// for the world and the start-up loader (world/UnitEventHooks.h), the start-up loader's
// script loader (data/UnitStartup.h), the conversation screen's answer voice
// (render/UnitScreens.h) and the settings reader's wave-list loader (base/UnitSettings.h).
// Program start, the new-game maker and every test, benchmark and fuzz program run it
// before anything else (the last three through tests/support/HandInHooks.cpp).
void HandInUnitHooks();

// The names of the hand-ins in that table, in its order, and of those now null.
std::vector<std::string> UnitHookNames();
std::vector<std::string> UnsetUnitHooks();
