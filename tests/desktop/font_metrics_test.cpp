// The UI layer measures text from the font file; the desktop draws it with
// Dear ImGui's atlas of the same file. Layout checks are only faithful if the
// two agree on every width.

#include <gtest/gtest.h>
#include <imgui.h>

#include <cfloat>
#include <string>

#include "platform/ui/font_metrics.h"
#include "render/font_set.h"

namespace rj::desktop {
namespace {

TEST(FontMetricsTest, WidthsMatchTheDrawnFont) {
  ImGuiContext* context = ImGui::CreateContext();
  FontSet fonts;
  fonts.Load(RAMPJET_ASSET_DIR);
  ASSERT_FALSE(fonts.uiFontFile().empty()) << "no TrueType font installed";
  ImGui::GetIO().Fonts->Build();

  FontMetrics metrics;
  ASSERT_TRUE(metrics.Load(fonts.uiFontFile()));
  const char* texts[] = {
      "TAP TO PLAY",
      "OFFLINE-EINNAHMEN",
      "Récompense reçue ! «\u00A0Ça\u00A0» 1\u202F234 €",
      "NEUER REKORD!\n194 m",
      "ąęłńśźż ĄĘŁŃŚŹŻ ÿ",
      "arrow \u2192 and kanji \u6F22",  // outside the font's ranges: the fallback glyph
      "tab\tstop\r\n",
      "",
  };
  for (const char* t : texts) {
    const std::string s(t);
    for (float size : {12.0f, 40.0f, 64.0f, 111.5f}) {
      const float drawn = fonts.ui()->CalcTextSizeA(size, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x;
      EXPECT_FLOAT_EQ(metrics.Measure(s, size), drawn) << '"' << s << "\" at " << size;
    }
  }
  ImGui::DestroyContext(context);
}

TEST(FontMetricsTest, ANonFontFileIsRefused) {
  FontMetrics metrics;
  EXPECT_FALSE(metrics.Load(RAMPJET_ASSET_DIR "/settings/UISettings.json"));
  EXPECT_FALSE(metrics.Load("/nonexistent/font.ttf"));
  EXPECT_FALSE(metrics.loaded());
}

}  // namespace
}  // namespace rj::desktop
