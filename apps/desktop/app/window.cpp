/*
 * Brings up SDL video, a window, an OpenGL context, GLEW and Dear ImGui, each step needing the
 * ones before it. Open fills a Window as it goes, so an early return destroys the half-built
 * object and the destructor undoes just the steps recorded in its members. Drawing and Swap then
 * work on the context that Open made current.
 */
#include "app/window.h"

#include <GL/glew.h>
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

namespace rj::desktop {

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  // Created only after SDL has started, because the destructor shuts the SDL subsystems down.
  std::unique_ptr<Window> w(new Window());
  // SDL reads these attributes when it creates the window and context, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | (config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                config.height, flags);
  if (!w->window_) {
    error = std::string("SDL window: ") + SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("OpenGL 3.3 context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // The frame loop paces itself to the game's frame rate; no waiting on vsync.
  SDL_GL_SetSwapInterval(0);
  // Lets GLEW load entry points that a core profile does not announce through the old extension
  // string.
  glewExperimental = GL_TRUE;
  const GLenum glew = glewInit();
  // GLEW probes with a call core profiles reject; clear the error it leaves.
  while (glGetError() != GL_NO_ERROR) {
  }
  if (glew != GLEW_OK) {
    error = std::string("GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(glew));
    return nullptr;
  }

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the player's working folder
  ImGui::StyleColorsDark();
  // Each result is kept so that the destructor shuts down only a backend that started.
  w->imguiSdl_ = ImGui_ImplSDL2_InitForOpenGL(w->window_, w->context_);
  w->imguiGl_ = ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!w->imguiSdl_ || !w->imguiGl_) {
    error = "Dear ImGui backends failed to start";
    return nullptr;
  }
  return w;
}

// Runs in reverse order of Open: the OpenGL backend frees its GL objects while the context still
// exists, and the context goes before its window.
Window::~Window() {
  if (imguiGl_) ImGui_ImplOpenGL3_Shutdown();
  if (imguiSdl_) ImGui_ImplSDL2_Shutdown();
  if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void Window::WindowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void Window::Swap() const { SDL_GL_SwapWindow(window_); }

std::string Window::RendererName() const {
  // glGetString returns null on failure, such as with no current context; a std::string must not
  // be built from that.
  const GLubyte* s = glGetString(GL_RENDERER);
  return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace rj::desktop
