// The start-up loader: loads every catalogue, the fixed resources, the save-slot headers
// and the first map, reads the settings twice and sets the program running.
#pragma once

// Called once by program start after the swap file exists. A missing mandatory data file
// throws (start-up ends with its message).
void LoadGameData();
