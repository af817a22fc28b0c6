// Sound commands: effects of the effects bank, plain or placed at the owner and heard from
// the camera, the wave channel, the music track, the channel volumes, the ambient sound
// switches and the stop of every bank voice. The sound object does the playing; these only
// choose what to call with which values, and a name that is not in its bank does nothing.
#include <cmath>
#include <string>

#include "audio/UnitSound.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitMath.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"

namespace {

constexpr size_t MusicNameLimit = 255;

int32_t FindEffect(const ScriptRun& run) {
    return Sound.FindSound(FXBank, std::string(ArgUpper(run, 1)), /*exact=*/true);
}

// SOUND, name, pan, volume, loop: volume 0 or below stops every voice of the sound; any
// other starts it from the beginning on its next voice, even over an earlier start.
void CmdSound(ScriptRun& run) {
    const int32_t s = FindEffect(run);
    if (s < 0) return;
    const int32_t volume = ArgInt(run, 3);
    if (volume <= 0) {
        Sound.StopBankSound(FXBank, s);
        return;
    }
    Sound.PlayBankSound(FXBank, s,
                        {.Pan = ArgInt(run, 2), .Volume = volume, .Loop = ArgInt(run, 4) > 0, .Force = true});
}

// The attenuation of a placed sound heard from distance d: 0 up to near, rising evenly to
// 1 at far; nothing at far or beyond. A far that is not beyond near plays everything nearer
// than far at full volume.
bool PlacedSoundFactor(float d, float nearDistance, float farDistance, float& factor) {
    if (d >= farDistance) return false;
    factor = d <= nearDistance ? 0.0f : (d - nearDistance) / (farDistance - nearDistance);
    return true;
}

// SOUND_3D, name, (no effect), near, far: played once at the volume and pan of the moment,
// not followed afterwards.
void CmdSound3D(ScriptRun& run) {
    if (run.OwnerKind == OwnerGlobal || run.OwnerIndex < 0) return;  // no owner to place it at
    const int32_t s = FindEffect(run);
    if (s < 0) return;
    (void)ArgInt(run, 2);
    const float d = VectorLength(VectorSubtract(run.OwnerPosition, run.CameraPosition));
    float factor = 0;
    if (!PlacedSoundFactor(d, ArgNumber(run, 3), ArgNumber(run, 4), factor)) return;
    const Vector3Type v =
        ListenerDirection(run.OwnerPosition, run.CameraPosition, run.CameraDirection, run.CameraUp);
    Sound.PlayBankSoundAt(FXBank, s, {.From = v, .Attenuation = factor * 100});
}

// WAVE, name, pan, volume, loop, wave-list row: the loader appends the row of the name in
// the wave list (-1 when it is not there), and a name outside the list plays the file of
// the sound folder. An empty name stops the channel. A volume of 0 still starts the wave.
void CmdWave(ScriptRun& run) {
    const std::string_view name = ArgText(run, 1);
    if (name.empty()) {
        Sound.StopWave();
        return;
    }
    const int32_t pan = ArgInt(run, 2), volume = ArgInt(run, 3);
    const bool loop = ArgInt(run, 4) > 0;
    const int32_t row = ArgEmpty(run, 5) ? -1 : ArgInt(run, 5);
    if (row >= 0) {
        Sound.PlayWave(row, {.Pan = pan, .Volume = volume, .Loop = loop});
        return;
    }
    if (!IsPlainFileName(name)) return;  // a script names files of the sound folder only
    Sound.PlayWaveFile(SoundFolder + std::string(name) + ".wav",
                       {.Pan = pan, .Volume = volume, .Loop = loop});
}

// MUSIC, name, volume: the named track of the sound folder, over and over, at the volume
// times the music setting; an empty name stops the music.
void CmdMusic(ScriptRun& run) {
    std::string name(ArgUpper(run, 1).substr(0, MusicNameLimit));
    if (name.empty()) {
        MusicName.clear();
        Sound.StopMusic();
        return;
    }
    if (!IsPlainFileName(name)) return;  // as saved games treat music names
    MusicName = name;
    MusicLevel = ArgInt(run, 2);
    Sound.StopMusic();
    Sound.LoadMusic(SoundFolder + MusicName + ".mp3");
    Sound.SetMusicVolume(MusicShare(MusicLevel, MusicVolume));
    Sound.PlayMusic();
}

// SOUND_VOLUME, channel, level: a level that is neither an integer nor an owner variable,
// or is below 0, changes nothing.
void CmdSoundVolume(ScriptRun& run) {
    int32_t level = -1;
    const std::string_view text = ArgText(run, 2);
    if (!IsScriptInteger(text, &level)) {
        const ScriptDialogVarType* v = ArgOwnerVar(run, 2);
        level = v ? RoundHalfEven(double(v->Value)) : -1;
    }
    if (level < 0) return;
    const std::string_view channel = ArgUpper(run, 1);
    if (channel == "MUSIC") {
        MusicVolume = level;
        Sound.SetMusicVolume(MusicShare(MusicLevel, level));
    } else if (channel == "AMBIENT") {
        Sound.SetBankVolume(AmbientBank, level, /*relevel=*/false);
    } else if (channel == "FX") {
        Sound.SetBankVolume(FXBank, level, /*relevel=*/false);
    } else if (channel == "VOICE") {
        Sound.SetWaveVolume(level, /*apply=*/true);
    } else if (channel == "MAIN") {
        Sound.SetMasterVolume(level);
    }
}

// SOUND_AMBIENT, name, switch: the ambient update starts or stops the sound next frame.
void CmdSoundAmbient(ScriptRun& run) {
    const std::string_view name = ArgUpper(run, 1);
    for (GroundSoundItemType& row : GroundSoundList)
        if (UpperCase(Trim(row.Name)) == name) {
            row.AmbientSwitch = ArgInt(run, 2) > 0 ? 1 : 0;
            return;
        }
}

// SOUND_STOP_ALL: the ambient sounds and every bank voice; the wave and the music go on.
void CmdSoundStopAll(ScriptRun&) {
    Sound.StopAmbientSounds();
    Sound.StopAllSounds();
}

const ScriptCommandEntry SoundEntries[] = {
    {ScriptCode("SOUND"), CmdSound},
    {ScriptCode("SOUND_3D"), CmdSound3D},
    {ScriptCode("WAVE"), CmdWave},
    {ScriptCode("MUSIC"), CmdMusic},
    {ScriptCode("SOUND_VOLUME"), CmdSoundVolume},
    {ScriptCode("SOUND_AMBIENT"), CmdSoundAmbient},
    {ScriptCode("SOUND_STOP_ALL"), CmdSoundStopAll},
};

}  // namespace

extern constinit const ScriptFamilyType SoundCommands = SoundEntries;
