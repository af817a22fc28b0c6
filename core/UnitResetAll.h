// Every unit's state back to the program's start: what a test, a benchmark or a fuzz
// target runs before it starts the game in-process again, so nothing an earlier run left
// reaches the next. It runs each unit's own reset, lowest folder first; a unit that gains
// state gives it its start value in its own reset, and a unit that gains a reset adds it
// here (tests/core/StartStateTest.cpp finds a global that no reset puts back).
// What the units made on the drawing device is released on it; the device (D3DDevice) is
// its owner's and stays, as do the hand-ins (core/UnitHooks.h).
#pragma once

void ResetAllUnits();
