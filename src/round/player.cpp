/*
 * Moves the vehicle through a round from the physics step. FixedUpdate corrects gravity, holds the
 * vehicle back until the game is started and going down, then pushes it along the ramp and, past
 * the ramp's end, steers its pitch, brakes it and detects the end of the round. UpdateValues
 * copies the upgrades into fields that the step reads, and jetpackDuration doubles as the
 * remaining fuel. Ground contact past the ramp sets isGrouded, which enables braking and keeps the
 * glider from opening. Start has to find the rigidbody, or FixedUpdate does nothing.
 */
#include "round/player.h"

#include <cmath>

#include "core/customization_manager.h"
#include "core/game_manager.h"
#include "core/onboarding_type.h"
#include "economy/upgrades_manager.h"
#include "persistence/settings_save.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "round/camera_target.h"
#include "round/car.h"
#include "round/char_selector.h"
#include "round/end_of_ramp.h"
#include "round/gameplay_menu.h"
#include "round/glider_position.h"
#include "round/my_camera.h"
#include "round/ragdoll_force.h"
#include "round/score_manager.h"
#include "round/tutorial_manager.h"
#include "round/wheel_vehicle.h"

namespace {

// Ray lengths of the ground probe and of the slope test, world units.
constexpr float kGroundProbeLength = 20.0f;
// At rest: slower than this (m/s) for kRestWait seconds of running steps.
constexpr float kRestSpeed = 0.25f;
// Counted in physics steps: at 0.02 s per step, about 100 slow steps in a row.
constexpr float kRestWait = 2.0f;
constexpr float kSlopeProbeLength = 5.0f;

// False for every type while there are no settings, so the ordinary ramp push applies.
bool IsOnboarding(OnboardingType type) {
  const SettingsSave* s = SettingsSave::GetInstance();
  return s != nullptr && s->Onboarding() == static_cast<std::int32_t>(type);
}

// The engine's vector inequality: farther apart than about 1e-5.
bool Differs(rj::Vector3 a, rj::Vector3 b) { return (a - b).sqrMagnitude() >= 9.99999944e-11f; }

// Signed angle in degrees from `from` to `to` about `axis`.
float SignedAngle(rj::Vector3 from, rj::Vector3 to, rj::Vector3 axis) {
  // Angle carries no sign; the cross product points along or against the axis depending on the
  // turning direction, and that supplies it.
  const float angle = rj::Vector3::Angle(from, to);
  const rj::Vector3 c = rj::Vector3::Cross(from, to);
  return angle * rj::Mathf::Sign(rj::Vector3::Dot(axis, c));
}

void SetTutorialState(TutorialManager::TutorialState state) {
  if (TutorialManager* tutorial = TutorialManager::Instance()) tutorial->SetState(state);
}

}  // namespace

void Player::Start() {
  initialBoostDone = false;
  increaseGravity_ = false;
  isEndRamp_ = false;

  rj::Rigidbody* body = GetComponent<rj::Rigidbody>();
  rb = rj::MakeHandle(body);
  // Before the round the vehicle only moves vertically and pitches; the slingshot sets its z.
  if (body != nullptr)
    body->SetConstraints(rj::RigidbodyConstraints::FreezePositionX | rj::RigidbodyConstraints::FreezePositionZ |
                         rj::RigidbodyConstraints::FreezeRotationY | rj::RigidbodyConstraints::FreezeRotationZ);

  vehicle = rj::MakeHandle(GetComponent<WheelVehicle>());
  startPosition = transform().position();
  groundBreakForce = CustomizationManager::Instance().groundBreakForce;

  // Without a selector, the character already assigned is kept.
  if (CharSelector* selector = GetComponentInChildren<CharSelector>()) currentCharacter = selector->currentCharacter;
  if (rj::GameObject* character = currentCharacter.Get()) {
    characterAnimator = rj::MakeHandle(character->GetComponentInChildren<rj::Animator>());
    if (GliderPosition* gp = character->GetComponentInChildren<GliderPosition>())
      if (Car* carBody = car.Get()) carBody->SetGliderPosition(&gp->transform());
  }

  if (SettingsSave* settings = SettingsSave::GetInstance()) {
    dragSubscription_ = settings->OnDragValueChanged.SubscribeScoped([this](float value) { OnDragValueChanged(value); });
    // Applied once by hand so the stored drag counts from the start, not just from the next
    // change.
    OnDragValueChanged(settings->DragValue());
  }
}

