// The water surface. Only what the frame driver uses is declared so far.
#pragma once

extern bool WaterInView;               // set by the frame's region pass: a visible region holds water
void BuildWaterMesh(float wavePhase);  // rebuilds both water batches for a wave phase
