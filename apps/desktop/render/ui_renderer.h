#pragma once
// UiRenderer: draws the UI model with Dear ImGui draw lists: the world texts
// (projected through the main camera), then every canvas in the UI draw
// list's order: images (plain, round sprites, partial fills) and texts
// (wrapped, aligned, best fit). Screen canvases map straight to pixels;
// world canvases and world texts are mapped vertex by vertex through their
// transform and the camera, so they keep their perspective.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/ui/ui_draw_list.h"
#include "render/font_set.h"
#include "platform/ui/text_layout.h"

struct ImDrawList;
struct ImDrawCmd;

namespace rj {
class Camera;
class ModelPreview;
class Transform;
}  // namespace rj

namespace rj::desktop {

class UiRenderer {
 public:
  explicit UiRenderer(const FontSet& fonts) : fonts_(fonts) {}

  /// Draws a model preview into a pixel rectangle of the framebuffer (x, y
  /// from the bottom-left corner, width, height), with the element's colour.
  using PreviewDrawer = std::function<void(const ModelPreview&, int, int, int, int, Color)>;
  /// Sets who draws model previews. Previews on screen canvases are drawn in
  /// the UI's order (over what lies under them, under what lies over them)
  /// when the draw list is rendered; without a drawer they are left out.
  void SetPreviewDrawer(PreviewDrawer drawer) { drawPreview_ = std::move(drawer); }

  /// Appends the frame's world texts and UI to `list`, for a frame of
  /// `width` × `height` pixels.
  void Draw(ImDrawList& list, int width, int height);

  /// A hash of the previews the last Draw asked for (which, where, tinted how).
  std::uint64_t PreviewSignature() const;

  /// Whether an image's sprite name asks for a round shape ("circle",
  /// "knob", "round" or "dot" anywhere in it, any case).
  static bool IsRoundSprite(const std::string& sprite);

 private:
  /// Where a vertex drawn in "flipped canvas space" (x, -y) lands on screen.
  struct Mapping {
    enum class Kind { Screen, WorldCanvas, WorldText } kind = Kind::Screen;
    float height = 0;
    const Transform* transform = nullptr;
    const Camera* camera = nullptr;
    float unit = 1;  // world texts: metres per drawing unit
  };
  void MapVertices(ImDrawList& list, int from, const Mapping& m) const;
  bool InFront(const Mapping& m, const Vector2* canvasPoints, int count) const;
  void DrawItem(ImDrawList& list, const UiDrawItem& item, const Mapping& m);
  void DrawWorldTexts(ImDrawList& list, int width, int height);

  /// A preview waiting for its draw-list callback, valid until the list is rendered.
  struct PreviewRequest {
    const UiRenderer* owner;
    const ModelPreview* preview;
    int x, y, width, height;
    Color tint;
  };
  static void DrawPreviewCallback(const ImDrawList* list, const ImDrawCmd* cmd);

  const FontSet& fonts_;
  PreviewDrawer drawPreview_;
  std::deque<PreviewRequest> previews_;  // a deque: requests keep their address as more are added
  std::vector<UiDrawItem> items_;
  TextLayout layout_;
  std::vector<Vector2> polygon_;
};

}  // namespace rj::desktop
