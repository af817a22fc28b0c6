// On-screen text: the message area. Only what the loaders call is declared so far.
#pragma once

#include <cstdint>
#include <string>

// Scrolls the eight message lines up one and puts the text (at most 255 characters) with
// its colour code in the last; the message fade starts again.
void AddMessageLine(const std::string& text, uint8_t colour);
// The frame's text steps.
void StartFrameText();              // the text queue's count back to 0 at the frame's start
void DrawMessages();                // the message area, after the HUD
void DrawTextLayer(int32_t layer);  // the queued glyphs of layer 0 or 1, uploaded when changed
void DrawInputCaret();              // the caret of a text being typed
