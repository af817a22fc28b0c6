// The interface's pictures and textures: the menu textures of the inventory, clock, bars
// and panels, the status textures, the 32 icons and the ".dds" pictures of the end and
// collection screens. Each is a gradient of its own colour, so they tell apart on screen.
// Then the panes, bars and loading pictures at the sizes the screens lay out, and quests of
// groups 1, 2 and 6 (one with a long title) for the quest log.
#include "base/UnitGlobal_Catalogues.h"
#include "tools/sample_data/SampleWorld.h"
#include "tools/writers/TextureWriter.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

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

// A sight laid over the whole screen by the zoom view: clear but for a dark cross through
// the middle, open around its centre, with a red point at the centre, and darkness outside a
// ring of the given radius (in pixels of the 256-pixel picture). The view's middle is where
// a shot from the zoom view goes.
std::vector<uint8_t> SightPicture(int32_t ring) {
    constexpr int32_t Size = 256, Centre = Size / 2, Gap = 6;
    std::vector<uint32_t> pixels(size_t(Size * Size), 0x00000000u);
    for (int32_t y = 0; y < Size; ++y)
        for (int32_t x = 0; x < Size; ++x) {
            const int32_t dx = x - Centre, dy = y - Centre, r2 = dx * dx + dy * dy;
            uint32_t& p = pixels[size_t(y * Size + x)];
            if (r2 > ring * ring) p = 0xE0000000u;
            else if ((dx == 0 || dx == -1) && std::abs(dy) > Gap) p = 0xD0101010u;
            else if ((dy == 0 || dy == -1) && std::abs(dx) > Gap) p = 0xD0101010u;
            else if (r2 <= 2) p = 0xFFE02020u;
        }
    return BuildDdsFile(Size, Size, DdsPixelKind::A8R8G8B8, 1, DdsPlainPixels(DdsPixelKind::A8R8G8B8, pixels));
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
    std::vector<std::string> icons = {"Fatigue", "Hunger", "PARAM", "STAT", "SKILL", "PERK"};
    icons.insert(icons.end(), std::begin(AttributeNames), std::end(AttributeNames));
    icons.insert(icons.end(), std::begin(WeaponSkillNames), std::end(WeaponSkillNames));
    for (const std::string& name : icons) {
        const uint32_t c = Shade(n++);
        world.Files.push_back(
            {menu / ("Icon_" + std::string(name) + ".bmp"), Picture(32, 32, c, c & 0xFF7F7F7Fu)});
    }
    // The zoom view's sights, one a zoom level, narrower as it zooms in ("Zoom00" is loaded
    // and never drawn).
    const int32_t rings[] = {127, 127, 118, 104};
    for (int32_t level = 0; level < 4; ++level)
        world.Files.push_back({textures / "System" / ("Zoom0" + std::to_string(level) + ".dds"),
                               SightPicture(rings[level])});
    // The veil the fallen player's list of saved games is read on: the scene dimmed to a
    // dark shade under the list's small white rows ("MASK, 0" lays it on; a load or a new
    // game takes it away, as the games it loads keep no mask).
    world.Files.push_back({textures / "System" / "Mask00.dds",
                           BuildDdsFile(16, 16, DdsPixelKind::A8R8G8B8, 1,
                                        DdsPlainPixels(DdsPixelKind::A8R8G8B8,
                                                       std::vector<uint32_t>(16 * 16, 0xC0080808u)))});
    // Menu pictures read only as ".dds".
    const fs::path pictures = world.Data / "Menu";
    world.Files.push_back({pictures / "End.dds", DdsPicture(256, 128, 0xFF202040u, 0xFF000000u)});
    world.Files.push_back({pictures / "Collect.dds", DdsPicture(128, 128, 0xFF404020u, 0xFF202010u)});
    world.Files.push_back({pictures / "CollectBack.dds", DdsPicture(128, 128, 0xFF303030u, 0xFF101010u)});
}

// 256 rows of a conversation panel: dark and nearly opaque behind the text's rows, fading
// to clear over the rows toward the screen's middle.
std::vector<uint32_t> DialogBand() {
    constexpr int32_t width = 64, height = 256, textRows = 120, clearFrom = 176;
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        const float t = y < textRows ? 1.0f : y >= clearFrom ? 0.0f : float(clearFrom - y) / float(clearFrom - textRows);
        const uint32_t alpha = uint32_t(0xD0 * t);
        for (int32_t x = 0; x < width; ++x) pixels[size_t(y) * size_t(width) + size_t(x)] = alpha << 24 | 0x141820u;
    }
    return pixels;
}

