/*
 * Plain accessors over the screen block of the shared engine state, so readers see the last value
 * stored; a refused resolution leaves both old dimensions in place, while dpi and sleep timeout
 * are stored as given.
 */
#include "platform/engine/screen.h"

#include "platform/engine/engine_state.h"

namespace rj {

using detail::State;

int Screen::width() { return State().screen.width; }
int Screen::height() { return State().screen.height; }
void Screen::SetResolution(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("Screen resolution must be positive");
    return;
  }
  State().screen.width = width;
  State().screen.height = height;
}
float Screen::dpi() { return State().screen.dpi; }
void Screen::SetDpi(float dpi) { State().screen.dpi = dpi; }
int Screen::sleepTimeout() { return State().screen.sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { State().screen.sleepTimeout = timeout; }

}  // namespace rj
