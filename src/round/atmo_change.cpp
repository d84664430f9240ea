/*
 * Fades the fog and two sky material colours between two sets as a "Player" collider enters or
 * leaves the trigger. The trigger callbacks pick the direction and zero the shared time; Update
 * then advances it through Apply until it reaches 1. Start applies the same colours that a
 * finished exit fade ends on.
 */
#include "round/atmo_change.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/time.h"
#include "platform/physics/collider.h"
#include "platform/render/render_settings.h"

void AtmoChange::Start() {
  rj::GameObject* holder = skyboxholder.Get();
  rj::MeshRenderer* renderer = holder ? holder->GetComponent<rj::MeshRenderer>() : nullptr;
  thissky = rj::MakeHandle(renderer);
  if (renderer != nullptr) {
    renderer->material().SetColor("_Color1", sky);
    renderer->material().SetColor("_Color2", color2regular);
  }
  rj::RenderSettings::fogColor = SkyFog;
}

void AtmoChange::Update() {
  if (revert && time < 1.0f) Apply(SpaceFog, SkyFog, space, sky, color2collider, color2regular);
  if (mars && time < 1.0f) Apply(SkyFog, SpaceFog, sky, space, color2regular, color2collider);
}

void AtmoChange::Apply(rj::Color fogFrom, rj::Color fogTo, rj::Color skyFrom, rj::Color skyTo, rj::Color sky2From,
                       rj::Color sky2To) {
  // Clamping to 1 lands the last step on the target colours and stops Update from fading further.
  // A timeslower of 0.5 takes two seconds.
  time = std::min(time + rj::Time::deltaTime() * timeslower, 1.0f);
  rj::RenderSettings::fogColor = rj::Color::Lerp(fogFrom, fogTo, time);
  // Without a renderer the fog still fades.
  if (rj::MeshRenderer* renderer = thissky.Get()) {
    renderer->material().SetColor("_Color1", rj::Color::Lerp(skyFrom, skyTo, time));
    renderer->material().SetColor("_Color2", rj::Color::Lerp(sky2From, sky2To, time));
  }
}

void AtmoChange::OnTriggerEnter(rj::Collider& other) {
  if (!other.CompareTag("Player")) return;
  // Update does nothing once time is 1, so each new fade needs this reset.
  time = 0.0f;
  revert = false;
  mars = true;
}

void AtmoChange::OnTriggerExit(rj::Collider& other) {
  if (!other.CompareTag("Player")) return;
  time = 0.0f;
  // Cleared so that the two fades never run in the same Update.
  mars = false;
  revert = true;
}
