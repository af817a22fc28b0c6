// The world data model, device group: the framework's drawing device and its sprite.
#pragma once

class TDrawDevice;
class TDrawSprite;
// The one route to the drawing device: every draw, state, buffer and image of the engine goes
// through it (the mesh engine's buffers and images: graphics/UnitMeshDevice.h). Program start
// sets it to the framework's GL device; tests and headless tools to a recording device
// (TDrawDevice::CreateRecording). Null: nothing is drawn or made on a device.
extern TDrawDevice* D3DDevice;
// The one 2D sprite, on D3DDevice: program start makes it with the device (DeviceSprite) and
// releases it before the device goes (ReleaseSpriteObject), as releasing the mesh engine's
// drawing does; every sprite draw of the engine takes it through DeviceSprite.
extern TDrawSprite* SpriteObject;
TDrawSprite* DeviceSprite();  // SpriteObject, made first for D3DDevice when it has none; null without one
void ReleaseSpriteObject();   // SpriteObject released (its buffer on the device it was made for)
