/*
 * Looks for visible layout mistakes and returns them as a list of faults. The screen check first
 * flattens the screen canvases into one list of placed graphics in drawing order, then runs three
 * passes over it: text extents, covered controls and blank button labels. The covering pass
 * depends on that order, since a later entry is taken to lie above an earlier one. World texts are
 * checked separately, by projecting them through the main camera.
 */
#include "platform/ui/layout_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_walk.h"
#include "platform/ui/font_metrics.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/world_text_placement.h"
#include "platform/render/camera.h"
#include "platform/render/text_mesh_world.h"

namespace rj {

namespace {

// Tolerance in pixels: edges may stick out by this much, and overlaps no thicker than this are
// ignored, so rounding raises no faults.
constexpr float kSlack = 0.5f;

std::string Describe(const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "[%.1f,%.1f %.1fx%.1f]", r.x, r.y, r.width, r.height);
  return buf;
}

/// A graphic of a screen canvas with its screen rectangle and what it takes.
struct Placed {
  const Graphic* graphic;
  Rect rect;
  Vector2 scale;
  // Product of the graphic's colour, tint and canvas alpha with its group's alpha; above 0 means
  // it can be seen.
  float alpha;
  bool takesClicks;
};

// An object counts as under itself, so a control is never reported as covering itself.
bool IsUnder(const Transform& t, const Transform& ancestor) {
  for (const Transform* p = &t; p != nullptr; p = p->parent())
    if (p == &ancestor) return true;
  return false;
}

// Sets w and h even when the rectangles are apart, in which case at least one is zero or negative.
// The sign test is needed because two negative sides would multiply to a positive area.
float OverlapArea(const Rect& a, const Rect& b, float& w, float& h) {
  w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0.0f;
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}

/// The control a graphic is the face of: an active selectable on its own object.
const Selectable* ControlOf(const Graphic& g) {
  const Selectable* s = g.gameObject().GetComponent<Selectable>();
  return s != nullptr && s->IsActive() ? s : nullptr;
}

// The graphic must be a Text, because the cast below is unchecked; the caller tests this with
// dynamic_cast.
void CheckText(const FontMetrics& font, const Placed& p, Vector2 screen, std::vector<LayoutFault>& out) {
  const auto& text = static_cast<const Text&>(*p.graphic);
  if (text.text().empty()) return;
  // The rectangle is already in screen pixels, so the font sizes must be scaled to match. The
  // absolute value keeps them positive under a mirrored scale.
  const float k = std::fabs(p.scale.y);
  TextLayout layout;
  LayoutText(text.text(), static_cast<float>(text.fontSize()) * k, p.rect.width, p.rect.height, text.lineSpacing(),
             text.resizeTextForBestFit(), text.alignment(),
             [&font](std::string_view s, float px) { return font.Measure(s, px); }, layout,
             static_cast<float>(text.resizeTextMinSize()) * k);
  // The laid-out block in screen pixels (layout offsets run down from the top-left).
  float left = 1e30f, right = -1e30f;
  for (const TextLine& l : layout.lines) {
    // An empty line draws nothing, so its offset must not widen the extent.
    if (l.end == l.begin) continue;
    left = std::min(left, p.rect.x + l.offset.x);
    right = std::max(right, p.rect.x + l.offset.x + l.width);
  }
  if (left > right) return;  // only empty lines
  // The measured widths take no account of style, so the extra width of bold is added here.
  if (text.fontStyle() == FontStyle::Bold || text.fontStyle() == FontStyle::BoldAndItalic)
    right += layout.fontSize * Text::kBoldOffset;
  // Screen y grows upwards while line offsets grow downwards. With a rectangle at y 100 and 50
  // high, a first offset of 10 puts the top at 140; two lines of 15 then put the bottom at 110.
  const float top = p.rect.y + p.rect.height - layout.lines.front().offset.y;
  const float bottom = top - layout.lineHeight * static_cast<float>(layout.lines.size());
  const Rect extent = Rect::MinMax({left, bottom}, {right, top});
  const std::string path = ObjectPath(text.gameObject());
  const std::string what = "\"" + text.text() + "\" at " + std::to_string(static_cast<int>(std::lround(layout.fontSize))) +
                           " px, extent " + Describe(extent);
  if (!Inside(extent, p.rect)) out.push_back({LayoutFault::Kind::TextOverflowsRect, path, what + " in " + Describe(p.rect)});
  // Tested apart from the rectangle, so one text can yield both faults.
  if (!Inside(extent, Rect{0, 0, screen.x, screen.y}))
    out.push_back({LayoutFault::Kind::TextOffScreen, path, what + " on a " + Describe({0, 0, screen.x, screen.y}) + " screen"});
}

}  // namespace

const char* ToString(LayoutFault::Kind kind) {
  switch (kind) {
    case LayoutFault::Kind::TextOverflowsRect: return "text overflows its rectangle";
    case LayoutFault::Kind::TextOffScreen: return "text runs off the screen";
    case LayoutFault::Kind::ControlCovered: return "control partly covered by a graphic that takes clicks";
    case LayoutFault::Kind::EmptyButtonLabel: return "button with an empty label";
  }
  return "?";
}

std::string ObjectPath(const GameObject& go) {
  std::string path = go.name();
  // Walks up to the root, putting each parent's name in front, which gives paths such as
  // "Canvas/Panel/Label".
  for (const Transform* p = go.transform().parent(); p != nullptr; p = p->parent())
    path = p->gameObject().name() + "/" + path;
  return path;
}

