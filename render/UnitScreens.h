// The interaction screens of the frame, each drawn by its own state.
#pragma once
void DrawTalkScreen();       // the conversation
void DrawUseLabel();         // the description label of what the player can use
void DrawInventoryScreen();  // inventory and exchange
void DrawCharacterSheet();   // the statistics
