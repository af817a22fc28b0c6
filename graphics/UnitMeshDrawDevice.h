// Connects the mesh engine's buffer and image hooks to the drawing device. The start-up
// calls it once the device exists; tests call it with the recording back end.
#pragma once

class TDrawDevice;

void UseDrawDeviceForMesh(TDrawDevice& device);
