// Input records: sampled once per frame, touches simulated from the mouse,
// press and release in one frame, keys, axes.

#include "engine_fixture.h"

namespace rj::test {
namespace {

using InputTest = EngineTest;

// Phases come back in touch index order, so comparing with one vector checks the number of touches
// as well as each phase.
std::vector<TouchPhase> Phases() {
  std::vector<TouchPhase> out;
  for (int i = 0; i < Input::touchCount(); ++i) out.push_back(Input::GetTouch(i).phase);
  return out;
}

TEST_F(InputTest, MouseDrivesTouchZeroThroughAllPhases) {
  using P = TouchPhase;
  // Source events are held until a frame samples them, so no Input query reacts before Frame()
  // runs.
  InputSource::PointerDown(0, {100, 200});
  EXPECT_EQ(Input::touchCount(), 0) << "nothing changes until the next frame samples it";
  Frame();
  ASSERT_EQ(Phases(), (std::vector<P>{P::Began}));
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 200}));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Frame();
  EXPECT_EQ(Phases(), (std::vector<P>{P::Stationary}));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  InputSource::PointerMove({110, 195});
  Frame();
  EXPECT_EQ(Phases(), (std::vector<P>{P::Moved}));
  // The delta is measured against the position sampled in the frame before: 110 - 100 = 10 and 195
  // - 200 = -5.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, -5}));
  EXPECT_EQ(Input::mousePosition(), (Vector3{110, 195, 0}));
  InputSource::PointerUp(0, {110, 195});
  Frame();
  // A released touch stays listed for one frame as Ended, so callers can react to it; the frame
  // after drops it.
  EXPECT_EQ(Phases(), (std::vector<P>{P::Ended}));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

// A button or key can report its down and up edges in the same frame, but a touch has a single
// phase per frame. The touch therefore reports Began first and holds Ended back for the next
// frame, while the button already reads as released there.
TEST_F(InputTest, PressAndReleaseInOneFrameReportBoth) {
  InputSource::PointerDown(0, {5, 5});
  InputSource::PointerUp(0, {5, 5});
  InputSource::KeyDown(KeyCode::B);
  InputSource::KeyUp(KeyCode::B);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetMouseButton(0)) << "held during the frame it was pressed in";
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::B));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::B));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began) << "a tap is never lost";
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetKey(KeyCode::B));
}

TEST_F(InputTest, KeysGiveOneDownPerPress) {
  InputSource::KeyDown(KeyCode::Escape);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  // A second KeyDown without a KeyUp between them must not count as a new press, only as the key
  // still being held.
  InputSource::KeyDown(KeyCode::Escape);  // auto-repeat while held
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_TRUE(Input::anyKey());
  InputSource::KeyUp(KeyCode::Escape);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, RecordsAreTheSameInEveryFixedStepOfAFrame) {
  struct Reader : Component {
    int downs = 0;
    void FixedUpdate() override { downs += Input::GetMouseButtonDown(0) ? 1 : 0; }
  };
  Reader& r = GameObject::Create("R").AddComponent<Reader>();
  InputSource::PointerDown(0, {1, 1});
  // With the 0.02 s fixed step, 0.06 s runs FixedUpdate three times. Input is sampled per frame,
  // not per step, so each step counts the same press.
  Frame(0.06);  // three fixed steps see the same Down
  EXPECT_EQ(r.downs, 3);
  Frame(0.01);  // no step: the next Down would be missed
  EXPECT_EQ(r.downs, 3);
}

TEST_F(InputTest, ExplicitTouchesDriveTheMouseAndKeepTheirOrder) {
  // The ids 3 and 7 belong to the fingers, while GetTouch takes an index in order of arrival. The
  // first finger also acts as mouse button 0 and sets the mouse position.
  InputSource::TouchDown(3, {10, 10});
  InputSource::TouchDown(7, {50, 60});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 7);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), (Vector3{10, 10, 0}));
  InputSource::TouchCancel(7);
  Frame();
  // A cancelled touch behaves like an ended one: listed for one more frame, then removed, which
  // leaves finger 3 alone.
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
  EXPECT_TRUE(Input::GetMouseButton(0)) << "the second finger does not move the mouse";
  Frame();
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputTest, AxesReadZeroUntilDefined) {
  // An unknown axis name reads as zero instead of failing.
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  Input::DefineAxis("Horizontal", KeyCode::A, KeyCode::D);
  InputSource::KeyDown(KeyCode::D);
  Frame();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  // A value set directly can be read at once, without a frame, unlike the key axis above.
  Input::SetAxis("Throttle", 0.25f);
  EXPECT_EQ(Input::GetAxis("Throttle"), 0.25f);
  Engine::Instance().Reset();
  EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f) << "reset forgets axes";
}

}  // namespace
}  // namespace rj::test
