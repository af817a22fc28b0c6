// Shared by the interface screens' units: the state block of sprite and text overlays,
// the tests of what is open, and number texts.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/UnitMesh.h"
#include "platform/DrawStates.h"

// Depth writes off, depth test always, alpha blending over, alpha test off.
inline constexpr DeviceStateType OverlayStates[] = {
    RenderState(RenderStateId::ZWriteEnable, 0),
    RenderState(RenderStateId::ZFunc, CompareFunc::Always),
    RenderState(RenderStateId::AlphaBlendEnable, 1),
    RenderState(RenderStateId::SrcBlend, BlendFactor::SrcAlpha),
    RenderState(RenderStateId::DestBlend, BlendFactor::InvSrcAlpha),
    RenderState(RenderStateId::AlphaTestEnable, 0),
};
void ApplyOverlayStates();
void SetDepthWrites(bool on);

bool ConversationRuns();   // TalkState has a partner
bool PanesOpen();          // inventory, exchange or character sheet
// The built-in menu or the end picture is up over open panes: the panes wait unseen under
// it (their texts are drawn over every picture of the frame, and would land on the menu).
bool MenuOverPanes();
bool AnyMenuOrPaneOpen();  // built-in or script menu, a pane, the quest panel or a conversation

// A number with the given decimals ("no decimals" rounds).
std::string NumberText(double value, int32_t decimals = 0);
// A slot's date (days since 1899-12-30, time as the fraction) as "YYYY-MM-DD HH:MM:SS".
std::string DateTimeText(double date);

inline ScreenRectType Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return ScreenRectType{left, top, right, bottom};
}
