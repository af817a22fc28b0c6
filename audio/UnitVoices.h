// The recorded voices of script lines. The pre-compiler ends every talk and message line with
// ", " and a four-digit dialogue number; the line's voice is named after the script that says
// it, "_" and that number, and plays on the sound object's one wave channel: the wave-list
// entry of that name when the WAVEGROUP setting names a wave list, else the file of that name
// + ".wav" in the sound folder. The conversation, the conversation screen and the message
// commands all play their voices through these routines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ", " and the four digits that end a numbered line.
constexpr int32_t VoiceCodeLength = 6;
constexpr int32_t VoiceNumberLength = 4;

// The words a numbered line shows: the line less its voice code; empty for a line shorter
// than the code.
std::string_view SpokenText(std::string_view line);
// The dialogue number of a numbered line: its last four characters (the whole line when it is
// shorter).
std::string_view VoiceNumber(std::string_view line);
// ScriptName + "_" + number.
std::string VoiceName(std::string_view scriptName, std::string_view number);

// Plays a voice by its full name on the wave channel (replacing whatever it played). A name
// the wave list lacks, or a missing file, plays nothing; the channel then reports `fallback`
// as its playing state until the next wave, so a caller waiting for the voice to end either
// goes on at once (false) or waits for the player to skip it (true).
void PlayNamedVoice(const std::string& name, bool fallback);
// The voice of a script's numbered line: VoiceName(scriptName, number).
void PlayScriptVoice(std::string_view scriptName, std::string_view number, bool fallback);
// Whether the wave channel is playing that voice now (a click on an answer does not restart
// its own voice).
bool IsScriptVoicePlaying(std::string_view scriptName, std::string_view number);
