// The conversation in the player controller: the partner's voice lines, the display time
// of a said line, the choice of an answer and the speakers facing each other.
#pragma once

struct TalkItemType;  // base/UnitGlobal_Script.h

// One conversation frame, while TalkState has a partner; the controller updates the
// ambient sounds after it and ends its frame.
//
// Space skips the voice that plays. A question's answers can be chosen once its voice has
// ended: a left click on an answer's rows (render/UnitPanelLayout.h) plays the answer's voice
// and runs the partner's script on from it, and the question that follows is voiced when
// the answer's voice ends. A question left without answers ends the conversation as END
// does once its voice has ended. A said line stands for its display time.
void UpdateConversation();

// Plays an answer's voice on the wave channel (the partner's script name, "_" and the
// answer's last four characters), unless that very voice plays already. An answer shorter
// than four characters has no voice; without a partner nothing plays. A voice that is
// missing counts as ended at once.
void PlayAnswerVoice(const TalkItemType& answer);
