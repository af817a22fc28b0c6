// The time of day and the daylight it gives the scene (TimeOfDay and TimeRunSpeed live
// in the data model). Only what the frame driver uses is declared so far.
#pragma once

void SetTimeOfDay(bool force, float hours);
void UpdateSceneLight();
