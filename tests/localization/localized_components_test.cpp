/*
 * Checks the components that put the current language on screen: labels for screen and world text,
 * and an image that swaps its picture. The fixture loads English, French and a German file without
 * texts. Each component refreshes when it starts, in the first frame after it is created, and
 * again on the manager's change event. Choices made through the settings store therefore show at
 * once, without another frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "localization/localization_manager.h"
#include "localization/localization_ui_text.h"
#include "localization/update_image_by_localization.h"
#include "localization_fixture.h"
#include "platform/engine/runtime.h"
#include "platform/render/text_mesh_world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

class LocalizedComponentsTest : public LocalizationFixture {
 protected:
  // The settings store has to exist before the manager, which reads the saved choice and
  // subscribes to it while it is created.
  void SetUp() override {
    LocalizationFixture::SetUp();
    settings_ = &CreateSettings();
    manager_ = &CreateManager({WriteLanguage(0, {"TITLE"}), WriteLanguage(2, {"TITLE"}),
                               WriteLanguage(9, {})});
  }

  /// Runs one frame, so components created since the last one start.
  static void Frame() { rj::Engine::Instance().RunFrames(1); }

  SettingsSave* settings_ = nullptr;
  LocalizationManager* manager_ = nullptr;
};

// Both label kinds behave alike; only the text component they drive differs.
template <class Label, class TextT>
void CheckLabelFollowsTheLanguage(SettingsSave& settings, LocalizationManager& manager) {
  const std::size_t listenersBefore = manager.OnLanguageChanged.count();
  rj::GameObject& object = rj::GameObject::Create("Label");
  TextT& text = object.AddComponent<TextT>();
  // The key is set before the frame runs, because the label looks up its text when it starts in
  // that frame.
  object.AddComponent<Label>().key = "TITLE";
  rj::Engine::Instance().RunFrames(1);
  EXPECT_EQ(text.text(), "TITLE-0") << "refreshed when it starts";
  EXPECT_EQ(manager.OnLanguageChanged.count(), listenersBefore + 1);

  settings.SetLocalizationSelectedLanguage(2);
  EXPECT_EQ(text.text(), "TITLE-2");

  // A marker that no language holds: any refresh, even one to the same language, would overwrite
  // it.
  text.SetText("touched");
  settings.SetLocalizationSelectedLanguage(2);  // the current language again
  EXPECT_EQ(text.text(), "touched") << "nothing refreshes when nothing changed";

  // German is loaded, so the change does happen and the label refreshes, but the lookup falls back
  // to English.
  settings.SetLocalizationSelectedLanguage(9);  // German holds no TITLE
  EXPECT_EQ(text.text(), "TITLE-0");

  rj::Destroy(object);
  rj::Engine::Instance().RunFrames(1);
  EXPECT_EQ(manager.OnLanguageChanged.count(), listenersBefore) << "unsubscribed when destroyed";
  settings.SetLocalizationSelectedLanguage(0);  // must not reach the destroyed label
}

TEST_F(LocalizedComponentsTest, ScreenLabelFollowsTheLanguage) {
  CheckLabelFollowsTheLanguage<LocalizationUIText, rj::Text>(*settings_, *manager_);
}

TEST_F(LocalizedComponentsTest, WorldLabelFollowsTheLanguage) {
  CheckLabelFollowsTheLanguage<LocalizationUITextWorld, rj::TextMeshWorld>(*settings_, *manager_);
}

TEST_F(LocalizedComponentsTest, LabelWithoutTextOrWithUnknownKey) {
  rj::GameObject& bare = rj::GameObject::Create("Bare");
  LocalizationUIText& label = bare.AddComponent<LocalizationUIText>();
  label.key = "TITLE";
  rj::GameObject& unknown = rj::GameObject::Create("Unknown");
  rj::Text& text = unknown.AddComponent<rj::Text>();
  unknown.AddComponent<LocalizationUIText>().key = "NO_SUCH_KEY";
  Frame();
  // The object has no text component, so the label finds nothing to drive and must survive both
  // its start and the change below.
  EXPECT_FALSE(label.tm);
  settings_->SetLocalizationSelectedLanguage(2);  // a label with no text does nothing
  EXPECT_EQ(text.text(), "Undefined");
}

TEST_F(LocalizedComponentsTest, ImageShowsTheFirstPictureOfTheLanguageElseKeepsIts) {
  rj::GameObject& object = rj::GameObject::Create("Logo");
  rj::Image& image = object.AddComponent<rj::Image>();
  image.SetSprite("logo_default");
  UpdateImageByLocalization& localized = object.AddComponent<UpdateImageByLocalization>();
  localized.spriteByLocation = {{2, "logo_fr"}, {0, "logo_en"}, {2, "logo_fr_second"}};

  // Set before the component starts, so its first refresh already finds no entry. With 0 current
  // it would have shown logo_en.
  manager_->SetCurrentLanguageID(9);  // no picture for German
  Frame();
  EXPECT_EQ(image.sprite(), "logo_default") << "no entry: the image keeps its picture";

  settings_->SetLocalizationSelectedLanguage(2);
  EXPECT_EQ(image.sprite(), "logo_fr") << "the first matching entry wins";
  settings_->SetLocalizationSelectedLanguage(0);
  EXPECT_EQ(image.sprite(), "logo_en");
  // With no entry the image keeps what it shows now, logo_en, and does not go back to
  // logo_default.
  settings_->SetLocalizationSelectedLanguage(9);
  EXPECT_EQ(image.sprite(), "logo_en");

  rj::Destroy(object);
  Frame();
  settings_->SetLocalizationSelectedLanguage(2);  // must not reach the destroyed image
}

}  // namespace
