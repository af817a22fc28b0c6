// Text leaves the engine as UTF-8 only here: inside, text is kept as code page 1250
// bytes, as the game's data, fonts and saved games hold it.
#pragma once

#include <string>
#include <string_view>

std::string TextToUtf8(std::string_view text, int codePage = 1250);  // 1250 or 1252
int CodePageOfCharset(int charset);  // the code page of a font character-set number
