// Every test and benchmark program links this file: the hooks program start hands to the
// lower units are in place before the first test runs, as they are in the game.
#include "core/UnitHooks.h"

namespace {

[[maybe_unused]] const bool HooksHandedIn = (HandInUnitHooks(), true);

}  // namespace
