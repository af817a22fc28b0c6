// Internals shared by the catalogue units of data/ (objects, items, effects, sounds,
// skies); not for use outside data/.
#pragma once

#include <cstdint>

#include "base/UnitGlobal_Catalogues.h"

// The largest of |min x|, |min z|, |max x|, |max z| of the model's unrotated bounds; 0
// for a bad row. Object and item types measure their first model so.
float ModelRadius(int32_t model);
// The start values of an object type's script-header fields (the script loader may
// change them later): description, distances, light, health, physics, sounds, new-object
// values, events -1.
void SetObjectTypeDefaults(ObjectItemType& type);
// The six per-part event lists: one entry per part of the model (root included), -1 each.
void SizePartEventLines(ObjectItemType& type, int32_t model);
