// The start-up screens: the two logos and the loading picture with its progress bar.
// Their pictures are made straight from files at start-up (outside the texture registry)
// and released when the game starts; 0 means none, and a missing picture is not drawn.
#pragma once

#include <cstdint>

#include "platform/DrawDevice.h"

constexpr int32_t LogoCount = 2;
extern TextureId LoadingPicture, LoadingBarFrame, LoadingBarFill;
extern TextureId LogoPictures[LogoCount];
extern uint32_t LogoBackColors[LogoCount];  // the clear colour of each logo screen

// Clears to the logo's colour, draws logo n (1 or 2) and presents.
void DrawLogoScreen(int32_t n);
// Draws the loading picture and, for 0 <= percent <= 100, the bar filled to percent; presents.
void DrawLoadingScreen(float percent);

// Every start-up screen shown, as an observer sees it (logo 1 or 2 with percent -1, or
// logo 0 and the percent): the start-up report times the phases by them.
using LoadingScreenObserver = void (*)(int32_t logo, float percent);
void SetLoadingScreenObserver(LoadingScreenObserver observer);  // nullptr: none
void NotifyLoadingScreenObserver(int32_t logo, float percent);  // called by both screens

// Forgets the pictures (start-up releases them on the device) and the logo colours' changes.
void ResetLoadingScreen();
