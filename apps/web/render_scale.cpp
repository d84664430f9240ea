/*
 * Picks the share of the display's pixels to draw each way, lowering it only when a software
 * renderer would exceed its pixel budget.
 */
#include "render_scale.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace rj::web {

bool IsSoftwareRenderer(std::string_view renderer) {
  std::string name(renderer);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 5> kSoftware = {"swiftshader", "llvmpipe", "softpipe", "software",
                                                         "basic render"};
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&](std::string_view word) { return name.find(word) != std::string::npos; });
}

double RenderScaleFor(std::string_view renderer, int width, int height) {
  // Widening to double before multiplying avoids int overflow; a size below 1 counts as 1.
  const double pixels = static_cast<double>(std::max(1, width)) * std::max(1, height);
  if (!IsSoftwareRenderer(renderer) || pixels <= kSoftwarePixelBudget) return 1.0;
  // The scale applies to both sides, hence the root: four times the budget gives 0.5.
  return std::sqrt(kSoftwarePixelBudget / pixels);
}

}  // namespace rj::web
