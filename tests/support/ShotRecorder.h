// Records every shot traced while it lives, through the shot observer: start, direction,
// shooter, damage and clip slot, in order, whatever each shot then hit.
#pragma once

#include <vector>

#include "world/UnitShots.h"

class ShotRecorder {
  public:
    ShotRecorder() {
        Log().clear();
        SetShotObserver(&Record);
    }
    ~ShotRecorder() { SetShotObserver(nullptr); }
    ShotRecorder(const ShotRecorder&) = delete;
    ShotRecorder& operator=(const ShotRecorder&) = delete;

    const std::vector<TracedShotType>& Shots() const { return Log(); }
    void Clear() { Log().clear(); }

  private:
    static std::vector<TracedShotType>& Log() {
        static std::vector<TracedShotType> shots;
        return shots;
    }
    static void Record(const TracedShotType& s) { Log().push_back(s); }
};
