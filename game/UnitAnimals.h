// The animals and the fish of the fishing line.
#pragma once

// The fish forget the bait: none hooked, none drawn to it (a cast, a splash, a landing).
void ResetFish();
