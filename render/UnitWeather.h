// TWeather: rain and snow particles around the camera. Only what the frame driver calls
// is declared so far.
#pragma once

#include <cstdint>

class TWeather {  // one instance; no virtuals, no copies
  public:
    TWeather() = default;
    TWeather(const TWeather&) = delete;
    TWeather& operator=(const TWeather&) = delete;

    void SetWeatherKind(uint8_t kind);  // stores the kind; particles are not touched
    void UpdateWeather();               // moves the particles once per frame
};
extern TWeather Weather;
