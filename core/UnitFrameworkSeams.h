// What program start and the frame callback call in neighbouring units that do not
// exist yet. Each moves to its own unit's header when that unit is built.
#pragma once

void GameFrame();       // one frame of the game, inside an open scene
void CreateSwapFile();  // "Objects.dat" in UserFolder, empty
void DeleteSwapFile();  // deletes "Objects.dat" when it exists
