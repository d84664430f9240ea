// The canvas's render scale from the WebGL renderer's name.

#include "render_scale.h"

#include <gtest/gtest.h>

namespace rj::test {
namespace {

// Starts with ANGLE just as the NVIDIA case below does, yet must count as software, so that prefix
// cannot decide the result.
constexpr const char* kSwiftShader =
    "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)";

TEST(RenderScaleTest, SoftwareRasterisersAreToldFromGpusByName) {
  struct Case {
    const char* name;
    bool software;
  };
  // Apple appears on both sides too, and an empty name must count as a GPU.
  for (const Case& c : {Case{kSwiftShader, true}, Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                        Case{"Mesa softpipe", true}, Case{"Microsoft Basic Render Driver", true},
                        Case{"Apple Software Renderer", true},
                        Case{"ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 Direct3D11 vs_5_0 ps_5_0, D3D11)", false},
                        Case{"Adreno (TM) 650", false}, Case{"Apple GPU", false}, Case{"", false}})
    EXPECT_EQ(web::IsSoftwareRenderer(c.name), c.software) << c.name;
}

TEST(RenderScaleTest, ASoftwareRasteriserDrawsWithinItsPixelBudgetAndAGpuDrawsEveryPixel) {
  struct Case {
    const char* name;
    int width, height;
    double scale;
  };
  // The first two canvases both shrink to 270 × 480, or 129600 pixels: 540 × 0.5 and 1080 × 0.25.
  // A canvas already that small stays at 1.0 and is never enlarged, and an empty one also gives
  // 1.0.
  for (const Case& c : {Case{kSwiftShader, 540, 960, 0.5}, Case{kSwiftShader, 1080, 1920, 0.25},
                        Case{kSwiftShader, 960, 540, 0.5}, Case{kSwiftShader, 270, 480, 1.0},
                        Case{kSwiftShader, 200, 100, 1.0}, Case{kSwiftShader, 0, 0, 1.0},
                        Case{"Adreno (TM) 650", 1440, 3200, 1.0}}) {
    const double scale = web::RenderScaleFor(c.name, c.width, c.height);
    EXPECT_DOUBLE_EQ(scale, c.scale) << c.name << " " << c.width << "x" << c.height;
    if (web::IsSoftwareRenderer(c.name)) {
      // The scale applies to both sides, so 0.5 leaves a quarter of the pixels. The tiny factor
      // allows for floating-point rounding.
      EXPECT_LE(scale * c.width * scale * c.height, web::kSoftwarePixelBudget * (1 + 1e-9));
    }
  }
}

}  // namespace
}  // namespace rj::test
