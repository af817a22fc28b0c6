// The quest log panel. Only what the loaders call is declared so far.
#pragma once

void BuildQuestLog();   // the log's text from QuestList, QUESTMODE and the quest-panel flag
void DrawQuestPanel();  // the quest-panel picture, after the character sheet
void DrawQuestText();   // the log's lines, after the built-in menu
