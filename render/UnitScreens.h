// The interaction screens drawn over the scene: the conversation, the label of the thing
// the player could use, the inventory and exchange panes with their 3D item pictures and
// text lines, and the character sheet. Each is a step of the frame pipeline; they read
// the player controller's state (base/UnitGlobal_Player.h), the player's character and TalkState.
#pragma once

#include <cstdint>

// Conversation panels and texts; a right click on an option plays its voice.
void DrawTalkScreen();
// How that click plays an answer's voice: the conversation's PlayAnswerVoice
// (game/UnitConversation.h), which sits above the renderer, so program start hands it in
// (core/UnitHooks.h). Null plays nothing.
struct TalkItemType;  // base/UnitGlobal_Script.h
using AnswerVoicePlayerType = void (*)(const TalkItemType& answer);
extern AnswerVoicePlayerType AnswerVoicePlayer;
// PlayerPointer.UseTargetName over PlayerPointer.UseTargetPoint, kept inside the screen.
void DrawUseLabel();
// The inventory pane (and the partner's beside it while exchanging).
void DrawInventoryScreen();
// The character sheet's rows of needs, levels, attributes, weapon skills and skills.
void DrawCharacterSheet();

// One item's 3D picture, as the panes draw it: the first model of the item type scaled to
// scale / its largest extent, part 0 at (x, y, z) turned by the pose (the partner's pane
// knows poses 1 and 2 only). Centred on its bounds unless large. The scale used, 0 when
// nothing was drawn.
float DrawItemPicture(int32_t item, float scale, float x, float y, float z, bool partnerPane, bool centred);
// The preview's scale factor of an item type (classes 2, 8 and 11 are shown larger).
float PreviewFactor(int32_t item, bool partnerPane);

// The camera the item pictures are seen through: camera 0 at the origin looking along +z.
constexpr float ItemCameraFov = 3.14159265f / 16.0f;
