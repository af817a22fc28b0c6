// The terrain region cache's records. The region pass that builds, draws, evicts and ages
// them is not built yet; the world loader already keeps their shades.
#include "render/UnitRegionCache.h"

MapRegionItemType MapRegionCache[RegionCacheSize];
