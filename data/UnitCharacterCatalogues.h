// The character catalogues: the head, body and legs meshes and textures, hair, moustaches
// and beards, the armour of every bone slot, swords, shields, bows and fishing rods, and
// the animal types; and the fitting of the attachment meshes onto their bones.
//
// Start-up runs two steps, once, in this order: LoadCharacterCatalogues (loading phase
// 50: every list, the item links and the rigs of TModel) and FinishCharacterCatalogues
// (loading phase 60: rig rows, attachment fitting, animal rows and the character list).
// The fitting moves mesh geometry in place, so the attachment meshes are loaded as their
// own copies and fitted exactly once; a second run of phase 60 would move them again.
//
// Every file is a catalogue file of the data folder read with the catalogue reader; a
// missing or damaged file throws LoadError, which ends start-up. Items are linked by name
// and ids resolved through maps built once per list (the first entry of a name or id
// wins), never by a scan of a table per entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/UnitCatalogueReader.h"

// One catalogue file of loading phase 50: its name, its comment rule and the decoder that
// empties its list and fills it from the file's lines (loading models and linking items).
struct CharacterCatalogueType {
    const char* FileName;
    CatalogueComments Comments;
    void (*Decode)(const std::vector<std::string>& lines);
};
constexpr int32_t CharacterCatalogueCount = 33;
extern const CharacterCatalogueType CharacterCatalogues[CharacterCatalogueCount];  // in reading order

// Loading phase 50: every catalogue of the table in order, the clothing-item link, then
// TModel's LoadModels for the rigs registered here (ClearModels first).
void LoadCharacterCatalogues();
// Loading phase 60: rig rows, hair, moustache, beard and armour fitting, animal rig rows,
// then the character list.
void FinishCharacterCatalogues();

// The steps, for tests and tools.
const CharacterCatalogueType* FindCharacterCatalogue(const std::string& fileName);  // nullptr: none
void LoadCharacterCatalogueFile(const std::string& fileName);  // one file of the table, read and decoded
void LinkClothingItems();          // clothing items' mesh and texture ids become list rows
void ResolveCharacterModelRows();  // head, body and legs levels to TModel rows
void FitCharacterAttachments();    // hair, moustache, beard and armour onto their bone's rest frame
void ResolveAnimalModelRows();     // animal levels to TModel rows
