/*
 * Checks which camera set MyCamera picks at load, how it hands over from menu to take-off to
 * player view, how it retargets its views, and how long the landing shake lasts. The scene holds
 * nine views in three sets, and the tests read the camera's choice from which view objects are
 * active. Rounds played and the selected camera are stored before the load, because the choice is
 * already made when the load returns. The tests then call the camera's methods directly, and only
 * the shake test needs further frames.
 */
#include "round/my_camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/customization_manager.h"
#include "display_fixture.h"
#include "platform/render/camera_noise.h"
#include "platform/render/virtual_camera.h"
#include "round/car_selector.h"
#include "round/tutorial_manager.h"

namespace {

using display_test::DisplayTest;

// Amplitude and frequency differ so that a mix-up of the two gains would fail the shake test.
constexpr float kAmplitude = 2.5f, kFrequency = 4.0f, kDuration = 0.5f;

// Two selectable camera sets and a tutorial set. Every view is framed on
// a placeholder (follow and look-at), except the first set's menu view,
// which is framed without targets; player views carry a noise component.
struct CameraScene {
  MyCamera* camera = nullptr;
  rj::GameObject* vehicle = nullptr;
  rj::GameObject* placeholder = nullptr;
  // Build appends to this list, so it must be empty before each load. Otherwise the indexes 0 to 2
  // would still name the views of the previous scene.
  std::vector<CameraSet> sets;  // 0, 1, then the tutorial set

  void Build(rj::Scene& s, bool lockFirst) {
    s.CreateObject("SettingsSave").AddComponent<SettingsSave>();
    s.CreateObject("Tutorial").AddComponent<TutorialManager>();
    CustomizationManager& custom = s.CreateObject("Customization").AddComponent<CustomizationManager>();
    custom.cameraShakeAmplitude = kAmplitude;
    custom.cameraShakeFrequency = kFrequency;
    custom.cameraShakeDuration = kDuration;
    vehicle = &s.CreateObject("Vehicle");
    s.CreateObject("CarSelector").AddComponent<CarSelector>().cars = {vehicle->handle()};
    placeholder = &s.CreateObject("Placeholder");

    for (int i = 0; i < 3; ++i) sets.push_back(MakeSet(s, i == 2 ? "Tutorial" : std::to_string(i)));
    // The selectable sets start shown and are all switched off but one; the
    // tutorial set is not among them, so the scene keeps its views hidden.
    for (const auto* view : {&sets[2].menuVCam, &sets[2].takeOffVCam, &sets[2].playerVCam})
      (*view)->gameObject().SetActive(false);
    // Done before MyCamera is created, so that it finds a view without targets when it sets up its
    // own.
    sets[0].menuVCam->SetFollow(nullptr);
    sets[0].menuVCam->SetLookAt(nullptr);

    camera = &s.CreateObject("MyCamera").AddComponent<MyCamera>();
    camera->lockFirstCamera = lockFirst;
    // Two selectable sets make 0 and 1 the valid selections; the tutorial set is handed over
    // separately and cannot be reached by the setting.
    camera->cameras = {sets[0], sets[1]};
    camera->tutorialCameraSet = sets[2];
  }

  CameraSet MakeSet(rj::Scene& s, const std::string& name) {
    CameraSet set;
    set.menuVCam = View(s, "Menu" + name, false);
    set.takeOffVCam = View(s, "TakeOff" + name, false);
    set.playerVCam = View(s, "Player" + name, true);
    return set;
  }
  rj::Handle<rj::VirtualCamera> View(rj::Scene& s, const std::string& name, bool noise) {
    rj::GameObject& g = s.CreateObject(name);
    rj::VirtualCamera& view = g.AddComponent<rj::VirtualCamera>();
    view.SetFollow(&placeholder->transform());
    view.SetLookAt(&placeholder->transform());
    // The player view's noise component is the one the landing shake drives.
    if (noise) g.AddComponent<rj::CameraNoise>();
    return rj::MakeHandle(view);
  }

