// The sample village's routes, played by the autopilot's goals (GameAutopilot.h): each step is
// what a player does (the guide's talk, the walk to the trader and his news, the rifle taken
// from his wares, the fight through its sight, the wagon, the ladder, a cast at the pond, the
// panels, a save, a fall and the load from the list it offers, a new game), and each reads
// the game after every frame to decide the next. The places come from the sample's own
// description (tools/sample_data/SampleVillage.h) and the things are found by their labels,
// so a route follows the village when its makers move them. The session test and the soak
// play these steps, the soak in laps that each end in a new game.
#pragma once

#include "tests/support/GameAutopilot.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A moment of a route worth keeping as a screenshot: its name and the frame.
struct RouteMomentType {
    std::string Name;
    int32_t Frame = 0;
};

// One step: what a player does, played on the autopilot; false when the game did not
// answer as the step expects. Moments it finds worth a picture go in the list.
struct RouteStep {
    std::string What;
    std::function<bool(TGameAutopilot&, std::vector<RouteMomentType>&)> Play;
};

// The session's route: the guide's talk, the trader's news, two cartridges and the rifle
// from his wares, the rifle in hand, the fight through the sight until the rifleman falls,
// the amulet picked up, the wagon driven north and left, the ladder up onto the flat roof and
// down off its edge, a cast at the pond reeled in, the quest log, a save through the built-in menu in
// `slot` as `name`, and the way out through the Exit page.
std::vector<RouteStep> SessionRoute(int32_t slot, const std::string& name);

// One lap of the soak, from a new game to the next: the session's route without its way out,
// with, after the exchange, a save through the menu in `slot`, a fall to the rifleman and that
// save loaded from the list the fall offers; the statistics sheet after the rifle is in hand;
// and at the end the carts started, a cart put down, a quick save and its
// load, and a new game through the built-in menu.
std::vector<RouteStep> SoakLap(int32_t slot, const std::string& name);

// The panels of the lap at another screen size: the guide's talk, the trader's wares (his
// question and the exchange), the rifle in hand, the statistics sheet, the quest log and the
// way out.
std::vector<RouteStep> SoakPanels();

// The session's route as far as the float in the pond's water, with a quick save (Insert,
// "QUICK") at the start, after the fight, in the driven wagon and while fishing; after each,
// `kept` hears the moment's name ("start", "fight", "wagon", "fishing") and takes the file.
std::vector<RouteStep> SavesRoute(const std::function<bool(const std::string& moment)>& kept);

// Plays the steps in order; false at the first that fails, with its name and where it failed
// in `failed`. `played` (when given) hears each step's name and its first and last frame.
bool PlayRoute(TGameAutopilot& pilot, const std::vector<RouteStep>& steps, std::vector<RouteMomentType>& moments,
               std::string& failed,
               const std::function<void(const std::string& what, int32_t first, int32_t last)>& played = {});