// A 32 x 32 arrow pointing up and left from (0, 0): white inside a black edge, clear outside.
std::vector<uint32_t> ArrowCursor() {
    constexpr int32_t size = 32;
    // Inside the arrow: below the left edge's diagonal, left of the right edge, above the tail.
    const auto inside = [](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= size || y >= size) return false;
        const bool head = y < 17 && x <= y * 3 / 4;
        const bool tail = y >= 11 && y < 24 && x >= (y - 11) / 2 + 3 && x <= (y - 11) / 2 + 6;
        return head || tail;
    };
    std::vector<uint32_t> pixels(size_t(size) * size_t(size), 0);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            if (!inside(x, y)) continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            pixels[size_t(y) * size + size_t(x)] = edge ? 0xFF000000u : 0xFFFFFFFFu;
        }
    return pixels;
}

// The HUD's walk or run mark: the screen lays the 128 x 64 picture over the corner where the
// need bars' icons stand (its columns from 104 on), so only a badge on its left shows, dark,
// with one chevron for walking and two for running in the colour; the rest is clear.
std::vector<uint32_t> MoveBadge(uint32_t colour, int32_t chevrons) {
    constexpr int32_t Width = 128, Height = 64, Left = 8, Right = 88, Top = 20, Bottom = 60, Middle = 40;
    std::vector<uint32_t> pixels(size_t(Width) * size_t(Height), 0);
    const int32_t first = (Left + Right) / 2 - 11 * chevrons;
    for (int32_t y = Top; y < Bottom; ++y)
        for (int32_t x = Left; x < Right; ++x) {
            const int32_t up = std::abs(y - Middle);
            bool on = false;
            for (int32_t k = 0; k < chevrons; ++k) {
                const int32_t tip = first + 22 * k + 14;  // the chevron's point, right of its arms
                on = on || (up <= 12 && std::abs(x - (tip - up)) <= 3);
            }
            pixels[size_t(y) * size_t(Width) + size_t(x)] = on ? colour : 0xC0181C14u;
        }
    return pixels;
}

// Replaces a file another maker added (a pane drawn at its picture's size needs its size).
void PutFile(SampleFileList& files, const fs::path& path, std::vector<uint8_t> bytes) {
    auto same = [&](const auto& entry) { return entry.first == path; };
    files.erase(std::remove_if(files.begin(), files.end(), same), files.end());
    files.push_back({path, std::move(bytes)});
}

