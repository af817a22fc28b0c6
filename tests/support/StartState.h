// The one known state every test starts from: every unit's state as at the test program's
// start. Every test program links tests/support/StartState.cpp, which puts it back before
// each test (before its fixture is made), so a fixture sets only what its case needs and no
// test sees what an earlier one left, in any order or share.
#pragma once

#include <string>
#include <vector>

// Every unit's state back to the program's start (core/UnitResetAll.h), the hand-ins as the
// program handed them in, and the platform's test switches off. A fixture that starts its
// case over within one test calls it again.
void ResetToStartState();

// Puts the start state back (ResetToStartState) and names the engine's globals (every unit's,
// the platform's too) that still differ from what they held when the test program started,
// one line each with how; globals whose change the reset rightly leaves (counters, kept
// results, scratch) are listed with their reasons in StartState.cpp. The storage a table
// keeps after it is emptied is not a difference; its rows are. Empty, with the reason in
// why, when the check cannot run here (no symbol table, no nm). The program's start is
// seen only where the test program took its snapshot: when QM_CHECK_START_STATE=1 or a
// test of the suite StartStateTest is to run.
std::vector<std::string> ResetAndFindLeftovers(std::string& why);
