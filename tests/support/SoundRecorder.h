// Records every call the game makes on the sound object while it lives, through its call
// observer: plays, stops, volumes, positions, waves and music, with their arguments and in
// order, whether or not they had an effect.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/UnitSound.h"

class SoundRecorder {
  public:
    SoundRecorder() {
        Log().clear();
        SetSoundCallObserver(&Record);
    }
    ~SoundRecorder() { SetSoundCallObserver(nullptr); }
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    // Every call, in order.
    const std::vector<SoundCallType>& Calls() const { return Log(); }
    // Only the calls of one kind, in order.
    std::vector<SoundCallType> Calls(SoundCallKind kind) const {
        std::vector<SoundCallType> out;
        for (const SoundCallType& c : Log())
            if (c.Kind == kind) out.push_back(c);
        return out;
    }
    // The play requests: bank sounds and waves (not the positional form's own record).
    std::vector<SoundCallType> Played() const {
        std::vector<SoundCallType> out;
        for (const SoundCallType& c : Log())
            if (c.IsPlay()) out.push_back(c);
        return out;
    }
    // Bank plays of one sound, plain or positional.
    int32_t Count(int32_t bank, int32_t sound) const {
        int32_t n = 0;
        for (const SoundCallType& c : Log())
            n += (c.Kind == SoundCallKind::PlayBank || c.Kind == SoundCallKind::PlayBankAt) && c.Bank == bank &&
                 c.Sound == sound;
        return n;
    }
    void Clear() { Log().clear(); }

  private:
    static std::vector<SoundCallType>& Log() {
        static std::vector<SoundCallType> calls;
        return calls;
    }
    static void Record(const SoundCallType& c) { Log().push_back(c); }
};
