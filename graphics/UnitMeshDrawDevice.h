// Connects the mesh engine's buffer and image hooks to the drawing device. The start-up
// calls it once the device exists; tests call it with the recording back end.
#pragma once

class TDrawDevice;

// Also makes the device the one the mesh engine's draws, the lights and the cameras
// use. UseMemoryMeshDevice takes it away again.
void UseDrawDeviceForMesh(TDrawDevice& device);

// The device of the graphics core's draws and state setters; nullptr: they touch no
// device (loading, residency, picking and batch filling still work).
extern TDrawDevice* GraphicsDevice;
