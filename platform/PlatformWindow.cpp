#include "platform/PlatformWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

bool TPlatformWindow::Create(const std::string& title, int width, int height, WindowModeType mode,
                             std::string& error) {
    Destroy();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("video start failed: ") + SDL_GetError();
            return false;
        }
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene is drawn offscreen with its own depth and stencil; the window needs colour only.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (mode == WindowModeType::Hidden) flags |= SDL_WINDOW_HIDDEN;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect display;
    if (mode == WindowModeType::FullScreenDesktop && SDL_GetDisplayBounds(0, &display) == 0) {
        flags |= SDL_WINDOW_BORDERLESS;  // full screen: see SetMode
        x = display.x, y = display.y, width = display.w, height = display.h;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (!window) {
        error = std::string("window creation failed: ") + SDL_GetError();
        Destroy();
        return false;
    }
    window_ = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("OpenGL 3.3 core context failed: ") + SDL_GetError();
        Destroy();
        return false;
    }
    context_ = context;
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 or later is needed";
        Destroy();
        return false;
    }
    SDL_GL_SetSwapInterval(0);  // presentation is immediate
    mode_ = mode;
    return true;
}

void TPlatformWindow::Destroy() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    context_ = nullptr;
    window_ = nullptr;
    // The video subsystem stays up until the program's SDL_Quit: taking it down unloads the
    // GL driver under any other window (the start dialog) and orphans the driver's memory.
}

void TPlatformWindow::SetTitle(const std::string& utf8Title) {
    if (window_) SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), utf8Title.c_str());
}

// Full screen is a pop-up window over the whole of its display: no frame, the display's
// place and size. SDL's own full-screen state is a request to the window manager, and
// without one the window stays as it was while SDL reports the display's size for it: the
// frame was then shown at the display's size in the smaller window, its right and lower
// parts (the HUD) cut off until the next switch.
bool TPlatformWindow::SetMode(WindowModeType mode) {
    if (!window_) return false;
    SDL_Window* window = static_cast<SDL_Window*>(window_);
    if (mode == WindowModeType::FullScreenDesktop) {
        SDL_Rect display;
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display) != 0) return false;
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowSize(window, display.w, display.h);
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
    } else if (mode == WindowModeType::Hidden) {
        SDL_HideWindow(window);
    } else {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_ShowWindow(window);
    }
    mode_ = mode;
    return true;
}

void TPlatformWindow::Resize(int width, int height) {
    if (!window_) return;
    SDL_Window* window = static_cast<SDL_Window*>(window_);
    SDL_SetWindowSize(window, width, height);
    // The window was placed for the size it was made at: a smaller one would keep the larger
    // one's corner (off the top left of an 800 x 600 desktop), so it is centred again.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

void TPlatformWindow::DrawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
}

void TPlatformWindow::Swap() {
    if (window_) SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}
