// On-screen text: the message area. Only what the loaders call is declared so far.
#pragma once

#include <cstdint>
#include <string>

// Scrolls the eight message lines up one and puts the text (at most 255 characters) with
// its colour code in the last; the message fade starts again.
void AddMessageLine(const std::string& text, uint8_t colour);
