// A measuring aid for the drawing device's benchmark, used nowhere else: while a
// TGlNullDispatch lives, every GL entry point the device's draw path can reach (program
// and uniforms, fixed-function state, framebuffer, viewport, samplers, texture and buffer
// bindings, the vertex layout, the draw itself, and glFinish) is counted and not passed to
// the driver. The device then does all of its own work per draw (state tracking, the
// program key, uniform versions, redundant-call filtering) and the benchmark sees its CPU
// cost apart from the driver's. Make every resource and the first draw with real GL before;
// nothing drawn in between reaches the target, and afterwards the device must be told to
// forget what it believes it sent (TDrawDevice::ForgetBackendState) before real draws.
// One at a time, on the GL thread.
#pragma once

#include <cstdint>

class TGlNullDispatch {
  public:
    TGlNullDispatch();   // from here on the draw path's GL calls are counted and skipped
    ~TGlNullDispatch();  // the real entry points are back
    TGlNullDispatch(const TGlNullDispatch&) = delete;
    TGlNullDispatch& operator=(const TGlNullDispatch&) = delete;
    int64_t Calls() const;  // GL calls skipped so far
    int64_t Draws() const;  // of them, glDrawArrays
};
