// The world reset: every terrain cell, corner and per-cell list back to an empty map.
#pragma once

void ResetWorld();
