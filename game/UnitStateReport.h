// The state report of an automated run (--state-report FILE): at exit, the player's pose,
// action, target and panels, the camera, every event raised during the run and the global
// variables, as plain text, one fact a line. While it records, each frame's changes of the
// player's action and panels are kept with the frame's number, so the run's course shows
// too. The format:
//
//   frames N                       frames run
//   player ROW NAME                the character steered (-1 none)
//   position X Y Z / forward X Y Z / action CODE NAME / animation-time T / health H
//   running 0|1 / weapon DRAWN CLASS / standing-on ROW / below-ground 0|1
//   target KIND ROW "LABEL"
//   conversation PARTNER            the MapCharacterList row talked to, -1 none
//   inventory "ITEM" COUNT ...      the player's inventory rows in order
//   panels inventory 0|1 exchange 0|1 statistics 0|1 quests 0|1 gps 0|1 main-menu 0|1 script-menu 0|1
//   camera X Y Z direction X Y Z
//   animal ROW type TYPE position X Y Z action CODE   each placed animal, in row order
//   talk PARTNER mode M voice V options N "TEXT"   the conversation (-1 none) and its text shown
//   change FRAME action OLD NAME -> NEW NAME      in frame order
//   change FRAME PANEL open|closed
//   change FRAME talk ...                          the conversation moved on (as the talk line)
//   event FRAME global|character|object|item NAME type ROW owner ROW
//   events N
//   global NAME number V / global NAME text "T"
#pragma once

#include <cstdint>
#include <string>

void StartStateReport();                     // records from now on (the events through the observer)
bool StateReportRecording();
void RecordStateReportFrame(int32_t frame);  // after a frame's update: what changed in it
bool WriteStateReport(const std::string& path, int32_t frames);  // false when the file cannot be written
std::string StateReportText(int32_t frames);                     // the report's text
void ResetStateReport();                                         // not recording, nothing kept