  /// Names of the views whose objects are active.
  std::vector<std::string> ActiveViews() const {
    // The order is set 0, set 1, tutorial, and menu, take-off, player within each set. A result
    // with one name therefore also proves that the other eight views are off.
    std::vector<std::string> out;
    for (const CameraSet& set : sets)
      for (const auto* view : {&set.menuVCam, &set.takeOffVCam, &set.playerVCam})
        if ((*view)->gameObject().activeSelf()) out.push_back((*view)->name());
    return out;
  }
};

class MyCameraTest : public DisplayTest {
 protected:
  CameraScene scene;
  void LoadCameras(int roundsPlayed, int selection, bool lockFirst = false) {
    StoreRoundsPlayed(roundsPlayed);
    StoreInt(SettingsSave::CAMERA_SELECTED, selection);
    Load([&](rj::Scene& s) { scene.Build(s, lockFirst); });
  }
};

TEST_F(MyCameraTest, ChoosesTheCameraSetByLockTutorialAndSetting) {
  struct Case {
    const char* name;
    int roundsPlayed;
    int selection;
    bool lockFirst;
    const char* menuView;
  };
  // The lock comes first, then the tutorial, then the stored setting. Selection 7 is outside the
  // two sets and gives set 0.
  const Case cases[] = {
      {"the setting picks set 1", 1, 1, false, "Menu1"},
      {"the setting picks set 0", 1, 0, false, "Menu0"},
      {"the tutorial set whatever the setting", 0, 1, false, "MenuTutorial"},
      {"locked to the first set even in the tutorial", 0, 1, true, "Menu0"},
      {"a setting outside the sets falls back to the first", 1, 7, false, "Menu0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEngine();
    // Without this, Build would append three more sets behind the old ones.
    scene = {};
    LoadCameras(c.roundsPlayed, c.selection, c.lockFirst);
    EXPECT_EQ(scene.ActiveViews(), (std::vector<std::string>{c.menuView}));
    EXPECT_EQ(scene.camera->menuVCam->name(), c.menuView);
  }
}

TEST_F(MyCameraTest, RoundSwitchesMenuToTakeOffToPlayerView) {
  LoadCameras(1, 1);
  MyCamera& camera = *scene.camera;
  camera.ActivateTakeOffCamera();
  EXPECT_EQ(scene.ActiveViews(), (std::vector<std::string>{"TakeOff1"}));
  // A repeated call must leave the take-off view on.
  camera.ActivateTakeOffCamera();
  EXPECT_EQ(scene.ActiveViews(), (std::vector<std::string>{"TakeOff1"}));
  // Called in every physics step past the ramp's end.
  for (int i = 0; i < 3; ++i) camera.ActivatePlayerCam();
  EXPECT_EQ(scene.ActiveViews(), (std::vector<std::string>{"Player1"}));
}

TEST_F(MyCameraTest, ViewsFollowTheVehicleThenTheThrownCharacterOnlyWhereTheyHadTargets) {
  // Selection 0 picks the set whose menu view was framed without targets; its other two views had
  // the placeholder.
  LoadCameras(1, 0);
  MyCamera& camera = *scene.camera;
  rj::Transform* vehicle = &scene.vehicle->transform();
  EXPECT_EQ(camera.takeOffVCam->Follow(), vehicle);
  EXPECT_EQ(camera.playerVCam->LookAt(), vehicle);
  // A missing target stays missing: the camera replaces targets that exist and does not add new
  // ones, here and in the later change to the character.
  EXPECT_EQ(camera.menuVCam->Follow(), nullptr);
  EXPECT_EQ(camera.menuVCam->LookAt(), nullptr);

  rj::GameObject& character = rj::GameObject::Create("CameraTarget");
  camera.UpdateCameraTarget(&character.transform());
  for (const auto* view : {&camera.takeOffVCam, &camera.playerVCam}) {
    EXPECT_EQ((*view)->Follow(), &character.transform());
    EXPECT_EQ((*view)->LookAt(), &character.transform());
  }
  EXPECT_EQ(camera.menuVCam->Follow(), nullptr);
  EXPECT_EQ(camera.menuVCam->LookAt(), nullptr);
  // Views of the sets not chosen are left alone.
  EXPECT_EQ(scene.sets[1].playerVCam->Follow(), &scene.placeholder->transform());
}

TEST_F(MyCameraTest, LandingShakeLastsItsDurationInGameTimeThenStops) {
  for (float timeScale : {1.0f, 0.5f}) {
    SCOPED_TRACE(timeScale);
    ResetEngine();
    scene = {};
    LoadCameras(1, 0);
    rj::Time::SetTimeScale(timeScale);
    Step(0.05);
    rj::CameraNoise& noise = *scene.camera->playervCamNoise;
    // The gains are read through the camera's own reference, so it must be the component on the
    // chosen player view.
    ASSERT_EQ(&noise, scene.camera->playerVCam->GetComponent<rj::CameraNoise>());
    scene.camera->ShakePlayerCamera();
    EXPECT_FLOAT_EQ(noise.amplitudeGain(), kAmplitude);
    EXPECT_FLOAT_EQ(noise.frequencyGain(), kFrequency);
    // Frames of 0.05 s real time; the shake needs kDuration of scaled time.
    const int frames = static_cast<int>(kDuration / timeScale / 0.05f + 0.5f);
    // The frame count is 10 at time scale 1 and 20 at 0.5, rounded because the float division may
    // land just below a whole number. One frame before the end, 0.45 s or 0.475 s of game time has
    // passed and the shake is still on.
    Frames(frames - 1, 0.05);
    EXPECT_FLOAT_EQ(noise.amplitudeGain(), kAmplitude);
    // The second frame allows for the end being noticed one frame late.
    Frames(2, 0.05);
    EXPECT_EQ(noise.amplitudeGain(), 0.0f);
    EXPECT_EQ(noise.frequencyGain(), 0.0f);
  }
}

}  // namespace
