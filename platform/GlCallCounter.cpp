// libepoxy calls GL through one global function pointer per entry point; each of the draw
// path's pointers is swapped for a counting stub of the same signature and swapped back.
#include "platform/GlCallCounter.h"

#include <epoxy/gl.h>

namespace {

int64_t CountedCalls = 0;
int64_t CountedDraws = 0;
bool Installed = false;

// Every GL function DrawDevice_Gl.cpp calls between two draws, and the benchmark's glFinish.
// clang-format off
#define QM_DRAW_PATH_GL(X)                                                                    \
    X(UseProgram) X(Uniform1f) X(Uniform1i) X(Uniform2f) X(Uniform4f) X(Uniform3fv)           \
    X(Uniform4fv) X(UniformMatrix4fv) X(BindFramebuffer) X(Viewport) X(DepthRange) X(Enable)  \
    X(Disable) X(BlendFunc) X(BlendEquation) X(BlendColor) X(DepthFunc) X(DepthMask)          \
    X(StencilFunc) X(StencilOp) X(StencilMask) X(CullFace) X(PolygonMode) X(ColorMask)        \
    X(Scissor) X(SamplerParameteri) X(SamplerParameterfv) X(ActiveTexture) X(BindTexture)     \
    X(BindBuffer) X(EnableVertexAttribArray) X(DisableVertexAttribArray)                      \
    X(VertexAttribPointer) X(VertexAttrib2f) X(VertexAttrib3f) X(VertexAttrib4f)              \
    X(Finish) X(DrawArrays)
// clang-format on

enum SlotType : int {
#define QM_SLOT(name) Slot##name,
    QM_DRAW_PATH_GL(QM_SLOT)
#undef QM_SLOT
};

// The stubs of one entry point. Next is what the entry point held before: the driver's
// function, or libepoxy's first-call stub, which looks the driver's function up only while
// the entry point still holds that stub, and otherwise calls whatever the entry point holds
// (here, this pass-through again). So the pass-through puts Next back for the call and takes
// what the entry point holds afterwards as its next Next.
template <int Slot, typename F> struct CountedCall;
template <int Slot, typename R, typename... A> struct CountedCall<Slot, R (*)(A...)> {
    static inline R (*Next)(A...) = nullptr;
    static inline R (**EntryPoint)(A...) = nullptr;
    static R Skip(A...) {
        Count();
        return R();
    }
    struct Reinstall {
        ~Reinstall() {
            Next = *EntryPoint;
            *EntryPoint = &PassThrough;
        }
    };
    static R PassThrough(A... arguments) {
        Count();
        *EntryPoint = Next;
        const Reinstall after;
        return Next(arguments...);
    }
    static void Count() {
        ++CountedCalls;
        if (Slot == SlotDrawArrays) ++CountedDraws;
    }
};

}  // namespace

TGlCallCounter::TGlCallCounter(Mode mode) {
    if (Installed) return;
    Installed = true;
    CountedCalls = CountedDraws = 0;
#define QM_SWAP_IN(name)                                                                                     \
    {                                                                                                        \
        using Call = CountedCall<Slot##name, decltype(epoxy_gl##name)>;                                      \
        Call::Next = epoxy_gl##name;                                                                         \
        Call::EntryPoint = &epoxy_gl##name;                                                                  \
        epoxy_gl##name = mode == Mode::Skip ? &Call::Skip : &Call::PassThrough;                              \
    }
    QM_DRAW_PATH_GL(QM_SWAP_IN)
#undef QM_SWAP_IN
}

TGlCallCounter::~TGlCallCounter() {
    if (!Installed) return;
#define QM_SWAP_BACK(name) epoxy_gl##name = CountedCall<Slot##name, decltype(epoxy_gl##name)>::Next;
    QM_DRAW_PATH_GL(QM_SWAP_BACK)
#undef QM_SWAP_BACK
    Installed = false;
}

int64_t TGlCallCounter::Calls() const { return CountedCalls; }
int64_t TGlCallCounter::Draws() const { return CountedDraws; }
