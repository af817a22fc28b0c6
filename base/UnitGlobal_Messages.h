// The world data model, messages group: the message lines shown over the scene.
#pragma once

#include <cstdint>
#include <string>

struct MessageLineType {
    std::string Text;
    uint8_t Colour = 0;
};
constexpr int32_t MessageLineCount = 8;

extern MessageLineType MessageList[MessageLineCount];
extern float MessageFade;  // 1 down to 0
