// The world data model, flags group: the program's mode and its flags, the frame timing,
// and the switches of the game tick that the scripts set (the player's needs, the music,
// the water's animation rate).
#pragma once

#include <cstdint>
#include <string>

constexpr uint8_t ProgramModeRunning = 17;  // events and the player update act only in this mode
extern bool DeviceReady;                    // the device can be drawn with
extern bool WorldLoaded;                    // start-up loading finished
extern bool QuitRequested;                  // the next frame ends the game
// A failure the game cannot go on from (the swap file lost a model's geometry): the next
// frame ends the game, as for QuitRequested, but nothing takes it back (start-up clears
// QuitRequested after the first map).
extern bool TerminateRequested;
extern bool GameEnded;       // the script ended the game; the world is frozen and any key quits
extern uint8_t ProgramMode;  // 17 while the game runs
extern bool GameInProgress;  // a game has been started or loaded
extern bool GameJustLoaded;

constexpr int32_t NominalFrameRate = 30;
extern float TimeScale;         // 30 / measured frames per second, at most 4
float FrameStep();              // dt of this frame in seconds: TimeScale / 30
extern uint32_t LastFrameTime;  // milliseconds of the previous frame
extern int32_t FrameCounter;    // frames drawn; restarts at 0 after 1,000,000

extern bool FatigueEnabled, HungerEnabled;  // the player's fatigue and hunger change
extern std::string MusicName;               // the music MUSIC started, empty none
extern int32_t MusicLevel;                  // music level of the music commands, percent; 100
extern float WaterFrameRate;                // frames per second of the water animation; 16
