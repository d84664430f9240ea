/*
 * Registers the game's scene builders by name and loads its settings record. LoadGameSettings
 * passes ParticleTrailTemplate to GameSettings::FromAsset as the resolver for trail names, and
 * each template it returns carries a build step that sets up a particle system from one kTrails
 * row.
 */
#include "scenes/game_scenes.h"

#include <array>

#include "platform/engine/runtime.h"
#include "platform/render/particle_system.h"
#include "scenes/gdpr_step.h"
#include "scenes/lawn_mowing.h"
#include "scenes/loading_screen.h"
#include "scenes/main_game.h"

namespace {

struct TrailLook {
  std::string_view name;
  rj::Color start, end;
  // Rate times lifetime gives the particles alive at once: TrailSparks holds about 80 * 0.5 = 40,
  // TrailSmoke 40 * 1.2 = 48.
  float size, lifetime, rate;
};

// The garage's particle trails, by the names the settings asset uses.
constexpr std::array<TrailLook, 4> kTrails = {{
    {"TrailSparks", {1.0f, 0.8f, 0.2f, 1}, {1.0f, 0.2f, 0.0f, 0}, 0.35f, 0.5f, 80},
    {"TrailSmoke", {0.85f, 0.85f, 0.9f, 0.8f}, {0.5f, 0.5f, 0.55f, 0}, 0.8f, 1.2f, 40},
    {"TrailStars", {0.6f, 0.9f, 1.0f, 1}, {0.9f, 0.4f, 1.0f, 0}, 0.3f, 0.8f, 60},
    {"TrailHearts", {1.0f, 0.35f, 0.55f, 1}, {1.0f, 0.75f, 0.85f, 0}, 0.4f, 0.9f, 50},
}};

}  // namespace

rj::ObjectTemplate ParticleTrailTemplate(std::string_view name) {
  for (const TrailLook& look : kTrails) {
    if (look.name != name) continue;
    rj::ObjectTemplate t;
    t.name = std::string(name);
    t.build = [look](rj::GameObject& root) {
      auto& ps = root.AddComponent<rj::ParticleSystem>(256);
      ps.SetStartColor(look.start);
      ps.SetEndColor(look.end);
      ps.SetStartSize(look.size);
      ps.SetStartLifetime(look.lifetime);
      ps.SetRateOverTime(look.rate);
      ps.SetStartSpeed(2.0f);
      ps.SetShapeAngle(15.0f);
      ps.SetLoop(true);
      ps.SetPlayOnAwake(false);
    };
    return t;
  }
  // An unknown name yields a template without a build step, so callers test `build` before
  // instantiating, as the garage does.
  return {};
}

GameSettings LoadGameSettings() {
  return GameSettings::FromAsset(rj::Resources::LoadSettings("GameSettings"), ParticleTrailTemplate);
}

// Order matters: it sets the scene indices, so LawnMowing comes last as 3 and leaves 0 to 2
// unchanged.
void RegisterGameScenes() {
  rj::SceneManager::RegisterScene("LoadingScreen", BuildLoadingScreen);
  rj::SceneManager::RegisterScene("GDPRStep", BuildGDPRStep);
  rj::SceneManager::RegisterScene("MainGame", BuildMainGame);
  rj::SceneManager::RegisterScene("LawnMowing", BuildLawnMowing);
}