// The subscribed callback captures this object, so it must not outlive it.
void Player::OnDestroy() { dragSubscription_.Disconnect(); }

void Player::OnDragValueChanged(float value) {
  if (rj::Rigidbody* body = rb.Get()) body->SetDrag(value);
}

// A missing upgrade leaves its fields unchanged. The call also resets jetpackDuration to the full
// amount, so calling it during a flight refills the fuel.
void Player::UpdateValues() {
  UpgradesManager& upgrades = UpgradesManager::Instance();
  if (const RampUpgrade* ramp = upgrades.rampUpgrade.Get()) {
    rampSpeed = ramp->RampSpeed();
    gravityAmplifier = ramp->gravityAmplifier;
  }
  if (const JetpackUpgrade* jetpack = upgrades.jetpackUpgrade.Get()) {
    jetpackPower = static_cast<float>(jetpack->JetpackPower());
    jetpackDuration = static_cast<float>(jetpack->JetpackDuration());
    upForceEnabled = jetpack->upForce;
    upForcePercent = jetpack->upForcePercent;
  }
}

// Without an end marker the ramp counts as ending at z = 0.
float Player::RampEndZ() const {
  const rj::GameObject* end = rampDelimitationEnd.Get();
  return end ? end->transform().position().z : 0.0f;
}

bool Player::IsHeld() { return rj::Input::GetMouseButton(0) || rj::Input::GetKey(rj::KeyCode::B); }

bool Player::IsReleased() { return rj::Input::GetMouseButtonUp(0) || rj::Input::GetKeyUp(rj::KeyCode::B); }

