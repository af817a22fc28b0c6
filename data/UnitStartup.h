// The start-up loader: loads every catalogue, the fixed resources, the save-slot headers
// and the first map, reads the settings twice and sets the program running.
#pragma once

#include <string>

#include "platform/PlatformSound.h"

// Called once by program start after the device and the swap file exist. A missing or
// short mandatory file ("SystemInfo.dat", "Font.dat", a catalogue) or a damaged model
// throws LoadError naming the file: start-up ends there, and program start shows the
// message. A missing or damaged first map does not end it (the world stays reset).
// Start-up ends with the new game's handler (EVENT_NEW); BeforeNewGame leaves the world as
// the first map and its scripts made it, the state the built-in menu's new game loads
// ("New.sav", saved from there by the sample maker) before it runs that handler itself.
enum class StartupEnd { NewGame, BeforeNewGame };
void LoadGameData(StartupEnd end = StartupEnd::NewGame);

// How start-up opens the sound output: the device (the program), or device-less (tests).
extern SoundOutputMode StartupSoundOutput;
void ResetStartup();  // StartupSoundOutput the device again
// The output start-up opens: StartupSoundOutput, but device-less in a run with a constant
// frame time. Such a run repeats exactly, and what a sound device plays goes by the wall
// clock (a voice still playing decides a talker's mouth, a conversation's answers): there
// the sounds follow the frame clock, unheard.
SoundOutputMode StartupSoundOutputMode();

// How start-up loads the scripts of a folder ("" the common scripts, "Game" the map's): the
// script loader's LoadScripts (script/UnitScriptLoader.h), which sits above the loaders, so
// program start hands it in (core/UnitHooks.h); a load while it is null ends the program.
using ScriptFolderLoaderType = void (*)(const std::string& folder);
extern ScriptFolderLoaderType StartupScriptLoader;
