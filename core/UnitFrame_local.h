// The steps of UpdateGame, shared by the files of the frame unit. Each takes the frame
// step dt in seconds.
#pragma once

#include <cstdint>

void UpdateFrameClocks(float dt);  // animation clocks, light flickers, the 2D-menu fade
void UpdateGameClock(float dt);    // the time of day and the scene light
void UpdateSchedules(float dt);    // the timers of ActiveSchedules
void UpdatePlayerNeeds(float dt);  // fatigue, hunger and the health they cost
void UpdateFireDamage(float dt);   // burning effects near the player
void UpdateGuide(float dt);        // the guide character
void UpdateMessages(float dt);     // the message lines scroll up
void UpdateSkyDrift(float dt);     // the sky layers drift with the wind
void UpdateSkyChange(float dt);    // skies change, with the light and the weather
void UpdateSway();                 // swaying object types

void KillPlayer();  // death of the player character: the Dead action and its event

