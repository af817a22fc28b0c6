// TWeather: rain and snow as two fixed sets of particles living in small boxes tied to the
// camera, so precipitation costs the same wherever the player is. Rain is a curtain of
// short streaks fixed to the screen and drawn over everything; snow is a box of flakes
// around the camera in world axes, depth-tested and drifting against the camera's moves.
// Each kind is one triangle batch drawn in one call.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "base/UnitMath.h"

constexpr int32_t RainCount = 1000, SnowCount = 1000;
constexpr float RainBoxHalfWidth = 2.0f, RainBoxDepth = 2.0f;  // x, y -2..2; z 0..2 (camera space)
constexpr float RainFallSpeed = 32.0f, RainDropScale = 0.25f;
constexpr uint32_t RainColor = 0xFFA0A0A0u;
constexpr float SnowBoxX = 5.0f, SnowBoxY = 4.0f, SnowBoxZ = 5.0f;  // around the camera, world axes
constexpr float SnowFallSpeed = 1.0f, SnowDriftFactor = 0.5f, SnowFlakeScale = 0.25f;
constexpr uint32_t SnowColor = 0xFFFFFFFFu;
constexpr float WeatherMinimumHeight = -2.0f;  // weather only while the camera is higher above the ground

extern uint8_t WeatherKind;  // 0 none, 1 and 2 rain, 3 snow; any other draws nothing
// Particles nearer the camera axis than this (horizontally) are not drawn; 0 draws all
// (WEATHER_MIN_DIST).
extern float WeatherMinDistance;

struct WeatherParticleType {
    bool Active = true;
    Vector3Type Position;
};

class TWeather {  // one instance; no virtuals, no copies
  public:
    TWeather() = default;
    TWeather(const TWeather&) = delete;
    TWeather& operator=(const TWeather&) = delete;

    void InitWeather();                 // no weather; the particles, models and batch slots
    void ResetWeather();                // places every drop and flake again
    void SetWeatherKind(uint8_t kind);  // stores the kind; particles are not touched
    void UpdateWeather();               // moves the particles once per frame
    void RenderWeather();               // draws the current kind around the current camera
    void SeedWeather(uint32_t seed);    // the particles' random source (tests fix it)
    void Reset();                       // no particles, models or slots, seed 1

    std::vector<WeatherParticleType> Drops, Flakes;
    int32_t RainModel = -1, RainSlot = -1, SnowModel = -1, SnowSlot = -1;
    Vector3Type LastCameraPosition;
    Vector3Type Movement;         // horizontal camera move since the last update (y 0)
    float HeightAboveGround = 0;  // of the camera at the last update

  private:
    float Uniform();           // [0, 1)
    float Symmetric(float a);  // [-a, a)
    Vector3Type NewDrop();
    void PlaceAll();
    std::mt19937 random_{1};
};
extern TWeather Weather;
