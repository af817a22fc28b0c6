// The world data model: every global table, grid and program-wide value of the engine.
//
// All world state lives in plain records kept in global tables and fixed grids, split by
// concern into the headers below; this header includes them all. A unit that needs only
// one group includes only that header.
//
// Program start leaves every table empty, every grid zero, every flag false and
// `ProgramMode` 0. The start-up loader fills the catalogues and scripts, a map or game
// load replaces the map tables, grids and index lists, and nothing is freed before the
// process ends except by those loaders. Each group has its own reset so that start-up and
// tests begin from known values; ResetGlobalState runs them all.
//
// State that one unit owns lives with that unit, not here: the clocks and the sky change
// in world/UnitWorldClocks.h (ResetWorldClocks), the guide in world/UnitGuide.h
// (ResetGuide), the camera in world/UnitCameraControl.h (ResetCameraControl).
//
// Tables are addressed by a 0-based row and -1 means none; routines that take a row
// check it.
#pragma once

#include "base/UnitGlobal_Catalogues.h"    // object, item, animal, sky, sound, character, quest types
#include "base/UnitGlobal_Device.h"        // the drawing device and its sprite
#include "base/UnitGlobal_Flags.h"         // the program's mode and flags, frame timing, the tick's switches
#include "base/UnitGlobal_Folders.h"       // the data folders and the per-user folders
#include "base/UnitGlobal_Input.h"         // the key table and names, the mouse and the cursor
#include "base/UnitGlobal_Map.h"           // grid geometry, terrain grids, map tables, cell and region lists
#include "base/UnitGlobal_Menus.h"         // the 2D menus, the built-in menu, the script menus
#include "base/UnitGlobal_Messages.h"      // the message lines
#include "base/UnitGlobal_Player.h"        // the player's character row and records: pose, walk, ...
#include "base/UnitGlobal_PlayerPanels.h"  // money, menu switches, the GPS panel, use target, narration
#include "base/UnitGlobal_Resets.h"        // the program groups' resets; ResetGlobalState runs every group's
#include "base/UnitGlobal_Saves.h"         // save slots, best scores, the last saved games' names
#include "base/UnitGlobal_Screen.h"        // the back buffer's size and the scripts' view
#include "base/UnitGlobal_Script.h"        // script records and tables, schedules, ways, conversation
#include "base/UnitSettings.h"             // the settings group: the values of "SystemInfo.dat"
