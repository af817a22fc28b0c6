// The conversation in the player controller: the partner's voice lines, the display time
// of a said line, the choice of an answer and the speakers facing each other.
#pragma once

// One conversation frame, while TalkState has a partner; the controller updates the
// ambient sounds after it and ends its frame.
void UpdateConversation();
