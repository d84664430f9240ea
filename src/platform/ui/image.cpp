#include "platform/ui/image.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace rj {

void Image::SetFillAmount(float amount) {
  // NaN would poison every later comparison; treat it as empty.
  fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
}

}  // namespace rj
