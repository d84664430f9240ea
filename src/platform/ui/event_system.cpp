#include "platform/ui/event_system.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_walk.h"
#include "platform/ui/graphic.h"

namespace rj {

namespace {

std::vector<EventSystem*>& Registry() {
  static std::vector<EventSystem*> systems;
  return systems;
}

// Drives the current event system at the frame loop's pointer phase.
class EventSystemDriver final : public EngineSystem {
 public:
  void PreUpdate() override {
    if (EventSystem* es = EventSystem::current()) es->Process();
  }
};

void EnsureDriver() {
  static EventSystemDriver driver;
  static bool added = false;
  if (!added) {
    Engine::Instance().AddSystem(&driver);
    added = true;
  }
}

// Where the pointer's ray meets a world canvas's plane, in the canvas object's
// local units; false when the plane is edge-on or behind the camera.
bool PointerOnWorldCanvas(const Canvas& canvas, Vector2 screen, Vector2& local, float& distance) {
  const Camera* cam = canvas.worldCamera().Get();
  if (!cam) cam = Camera::main();
  if (!cam) return false;
  const Ray ray = cam->ScreenPointToRay(Vector3(screen));
  const Transform& t = canvas.transform();
  const Vector3 normal = t.forward();
  const float denom = Vector3::Dot(ray.direction, normal);
  if (std::fabs(denom) < 1e-6f) return false;
  const float d = Vector3::Dot(t.position() - ray.origin, normal) / denom;
  if (d < 0.0f) return false;
  const Vector3 p = t.InverseTransformPoint(ray.GetPoint(d));
  local = {p.x, p.y};
  distance = d;
  return true;
}

}  // namespace

EventSystem* EventSystem::current() {
  for (EventSystem* es : Registry()) {
    if (es->isActiveAndEnabled()) return es;
  }
  return nullptr;
}

void EventSystem::OnEnable() {
  EnsureDriver();
  auto& r = Registry();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void EventSystem::OnDisable() {
  std::erase(Registry(), this);
  pointerOver_ = false;
  pressed_ = false;
  hovered_.Reset();
  pressObject_.Reset();
  dragObject_.Reset();
}

void EventSystem::RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& out) const {
  Raycast(screenPosition, out);
}

namespace {
// A float's bit pattern (the web build's library has no std::bit_cast).
std::uint32_t FloatBits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}
}  // namespace

EventSystem::HitInputs EventSystem::CurrentHitInputs(Vector2 screenPosition) {
  // A reshape anywhere in a canvas's tree, above or below it, stamps the tree's
  // root with a new largest stamp.
  std::uint64_t structure = 0;
  for (Canvas* c : Canvas::allCanvases()) structure = std::max(structure, c->transform().root().structureVersion());
  // Floats as bit patterns: a value counts as unchanged only when it is the same value.
  return {ui_detail::HitInputsVersion(),
          structure,
          Screen::width(),
          Screen::height(),
          FloatBits(Screen::dpi()),
          FloatBits(screenPosition.x),
          FloatBits(screenPosition.y)};
}

bool EventSystem::Raycast(Vector2 screenPosition, std::vector<RaycastResult>& out) const {
  bool metWorldCanvas = false;
  out.clear();
  hits_.clear();
  SortedCanvases(canvases_);
  for (int rank = 0; rank < static_cast<int>(canvases_.size()); ++rank) {
    const Canvas& canvas = *canvases_[rank];
    const Canvas& root = canvas.rootCanvas();
    const bool world = root.renderMode() == RenderMode::WorldSpace;
    Vector2 point = screenPosition;
    float distance = 0.0f;
    metWorldCanvas = metWorldCanvas || world;
    if (world && !PointerOnWorldCanvas(root, screenPosition, point, distance)) continue;
    WalkCanvas(canvas, [&](const CanvasWalkItem& item) {
      if (!item.graphic->raycastTarget() || !item.group.blocksRaycasts) return;
      if (!item.frame.Apply(item.localRect).Contains(point)) return;
      RaycastResult r;
      r.gameObject = &item.graphic->gameObject();
      r.graphic = item.graphic;
      r.canvas = const_cast<Canvas*>(&canvas);
      r.distance = distance;
      r.sortingOrder = canvas.sortingOrder();
      r.depth = item.depth;
      r.screenPosition = screenPosition;
      hits_.push_back(Hit{r, rank, !world});
    });
  }
  std::sort(hits_.begin(), hits_.end(), [](const Hit& a, const Hit& b) {
    if (a.canvasRank != b.canvasRank) {
      if (a.overlay != b.overlay) return a.overlay;
      if (a.result.sortingOrder != b.result.sortingOrder) return a.result.sortingOrder > b.result.sortingOrder;
      if (!a.overlay && a.result.distance != b.result.distance) return a.result.distance < b.result.distance;
      return a.canvasRank > b.canvasRank;
    }
    return a.result.depth > b.result.depth;
  });
  for (const Hit& h : hits_) {
    out.push_back(h.result);
    out.back().index = static_cast<int>(out.size()) - 1;
  }
  return metWorldCanvas;
}

