// The terrain region cache. Only what the frame driver calls is declared so far.
#pragma once

void AgeRegionCache();  // per-frame ageing of every region record
