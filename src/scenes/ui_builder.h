#pragma once
// UiBuilder: one-line construction of the screen-space UI the scenes lay out.
// Elements are placed by anchors: fractions of the parent's rectangle, (0, 0)
// bottom-left to (1, 1) top-right, so the layout follows the screen's shape.

#include <functional>
#include <string>

#include "platform/engine/runtime.h"
#include "platform/math/vector.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "scenes/ui_theme.h"

namespace rj {
class Image;
class Slider;
class Text;
class Canvas;
}  // namespace rj

class UiBuilder {
 public:
  /// Name of the element under a screen canvas that holds its content.
  static constexpr const char* kSafeAreaName = "SafeArea";

  /// Creates a screen canvas (reference 1080x1920, matching width and height
  /// equally) in `scene`, with an event system when the scene has none yet.
  /// root() is then the canvas's safe area: a child filling the canvas, which
  /// the screen-shape adaptation shortens to end above the banner's strip.
  UiBuilder(rj::Scene& scene, std::string canvasName, int sortingOrder = ui_theme::kScreenCanvas);
  /// Uses an existing object as the root (e.g. a panel template's root); it
  /// gets a RectTransform filling its parent.
  explicit UiBuilder(rj::GameObject& root);

  rj::GameObject& root() { return *root_; }
  /// The canvas's own object (the whole screen); root() for a builder made on an object.
  rj::GameObject& canvasObject();
  rj::Canvas* canvas() { return canvas_; }

  /// An empty element (a group or panel) filling the anchor box.
  rj::GameObject& AddGroup(rj::GameObject& parent, std::string name, rj::Vector2 anchorMin, rj::Vector2 anchorMax);
  rj::Image& AddImage(rj::GameObject& parent, std::string name, rj::Vector2 anchorMin, rj::Vector2 anchorMax,
                      rj::Color color);
  rj::Text& AddText(rj::GameObject& parent, std::string name, std::string text, rj::Vector2 anchorMin,
                    rj::Vector2 anchorMax, int fontSize, rj::Color color = rj::Color::white());
  /// A button: an image background with a centred label child.
  rj::Button& AddButton(rj::GameObject& parent, std::string name, std::string label, rj::Vector2 anchorMin,
                        rj::Vector2 anchorMax, rj::Color color, int fontSize = 44);
  /// A text that shows `key`'s localized text (the English text stays until
  /// the language is known: without a localization manager yet).
  rj::Text& AddLocalizedText(rj::GameObject& parent, std::string name, std::string key, std::string english,
                             rj::Vector2 anchorMin, rj::Vector2 anchorMax, int fontSize,
                             rj::Color color = rj::Color::white());
  /// A button whose label shows `key`'s localized text.
  rj::Button& AddLocalizedButton(rj::GameObject& parent, std::string name, std::string key, std::string english,
                                 rj::Vector2 anchorMin, rj::Vector2 anchorMax, rj::Color color, int fontSize = 44);
  /// Makes `text` follow `key`'s localized text.
  static void Localize(rj::Text& text, std::string key);
  /// The label of a button made by AddButton.
  static rj::Text* ButtonLabel(rj::Button& button);
  rj::Slider& AddSlider(rj::GameObject& parent, std::string name, rj::Vector2 anchorMin, rj::Vector2 anchorMax);

 private:
  rj::GameObject& Element(rj::GameObject& parent, std::string name, rj::Vector2 anchorMin, rj::Vector2 anchorMax);

  rj::GameObject* root_ = nullptr;
  rj::Canvas* canvas_ = nullptr;
};

/// Calls `action` on the component `target` each time `button` is clicked, as
/// long as that component lives. `action` is a member function of T taking no
/// arguments, or anything callable with a T&.
template <class T, class Action>
void OnClick(rj::Button& button, T& target, Action action) {
  button.onClick.Subscribe([handle = rj::MakeHandle(&target), action] {
    if (T* t = handle.Get()) std::invoke(action, *t);
  });
}

/// The same for each change of `toggle`'s value.
template <class T, class Action>
void OnChange(rj::Toggle& toggle, T& target, Action action) {
  toggle.onValueChanged.Subscribe([handle = rj::MakeHandle(&target), action](bool) {
    if (T* t = handle.Get()) std::invoke(action, *t);
  });
}

/// Shows (`show` true) or hides `object` each time `button` is clicked, as long as it lives.
void ShowOnClick(rj::Button& button, rj::GameObject& object, bool show);
