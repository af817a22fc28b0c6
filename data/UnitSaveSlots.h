// Save-slot headers and the best-score table.
#pragma once

void SaveTopScores();  // writes "TopS.dat" in SaveFolder from TopScores