GameObject* EventSystem::currentHoveredObject() const { return hovered_.Get(); }

GameObject* EventSystem::currentPressedObject() const { return pressObject_.Get(); }

namespace {

// Sends an event to every active, enabled handler on `go` (not its parents).
template <class Handler, class Fn>
void Execute(GameObject* go, Fn&& fn) {
  if (!go) return;
  // Copy: a handler may add or remove components while it runs.
  const std::vector<Component*> components = go->components();
  std::vector<Handle<Component>> handles;
  handles.reserve(components.size());
  for (Component* c : components) handles.emplace_back(c);
  for (const Handle<Component>& h : handles) {
    Component* c = h.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (Handler* handler = dynamic_cast<Handler*>(c)) fn(*handler);
  }
}

}  // namespace

void EventSystem::Process() {
  const Vector3 mouse = Input::mousePosition();
  const Vector2 position{mouse.x, mouse.y};
  // The last hit test stands while nothing it read has changed.
  const HitInputs inputs = CurrentHitInputs(position);
  if (!resultsReusable_ || inputs != resultsFrom_) {
    resultsReusable_ = !Raycast(position, results_);
    resultsFrom_ = inputs;
  }
  pointerOver_ = !results_.empty();
  GameObject* over = pointerOver_ ? results_.front().gameObject : nullptr;
  hovered_ = Handle<GameObject>(over);

  data_.pointerId = -1;
  data_.delta = position - data_.position;
  data_.position = position;
  data_.pointerCurrentRaycast = pointerOver_ ? results_.front() : RaycastResult{};

  const bool down = Input::GetMouseButtonDown(0);
  const bool up = Input::GetMouseButtonUp(0);
  const bool held = Input::GetMouseButton(0);

  // A press we never saw released (input reset, lost focus) ends without a click.
  if (pressed_ && !held && !up && !down) {
    Release(nullptr);
  }

  if (pressed_ && !down && position != lastPosition_) {
    if (GameObject* drag = dragObject_.Get()) {
      Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data_); });
    }
  }

  if (down) {
    if (pressed_) Release(nullptr);
    pressed_ = true;
    data_.pressPosition = position;
    data_.pointerPressRaycast = data_.pointerCurrentRaycast;
    // The press goes to the nearest handler of presses; failing that, the
    // nearest click handler still owns the press so a release there clicks.
    GameObject* target = FindHandler<IPointerDownHandler>(over);
    if (target) {
      Execute<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
    } else {
      target = FindHandler<IPointerClickHandler>(over);
    }
    pressObject_ = Handle<GameObject>(target);
    dragObject_ = Handle<GameObject>(FindHandler<IDragHandler>(over));
  }

  if (up && pressed_) Release(over);
  lastPosition_ = position;
}

void EventSystem::Release(GameObject* over) {
  GameObject* pressed = pressObject_.Get();
  Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
  GameObject* clickTarget = over ? FindHandler<IPointerClickHandler>(over) : nullptr;
  if (pressed && clickTarget == pressed) {
    Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
  }
  pressed_ = false;
  pressObject_.Reset();
  dragObject_.Reset();
}

}  // namespace rj
