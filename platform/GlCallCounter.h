// A measuring aid: while a TGlCallCounter lives, every GL entry point the device's draw path
// can reach (program and uniforms, fixed-function state, framebuffer, viewport, samplers,
// texture and buffer bindings, the vertex layout, the draw itself, and glFinish) is counted.
// Two uses:
//   - Skip: the calls are not passed to the driver. The device then does all of its own
//     work per draw (state tracking, the program key, uniform versions, redundant-call
//     filtering) and a benchmark sees its CPU cost apart from the driver's. Make every
//     resource and the first draw with real GL before; nothing drawn in between reaches the
//     target, and afterwards the device must be told to forget what it believes it sent
//     (TDrawDevice::ForgetBackendState) before real draws.
//   - PassThrough: the calls go on to the driver as well, so a whole run can be counted (the
//     program's frame report).
// One at a time, on the GL thread.
#pragma once

#include <cstdint>

class TGlCallCounter {
  public:
    enum class Mode { Skip, PassThrough };
    explicit TGlCallCounter(Mode mode);  // from here on the draw path's GL calls are counted
    ~TGlCallCounter();                   // the real entry points are back
    TGlCallCounter(const TGlCallCounter&) = delete;
    TGlCallCounter& operator=(const TGlCallCounter&) = delete;
    int64_t Calls() const;  // GL calls counted so far
    int64_t Draws() const;  // of them, glDrawArrays
};
