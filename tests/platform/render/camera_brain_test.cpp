/*
 * Drives a camera and its brain by hand and compares the resulting pose with worked positions.
 * Each test makes virtual cameras with a name, position and priority; an update of the brain then
 * picks the live one, blends to it and writes the pose to the real camera. Most tests pass their
 * own time step to ManualUpdate, while the time scale test runs whole engine frames. The update
 * that first sees a new live camera starts the blend at time zero, so its own step does not count
 * as progress.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/math/mathf.h"

#include "platform/render/camera.h"
#include "platform/render/camera_brain.h"
#include "platform/render/camera_noise.h"
#include "platform/render/virtual_camera.h"
#include "render_fixture.h"

namespace rj::test {
namespace {

// Gives each test one camera object carrying both the Camera and the CameraBrain. The two pointers
// are set in SetUp and refer to components that belong to that object, so the fixture does not
// delete them.
class CameraRigTest : public RenderTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, so that the objects below are made in this test's engine.
    RenderTest::SetUp();
    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    camera = &cam.AddComponent<Camera>();
    brain = &cam.AddComponent<CameraBrain>();
  }

  /// A still virtual camera at `position` (no targets).
  VirtualCamera& MakeVcam(const char* name, Vector3 position, int priority = 10) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition(position);
    VirtualCamera& v = go.AddComponent<VirtualCamera>();
    v.SetPriority(priority);
    return v;
  }

  Vector3 CameraPosition() const { return camera->transform().position(); }

  Camera* camera = nullptr;
  CameraBrain* brain = nullptr;
};

TEST_F(CameraRigTest, HighestPriorityIsLiveAndTiesGoToTheMostRecent) {
  VirtualCamera& a = MakeVcam("A", {0, 0, 0}, 10);
  VirtualCamera& b = MakeVcam("B", {1, 0, 0}, 10);
  VirtualCamera& c = MakeVcam("C", {2, 0, 0}, 5);
  EXPECT_EQ(VirtualCamera::Highest(), &b) << "tie: B was enabled after A";
  a.MoveToTopOfPrioritySubqueue();
  EXPECT_EQ(VirtualCamera::Highest(), &a);
  // A was just moved above B. Switching B off and on again must undo that, which shows that
  // enabling a camera counts as the most recent event.
  b.gameObject().SetActive(false);
  b.gameObject().SetActive(true);
  EXPECT_EQ(VirtualCamera::Highest(), &b) << "re-enabling puts it at the top of its priority";
  c.SetPriority(11);
  EXPECT_EQ(VirtualCamera::Highest(), &c);
  c.SetEnabled(false);
  EXPECT_EQ(VirtualCamera::Highest(), &b);
  a.gameObject().SetActive(false);
  b.gameObject().SetActive(false);
  EXPECT_EQ(VirtualCamera::Highest(), nullptr);
}

TEST_F(CameraRigTest, DefaultBlendEasesOverTwoSeconds) {
  MakeVcam("Menu", {0, 0, 0});
  brain->ManualUpdate(0.1f);
  EXPECT_EQ(CameraPosition(), (Vector3{0, 0, 0})) << "the first live camera is cut to";
  EXPECT_FALSE(brain->IsBlending());

  MakeVcam("TakeOff", {10, 0, 0}, 20);
  // This 0.5 s step only starts the blend. Counting it would put the later checks at 1.5 s and 2.5
  // s instead of 1 s and 2 s.
  brain->ManualUpdate(0.5f);
  EXPECT_TRUE(brain->IsBlending());
  EXPECT_NEAR(CameraPosition().x, 0.0f, 1e-5f) << "t = 0: the blend starts from the outgoing view";
  brain->ManualUpdate(1.0f);
  EXPECT_NEAR(CameraPosition().x, 5.0f, 1e-4f) << "t = 1 s: half way (ease-in-out is symmetric)";
  brain->ManualUpdate(1.0f);
  EXPECT_NEAR(CameraPosition().x, 10.0f, 1e-5f) << "t = 2 s: arrived";
  EXPECT_FALSE(brain->IsBlending());
}

TEST_F(CameraRigTest, CustomBlendTableAndCut) {
  CameraBlenderSettings table;
  table.customBlends = {{std::string(CameraBlenderSettings::kAnyCamera), "Player", {CameraBlendStyle::Cut, 0.0f}},
                        {"Menu", "TakeOff", {CameraBlendStyle::Linear, 4.0f}}};
  brain->SetCustomBlends(table);
  VirtualCamera& menu = MakeVcam("Menu", {0, 0, 0});
  brain->ManualUpdate(0.1f);
  VirtualCamera& takeOff = MakeVcam("TakeOff", {8, 0, 0});
  // Both cameras have priority 10, and the outgoing one is now disabled. The blend must still have
  // its last pose to start from: 1 s of 4 s is a quarter of the way, so x = 8 / 4 = 2.
  menu.gameObject().SetActive(false);
  brain->ManualUpdate(0.1f);
  brain->ManualUpdate(1.0f);
  EXPECT_NEAR(CameraPosition().x, 2.0f, 1e-4f) << "linear over 4 s, from the disabled camera's last pose";
  MakeVcam("Player", {0, 5, 0});
  // The Menu to TakeOff blend is only a quarter done here. The (any, Player) row is a cut, so it
  // ends the running blend at once.
  takeOff.gameObject().SetActive(false);
  brain->ManualUpdate(0.1f);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(CameraPosition(), (Vector3{0, 5, 0}));
}

TEST_F(CameraRigTest, InterruptedBlendStartsFromTheBlendedPose) {
  brain->SetDefaultBlend({CameraBlendStyle::Linear, 2.0f});
  MakeVcam("A", {0, 0, 0});
  brain->ManualUpdate(0.1f);
  MakeVcam("B", {10, 0, 0}, 20);
  brain->ManualUpdate(0.1f);
  brain->ManualUpdate(1.0f);
  ASSERT_NEAR(CameraPosition().x, 5.0f, 1e-4f);
  MakeVcam("C", {10, 10, 0}, 30);
  // A step of zero starts the new blend without moving it on, so the pose read next is exactly its
  // starting point.
  brain->ManualUpdate(0.0f);
  EXPECT_NEAR(CameraPosition().x, 5.0f, 1e-4f) << "no jump when a blend is interrupted";
  EXPECT_NEAR(CameraPosition().y, 0.0f, 1e-4f);
  // Half of the 2 s linear blend from (5, 0) to (10, 10): x = 5 + 5 / 2 = 7.5 and y = 10 / 2 = 5.
  // Starting from A or B instead would give x = 5 or x = 10.
  brain->ManualUpdate(1.0f);
  EXPECT_NEAR(CameraPosition().x, 7.5f, 1e-4f);
  EXPECT_NEAR(CameraPosition().y, 5.0f, 1e-4f);
}

TEST_F(CameraRigTest, BlendFollowsTheTimeScaleUnlessIgnored) {
  MakeVcam("A", {0, 0, 0});
  Frame(0.1);
  MakeVcam("B", {10, 0, 0}, 20);
  Frame(0.1);
  ASSERT_TRUE(brain->IsBlending());
  Time::SetTimeScale(0.0f);
  Frame(0.1);  // the new scale applies from this frame on
  const float paused = brain->blendTime();
  // Two frames add 0.5 s of unscaled time, which would show in blendTime if the brain counted it.
  Frame(0.25);
  Frame(0.25);
  EXPECT_FLOAT_EQ(brain->blendTime(), paused) << "scaled time stands still";
  brain->SetIgnoreTimeScale(true);
  Frame(0.25);
  EXPECT_NEAR(brain->blendTime(), paused + 0.25f, 1e-5f);
}

TEST_F(CameraRigTest, FollowAndLookAtTrackTheTarget) {
  GameObject& car = GameObject::Create("Car");
  VirtualCamera& v = MakeVcam("Player", {0, 0, 0});
  v.SetFollow(&car.transform());
  v.SetLookAt(&car.transform());
  v.SetFollowOffset({0, 2, -6});
  v.SetDamping({0.5f, 0.5f, 0.5f});
  brain->ManualUpdate(0.02f);
  EXPECT_EQ(CameraPosition(), (Vector3{0, 2, -6})) << "the first update snaps to the target";

  car.transform().SetPosition({0, 0, 10});
  brain->ManualUpdate(0.5f);
  // The wanted z goes from -6 to 10 - 6 = 4, a gap of 10. One percent of it, 0.1, is still open
  // after the damping time, so the camera stands at 3.9.
  EXPECT_NEAR(CameraPosition().z, 4.0f - 0.1f, 1e-3f) << "0.5 s of 0.5 s damping closes 99% of the gap";
  // The direction is taken from where the damped camera really is, not from where it will settle.
  // The aim has no lag of its own even while the position is catching up.
  const Vector3 toCar = (car.transform().position() - CameraPosition()).normalized();
  EXPECT_NEAR(Vector3::Dot(camera->transform().forward(), toCar), 1.0f, 1e-5f) << "hard look-at";

  v.SetDamping({0, 0, 0});
  // With no damping, one short step closes the remaining 0.1.
  brain->ManualUpdate(0.02f);
  EXPECT_NEAR(CameraPosition().z, 4.0f, 1e-5f);
}

TEST_F(CameraRigTest, NoiseGainsScaleTheShake) {
  VirtualCamera& v = MakeVcam("Player", {0, 0, 0});
  CameraNoise& noise = v.gameObject().AddComponent<CameraNoise>();
  // The comparisons in the loop are exact: a gain of zero has to leave position and rotation
  // untouched, not just nearly so, over 20 steps of 0.05 s.
  noise.SetAmplitudeGain(0.0f);
  for (int i = 0; i < 20; ++i) {
    brain->ManualUpdate(0.05f);
    ASSERT_EQ(CameraPosition(), (Vector3{0, 0, 0})) << "amplitude gain 0: no shake at all";
    ASSERT_EQ(camera->transform().rotation(), Quaternion::identity());
  }
  noise.SetAmplitudeGain(1.0f);
  brain->ManualUpdate(0.05f);
  const Vector3 once = noise.PositionOffset();
  EXPECT_GT(once.sqrMagnitude(), 0.0f);
  EXPECT_NEAR(CameraPosition().x, once.x, 1e-6f) << "offset applied in the camera's frame (identity here)";
  noise.SetAmplitudeGain(2.0f);
  // No update runs between the two readings, so the noise clock is the same and only the gain
  // differs. The offset must therefore follow the gain at once and in proportion.
  EXPECT_NEAR(noise.PositionOffset().x, 2.0f * once.x, 1e-6f);
  noise.SetFrequencyGain(0.0f);
  const float clock = noise.noiseTime();
  brain->ManualUpdate(0.05f);
  EXPECT_FLOAT_EQ(noise.noiseTime(), clock) << "frequency gain 0 stops the noise clock";
  EXPECT_EQ(v.transform().position(), (Vector3{0, 0, 0})) << "the virtual camera itself never shakes";
}

TEST_F(CameraRigTest, CameraProjectsThroughTheScreen) {
  Screen::SetResolution(1080, 1920);
  camera->transform().SetPosition({0, 1, -10});
  // The point is level with the camera and straight ahead, so it lands in the middle of the 1080
  // by 1920 screen. The z of a screen point is the distance along the view, here 0 - (-10) = 10.
  const Vector3 ahead = camera->WorldToScreenPoint({0, 1, 0});
  EXPECT_NEAR(ahead.x, 540.0f, 1e-3f);
  EXPECT_NEAR(ahead.y, 960.0f, 1e-3f);
  EXPECT_NEAR(ahead.z, 10.0f, 1e-5f);
  const Vector3 back = camera->ScreenToWorldPoint({100, 1500, 7});
  const Vector3 again = camera->WorldToScreenPoint(back);
  EXPECT_NEAR(again.x, 100.0f, 1e-2f);
  EXPECT_NEAR(again.y, 1500.0f, 1e-2f);
  EXPECT_NEAR(again.z, 7.0f, 1e-4f);
  // Top edge of the view: the vertical field of view is 60 degrees.
  const Vector3 top = camera->WorldToViewportPoint({0, 1 + 10 * std::tan(30.0f * Mathf::Deg2Rad), 0});
  EXPECT_NEAR(top.y, 1.0f, 1e-5f);
  EXPECT_EQ(Camera::main(), camera);
}

}  // namespace
}  // namespace rj::test
