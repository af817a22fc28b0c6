// The HUD, the built-in and script menus, the 2D menus and the cursor of the frame, each
// drawn by its own state.
#pragma once
void DrawHud();
void DrawMainMenu();    // the built-in menu and the end picture
void DrawGuideArrow();  // the GPS arrow and label
void DrawScheduleCounter();
void DrawScriptMenus();  // the script menu's lists
void DrawMenu2DTexts();
void ClearMenu2D();  // the 2D menu's clear
void DrawMenu2DPictures();
void DrawCursor();
void DrawFrameMovieBars();  // the movie bars, last
