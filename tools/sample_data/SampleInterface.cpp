// The interface's pictures and textures: the menu textures of the inventory, clock, bars
// and panels, the status textures, the 32 icons and the ".dds" pictures of the end and
// collection screens. Each is a gradient of its own colour, so they tell apart on screen.
#include "tools/sample_data/SampleWorld.h"
#include "tools/writers/TextureWriter.h"

#include <string>

namespace {

uint32_t Shade(size_t n) {  // a colour a name, spread over the hues
    const uint32_t r = uint32_t(80 + (n * 53) % 150), g = uint32_t(80 + (n * 97) % 150),
                   b = uint32_t(80 + (n * 31) % 150);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

std::vector<uint8_t> DdsPicture(int32_t width, int32_t height, uint32_t from, uint32_t to) {
    return BuildDdsFile(width, height, DdsPixelKind::A8R8G8B8, 1,
                        DdsPlainPixels(DdsPixelKind::A8R8G8B8, Gradient(width, height, from, to)));
}

void AddInterfaceFiles(SampleWorldType& world) {
    const fs::path textures = world.Data / "Texture" / "Med", menu = textures / "Menu";
    const char* const menuTextures[] = {"InventoryDown", "InventoryUse", "Time",      "TimeA",   "TimeB",
                                        "Statistic",     "Line",         "Quest",     "Menu",    "Title",
                                        "Bar",           "FatigueA",     "FatigueB",  "HungerA", "HungerB",
                                        "HealthA",       "HealthB",      "DialogDown"};
    size_t n = 0;
    for (const char* name : menuTextures) {
        const uint32_t c = Shade(n++);
        world.Files.push_back({menu / (std::string(name) + ".bmp"), Picture(64, 64, c, c & 0xFF7F7F7Fu)});
    }
    for (const char* name : {"FatigueI", "HungerI", "HealthI", "Walk", "Run"}) {
        const uint32_t c = Shade(n++);
        world.Files.push_back(
            {textures / "System" / (std::string(name) + ".bmp"), Picture(32, 32, c, c & 0xFF7F7F7Fu)});
    }
    // Every icon the interface looks up ("Icon_Health" and "Icon_Sword" come with the base files).
    const char* const icons[] = {"Fatigue",      "Hunger",   "PARAM",        "STAT",        "SKILL",
                                 "PERK",         "STRENGHT", "AGILITY",      "PERSISTENCE", "CHARISMA",
                                 "PERCEPTION",   "REFLEX",   "INTELLIGENCE", "SWORD_SHORT", "SWORD_LONG_2",
                                 "SWORD_LONG_1", "DAGGER",   "BOW",          "CROSSBOW",    "HUMMER",
                                 "AXE",          "SPEAR",    "FIST",         "SHIELD",      "ARMOR_LIGHT",
                                 "ARMOR_HEAVY",  "RIFLE",    "RIFLE_HEAVY",  "LAW",         "HOWITZER",
                                 "SNIPER"};
    for (const char* name : icons) {
        const uint32_t c = Shade(n++);
        world.Files.push_back(
            {menu / ("Icon_" + std::string(name) + ".bmp"), Picture(32, 32, c, c & 0xFF7F7F7Fu)});
    }
    // Menu pictures read only as ".dds".
    const fs::path pictures = world.Data / "Menu";
    world.Files.push_back({pictures / "End.dds", DdsPicture(256, 128, 0xFF202040u, 0xFF000000u)});
    world.Files.push_back({pictures / "Collect.dds", DdsPicture(128, 128, 0xFF404020u, 0xFF202010u)});
    world.Files.push_back({pictures / "CollectBack.dds", DdsPicture(128, 128, 0xFF303030u, 0xFF101010u)});
}

}  // namespace

static const bool InterfaceAdded = AddSampleMaker({SampleOrderBase, "interface", AddInterfaceFiles});
