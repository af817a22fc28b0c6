// On-screen text: the text queue every routine writes through during a frame, the
// wrapping of a text into lines, one line of glyphs, labels standing in the scene, the
// eight-line message area and the colour helper of the effects.
//
// Each WriteText call is remembered in WriteTextList at its place in the frame's queue;
// when every call of a frame matches last frame's call at the same place, the glyph
// batches hold the same quads and their vertex buffers are not uploaded again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/UnitMath.h"

struct WriteTextItemType {  // one queued text
    int32_t X = 0, Y = 0;
    std::string Text;
    uint8_t Align = 0;  // 0 left, 1 centred on X, 2 right-aligned to X
    uint32_t Colour = 0;
    float Scale = 1;
    uint8_t StyleA = 0;
    int32_t Width = 0;  // wrap width in screen pixels
    uint8_t StyleB = 0;
    int32_t Batch = 0;  // the glyph batch its quads went to
};
extern std::vector<WriteTextItemType> WriteTextList;  // grows only; rows past the count keep last frame's
extern int32_t WriteTextCount;                        // queued this frame
extern int32_t WriteTextLastCount;                    // queued last frame
extern bool WriteTextChanged;                         // a queued text differs from last frame's

// Where the last glyph of a line drawn with its caret flag ended, and its look.
struct CaretType {
    int32_t X = 0, Y = 0;
    uint32_t Colour = 0xFFFFFFFFu;
    float Scale = 1.0f;
};
extern CaretType Caret;

constexpr int32_t TextLineHeight = 20;  // pixels at scale 1
using WrapTextType = std::vector<std::string>;

// How WriteText lays out and draws a text.
struct TextWriteType {
    uint8_t Align = 0;  // 0 left, 1 centred on x, 2 right-aligned to x
    uint32_t Colour = 0xFFFFFFFFu;
    float Scale = 1;
    uint8_t StyleA = 0;
    int32_t Width = 512;  // wrap width in screen pixels
    uint8_t StyleB = 0;
    int32_t Batch = 0;   // the glyph batch the quads go to
    bool Caret = false;  // every line drawn moves the caret record
};
// Queues a text and draws its wrapped lines (line i at y + i x round(20 x scale)) into the
// glyph batch; the number of lines drawn, 0 for an empty text.
int32_t WriteText(int32_t x, int32_t y, std::string_view text, const TextWriteType& how = {});
// Splits a text into lines no wider than width at the scale: a word that reaches the width
// moves down, a word wider than the width breaks at each character until its rest fits;
// characters without a glyph are dropped. One empty line without a font texture.
WrapTextType WrapText(std::string_view text, int32_t width, float scale);
// The same into lines the caller keeps (their memory is reused); returns the line count.
int32_t WrapTextInto(std::string_view text, int32_t width, float scale, WrapTextType& lines);
// One line of glyphs (no wrapping); a start left of the screen moves to x 0.
void DrawTextLine(int32_t x, int32_t y, std::string_view text, uint8_t align, uint32_t colour, float scale,
                  int32_t batch, bool caret);
// The summed advance of the drawable glyphs of a text, in texels.
int32_t TextPixelWidth(std::string_view text);

// A text as glyph quads in world space, centred on position, written along up x forward.
void DrawText3D(const Vector3Type& position, const Vector3Type& forward, const Vector3Type& up,
                std::string_view text, uint32_t colour, float size);

// Scrolls the eight message lines up one and puts the text (at most 255 characters) with
// its colour code in the last; the message fade starts again.
void AddMessageLine(const std::string& text, uint8_t colour);
uint32_t MessageColour(uint8_t code);  // 1 red, every other code white
void ClearMessages();                  // every line empty (a world is loaded)

// White with alpha trunc(a x 255), a clamped to 0..1.
uint32_t AlphaToWhite(float a);

// The per-frame text steps of the frame pipeline, in frame order.
void StartFrameText();  // glyphs cleared, the font set, the queue restarted
void DrawMessages();    // the message lines and the centre strip
// Glyph batch 0 or 1, uploaded only when the queue changed; after layer 1 this frame's
// queue becomes last frame's.
void DrawTextLayer(int32_t layer);
void DrawInputCaret();  // "_" after the text being typed, blinking with FastCycle

void ResetTextQueue();  // empty queue, counters 0, caret record at its defaults
