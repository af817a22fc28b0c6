// The rest of the interface over the scene: the HUD (collected things, need bars, weapon
// and ammunition, walk or run, the target bar), the built-in menu's pages and the end
// picture, the GPS arrow and its label, the schedule counter, the script menus' save,
// load and best-score lists, the 2D menus, the mouse cursor and the movie bars. What is
// open and selected belongs to the player update, the menu logic and the scripts; these
// steps only draw it (and copy a save slot's thumbnail into "SCREENSHOT").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DrawDevice.h"

// The target bar: 0 off, 1 a character (CharacterList row), 2 a map object (MapObjectList
// row); style 0 fills vertically, 1 horizontally. Its pictures are texture objects the
// script sets.
extern uint8_t TargetBarKind;
extern int32_t TargetBarIndex;
extern uint8_t TargetBarStyle;
extern TextureId TargetBarBack, TargetBarFill;

// The GPS arrow's model (TMesh row, -1 none; start-up gives it the guide's arrow); what it
// points at is the player state's GpsPanel (shown flag, target kind and row, fixed point,
// label).
extern int32_t GpsArrowModel;
// GpsArrowModel from the GPS panel (base/UnitGlobal_PlayerPanels.h): the guide's arrow while
// the GPS points at a placed row or a point, none otherwise. The GPS command and the load of
// a saved game set it.
void SetGpsArrow();

// The save slot whose thumbnail "SCREENSHOT" holds, so a slot is copied only when the
// pointed-at slot changes; -1 none.
extern int32_t LastThumbnailSlot;

// One entry of a 2D menu set: a picture (Variable -1) or a text shown from a global variable.
struct ShowMenuItemType {
    std::string Picture;                           // the picture's name, upper case
    float Left = 0, Top = 0, Right = 0, Bottom = 0;  // the part of it shown, edges included
    float X = 0, Y = 0;                            // the screen pixel of its top-left corner
    uint32_t Color = 0xFFFFFFFFu;
    std::string Procedure;  // the procedure a click on the entry runs, upper case; empty none
    float TextX = 0, TextY = 0;
    int32_t Variable = -1;  // GlobalVars row; -1: a picture only
    float Number = 0;
    std::string Text;
    uint32_t Colour = 0xFFFFFFFFu;
    float Scale = 1;
    uint8_t Align = 0;
    int32_t Format = 0;  // 1: hours:minutes:seconds
    bool Live = false;   // refreshed from the variable every frame
    bool Caret = false;  // the entry's text is being typed
};
extern std::vector<ShowMenuItemType> Menu2DItems[2];
extern bool Menu2DUpload[2];  // the set's screen quads must be uploaded again

// The text a 2D-menu entry shows: its variable's text, or its number with no decimals or
// as "hh:mm:ss" (Format 1); empty for a picture or a variable of another kind.
std::string Menu2DItemText(const ShowMenuItemType& item);
// A colour's alpha scaled by a (0 gives alpha 0, 1 keeps the colour).
uint32_t FadeColour(uint32_t colour, float a);

// The frame's steps, in frame order.
void DrawHud();
void DrawMainMenu();
void DrawGuideArrow();
void DrawScheduleCounter();
void DrawScriptMenus();
void DrawMenu2DTexts();     // the current set's texts (and the other set's while fading), batch 1
void ClearMenu2D();         // a shown 2D menu clears the world and text layer 0 away
void DrawMenu2DPictures();  // the sets' pictures
void DrawCursor();
void DrawFrameMovieBars();

void ResetHud();  // target bar off, no arrow model, no thumbnail, 2D sets empty
