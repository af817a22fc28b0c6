// The start-up loader: the one routine that turns a fresh device into a running game.
// It runs in twelve phases, in this order; the phases whose services are not built yet
// are marked "to come" and keep their place in the order, so each lands where it belongs.
// A loading screen with the progress bar (0 to 100 in steps of 10) is to come after each
// phase. Nothing here catches: a missing mandatory file ends start-up with its message.
#include "data/UnitStartup.h"

#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "core/UnitFrame_State.h"
#include "data/UnitSaveSlots.h"
#include "data/UnitWorldReset.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"

void LoadGameData() {
    // 1. Preamble: the values the settings reader sets no default for, then the first
    //    settings pass. To come: cursor, random seed and clock, engine log, screen size and
    //    centre, shadow level, the sound banks, the key names, the glyph file, viewport and
    //    fog colour, the logo screens, the cameras and the gamma ramp.
    SystemSettings.KEYWEAPONUSE = 32;
    SystemSettings.SKYBEGIN = 0;
    LoadSystemInfo(/*Reload=*/false);

    // 2. To come: the texture system and the interface textures.

    // 3. Lights, fog, camera, weather, interface pictures, fixed models, the clock, slot
    //    pools. Only the music volume and the clock so far (the second settings pass may
    //    change the volume): noon, with the light following it whatever TIMEFLOW says.
    MusicVolume = 100;
    SetTimeOfDay(/*force=*/true, 12);
    UpdateSceneLight();

    // 4. To come: the render targets.

    // 5. Quests, sky and water. Only the first sky and the sky switches so far; to come:
    //    the quest file, the sky textures and models, the moon phases, the water settings.
    SkyFrom = SystemSettings.SKYBEGIN;
    SkySwitches.LayerDrift = SkySwitches.CloudLayer = true;
    SkySwitches.PanoramaHeight = -0.25f;

    // 6. To come: the ground, object, item, effect, sound and sky catalogues.
    // 7. To come: the character part catalogues and the animal catalogue.
    // 8. To come: model fitting and the character list.
    // 9. To come: the first script pass.
    // 10. Fixed sounds, conversation, player, guide and camera state, view rings, dialogue
    //     panels. Only the view rings and the map panel's key switch so far (the second
    //     settings pass may change it).
    BuildViewRings();
    SystemSettings.GPSKEY = true;

    // 11. Save slots, 2D menu, best scores, the world reset and the second settings pass
    //     (WAVEGROUP acts only on the first). To come: the 2D menu.
    LoadSaveSlotHeaders();
    LoadTopScores();
    ResetWorld();
    LoadSystemInfo(/*Reload=*/true);

    // 12. Start of the game. To come: releasing the start-up pictures, clearing the input,
    //     the first map "Game.map", both script passes, "EVENT_NEW", the view distance and
    //     the random re-seed.
    ProgramMode = ProgramModeRunning;
    HelpSuppressed = !SystemSettings.HELPENABLED;
    GameInProgress = true;
    GameEnded = QuitRequested = false;
    for (MessageLineType& line : MessageList) line = MessageLineType{};
    MessageFade = 1;
    FrameCounter = 0;
    DeviceReady = WorldLoaded = true;  // from the next frame on, GameFrame updates and draws
}