std::vector<LayoutFault> CheckScreenLayout(const FontMetrics& font, Vector2 screen,
                                           const std::vector<ScreenBlocker>& blockers) {
  std::vector<LayoutFault> out;
  std::vector<Placed> placed;
  std::vector<Canvas*> canvases;
  SortedCanvases(canvases);
  for (Canvas* canvas : canvases) {
    // World canvases are laid out in their own local units, so their rectangles can't be compared
    // with screen pixels.
    if (canvas->rootCanvas().renderMode() == RenderMode::WorldSpace) continue;
    WalkCanvas(*canvas, [&](const CanvasWalkItem& item) {
      const Graphic& g = *item.graphic;
      const float alpha = g.color().a * g.tint().a * g.canvasAlpha() * item.group.alpha;
      const bool takesClicks = g.raycastTarget() && item.group.blocksRaycasts;
      // An invisible graphic that takes clicks is kept, since it can still cover a control.
      if (alpha <= 0.0f && !takesClicks) return;
      placed.push_back({item.graphic, item.frame.Apply(item.localRect), item.frame.scale, alpha, takesClicks});
    });
  }

  for (const Placed& p : placed)
    if (p.alpha > 0.0f && dynamic_cast<const Text*>(p.graphic) != nullptr) CheckText(font, p, screen, out);

  for (std::size_t i = 0; i < placed.size(); ++i) {
    const Placed& control = placed[i];
    if (!control.takesClicks || ControlOf(*control.graphic) == nullptr) continue;
    const Transform& own = control.graphic->transform();
    const std::string path = ObjectPath(control.graphic->gameObject());
    // Wholly under one graphic drawn above it, the control is deliberately
    // out of reach (under a modal's shade): nothing else over it matters.
    bool blocked = false;
    // Graphics under the control itself, such as its label, don't count as covering it: the event
    // system looks for handlers from the hit object upwards, so a press on them can still reach
    // the control.
    for (std::size_t j = i + 1; j < placed.size() && !blocked; ++j)
      blocked = placed[j].takesClicks && !IsUnder(placed[j].graphic->transform(), own) &&
                Inside(control.rect, placed[j].rect);
    // Blockers carry no drawing order here and are treated as above every canvas.
    for (const ScreenBlocker& b : blockers) blocked = blocked || Inside(control.rect, b.rect);
    if (blocked) continue;
    auto covered = [&](const std::string& by, const Rect& r) {
      float w = 0, h = 0;
      // Both sides of the overlap must exceed the slack: a strip 0.4 px wide and 200 px tall is
      // ignored, however large its area.
      if (OverlapArea(control.rect, r, w, h) <= 0 || w <= kSlack || h <= kSlack) return;
      out.push_back({LayoutFault::Kind::ControlCovered, path,
                     Describe(control.rect) + " overlapped " + std::to_string(static_cast<int>(w)) + "x" +
                         std::to_string(static_cast<int>(h)) + " px by " + by + " " + Describe(r)});
    };
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      const Placed& above = placed[j];
      if (!above.takesClicks || IsUnder(above.graphic->transform(), own)) continue;
      covered(ObjectPath(above.graphic->gameObject()), above.rect);
    }
    for (const ScreenBlocker& b : blockers) covered(b.name, b.rect);
  }

  for (const Placed& p : placed) {
    const auto* button = p.graphic->gameObject().GetComponent<Button>();
    if (button == nullptr || !button->IsActive()) continue;
    // A button with no Text below it passes, as one showing only an icon would. A fault needs at
    // least one Text and all of them blank; a single Text with a visible character is enough to
    // pass.
    bool hasLabel = false, labelled = false;
    for (const Text* t : button->GetComponentsInChildren<Text>()) {
      hasLabel = true;
      labelled = labelled || t->text().find_first_not_of(" \t\n") != std::string::npos;
    }
    if (hasLabel && !labelled) out.push_back({LayoutFault::Kind::EmptyButtonLabel, ObjectPath(button->gameObject()), ""});
  }
  return out;
}

std::vector<LayoutFault> CheckWorldTexts(const FontMetrics& font, Vector2 screen) {
  std::vector<LayoutFault> out;
  const Camera* cam = Camera::main();
  // Without a main camera nothing can be projected, so no faults are returned.
  if (cam == nullptr) return out;
  const Rect frame{0, 0, screen.x, screen.y};
  for (const TextMeshWorld* tm : TextMeshWorld::all()) {
    if (tm->text().empty()) continue;
    const WorldTextPlacement place = PlaceWorldText(*tm, *cam, font, frame);
    if (!place.inFront) continue;
    const Rect drawn = place.drawn();
    float w = 0, h = 0;
    const bool onScreen = OverlapArea(drawn, frame, w, h) > 0;
    // Text wholly outside the frame is a fault only if it is meant to stay in frame. On a screen
    // 1080 wide, text spanning x 1000 to 1100 at a visible height is reported either way, but one
    // spanning 1200 to 1300 only with keepInFrame.
    if ((onScreen || tm->keepInFrame()) && !Inside(drawn, frame))
      out.push_back({LayoutFault::Kind::TextOffScreen, ObjectPath(tm->gameObject()),
                     "\"" + tm->text() + "\" drawn at " + Describe(drawn) + " on a " + Describe(frame) + " screen"});
  }
  return out;
}

}  // namespace rj
