/*
 * Drives two kinds of visual state: a glider that a coroutine scales between zero and its full
 * size, and two groups of particles that are switched together with their trails. Awake has to run
 * first, because it records the full glider scale before hiding the glider and silences the
 * effects. After that the open, close, activate and disable calls compare against a stored state
 * and return early when nothing would change, so callers may repeat them every frame.
 */
#include "round/car.h"

#include "core/game_settings_manager.h"
#include "persistence/settings_save.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/routine.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "round/particle_spawn_point.h"

namespace {

void SetParticles(const std::vector<rj::Handle<rj::ParticleSystem>>& systems, bool on) {
  for (const auto& h : systems) {
    rj::ParticleSystem* ps = h.Get();
    if (ps == nullptr) continue;
    if (on) {
      ps->Play();
    } else {
      ps->Stop();
    }
  }
}

// The car alone decides when its particles play, whichever of them wakes first.
void TakeOverParticles(const std::vector<rj::Handle<rj::ParticleSystem>>& systems) {
  for (const auto& h : systems)
    if (rj::ParticleSystem* ps = h.Get()) ps->SetPlayOnAwake(false);
  SetParticles(systems, false);
}

void SetTrails(const std::vector<rj::Handle<rj::TrailRenderer>>& trails, bool on) {
  for (const auto& h : trails)
    if (rj::TrailRenderer* t = h.Get()) t->SetEnabled(on);
}

}  // namespace

void Car::Awake() {
  if (rj::GameObject* g = glider.Get()) {
    g->SetActive(true);
    // The full scale must be read before the next line zeroes it, since OpenGlider later grows the
    // glider back to this value.
    initialScale = g->transform().localScale();
    g->transform().SetLocalScale(rj::Vector3::zero());
  }
  mCurrentStatus = GliderStatus::CLOSED;
  TakeOverParticles(boostParticles);
  SetTrails(boostTrails, false);
  TakeOverParticles(airParticles);
  SetTrails(trailRenderers, false);
  // Comes last so that the soapbox's own boost effects are already stopped when a garage trail
  // takes their place in the lists.
  SetupBoostParticles();
}

void Car::SetupBoostParticles() {
  const SettingsSave* settings = SettingsSave::GetInstance();
  const int n = settings ? settings->ParticleEffect() : 0;
  if (n == 0) return;
  // Clearing only forgets the handles; the soapbox's own effects stay in the scene. From here on,
  // an early return leaves the car without boost effects instead of falling back to its own.
  boostParticles.clear();
  boostTrails.clear();
  const GameSettings* gameSettings = GameSettingsManager::Instance();
  // Choices count from 1: with three entries in the list, 3 picks index 2, while 4 returns here.
  if (gameSettings == nullptr || n < 1 || static_cast<size_t>(n - 1) >= gameSettings->particleList.size()) return;
  const rj::ObjectTemplate& trail = gameSettings->particleList[static_cast<size_t>(n - 1)];
  if (!trail) return;
  rj::Transform* parent = transform().parent();
  // Searching from the parent, where there is one, also finds spawn points on the car's siblings.
  const rj::GameObject& searchRoot = parent ? parent->gameObject() : gameObject();
  for (ParticleSpawnPoint* point : searchRoot.GetComponentsInChildren<ParticleSpawnPoint>()) {
    rj::GameObject& made = rj::Instantiate(trail, &point->transform());
    made.transform().SetLocalPosition(rj::Vector3::zero());
    made.transform().SetRotation(rj::Quaternion::identity());
    for (rj::ParticleSystem* ps : made.GetComponentsInChildren<rj::ParticleSystem>(true))
      boostParticles.push_back(rj::MakeHandle(ps));
    for (rj::TrailRenderer* t : made.GetComponentsInChildren<rj::TrailRenderer>(true))
      boostTrails.push_back(rj::MakeHandle(t));
  }
  // Awake silenced the effects that existed then; the ones just made need the same treatment
  // before the first boost.
  TakeOverParticles(boostParticles);
  SetTrails(boostTrails, false);
}

void Car::ActivateBoostParticles() {
  if (boostActive) return;
  boostActive = true;
  SetParticles(boostParticles, true);
  SetTrails(boostTrails, true);
}

void Car::DectivateBoostParticles() {
  if (!boostActive) return;
  boostActive = false;
  SetParticles(boostParticles, false);
  SetTrails(boostTrails, false);
}

void Car::ActivateAirParticles() {
  if (airParticlesActive) return;
  airParticlesActive = true;
  SetParticles(airParticles, true);
  SetTrails(trailRenderers, true);
}

void Car::DisableAirParticles() {
  if (!airParticlesActive) return;
  airParticlesActive = false;
  SetParticles(airParticles, false);
  SetTrails(trailRenderers, false);
}

void Car::OpenGlider() {
  if (mCurrentStatus == GliderStatus::OPEN) return;
  mCurrentStatus = GliderStatus::OPEN;
  // The status changes before the growth has finished, so a CloseGlider call in mid-growth is
  // accepted and shrinks from the size reached so far.
  if (glider) RestartScaleRoutine(initialScale, scaleUpDelay);
}

void Car::CloseGlider() {
  if (mCurrentStatus == GliderStatus::CLOSED) return;
  mCurrentStatus = GliderStatus::CLOSED;
  if (glider) RestartScaleRoutine(rj::Vector3::zero(), scaleDownDelay);
}

void Car::RestartScaleRoutine(rj::Vector3 target, float delay) {
  // Only one of grow and shrink may run: the new one starts from wherever the other left the glider.
  if (scaleRoutine_) StopCoroutine(scaleRoutine_);
  scaleRoutine_ = StartCoroutine(ScaleGlider(target, delay));
}

rj::Routine Car::ScaleGlider(rj::Vector3 target, float delay) {
  float timer = 0.0f;
  const rj::Vector3 start = glider ? glider->transform().localScale() : rj::Vector3::zero();
  while (true) {
    // Looked up again on every frame, because the glider can be destroyed while the routine is
    // suspended.
    rj::GameObject* g = glider.Get();
    if (g == nullptr) co_return;
    timer += rj::Time::deltaTime();
    // With a delay of 0.4 and frames of 0.1 s, the first step goes a quarter of the way from start
    // to target. The other branch sets the exact target, and a delay of 0 lands there at once, so
    // the division never sees zero.
    if (timer < delay) {
      g->transform().SetLocalScale(rj::Vector3::Lerp(start, target, timer / delay));
      co_await rj::NextFrame{};
    } else {
      g->transform().SetLocalScale(target);
      co_return;
    }
  }
}

void Car::SetGliderPosition(rj::Transform* reference) {
  if (reference == nullptr) return;
  rj::GameObject* g = glider.Get();
  if (g == nullptr) return;
  g->transform().SetPosition(reference->position());
  // The factor is multiplied in on each call: from a full scale of 1, two calls with a reference
  // scale of 1.5 give 2.25. The glider's present size is not touched; the new value is used by the
  // next growth that OpenGlider starts.
  initialScale = initialScale * reference->localScale().x;
}
