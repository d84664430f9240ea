#pragma once
// A fresh engine with a portrait screen, and helpers that build canvases and
// UI elements in one line each.

#include <gtest/gtest.h>

#include "platform/engine/runtime.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "rampjet_test.h"

namespace rj::test {

class UiTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    Screen::SetResolution(1080, 1920);
  }

 public:
  static void Frame() { Engine::Instance().Step(0.02); }

  /// A screen canvas that lays out in pixels (scale 1).
  static Canvas& MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
    GameObject& go = GameObject::Create(name);
    go.AddComponent<RectTransform>();
    Canvas& c = go.AddComponent<Canvas>();
    c.SetSortingOrder(sortingOrder);
    return c;
  }

  /// An element with a RectTransform under `parent`; anchors at the parent's
  /// bottom-left, pivot bottom-left, so `min` is its offset in the parent.
  static GameObject& MakeElement(const char* name, Transform& parent, Vector2 min, Vector2 size) {
    GameObject& go = GameObject::Create(name, &parent);
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition(min);
    rt.SetSizeDelta(size);
    return go;
  }

  /// An element that is also an Image (a raycast target).
  static Image& MakeImage(const char* name, Transform& parent, Vector2 min, Vector2 size) {
    return MakeElement(name, parent, min, size).AddComponent<Image>();
  }

  /// A main camera at the origin, looking along +z.
  static GameObject& MakeMainCamera() {
    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    return cam;
  }

  /// A 4 x 2 world canvas "Sign" at `position`, covered by the image "Face".
  static Image& MakeWorldSign(Vector3 position) {
    GameObject& sign = GameObject::Create("Sign");
    sign.transform().SetPosition(position);
    sign.AddComponent<RectTransform>().SetSizeDelta({4, 2});
    sign.AddComponent<Canvas>().SetRenderMode(RenderMode::WorldSpace);
    return MakeElement("Face", sign.transform(), {0, 0}, {4, 2}).AddComponent<Image>();
  }

  static EventSystem& MakeEventSystem() { return GameObject::Create("EventSystem").AddComponent<EventSystem>(); }

  /// A tap at `p` (pixels): down in one frame, up in the next.
  static void Tap(Vector2 p) {
    InputSource::PointerMove(p);
    InputSource::PointerDown(0, p);
    Frame();
    InputSource::PointerUp(0, p);
    Frame();
  }
};

}  // namespace rj::test
