// TWeather: rain and snow particles around the camera. Only what the frame driver and
// start-up call is declared so far.
#pragma once

#include <cstdint>

class TWeather {  // one instance; no virtuals, no copies
  public:
    TWeather() = default;
    TWeather(const TWeather&) = delete;
    TWeather& operator=(const TWeather&) = delete;

    void InitWeather();                 // takes the rain and snow batch slots, makes the particles
    void ResetWeather();                // no rain, no snow
    void SetWeatherKind(uint8_t kind);  // stores the kind; particles are not touched
    void UpdateWeather();               // moves the particles once per frame
    void RenderWeather();               // draws the particles once per frame
};
extern TWeather Weather;
