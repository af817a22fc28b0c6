// Terrain and surface heights. Only what the frame driver uses is declared so far.
#pragma once

float GetGroundHeight(float x, float z);  // -1000 where there is no ground
void FitObjectsToGround();                // the ground offsets of the placed objects of ground-fitted kinds
