// The per-frame updates of map objects, animals and characters. The tick calls them only
// while no menu is shown, each behind its RenderGroup switch (2, 1 and 0, in that order).
#pragma once

void UpdateObjects();
void UpdateAnimals();
void UpdateCharacters();
