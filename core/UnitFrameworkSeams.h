// What program start and the input callbacks call in neighbouring subsystems. Each is
// declared here under its own name until its subsystem's header declares it.
#pragma once

#include <cstdint>

void KeyPressEvent(int32_t key); // the global script's handler of a new key press
void LoadGameData();             // the start-up loader: everything, then the first map
void GameFrame();                // one frame of the game, inside an open scene
void CreateSwapFile();           // "Objects.dat" in UserFolder, empty
void DeleteSwapFile();           // deletes "Objects.dat" when it exists
