// The program's one window with its OpenGL context. Only platform/ touches SDL and GL;
// the framework builds its main loop on this, the drawing device draws into it.
// Hidden mode makes a window that is never shown, for tests and headless runs
// (SDL_VIDEODRIVER=offscreen gives a real llvmpipe context through EGL).
#pragma once

#include <cstdint>
#include <string>

enum class WindowModeType { Windowed, FullScreenDesktop, Hidden };

class TPlatformWindow {
  public:
    TPlatformWindow() = default;
    TPlatformWindow(const TPlatformWindow&) = delete;
    TPlatformWindow& operator=(const TPlatformWindow&) = delete;
    ~TPlatformWindow() { Destroy(); }

    // Opens the window and an OpenGL 3.3-or-later core context; false with a message on failure.
    bool Create(const std::string& title, int width, int height, WindowModeType mode, std::string& error);
    void Destroy();
    bool IsOpen() const { return window_ != nullptr; }

    void SetTitle(const std::string& utf8Title);
    bool SetMode(WindowModeType mode);                 // windowed <-> a pop-up over the whole display; keeps the context
    void Resize(int width, int height);                // client size in windowed mode
    void DrawableSize(int& width, int& height) const;  // pixels of the default framebuffer
    void Swap();                                       // shows the finished frame
    WindowModeType Mode() const { return mode_; }
    void* SdlWindow() const { return window_; }  // SDL_Window*, for the framework's event code

  private:
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    WindowModeType mode_ = WindowModeType::Windowed;
};
