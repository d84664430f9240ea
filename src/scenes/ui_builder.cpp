/*
 * Builds canvases and their elements as game objects whose rectangles are set purely by anchors. A
 * constructor picks the root: a stretched child of a new canvas, or an object the caller already
 * has. The Add methods create a child through Element, put the graphic on it and hand back what
 * they made. The richer ones are put together from the simpler: a button is an image with a text
 * child, a slider an image with an image child. The localized variants first build the plain
 * element with its English text and then pass its text to Localize.
 */
#include "scenes/ui_builder.h"

#include <algorithm>

#include "localization/localization_ui_text.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace {

// With no offset and no size delta the rectangle equals its anchor box, so no pixel size enters
// the layout. Anchors (0.1, 0.2) to (0.9, 0.4) in a parent of 1000x500 give a box of 800x100.
void Stretch(rj::RectTransform& rt, rj::Vector2 anchorMin, rj::Vector2 anchorMax) {
  rt.SetAnchorMin(anchorMin);
  rt.SetAnchorMax(anchorMax);
  rt.SetPivot({0.5f, 0.5f});
  rt.SetAnchoredPosition({0, 0});
  rt.SetSizeDelta({0, 0});
}

}  // namespace

UiBuilder::UiBuilder(rj::Scene& scene, std::string canvasName, int sortingOrder) {
  rj::GameObject& canvasObject = scene.CreateObject(std::move(canvasName));
  canvasObject.AddComponent<rj::RectTransform>();
  canvas_ = &canvasObject.AddComponent<rj::Canvas>();
  canvas_->SetSortingOrder(sortingOrder);
  root_ = &rj::GameObject::Create(kSafeAreaName, &canvasObject.transform());
  Stretch(root_->AddComponent<rj::RectTransform>(), {0, 0}, {1, 1});
  auto& scaler = canvasObject.AddComponent<rj::CanvasScaler>();
  scaler.SetUiScaleMode(rj::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler.SetReferenceResolution({1080, 1920});
  scaler.SetMatchWidthOrHeight(0.5f);
  // Only the scene's root objects are searched, and only their own components, so an event system
  // has to sit on a root object to be found and shared by several canvases.
  bool hasEvents = false;
  for (rj::GameObject* g : scene.GetRootGameObjects()) hasEvents = hasEvents || g->GetComponent<rj::EventSystem>();
  if (!hasEvents) scene.CreateObject("EventSystem").AddComponent<rj::EventSystem>();
}

// canvas_ stays null here, so canvas() returns null and canvasObject() falls back to the root. An
// existing RectTransform is reused, but its anchors, pivot, position and size are overwritten.
UiBuilder::UiBuilder(rj::GameObject& root) : root_(&root) {
  auto* rt = root.GetComponent<rj::RectTransform>();
  if (rt == nullptr) rt = &root.AddComponent<rj::RectTransform>();
  Stretch(*rt, {0, 0}, {1, 1});
}

rj::GameObject& UiBuilder::canvasObject() { return canvas_ != nullptr ? canvas_->gameObject() : *root_; }

rj::GameObject& UiBuilder::Element(rj::GameObject& parent, std::string name, rj::Vector2 anchorMin,
                                   rj::Vector2 anchorMax) {
  rj::GameObject& go = rj::GameObject::Create(std::move(name), &parent.transform());
  Stretch(go.AddComponent<rj::RectTransform>(), anchorMin, anchorMax);
  return go;
}

rj::GameObject& UiBuilder::AddGroup(rj::GameObject& parent, std::string name, rj::Vector2 anchorMin,
                                    rj::Vector2 anchorMax) {
  return Element(parent, std::move(name), anchorMin, anchorMax);
}

rj::Image& UiBuilder::AddImage(rj::GameObject& parent, std::string name, rj::Vector2 anchorMin, rj::Vector2 anchorMax,
                               rj::Color color) {
  rj::Image& image = Element(parent, std::move(name), anchorMin, anchorMax).AddComponent<rj::Image>();
  image.SetColor(color);
  return image;
}

rj::Text& UiBuilder::AddText(rj::GameObject& parent, std::string name, std::string text, rj::Vector2 anchorMin,
                             rj::Vector2 anchorMax, int fontSize, rj::Color color) {
  rj::Text& t = Element(parent, std::move(name), anchorMin, anchorMax).AddComponent<rj::Text>();
  t.SetText(std::move(text));
  t.SetFontSize(fontSize);
  t.SetColor(color);
  t.SetAlignment(rj::TextAnchor::MiddleCenter);
  // A text longer than its box (a language with longer words, a narrow
  // screen) shrinks to fit, but never below two fifths of its size.
  t.SetResizeTextForBestFit(true);
  // Integer arithmetic, multiplied before the division: size 44 gives 88 / 5 = 17. The floor of 16
  // takes over for smaller sizes, such as 30, where two fifths would be 12.
  t.SetResizeTextMinSize(std::max(16, fontSize * 2 / 5));
  // Labels never take clicks away from the controls under them.
  t.SetRaycastTarget(false);
  return t;
}

// The caller's name goes on the image's object, which also holds the button, so the whole coloured
// box is the click area; the label is a child that fills it.
rj::Button& UiBuilder::AddButton(rj::GameObject& parent, std::string name, std::string label, rj::Vector2 anchorMin,
                                 rj::Vector2 anchorMax, rj::Color color, int fontSize) {
  rj::Image& background = AddImage(parent, std::move(name), anchorMin, anchorMax, color);
  rj::Button& button = background.gameObject().AddComponent<rj::Button>();
  AddText(background.gameObject(), "Label", std::move(label), {0, 0}, {1, 1}, fontSize);
  return button;
}

// Finds the label by type, not by its name, so a further text placed inside the button could be
// returned instead. Callers test for null, as a button built elsewhere may have no text.
rj::Text* UiBuilder::ButtonLabel(rj::Button& button) { return button.GetComponentInChildren<rj::Text>(true); }

rj::Slider& UiBuilder::AddSlider(rj::GameObject& parent, std::string name, rj::Vector2 anchorMin,
                                 rj::Vector2 anchorMax) {
  rj::Image& background = AddImage(parent, std::move(name), anchorMin, anchorMax, ui_theme::kSliderBack);
  rj::Image& fill = AddImage(background.gameObject(), "Fill", {0, 0}, {1, 1}, ui_theme::kOn);
  // The fill lies over the track, and the slider sits on the track's object, so the fill must let
  // touches through to it.
  fill.SetRaycastTarget(false);
  rj::Slider& slider = background.gameObject().AddComponent<rj::Slider>();
  slider.SetFillRect(fill.gameObject().GetComponent<rj::RectTransform>());
  return slider;
}

rj::Text& UiBuilder::AddLocalizedText(rj::GameObject& parent, std::string name, std::string key, std::string english,
                                      rj::Vector2 anchorMin, rj::Vector2 anchorMax, int fontSize, rj::Color color) {
  rj::Text& text = AddText(parent, std::move(name), std::move(english), anchorMin, anchorMax, fontSize, color);
  Localize(text, std::move(key));
  return text;
}

rj::Button& UiBuilder::AddLocalizedButton(rj::GameObject& parent, std::string name, std::string key,
                                          std::string english, rj::Vector2 anchorMin, rj::Vector2 anchorMax,
                                          rj::Color color, int fontSize) {
  rj::Button& button = AddButton(parent, std::move(name), std::move(english), anchorMin, anchorMax, color, fontSize);
  if (rj::Text* label = ButtonLabel(button)) Localize(*label, std::move(key));
  return button;
}

void UiBuilder::Localize(rj::Text& text, std::string key) {
  // With the language known already, the text starts as the label will show
  // it, and the label follows the language from now: a label shown mid-game (a banner in
  // flight) then has nothing to copy and nothing to subscribe.
  if (const LocalizationManager* manager = LocalizationManager::Instance()) text.SetText(manager->GetText(key));
  // Each call adds one more label component, so call this once per text.
  auto& label = text.gameObject().AddComponent<LocalizationUIText>();
  // The key must be in place before the label starts to follow the language. It is moved only here
  // because the lookup above still needs it.
  label.key = std::move(key);
  label.FollowLanguage();
}

void ShowOnClick(rj::Button& button, rj::GameObject& object, bool show) {
  // The handle, unlike a reference, may outlive the object: Get() then gives null and the click
  // does nothing. Each call adds its own subscription, so one button can hide one window and show
  // another.
  button.onClick.Subscribe([handle = object.handle(), show] {
    if (rj::GameObject* go = handle.Get()) go->SetActive(show);
  });
}
