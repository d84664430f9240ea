#pragma once
// Labels that show one localized text and refresh it whenever the language
// changes: LocalizationUIText for a screen-space UI text, and
// LocalizationUITextWorld for a text placed in the 3D world. Both need the
// localization manager to exist before they start.

#include <string>

#include "localization/localization_manager.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/render/text_mesh_world.h"
#include "platform/ui/text.h"

/// Shared behaviour of the two label kinds; TextT is the text component on the
/// same scene object (anything with SetText(std::string)).
template <class TextT>
class LocalizedTextLabel : public rj::Component {
 public:
  /// Key of the text to show; set up with the scene.
  std::string key;
  /// The text on the same scene object, looked up when the label starts.
  rj::Handle<TextT> tm;

  /// Shows GetText(key) on `tm`; does nothing while `tm` is missing (or there
  /// is no localization manager).
  void UpdateText();

  /// Starts following language changes (once; nothing without a localization manager). A
  /// label built with its scene follows from then, so one first shown mid-game takes no
  /// memory; the refresh does nothing until the label has started.
  void FollowLanguage();
  /// Looks up `tm`, refreshes once and follows language changes.
  void Start() override;
  /// Stops following language changes.
  void OnDestroy() override;

 private:
  // The manager the refresh was added to, and the refresh's connection there.
  rj::Handle<LocalizationManager> manager_;
  rj::ScopedConnection listener_;
};

/// A screen-space UI text showing the localized text of `key`.
class LocalizationUIText : public LocalizedTextLabel<rj::Text> {};

/// A world-space text showing the localized text of `key`.
class LocalizationUITextWorld : public LocalizedTextLabel<rj::TextMeshWorld> {};

extern template class LocalizedTextLabel<rj::Text>;
extern template class LocalizedTextLabel<rj::TextMeshWorld>;
