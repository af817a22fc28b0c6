// The village's people and their story: Odo the trader before his house, the rifleman on
// the east road, the amulet Odo lost on the open ground between them (the fishing rod on
// the pond's bank is laid with the pond's fish); the models and textures of their items (cartridges, the rifle, the
// amulet, the rod and its float), the rifle's report, and the amulet's quest. Their rows
// are appended to the text catalogues in tools/sample/Data (CharacterList, GroundItemList,
// CharacterBowList, CharacterFishingRodList, CharacterTextureBodyList); their scripts are
// Trader.scr, Rifleman.scr, Amulet.scr and the schedules RIFLEMANBACK and AMULETBACK.
#include "tools/sample_data/SampleWorld.h"
#include "tools/writers/WaveWriter.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Catalogue ids (characters 10..29, items 20..49).
constexpr int32_t TraderId = 10, RiflemanId = 11;
constexpr int32_t AmuletItem = 22;

// The fixed points of the village's layout.
constexpr float TraderX = 44, TraderZ = 16;
constexpr float AmuletX = 60, AmuletZ = 4;
constexpr float RiflemanX = 84, RiflemanZ = 0;

const WorldVec West{-1, 0, 0};

// The rod in the hand points this far up from the hand's forward (radians).
constexpr float RodRaise = 0.8f;

// The shape turned about the x axis by RodRaise: its +z end rises.
std::vector<PartFileVertexType> Raised(std::vector<PartFileVertexType> v) {
    const float c = std::cos(RodRaise), s = std::sin(RodRaise);
    for (PartFileVertexType& p : v)
        p = {p.X, p.Y * c + p.Z * s, p.Z * c - p.Y * s, p.NX, p.NY * c + p.NZ * s, p.NZ * c - p.NY * s, p.U, p.V};
    return v;
}

// The rifle's mark on the HUD, 128 x 64 as the HUD draws a weapon's icon (above the need
// bars, under the cartridge count): the rifle side on, its walnut stock and steel barrel, on
// a dark plate with a light rim. The HUD finds a weapon's icon by name alone ("Icon_" and the
// item's name) in any folder, the first found winning: this one lies in the textures' own
// folder, found before the character sheet's weapon-skill badge "Icon_RIFLE" of the menu
// folder, a square of its own that the HUD would tile across its 128 x 64.
std::vector<uint32_t> RifleIcon() {
    constexpr int32_t W = 128, H = 64;
    constexpr uint32_t Plate = 0xB0181410u, Rim = 0xE0C8B898u, Stock = 0xFF8A5428u, Steel = 0xFFB8BCC4u,
                       Dark = 0xFF30343Au;
    std::vector<uint32_t> p(size_t(W * H), 0);
    const auto fill = [&p](int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t c) {
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) p[size_t(y * W + x)] = c;
    };
    fill(2, 2, W - 2, H - 2, Rim);
    fill(4, 4, W - 4, H - 4, Plate);
    // The stock, deepest at the butt, narrowing to the grip; the action, the trigger guard
    // and the barrel out to the muzzle.
    for (int32_t x = 12; x < 52; ++x) {
        const int32_t depth = 18 - (x - 12) * 9 / 40;
        fill(x, 26, x + 1, 26 + depth, Stock);
    }
    fill(50, 26, 70, 34, Dark);
    fill(56, 34, 58, 40, Dark);
    fill(56, 39, 64, 41, Dark);
    fill(62, 34, 64, 40, Dark);
    fill(68, 27, 118, 31, Steel);
    fill(112, 24, 114, 27, Steel);  // the foresight
    return p;
}

