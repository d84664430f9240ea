/*
 * Moves a UI rectangle along a sine around the y captured at start.
 */
#include "decor/sin_up_and_down.h"

#include <cmath>

#include "platform/engine/handle.h"
#include "platform/engine/time.h"
#include "platform/ui/rect_transform.h"

void SinUpAndDown::Start() {
  rt = rj::MakeHandle(GetComponent<rj::RectTransform>());
  if (const rj::RectTransform* r = rt.Get()) {
    const rj::Vector2 p = r->anchoredPosition();
    initialPos = {p.x, p.y, 0.0f};
    initialY = p.y;
  }
  timer = 0.0f;
}

void SinUpAndDown::Update() {
  timer += speed * rj::Time::unscaledDeltaTime();
  rj::RectTransform* r = rt.Get();
  if (r == nullptr) return;
  // Only y is driven; x is read back each frame, so horizontal movement made elsewhere survives.
  r->SetAnchoredPosition({r->anchoredPosition().x, initialY + std::sin(timer) * delta});
}
