// Records every play request of the sound object while it lives, through its play
// observer: which bank sound or wave the game asked to hear, whether or not it played.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/UnitSound.h"

class SoundRecorder {
  public:
    SoundRecorder() {
        Plays().clear();
        SetSoundPlayObserver(&Record);
    }
    ~SoundRecorder() { SetSoundPlayObserver(nullptr); }
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    const std::vector<SoundPlayType>& Played() const { return Plays(); }
    int32_t Count(int32_t bank, int32_t sound) const {
        int32_t n = 0;
        for (const SoundPlayType& p : Plays()) n += p.Bank == bank && p.Sound == sound;
        return n;
    }
    void Clear() { Plays().clear(); }

  private:
    static std::vector<SoundPlayType>& Plays() {
        static std::vector<SoundPlayType> plays;
        return plays;
    }
    static void Record(const SoundPlayType& p) { Plays().push_back(p); }
};
