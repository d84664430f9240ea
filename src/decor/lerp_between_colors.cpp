#include "decor/lerp_between_colors.h"

#include <cmath>

#include "platform/engine/handle.h"
#include "platform/engine/time.h"
#include "platform/ui/image.h"

void LerpBetweenColors::Start() {
  mImage = rj::MakeHandle(GetComponent<rj::Image>());
  timer = 0.0f;
}

void LerpBetweenColors::Update() {
  timer += rj::Time::unscaledDeltaTime() * speed;
  if (timer > 1.0f) timer -= 1.0f;
  // A triangle wave: color2 at both ends of the cycle, color1 in the middle.
  if (rj::Image* image = mImage.Get()) image->SetColor(rj::Color::Lerp(color1, color2, std::fabs(timer - 0.5f) * 2.0f));
}
