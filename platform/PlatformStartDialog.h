// The start dialog: a 512 x 256 window with a picture, two drop-down lists and a Start
// button, usable with the mouse and the keyboard (Tab, arrows, Alt+Down, Enter, Escape).
// The engine owns what the controls hold and what their events do; this unit only shows
// the form and reports the person's actions to the engine's handlers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct StartDialogFormType {
    std::string Caption = "Quillmoor";    // code page 1250 text, as are all texts here
    std::vector<uint32_t> PicturePixels;  // ARGB rows, top first; empty: the built-in picture
    int32_t PictureWidth = 0, PictureHeight = 0;
    std::string FontName = "Arial";  // of both lists and the button
    int32_t Charset = 1;             // font character set; picks the texts' code page
    std::vector<std::string> ModeItems, ResolutionItems;
    int32_t ModeIndex = 0, ResolutionIndex = 0;  // -1: nothing selected
    bool ResolutionEnabled = true;
    std::string ButtonCaption = "Start";
    bool CloseRequested = false;  // a handler closes the dialog by setting it
};

// Control places, left, top, width, height in client pixels.
struct DialogRectType {
    int32_t Left, Top, Width, Height;
};
constexpr DialogRectType DialogClient = {0, 0, 512, 256};
constexpr DialogRectType DialogModeList = {348, 90, 145, 22};
constexpr DialogRectType DialogResolutionList = {348, 146, 145, 22};
constexpr DialogRectType DialogStartButton = {380, 204, 75, 25};

struct StartDialogHandlersType {
    void (*ModeChange)() = nullptr;  // the person picked another mode item
    void (*StartClick)() = nullptr;  // the Start button
};

// Decodes a BMP file into the form's picture; false (picture unchanged) when it cannot,
// or when it claims more than BmpSideLimit pixels a side or more pixels than it holds.
constexpr int32_t BmpSideLimit = 4096;
bool LoadStartDialogPicture(const std::string& path, StartDialogFormType& form);
bool LoadStartDialogPictureBytes(const uint8_t* data, size_t size, StartDialogFormType& form);

// Shows the dialog modally until a handler sets CloseRequested or the person closes the
// window. With the --start switch the Start handler runs at once and nothing is shown.
// false when no window could be opened.
bool ShowStartDialogModal(StartDialogFormType& form, const StartDialogHandlersType& handlers);