void Player::FixedUpdate() {
  rj::Rigidbody* body = rb.Get();
  if (body == nullptr) return;
  const float dt = rj::Time::deltaTime();
  const SettingsSave* settings = SettingsSave::GetInstance();
  const rj::Vector3 worldGravity = rj::Physics::gravity();
  const float mass = body->mass();

  // 1. Whatever the world gravity, the vehicle's total gravity is GravityValue downward.
  const float g = settings ? settings->GravityValue() : -worldGravity.y;
  // The engine already applies world gravity, so only the difference is added. With world gravity
  // -9.81 and a setting of 15, this adds 5.19 downward for a total of 15. Multiplying by mass
  // makes the result independent of the vehicle's weight.
  body->AddForce(rj::Vector3::down() * (g + worldGravity.y) * mass);

  // 2. Waiting in the menu, during the countdown or after the round.
  GameManager& game = GameManager::Instance();
  // Returning here keeps the push, the jetpack, the start kick and the rest timer from running
  // while waiting. Forward speed fades by a fifth per step: 10 m/s is about 1 m/s after ten steps.
  // Vertical speed is left alone so the vehicle can settle.
  if (!(game.gameState == GameState::started && game.IsGoingDown())) {
    rj::Vector3 v = body->velocity();
    v.z *= 0.8f;
    body->SetVelocity(v);
    return;
  }

  // 3. From now on the vehicle may move along z.
  body->SetConstraints(rj::RigidbodyConstraints::FreezePositionX | rj::RigidbodyConstraints::FreezeRotationY |
                       rj::RigidbodyConstraints::FreezeRotationZ);

  // 4. Double-gravity area.
  if (increaseGravity_) body->AddForce(worldGravity * mass * gravityAmplifier);

  const float amplifier = game.RampAmplifier();
  const float z = transform().position().z;
  const float rampEndZ = RampEndZ();
  WheelVehicle* wheels = vehicle.Get();
  Car* carBody = car.Get();

  if (z < rampEndZ) {
    // 5. On the ramp.
    if (wheels) wheels->UseBoost();
    // This onboarding uses a fixed 300 in place of the upgrade's ramp speed. At a step of 0.02 s
    // and amplifier 1 that is an acceleration of 6.
    rj::Vector3 push = IsOnboarding(OnboardingType::PERFECT_END_OF_RAMP)
                           ? rj::Vector3::forward() * 300.0f * dt * amplifier
                           : rj::Vector3::forward() * rampSpeed * dt * amplifier;
    // Not scaled by the step time, unlike the push above: at 0.02 s per step it is 50 times as
    // strong as the ordinary push. It follows the vehicle's own forward direction, not world z.
    if (isEndRamp_) body->AddForce(transform().forward() * mass * rampSpeed * amplifier);
    // On an incline, an equal push along the vehicle's own down direction presses it onto the
    // surface.
    if (OnSlope()) push += (transform().up() * -1.0f) * rampSpeed * dt * amplifier;
    body->AddForce(push, rj::ForceMode::Acceleration);
  } else {
    // 6. Past the ramp's end.
    SetTutorialState(TutorialManager::TutorialState::END_RAMP);
    DropWhenRampEnd();
    if (GameplayMenu* menu = GameplayMenu::Instance()) menu->OnRampEnded();
    MyCamera::Instance().ActivatePlayerCam();

    if (lockRotation && std::fabs(body->angularVelocity().x) > 0.01f) {
      // The target is up leaning back by about 10 degrees, which holds the nose slightly raised.
      const rj::Vector3 target = rj::Vector3::up() * 0.85f - rj::Vector3::forward() * 0.15f;
      // Measured about left while the spin below is about right, so a positive error turns the
      // vehicle back towards the target.
      const float angle = SignedAngle(target, transform().up(), rj::Vector3::left());
      // Converts degrees to radians and uses the error as the turning speed: 10 degrees off gives
      // about 0.17 rad/s, slowing as the target nears.
      body->SetAngularVelocity({angle * 0.017453292f, 0.0f, 0.0f});
    }

    // True with a surface anywhere within 20 units below, so it can hold before touchdown. Actual
    // contact is isGrouded; keep the two apart.
    const bool grounded = rj::Physics::Raycast(transform().position(), rj::Vector3::down(), kGroundProbeLength);
    if (grounded) {
      GoToSkateAnimation();
      if (carBody) carBody->DisableAirParticles();
    } else if (carBody) {
      carBody->ActivateAirParticles();
    }
    // The wheels work only near the ground and are switched back on shortly before landing.
    if (wheels) wheels->SetEnabled(grounded);

    if (isGrouded && wheels) {
      // Holding the boost with fuel left suspends braking, so the player can stretch the slide.
      if (grounded && (!IsHeld() || jetpackDuration <= 0.0f)) {
        const float b = groundBreakForce * dt;
        rj::Vector3 v = body->velocity();
        // Subtracts a fixed amount while fast, then fades by 5 % so braking never pushes the
        // vehicle backwards. With a break force of 10 and a 0.02 s step, b is 0.2: 5 becomes 4.8,
        // and 0.1 becomes 0.095.
        v.z = v.z < b ? v.z * 0.95f : v.z - b;
        body->SetVelocity(v);
        wheels->UseBreakes();
        wheels->SetHandbrake(true);
      }
      // The round can complete here and again a few lines below in the same step.
      if (wheels->Speed() < 0.001f) {
        game.RoundComplete();
        if (carBody) carBody->DisableAirParticles();
      }
    }
    // Ends the round at once below 0.1 m/s, without needing ground contact.
    if (body->velocity().sqrMagnitude() < 0.01f) game.RoundComplete();
  }

  // 7. Jetpack, on the ramp and past it alike.
  const CustomizationManager& custom = CustomizationManager::Instance();
  // Readiness depends on the distance from the start or on passing z = 0, not on the ramp's end.
  const bool ready = custom.allowBoostOnRamp ? z > startPosition.z + custom.distanceUntilBoost : z > 0.0f;
  if (ready) {
    if (GameplayMenu* menu = GameplayMenu::Instance()) menu->OnBoostReady();
    if (IsHeld()) ActivateBoost();
    if (IsReleased()) DeactivateBoost();
  }

  // 8. One-time start kick, decided in the first running step.
  if (!initialBoostDone) {
    // Replaces the whole velocity, sideways and vertical parts included. It precedes the rest
    // test, so this step does not count as resting.
    if (IsOnboarding(OnboardingType::PERFECT_END_OF_RAMP)) body->SetVelocity({0.0f, 0.0f, 40.0f});
    initialBoostDone = true;
  }

  // A vehicle that has come to rest anywhere (caught on a prop in the air, on the ramp, upside
  // down) ends its round as a landing does once it has stayed at rest for a short wait;
  // otherwise such a round could never end and would trap the player.
  if (body->velocity().sqrMagnitude() < kRestSpeed * kRestSpeed) {
    restTime_ += dt;
    if (restTime_ >= kRestWait) {
      game.RoundComplete();
      if (carBody) carBody->DisableAirParticles();
    }
  } else {
    // One faster step restarts the wait, so a brief slow moment does not end the round.
    restTime_ = 0.0f;
  }
}

