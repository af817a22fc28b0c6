// The scene import: objects, effects and ambient sounds of a scene file (scrambled text,
// one thing a line, written by a scene editor outside the game) placed on the current
// map, each marked as imported, after everything the previous import placed is removed.
// One imported object may be the ground (setting IMPORTGROUNDINDEX): its surface becomes
// the terrain heights and its extent bounds the strategy camera.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// FileName is a whole path; Scale multiplies every position. The file is read and checked
// before anything changes: a missing or damaged file throws LoadError and leaves the
// previous import in place.
void ImportMapFile(const std::string& FileName, float Scale);

// One line of a scene file: the name and the numbers of its first eight tokens.
struct SceneLineType {
    std::string Name;                          // upper-cased
    float Position[3] = {}, Rotation[3] = {};  // degrees about x, y, z
    bool HasSize = false;
    float Size = 1;
};
// The parser behind ImportMapFile (the fuzz target calls it); uses memory channel 1.
std::vector<SceneLineType> ParseSceneFile(const uint8_t* data, size_t size, const std::string& fileName);

// Removes every row an import placed: objects (links to them cleared, links past them
// renumbered, in one pass), then effects and ambient sounds, and rebuilds their grids.
// With IMPORTGROUNDINDEX at 0 or more the terrain heights go back to 0.
void RemoveImportedRows();
