// libepoxy calls GL through one global function pointer per entry point; each of the draw
// path's pointers is swapped for a counting stub of the same signature and swapped back.
#include "platform/GlNullDispatch.h"

#include <epoxy/gl.h>

namespace {

// Global because the stubs are plain functions that receive no object; Calls and Draws read these.
int64_t SkippedCalls = 0;
int64_t SkippedDraws = 0;
bool Installed = false;

// Takes the return and argument types out of the pointer type, so the stub fits the entry point
// exactly. Entry points with the same signature share one stub and cannot be told apart in the
// count.
template <typename F> struct NullCall;
template <typename R, typename... A> struct NullCall<R (*)(A...)> {
    static R Call(A...) {
        ++SkippedCalls;
        // A zero value, or nothing when R is void.
        return R();
    }
};

// A draw counts in both totals, which is why glDrawArrays has its own stub and is not in the list
// below.
void CountedDrawArrays(GLenum, GLint, GLsizei) {
    ++SkippedCalls;
    ++SkippedDraws;
}

// Every GL function DrawDevice_Gl.cpp calls between two draws, and the benchmark's glFinish.
#define QM_DRAW_PATH_GL(X)                                                                                   \
    X(UseProgram)                                                                                            \
    X(Uniform1f)                                                                                             \
    X(Uniform1i) X(Uniform2f) X(Uniform4f) X(Uniform3fv) X(Uniform4fv) X(UniformMatrix4fv)                   \
        X(BindFramebuffer) X(Viewport) X(DepthRange) X(Enable) X(Disable) X(BlendFunc) X(BlendEquation)      \
            X(BlendColor) X(DepthFunc) X(DepthMask) X(StencilFunc) X(StencilOp) X(StencilMask) X(CullFace)   \
                X(PolygonMode) X(ColorMask) X(SamplerParameteri) X(SamplerParameterfv) X(ActiveTexture)      \
                    X(BindTexture) X(BindBuffer) X(EnableVertexAttribArray) X(DisableVertexAttribArray)      \
                        X(VertexAttribPointer) X(VertexAttrib2f) X(VertexAttrib3f) X(VertexAttrib4f)         \
                            X(Finish)

// One member per listed name, typed from libepoxy's pointer, so the list alone decides what is
// saved, swapped and restored.
struct SavedType {
#define QM_SAVED_SLOT(name) decltype(epoxy_gl##name) name = nullptr;
    QM_DRAW_PATH_GL(QM_SAVED_SLOT)
#undef QM_SAVED_SLOT
    decltype(epoxy_glDrawArrays) DrawArrays = nullptr;
};
SavedType Saved;

}  // namespace

TGlNullDispatch::TGlNullDispatch() {
    // Swapping twice would save the stubs as the originals and lose the real functions.
    if (Installed) return;
    Installed = true;
    SkippedCalls = SkippedDraws = 0;
// The pointer must be saved before it is overwritten.
#define QM_SWAP_IN(name)                                                                                     \
    Saved.name = epoxy_gl##name;                                                                             \
    epoxy_gl##name = &NullCall<decltype(epoxy_gl##name)>::Call;
    QM_DRAW_PATH_GL(QM_SWAP_IN)
#undef QM_SWAP_IN
    Saved.DrawArrays = epoxy_glDrawArrays;
    epoxy_glDrawArrays = &CountedDrawArrays;
}

TGlNullDispatch::~TGlNullDispatch() {
    if (!Installed) return;
#define QM_SWAP_BACK(name) epoxy_gl##name = Saved.name;
    QM_DRAW_PATH_GL(QM_SWAP_BACK)
#undef QM_SWAP_BACK
    epoxy_glDrawArrays = Saved.DrawArrays;
    // Lets a later object install the stubs again, with both counts back at zero.
    Installed = false;
}

int64_t TGlNullDispatch::Calls() const { return SkippedCalls; }
int64_t TGlNullDispatch::Draws() const { return SkippedDraws; }
