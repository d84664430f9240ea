/*
 * Turns the UI into ImGui draw commands: world texts first, then the canvas items in the order
 * BuildUiDrawList gives them. Shapes and glyphs are appended in flat drawing units with y down,
 * then MapVertices rewrites just the newly added vertices into pixels, directly for screen items
 * or through a transform and a camera for world ones. Model previews take another path: a request
 * is stored and a callback put in the list, so their 3D drawing happens when ImGui renders that
 * list. layout_ and polygon_ are scratch buffers, overwritten from one item to the next.
 */
#include "render/ui_renderer.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/render/text_mesh_world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/model_preview.h"
#include "platform/ui/text.h"
#include "platform/ui/world_text_placement.h"
#include "render/fill_shape.h"

namespace rj::desktop {

namespace {

constexpr int kEllipseSegments = 40;

ImU32 ToImColor(Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

/// Flipped canvas space: y grows downwards as ImGui expects.
ImVec2 Flip(Vector2 p) { return ImVec2(p.x, -p.y); }

/// A triangle fan around points[0], untextured.
void Fan(ImDrawList& list, const std::vector<Vector2>& points, ImU32 color) {
  const int n = static_cast<int>(points.size());
  // Fewer than three points enclose no area, and n - 2 below would not be a usable triangle count.
  if (n < 3) return;
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  list.PrimReserve((n - 2) * 3, n);
  // Read after PrimReserve, which may start a new index range, and before PrimWriteVtx, which
  // advances the counter.
  const ImDrawIdx base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
  for (const Vector2& p : points) list.PrimWriteVtx(Flip(p), uv, color);
  for (int i = 1; i + 1 < n; ++i) {
    list.PrimWriteIdx(base);
    list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
    list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
  }
}

// Fills `out` for Fan: the centre, then the rim in 9 degree steps. The last rim point repeats the
// first to close the shape, so 40 segments give 42 points and 40 triangles.
void Ellipse(const Rect& r, std::vector<Vector2>& out) {
  out.clear();
  const Vector2 c = r.center();
  out.push_back(c);
  for (int i = 0; i <= kEllipseSegments; ++i) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(i) / kEllipseSegments;
    out.push_back({c.x + std::cos(a) * r.width * 0.5f, c.y + std::sin(a) * r.height * 0.5f});
  }
}

float Measure(const ImFont* font, std::string_view s, float size) {
  if (s.empty()) return 0.0f;
  // FLT_MAX and a wrap width of 0 keep the text on one line, because LayoutText decides the
  // breaks.
  return font->CalcTextSizeA(size, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x;
}

/// Text drawn twice, a hair apart, reads as bold.
void DrawLine(ImDrawList& list, const ImFont* font, float size, ImVec2 at, ImU32 color, std::string_view s, bool bold) {
  if (s.empty()) return;
  list.AddText(font, size, at, color, s.data(), s.data() + s.size());
  if (bold) list.AddText(font, size, ImVec2(at.x + size * Text::kBoldOffset, at.y), color, s.data(), s.data() + s.size());
}

}  // namespace

bool UiRenderer::IsRoundSprite(const std::string& sprite) {
  std::string lower(sprite);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* word : {"circle", "knob", "round", "dot"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

void UiRenderer::Draw(ImDrawList& list, int width, int height) {
  // Drawing happens in canvas units and is mapped to pixels afterwards, so
  // ImGui must not cull anything by its own clip rectangle.
  list.PushClipRect(ImVec2(-1e7f, -1e7f), ImVec2(1e7f, 1e7f), false);
  // Callbacks in an earlier draw list point into previews_, so that list must have been rendered
  // before Draw runs again.
  previews_.clear();
  DrawWorldTexts(list, width, height);
  BuildUiDrawList(items_);
  for (const UiDrawItem& item : items_) {
    Mapping m;
    m.height = static_cast<float>(height);
    if (!item.screenSpace) {
      const Canvas& root = item.canvas->rootCanvas();
      const Camera* cam = root.worldCamera().Get();
      // The root canvas's own camera wins, then the main one; with neither, the item cannot be
      // projected and is skipped.
      if (!cam) cam = Camera::main();
      if (!cam) continue;
      m.kind = Mapping::Kind::WorldCanvas;
      m.transform = &root.transform();
      m.camera = cam;
      const Rect& r = item.rect;
      const Vector2 corners[4] = {r.min(), {r.x + r.width, r.y}, r.max(), {r.x, r.y + r.height}};
      // One corner nearer than the near plane drops the whole item, since its vertices are
      // projected one by one and never clipped against that plane.
      if (!InFront(m, corners, 4)) continue;
    }
    DrawItem(list, item, m);
  }
  list.PopClipRect();
  (void)width;
}

// Hashes the requests gathered by the latest Draw, so call it after that. Order counts, and the
// subject enters by address, not by content.
std::uint64_t UiRenderer::PreviewSignature() const {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  for (const PreviewRequest& r : previews_) {
    const GameObject* subject = r.preview->subject.Get();
    const int place[4] = {r.x, r.y, r.width, r.height};
    const float view[2] = {r.preview->yaw, r.preview->pitch};
    mix(&subject, sizeof subject);
    mix(place, sizeof place);
    mix(view, sizeof view);
    mix(&r.tint, sizeof r.tint);
  }
  return h;
}

// ImGui takes a plain function pointer, so the request carries its owner to get back to the
// instance.
void UiRenderer::DrawPreviewCallback(const ImDrawList*, const ImDrawCmd* cmd) {
  const auto* r = static_cast<const PreviewRequest*>(cmd->UserCallbackData);
  if (r->owner->drawPreview_) r->owner->drawPreview_(*r->preview, r->x, r->y, r->width, r->height, r->tint);
}

void UiRenderer::DrawItem(ImDrawList& list, const UiDrawItem& item, const Mapping& m) {
  if (const auto* preview = dynamic_cast<const ModelPreview*>(item.graphic)) {
    // Drawn in 3D when ImGui renders the list up to here; then ImGui's own state is restored.
    if (!drawPreview_ || m.kind != Mapping::Kind::Screen) return;
    // The edges are rounded, not the size, so neighbours sharing an edge meet without a gap. With
    // x = 10.4 and width = 20.3 the edges become 10 and 31, 21 pixels wide.
    const Rect& r = item.rect;
    const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    const int x1 = static_cast<int>(std::lround(r.x + r.width)), y1 = static_cast<int>(std::lround(r.y + r.height));
    if (x1 <= x0 || y1 <= y0) return;
    previews_.push_back({this, preview, x0, y0, x1 - x0, y1 - y0, item.color});
    // The list keeps this address until it is rendered, so the stored request must stay in place
    // until then.
    list.AddCallback(&UiRenderer::DrawPreviewCallback, &previews_.back());
    list.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    return;
  }
  // Vertices from this index on belong to this item; MapVertices must not touch earlier ones,
  // which are already in pixels.
  const int first = list.VtxBuffer.Size;
  const ImU32 color = ToImColor(item.color);
  const Rect& r = item.rect;
  // World canvases are in units that may be metres: no one-unit anti-alias fringe there.
  const ImDrawListFlags flags = list.Flags;
  if (m.kind != Mapping::Kind::Screen) list.Flags &= ~(ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AntiAliasedLines);

  if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
    if (image->type() == Image::Type::Filled) {
      polygon_ = FillPolygon(r, image->fillMethod(), image->fillOrigin(), image->fillAmount(), image->fillClockwise());
      Fan(list, polygon_, color);
    } else if (IsRoundSprite(image->sprite())) {
      Ellipse(r, polygon_);
      Fan(list, polygon_, color);
    } else {
      // Flipping swaps top and bottom, so the upper-left corner comes first: x = 10, y = 20, 100 ×
      // 30 gives (10, -50) to (110, -20).
      list.AddRectFilled(Flip({r.x, r.y + r.height}), Flip({r.x + r.width, r.y}), color);
    }
  } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
    const ImFont* font = fonts_.ui();
    // A mirrored item has a negative scale, but a font size must stay positive: size 14 at scale
    // -2 gives 28.
    const float size = static_cast<float>(text->fontSize()) * std::fabs(item.scale.y);
    LayoutText(text->text(), size, r.width, r.height, text->lineSpacing(), text->resizeTextForBestFit(),
               text->alignment(), [font](std::string_view s, float px) { return Measure(font, s, px); }, layout_,
               static_cast<float>(text->resizeTextMinSize()) * std::fabs(item.scale.y));
    const bool bold = text->fontStyle() == FontStyle::Bold || text->fontStyle() == FontStyle::BoldAndItalic;
    const ImVec2 topLeft = Flip({r.x, r.y + r.height});
    const std::string& s = text->text();
    for (const TextLine& line : layout_.lines) {
      // Uses the size the layout settled on, which best fit can make different from `size`.
      DrawLine(list, font, layout_.fontSize, ImVec2(topLeft.x + line.offset.x, topLeft.y + line.offset.y), color,
               std::string_view(s).substr(line.begin, line.end - line.begin), bold);
    }
  }
  list.Flags = flags;
  MapVertices(list, first, m);
}

void UiRenderer::DrawWorldTexts(ImDrawList& list, int width, int height) {
  const Camera* cam = Camera::main();
  if (!cam) return;
  const ImFont* font = fonts_.ui();
  const float size = FontSet::kUiBakeSize;
  for (const TextMeshWorld* tm : TextMeshWorld::all()) {
    if (tm->text().empty()) continue;
    // Laid out without a box at the baked font size; m.unit scales the result to world units
    // later.
    LayoutText(tm->text(), size, 0, 0, 1.0f, false, TextAnchor::UpperLeft,
               [font](std::string_view s, float px) { return Measure(font, s, px); }, layout_);
    float blockWidth = 0;
    for (const TextLine& l : layout_.lines) blockWidth = std::max(blockWidth, l.width);
    const float blockHeight = layout_.lineHeight * static_cast<float>(layout_.lines.size());
    const int a = static_cast<int>(tm->anchor());
    // The anchor value counts row by row through a 3 × 3 grid. Value 5 is column 2, row 1, giving
    // fractions 1 and 0.5: the right edge at half height.
    const float colFrac = static_cast<float>(a % 3) * 0.5f, rowFrac = static_cast<float>(a / 3) * 0.5f;
    // Drawing units: the anchor point at the origin, y down, one line = `size` units.
    const ImVec2 origin(-blockWidth * colFrac, -blockHeight * rowFrac);

    Mapping m;
    m.kind = Mapping::Kind::WorldText;
    m.height = static_cast<float>(height);
    m.transform = &tm->transform();
    m.camera = cam;
    // Makes one `size` of drawing units span characterSize in the text's local space.
    m.unit = tm->characterSize() / size;
    const WorldTextPlacement place =
        PlaceWorldText(*tm, *cam, {blockWidth, blockHeight}, size,
                       {0, 0, static_cast<float>(width), static_cast<float>(height)});
    if (!place.inFront) continue;

    const int first = list.VtxBuffer.Size;
    const ImU32 color = ToImColor(tm->color());
    const std::string& s = tm->text();
    for (const TextLine& l : layout_.lines) {
      const float x = origin.x + (blockWidth - l.width) * colFrac;
      DrawLine(list, font, size, ImVec2(x, origin.y + l.offset.y), color,
               std::string_view(s).substr(l.begin, l.end - l.begin), false);
    }
    MapVertices(list, first, m);
    // Screen y runs down in the draw list, up in the placement.
    for (int i = first; i < list.VtxBuffer.Size; ++i) {
      // The shift is in pixels, so it can be added only after MapVertices has projected the
      // vertices.
      list.VtxBuffer[i].pos.x += place.shift.x;
      list.VtxBuffer[i].pos.y -= place.shift.y;
    }
  }
}

// True when every point lies at or beyond the camera's near plane. Points are given with y up,
// unlike the vertices MapVertices reads, so y is not negated here.
bool UiRenderer::InFront(const Mapping& m, const Vector2* canvasPoints, int count) const {
  const float nearZ = m.camera->nearClipPlane();
  for (int i = 0; i < count; ++i) {
    const Vector2 p = canvasPoints[i];
    const Vector3 local = m.kind == Mapping::Kind::WorldText ? Vector3{p.x * m.unit, p.y * m.unit, 0} : Vector3{p.x, p.y, 0};
    const Vector3 screen = m.camera->WorldToScreenPoint(m.transform->TransformPoint(local));
    if (screen.z < nearZ) return false;
  }
  return true;
}

void UiRenderer::MapVertices(ImDrawList& list, int from, const Mapping& m) const {
  for (int i = from; i < list.VtxBuffer.Size; ++i) {
    ImVec2& p = list.VtxBuffer[i].pos;
    if (m.kind == Mapping::Kind::Screen) {
      // Vertices hold the negated canvas y, so adding the height measures from the top: y = 20 in
      // a 600 pixel frame is stored as -20 and becomes 580.
      p.y = m.height + p.y;
      continue;
    }
    const float k = m.kind == Mapping::Kind::WorldText ? m.unit : 1.0f;
    // Negating y undoes the flip made for ImGui, because the transform expects y up.
    const Vector3 world = m.transform->TransformPoint({p.x * k, -p.y * k, 0});
    const Vector3 s = m.camera->WorldToScreenPoint(world);
    p = ImVec2(s.x, m.height - s.y);
  }
}

}  // namespace rj::desktop
