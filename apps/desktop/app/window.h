#pragma once
// Window: the SDL window with its OpenGL 3.3 core context (GLEW loaded) and
// the Dear ImGui context with its SDL2 and OpenGL3 backends. One per process.

#include <memory>
#include <string>

struct SDL_Window;

namespace rj::desktop {

struct WindowConfig {
  std::string title = "rampjet";
  /// Client area in pixels.
  int width = 540, height = 960;
  bool resizable = true;
  /// Created hidden (runs that only write screenshots).
  bool hidden = false;
};

class Window {
 public:
  /// Opens the window; null with `error` set when SDL, the OpenGL context or
  /// GLEW cannot be had.
  static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return window_; }
  /// Size of the drawable area in pixels, and of the window in window units
  /// (they differ on high-density displays).
  void DrawableSize(int& width, int& height) const;
  void WindowSize(int& width, int& height) const;
  /// Shows the frame drawn into the default framebuffer.
  void Swap() const;
  /// The OpenGL renderer's name (e.g. "llvmpipe (LLVM 15.0.6, 256 bits)").
  std::string RendererName() const;

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool imguiSdl_ = false, imguiGl_ = false;
};

}  // namespace rj::desktop
