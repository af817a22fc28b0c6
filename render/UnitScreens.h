// The interaction screens drawn over the scene: the conversation, the label of the thing
// the player could use, the inventory and exchange panes with their 3D item pictures and
// text lines, and the character sheet. Each is a step of the frame pipeline; they read
// the player controller's state (base/UnitGlobal_Player.h), the player's character and TalkState.
#pragma once

#include <cstdint>

#include "graphics/UnitMesh.h"

// Conversation panels and texts; a right click on an option plays its voice.
void DrawTalkScreen();
// How that click plays an answer's voice: the conversation's PlayAnswerVoice
// (game/UnitConversation.h), which sits above the renderer, so program start hands it in
// (core/UnitHooks.h); a click while it is null ends the program.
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

// The bottom pane ("InventoryDown", BottomPaneHeight high along the screen's bottom) holds the
// selected item's text lines, from the screen's middle down from OwnTextTop (the player's item)
// or PartnerTextTop (the partner's) above the bottom, and its preview beside them: left of
// the lines, PreviewMargin inside the pane and clear of the upper pane. At the item camera's
// fixed point the preview sat under the lines at every screen size (and a weapon's ran off
// the pane). The pane's picture is drawn from BottomPaneTop rows above the bottom; the
// layout takes the pane as BottomPaneHeight high. In pane pixels.
constexpr int32_t BottomPaneHeight = 256, OwnTextTop = 232, PartnerTextTop = 240, PreviewMargin = 16;
constexpr int32_t BottomPaneTop = 257;
constexpr int32_t OwnPaneContentBottom = 489;  // the upper pane's weight bar ends there
// The preview's box on the screen, in pixels (right and bottom excluded): the picture is
// drawn in its middle, no larger than its smaller side. Clear of the item's name as drawn.
ScreenRectType ItemPreviewBox(int32_t item, bool partnerPane);

// The camera the item pictures are seen through: camera 0 at the origin looking along +z.
constexpr float ItemCameraFov = 3.14159265f / 16.0f;