// The sizes the screens lay their pictures out for, which replace the plain ones above,
// the loading screen's pictures, and quests of the groups the quest log shows.
void AddInterfaceLayout(SampleWorldType& world) {
    const fs::path menuTextures = world.Data / "Texture" / "Med" / "Menu", menu = world.Data / "Menu",
                   systemTextures = world.Data / "Texture" / "Med" / "System";
    SampleFileList& files = world.Files;
    const struct {
        const char* Name;
        int32_t Width, Height;
        uint32_t From, To;
    } pictures[] = {
        {"InventoryUp", 512, 512, 0xE0503020u, 0xE0281810u},
        // The item's details and preview lie right of the screen's middle, over the whole
        // bottom band: wide enough for them up to 1280 pixels across.
        {"InventoryDown", 1024, 256, 0xE0403020u, 0xE0201008u},
        {"InventoryUse", 16, 16, 0xFF40C040u, 0xFF208020u},
        {"Title", 512, 512, 0xFFC0A060u, 0xFF806030u},
        {"Bar", 32, 512, 0xFFA0A0A0u, 0xFF606060u},
        {"Statistic", 512, 512, 0xE0302840u, 0xE0181420u},
        {"Line", 512, 2, 0xFFC0A060u, 0xFFC0A060u},
        {"Quest", 512, 512, 0xE0304028u, 0xE0182014u},
        {"Menu", 512, 512, 0xE0203048u, 0xE0101824u},
        {"Time", 256, 32, 0xC0302010u, 0xC0604020u},
        {"TimeA", 16, 16, 0xFFE0C040u, 0xFF806020u},
        {"TimeB", 16, 32, 0xFFE0E0E0u, 0xFF808080u},
        {"FatigueA", 128, 16, 0xFF40A0E0u, 0xFF2060A0u},
        {"FatigueB", 128, 16, 0xFF203040u, 0xFF101820u},
        {"HungerA", 128, 16, 0xFFE0C040u, 0xFFA08020u},
        {"HungerB", 128, 16, 0xFF403820u, 0xFF201C10u},
        {"HealthA", 128, 16, 0xFFE04040u, 0xFFA02020u},
        {"HealthB", 128, 16, 0xFF402020u, 0xFF201010u},
        {"FatigueI", 16, 16, 0xFF80C0FFu, 0xFF4080C0u},
        {"HungerI", 16, 16, 0xFFFFE080u, 0xFFC0A040u},
        {"HealthI", 16, 16, 0xFFFF8080u, 0xFFC04040u},
        {"Movie", 8, 8, 0xFF000000u, 0xFF000000u},
        {"Icon_Fatigue", 64, 64, 0xFF4080C0u, 0xFF204060u},
        {"Icon_Hunger", 64, 64, 0xFFC0A040u, 0xFF605020u},
        {"Icon_Health", 64, 64, 0xFFE04040u, 0xFF702020u},
        {"Icon_PARAM", 64, 64, 0xFFC0C0C0u, 0xFF606060u},
        {"Icon_STAT", 64, 64, 0xFF80C080u, 0xFF406040u},
        {"Icon_SKILL", 64, 64, 0xFFC08080u, 0xFF604040u},
        {"Icon_PERK", 64, 64, 0xFF8080C0u, 0xFF404060u},
    };
    for (const auto& p : pictures) {
        const std::string name = p.Name;
        const bool anyFolder =  // looked up by name alone; the plain ones sit in "System"
            name == "FatigueI" || name == "HungerI" || name == "HealthI";
        PutFile(files, (anyFolder ? systemTextures : menuTextures) / (name + ".bmp"),
                AlphaBmp(p.Width, p.Height, Gradient(p.Width, p.Height, p.From, p.To)));
    }
    PutFile(files, systemTextures / "Walk.bmp", AlphaBmp(128, 64, MoveBadge(0xFF80D060u, 1)));
    PutFile(files, systemTextures / "Run.bmp", AlphaBmp(128, 64, MoveBadge(0xFFF0A040u, 2)));
    // The character sheet's rows are 64 high: every icon fills one, the attributes' and the
    // weapon skills' too.
    std::vector<std::string> icons(std::begin(AttributeNames), std::end(AttributeNames));
    icons.insert(icons.end(), std::begin(WeaponSkillNames), std::end(WeaponSkillNames));
    for (size_t n = 0; n < icons.size(); ++n)
        PutFile(files, menuTextures / ("Icon_" + icons[n] + ".bmp"),
                AlphaBmp(64, 64, Gradient(64, 64, Shade(n), Shade(n) & 0xFF7F7F7Fu)));
    // The conversation's panels stretch over a band of 256 rows along the top (the question)
    // or the bottom (the answers) of the screen, the text in the band's upper rows: they are
    // dark behind the text and clear toward the screen's middle, where the speakers stand.
    PutFile(files, menuTextures / "DialogUp.bmp", AlphaBmp(64, 256, DialogBand()));
    PutFile(files, menuTextures / "DialogDown.bmp", AlphaBmp(64, 256, DialogBand()));
    // The cursor: an arrow, its tip on the point, clear around it.
    PutFile(files, menuTextures / "Cursor.bmp", AlphaBmp(32, 32, ArrowCursor()));
    // The start-up logos are laid out for a 1024 x 512 picture (scaled down on narrower screens).
    PutFile(files, menu / "Logo01.bmp", AlphaBmp(1024, 512, Gradient(1024, 512, 0xFF602020u, 0xFF200808u)));
    PutFile(files, menu / "Logo02.bmp", AlphaBmp(1024, 512, Gradient(1024, 512, 0xFF206020u, 0xFF082008u)));
    // The loading screen is laid out for a 1024-wide picture and a bar of 1024 x 64.
    PutFile(files, menu / "Loading.bmp", AlphaBmp(1024, 512, Gradient(1024, 512, 0xFF203040u, 0xFF101820u)));
    PutFile(files, menu / "LoadingA.bmp", AlphaBmp(1024, 64, Gradient(1024, 64, 0xFF404040u, 0xFF303030u)));
    PutFile(files, menu / "LoadingB.bmp", AlphaBmp(1024, 64, Gradient(1024, 64, 0xFF40A040u, 0xFF208020u)));
    PutFile(files, menu / "Collect.dds", DdsPicture(64, 64, 0xFFFFD040u, 0xFFC08020u));
    PutFile(files, menu / "CollectBack.dds", DdsPicture(64, 64, 0x80404040u, 0x80202020u));
    PutFile(files, menu / "End.dds", DdsPicture(512, 512, 0xFF402020u, 0xFF100808u));

    world.QuestLines.insert(world.QuestLines.end(),
                            {"QUEST, Bridge, 1, The old bridge over the river in the east has to be mended "
                             "before the autumn rains come down from the hills",
                             "INFO, BridgePlanks, 1, Bring planks from the sawmill.|GOTO SAWMILL",
                             "INFO, BridgeNails, 1, Ask the smith for nails.",
                             "QUEST, Well, 2, The village well",
                             "INFO, WellRope, 1, The well has a new rope.", "QUEST, Hints, 6, Hints",
                             "INFO, HintInventory, 1, Press F3 for the inventory.",
                             "INFO, HintQuests, 1, Press F5 for the quest log."});
}

}  // namespace

static const bool InterfaceAdded = AddSampleMaker({SampleOrderBase, "interface", AddInterfaceFiles});
static const bool InterfaceLayoutAdded =
    AddSampleMaker({SampleOrderLater, "interface layout", AddInterfaceLayout});
