#include "decor/delay_display.h"

void DelayDisplay::Start() {
  // Delayed calls keep running while their object is inactive.
  gameObject().SetActive(false);
  Invoke("Show", delay, [this] { gameObject().SetActive(true); });
}