// Flat ground has a normal equal to up and gives false, as does having nothing within the probe's
// reach.
bool Player::OnSlope() const {
  rj::RaycastHit hit;
  if (!rj::Physics::Raycast(transform().position(), rj::Vector3::down(), hit, kSlopeProbeLength)) return false;
  return Differs(hit.normal, rj::Vector3::up());
}

// Runs once per physics step while the boost is held, so the fuel is measured in seconds of
// holding.
void Player::ActivateBoost() {
  rj::Rigidbody* body = rb.Get();
  if (!(jetpackDuration > 0.0f)) {
    if (GameplayMenu* menu = GameplayMenu::Instance()) menu->OutOfFuel();
    SetTutorialState(TutorialManager::TutorialState::OUT_OF_FUEL);
    // The last subtraction can leave a negative rest, for example 0.01 - 0.02; the field is
    // brought back to exactly zero.
    jetpackDuration = 0.0f;
    DeactivateBoost();
    return;
  }
  // Requested in every boosting step; OpenGlider itself decides whether the vehicle is in the air
  // past the ramp.
  OpenGlider();
  boostActive = true;
  jetpackDuration -= rj::Time::deltaTime();
  if (body) {
    // Pushes along world z, whatever the vehicle's pitch. A power of 2000 gives an acceleration of
    // 20, and an up percent of 0.5 adds 10 upward.
    body->AddForce(rj::Vector3::forward() * jetpackPower * 0.01f, rj::ForceMode::Acceleration);
    const SettingsSave* settings = SettingsSave::GetInstance();
    // ENABLED and DISABLED decide by themselves; any other state leaves it to the player's
    // setting.
    const bool pushUp = upForceEnabled == JetpackUpgrade::UpForceState::ENABLED ||
                        (upForceEnabled != JetpackUpgrade::UpForceState::DISABLED && settings != nullptr &&
                         settings->UpBoostForce());
    if (pushUp)
      body->AddForce(rj::Vector3::up() * jetpackPower * 0.01f * upForcePercent, rj::ForceMode::Acceleration);
  }
  if (Car* carBody = car.Get()) carBody->ActivateBoostParticles();
  GameManager::Instance().Vibrate(CustomizationManager::Instance().BoostVibration, false);

  const SettingsSave* settings = SettingsSave::GetInstance();
  // Refills before the next step can see an empty tank, so the out-of-fuel branch is not reached
  // while the upgrade exists.
  if (jetpackDuration <= 0.001f && settings != nullptr && settings->InfinityBoost())
    if (const JetpackUpgrade* jetpack = UpgradesManager::Instance().jetpackUpgrade.Get())
      jetpackDuration = static_cast<float>(jetpack->JetpackDuration());

  if (body && IsOnboarding(OnboardingType::PERFECT_END_OF_RAMP)) {
    EndOfRamp* endOfRamp = EndOfRamp::Instance();
    const rj::GameObject* end = rampDelimitationEnd.Get();
    // Multiplies the current velocity in every boosting step, so factors compound: a steady 1.01
    // over 50 steps would give about 1.64 times the speed.
    if (endOfRamp != nullptr) body->SetVelocity(body->velocity() * endOfRamp->ComputeBoost(end ? &end->transform() : nullptr));
  }
}