void AddPeopleModels(SampleWorldType& world) {
    const fs::path model = world.Data / "Mesh" / "Model", textures = world.Data / "Texture" / "Med" / "Model";
    SampleFileList& files = world.Files;
    AddSampleTiles(files, textures,
                   {{"TraderCoat", 0xFF8A5A2Cu, 0xFF5C3A1Cu},
                    {"RiflemanCoat", 0xFF5A2A2Au, 0xFF301414u},
                    {"Walnut01", 0xFF6A4020u, 0xFF3E2410u},
                    {"Gunmetal01", 0xFF50545Cu, 0xFF2A2C30u},
                    {"Brass01", 0xFFD8B048u, 0xFF9A7420u},
                    {"Silver01", 0xFFE8E8F0u, 0xFFA0A0B0u},
                    {"Cane01", 0xFFD0B070u, 0xFF907040u},
                    {"FloatRed01", 0xFFE03020u, 0xFFF0F0F0u}});

    // Every model is built along +z from its origin: held, a gun points ahead from the hand;
    // lying on the ground, it lies along the north-south line.
    // The rifle: a walnut stock and a steel barrel. A model hung on a bone is carried by its
    // part 1, so the barrel hangs from the stock; the barrel's own place is its muzzle, the
    // point "Barrel" the shots and the muzzle flash start from when the gun is in a hand.
    ModelFileType rifle = SampleModel(files, model, "Rifle",
                                      {{"Stock", "Walnut01", Box(0.07f, 0.14f, 0.5f, -0.07f)},
                                       {"Barrel", "Gunmetal01", Moved(Box(0.04f, 0.04f, 0.7f, -0.02f), 0, 0, -0.35f)}});
    rifle.Parts[2].Parent = 1;
    rifle.Parts[2].Position = {0, 0.04f, 0.9f};
    AddModelFile(files, model, "Rifle", rifle);
    // A pouch of cartridges, a silver amulet on its chain, the rod and its float.
    AddModelFile(files, model, "Cartridges",
                 SampleModel(files, model, "Cartridges", {{"Box", "Brass01", Box(0.22f, 0.1f, 0.16f)}}));
    AddModelFile(files, model, "Amulet",
                 SampleModel(files, model, "Amulet",
                             {{"Disc", "Silver01", Box(0.18f, 0.03f, 0.18f)},
                              {"Chain", "Silver01", Moved(Box(0.02f, 0.02f, 0.3f), 0, 0, 0.2f)}}));
    // The rod lying on the ground is centred on its place, so that its label stands over its
    // middle and it can be picked up from either end; its reel lies beside the cane on the
    // ground. The rod in the hand is raised ahead at RodRaise, as an angler holds it, so it
    // shows over the shoulder of a player seen from behind.
    AddModelFile(files, model, "FishingRod",
                 SampleModel(files, model, "FishingRod",
                             {{"Rod", "Cane01", Box(0.05f, 0.05f, 2.2f)},
                              {"Reel", "Gunmetal01", Moved(Box(0.08f, 0.08f, 0.08f), 0.065f, 0, -0.85f)}}));
    AddModelFile(files, model, "FishingRodHeld",
                 SampleModel(files, model, "FishingRodHeld",
                             {{"Rod", "Cane01", Raised(Moved(Box(0.05f, 0.05f, 2.2f, -0.025f), 0, 0, 1.0f))},
                              {"Reel", "Gunmetal01", Raised(Moved(Box(0.06f, 0.08f, 0.08f, -0.105f), 0, 0, 0.15f))}}));
    AddModelFile(files, model, "Float01",
                 SampleModel(files, model, "Float01", {{"Float", "FloatRed01", Box(0.06f, 0.1f, 0.06f)}}));
    files.push_back({world.Data / "Texture" / "Med" / "Icon_Rifle.bmp", AlphaBmp(128, 64, RifleIcon())});
}

void PlacePeople(SampleWorldType& world) {
    PlaceSampleCharacter(world, TraderId, TraderX, TraderZ).Forward = West;
    PlaceSampleCharacter(world, RiflemanId, RiflemanX, RiflemanZ).Forward = West;
    // The items rest on the ground (their models' lowest points at their origins); the rod
    // is laid on the pond's bank with the pond's fish, once the pond is dug.
    PlaceSampleItem(world, AmuletItem, AmuletX, AmuletZ);
}

// The amulet's quest, unlisted until Odo's news or the amulet itself moves it on (group 1:
// under way, 2: done). Its hint entry carries a command: a click on it in the quest log says
// where to look, as a message with its voice. The command runs as a script of its own
// ("Command"), which the pre-compiler never reads, so it carries its dialogue number itself.
constexpr const char* AmuletHint = "The amulet lies in the grass east of Odo's house, where the road begins.";
constexpr const char* AmuletHintNumber = "0001";

void AddAmuletQuest(SampleWorldType& world) {
    world.QuestLines.insert(
        world.QuestLines.end(),
        {"QUEST, Amulet, 0, Odo's silver amulet",
         "INFO, AmuletLost, 0, Odo the trader lost his silver amulet on the open ground east of his house.",
         std::string("INFO, AmuletMark, 0, Where to look: click here.|MESSAGE, ") + AmuletHint + ", " +
             AmuletHintNumber,
         "INFO, AmuletRifleman, 0, A rifleman keeps the road beyond it. Odo sells a rifle and cartridges.",
         "INFO, AmuletFound, 0, You found the amulet. Bring it back to Odo.",
         "INFO, RiflemanDown, 0, The rifleman of the east road is dead.",
         "INFO, AmuletBack, 0, Odo has his amulet back."});
    world.Files.push_back({world.Data / "Sound" / (std::string("Command_") + AmuletHintNumber + ".wav"),
                           MurmurVoice(AmuletHint)});
}

}  // namespace

std::vector<uint8_t> RifleShotSound() {
    // A sharp crack dying away over a fifth of a second: noise from a fixed sequence (so
    // every build writes the same bytes) under a falling envelope, with a low thump.
    constexpr int Rate = 22050, Frames = Rate / 5;
    std::vector<int16_t> samples(static_cast<size_t>(Frames));
    uint32_t noise = 12345;
    for (int i = 0; i < Frames; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const float t = float(i) / float(Rate);
        const float crack = (float(noise >> 16) / 32768.0f - 1.0f) * std::exp(-t * 30.0f);
        const float thump = std::sin(2 * 3.14159265f * 70.0f * t) * std::exp(-t * 12.0f);
        samples[size_t(i)] = int16_t(20000.0f * (0.7f * crack + 0.3f * thump));
    }
    return BuildWaveImage(/*channels=*/1, Rate, /*bits=*/16, samples);
}

static const bool PeopleModelsAdded =
    AddSampleMaker({SampleOrderCatalogueModels + 2, "village people models", AddPeopleModels});
static const bool PeoplePlaced = AddSampleMaker({SampleOrderLater, "village people", PlacePeople});
static const bool AmuletQuestAdded = AddSampleMaker({SampleOrderStory, "village quest", AddAmuletQuest});
