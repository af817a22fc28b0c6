// Vehicles and steered objects: the object the player drives (PlayerVehicle.MainObject) or steers
// (PlayerVehicle.MovedObject) moves by the arrow keys and carries the player.
//
// A vehicle (an object type of kind 8) speeds up, brakes, reverses and steers by the arrows,
// shows its drive state in its Animation (a row of the type's DriveAnimations, which the
// object update plays faster the faster it goes) and puts the player on its seat, part 1 of
// the type's frame model. A steered object (kind 10) only climbs and sinks by the arrows;
// the camera's mouse look turns it. Neither is kept in saved games.
#pragma once

#include <cstdint>

// Drive speed in units a frame along the vehicle's direction, steering in radians a frame;
// the rates are per second of game time.
constexpr float VehicleMaxSpeed = 0.5f;
constexpr float VehicleAcceleration = 0.02f;
constexpr float VehicleReverseSpeed = -0.25f * VehicleMaxSpeed;
constexpr float VehicleBrakeFactor = 4;  // Down while moving forward brakes this much faster
constexpr float VehicleMaxSteer = 0.02f;
constexpr float VehicleSteerRate = 0.005f;
constexpr float VehicleLeastTurnFactor = 0.4f;  // the share of the steering left at full speed
constexpr float VehicleSlowTurn = 0.1f;  // below this share of full speed a lone Left or Right turns in place
// The steered object's climb in units a frame along its up vector.
constexpr float SteeredMaxSpeed = 0.2f;
constexpr float SteeredAcceleration = 0.01f;
constexpr float SteeredSinkSpeed = -0.25f * SteeredMaxSpeed;

// Drive states, the rows of a vehicle type's DriveAnimations ("DriveS" .. "DriveBR").
constexpr int32_t DriveStill = 0, DriveForward = 1, DriveBack = 2, DriveLeft = 3, DriveRight = 4,
                  DriveForwardLeft = 5, DriveForwardRight = 6, DriveBackLeft = 7, DriveBackRight = 8;

// The vehicle the player drives: PlayerVehicle.MainObject when it names a placed object (of
// kind 8 when he got in; a script may have changed its type since), else -1 (a row gone, as a
// handler or a load may leave it, is none).
int32_t DrivenVehicle();
// The object the player steers: PlayerVehicle.MovedObject when it names a placed object, else -1.
int32_t SteeredObjectRow();

// The player gets into vehicle `object` (a placed object of kind 8) while driving none:
// standing still, the player's action Stand. Nothing for another row or while driving.
void EnterVehicle(int32_t object);
// The player gets onto steered object `object` (kind 10) while steering none: the mouse
// steering starts from rest; the climb keeps its value. Nothing otherwise.
void EnterSteeredObject(int32_t object);
// The player gets out of the vehicle: its type's EVENT_USEBACK runs with the vehicle as the
// owner, then no vehicle, standing still. Nothing while driving none.
void LeaveVehicle();

// Drives and steers for this frame; false when the player is in neither, so the on-foot
// ground steps run. When it drives, groundHeight is the terrain height at the point the
// vehicle moved or tried to move to; when it steers, the height at the player. A stale
// PlayerVehicle.MainObject or PlayerVehicle.MovedObject is cleared here.
bool DriveVehicles(float& groundHeight);
