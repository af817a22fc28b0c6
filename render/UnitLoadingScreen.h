// The start-up screens: the two logos and the loading picture with its progress bar.
#pragma once

// Draws the loading picture and, for 0 <= percent <= 100, the bar filled to percent; presents.
void DrawLoadingScreen(float percent);