void Player::DeactivateBoost() {
  boostActive = false;
  if (Car* carBody = car.Get()) carBody->DectivateBoostParticles();
}

void Player::OpenGlider() {
  if (isGliderOpen) return;
  // Boosting on the ramp or after landing must not open the glider.
  if (!(transform().position().z > RampEndZ()) || isGrouded) return;
  if (rj::Animator* animator = characterAnimator.Get()) animator->SetTrigger("OpenGlider");
  isGliderOpen = true;
  if (Car* carBody = car.Get()) carBody->OpenGlider();
}

void Player::GoToSkateAnimation() {
  if (!isGliderOpen) return;
  if (rj::Animator* animator = characterAnimator.Get()) animator->SetTrigger("Skate");
}

void Player::DropWhenRampEnd() {
  rj::GameObject* carried = dropWhenRampEnd.Get();
  if (carried == nullptr) return;
  if (rj::Rigidbody* dropped = carried->GetComponentInChildren<rj::Rigidbody>()) {
    // Must come before the velocity, because a kinematic body does not move by velocity. At 0.9 of
    // the vehicle's speed the dropped object falls behind it.
    dropped->SetIsKinematic(false);
    if (const rj::Rigidbody* body = rb.Get()) dropped->SetVelocity(body->velocity() * 0.9f);
  }
  if (rj::Collider* collider = carried->GetComponentInChildren<rj::Collider>()) collider->SetEnabled(true);
  // Emptying the handle turns later calls into no-ops.
  dropWhenRampEnd.Reset();
}

void Player::OnCollisionEnter(rj::Collision& collision) {
  if (rj::GameObject* other = collision.gameObject()) CheckGroundCollision(*other);
}

// Ground may be a solid collider or a trigger; both lead to the same check.
void Player::OnTriggerEnter(rj::Collider& other) { CheckGroundCollision(other.gameObject()); }

void Player::CheckGroundCollision(rj::GameObject& other) {
  // Contacts on the ramp do not count as a landing, and neither does anything after the first
  // accepted one.
  if (!(transform().position().z > RampEndZ()) || !other.CompareTag("Ground") || isGrouded) return;
  const SettingsSave* settings = SettingsSave::GetInstance();
  if (isRagdoll || (settings != nullptr && settings->Ragdoll())) ThrowCharacter();
  // While no score is displayed, isGrouded stays false and the next ground contact tries again.
  if (!ScoreManager::Instance().DisplayScore()) return;
  GameManager::Instance().Vibrate(CustomizationManager::Instance().LandingVibration, true);
  isGrouded = true;
  MyCamera& camera = MyCamera::Instance();
  camera.StartCoroutine(camera.ShakePlayerCameraRoutine());
}

// Hands the character over from animation to physics and lets the camera follow it instead of the
// vehicle.
void Player::ThrowCharacter() {
  if (Car* carBody = car.Get()) carBody->CloseGlider();
  rj::GameObject* character = currentCharacter.Get();
  if (character == nullptr) return;
  MyCamera& camera = MyCamera::Instance();
  if (CameraTarget* target = character->GetComponentInChildren<CameraTarget>()) {
    camera.UpdateCameraTarget(&target->transform());
    if (RagdollForce* force = target->GetComponent<RagdollForce>()) force->StartForce();
  } else {
    camera.UpdateCameraTarget(&character->transform());
  }
  // Detached with its world pose kept, so the vehicle no longer carries it along.
  character->transform().SetParent(nullptr, true);
  // Lifted 20 units, so the fall begins well above the landing spot.
  character->transform().SetPosition(character->transform().position() + rj::Vector3::up() * 20.0f);
  for (rj::Collider* collider : character->GetComponentsInChildren<rj::Collider>()) collider->SetEnabled(true);
  // A running animator would keep overwriting the pose that physics gives the body.
  for (rj::Animator* animator : character->GetComponentsInChildren<rj::Animator>()) animator->SetEnabled(false);
}
