/*
 * Builds a Dear ImGui window from live engine state: smoothed frame time, scene, game state, the
 * player's speed and fuel, then a tree of objects. Draw picks out the root objects and Inspect
 * recurses into their children, so a child is listed under its parent. A checkbox click during
 * that walk is only noted in a Toggle; Draw applies it once the walk is over. Draw must be called
 * inside an ImGui frame that has already begun.
 */
#include "app/debug_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "core/game_manager.h"
#include "core/game_settings_manager.h"
#include "platform/engine/runtime.h"
#include "platform/engine/type_name.h"
#include "platform/physics/rigidbody.h"
#include "round/player.h"

namespace rj::desktop {

namespace {

const char* StateName(GameState s) {
  switch (s) {
    case GameState::menu: return "menu";
    case GameState::started: return "started";
    case GameState::roundComplete: return "roundComplete";
  }
  return "?";
}

/// An activation change asked for in the inspector, applied after the walk
/// over the objects (it may run callbacks that change the hierarchy).
struct Toggle {
  Handle<GameObject> object;
  bool active = false;
};

void Inspect(GameObject& g, Toggle& toggle) {
  // The tree nodes all share the string id "node", so the object's address is what keeps their
  // open states apart. The visible label is not part of the id: a renamed or deactivated object
  // stays unfolded.
  ImGui::PushID(&g);
  const bool open = ImGui::TreeNodeEx("node", g.transform().childCount() == 0 && g.components().empty() ? ImGuiTreeNodeFlags_Leaf : 0,
                                      "%s%s", g.name().c_str(), g.activeInHierarchy() ? "" : " (inactive)");
  if (open) {
    bool active = g.activeSelf();
    // One pending change is enough, as a single mouse click flips one checkbox per frame.
    if (ImGui::Checkbox("active", &active)) toggle = {g.handle(), active};
    const Vector3 p = g.transform().position();
    const Vector3 e = g.transform().eulerAngles();
    const Vector3 s = g.transform().localScale();
    ImGui::Text("position %.2f %.2f %.2f", p.x, p.y, p.z);
    ImGui::Text("rotation %.1f %.1f %.1f", e.x, e.y, e.z);
    ImGui::Text("scale    %.2f %.2f %.2f", s.x, s.y, s.z);
    if (!g.tag().empty()) ImGui::Text("tag %s", g.tag().c_str());
    for (Component* c : g.components())
      ImGui::BulletText("%s%s", TypeName(typeid(*c)).c_str(), c->enabled() ? "" : " (disabled)");
    for (Transform* child : g.transform().children()) Inspect(child->gameObject(), toggle);
    ImGui::TreePop();
  }
  ImGui::PopID();
}

}  // namespace

bool DebugOverlay::Enabled() { return GameSettingsManager::IsDebug(); }

void DebugOverlay::Draw(double frameMs) {
  // The first sample is taken whole, later ones weigh a tenth: at a steady 16 ms, one frame of 36
  // ms shows as 18 ms.
  smoothedMs_ = smoothedMs_ <= 0 ? frameMs : smoothedMs_ * 0.9 + frameMs * 0.1;
  // First shown open, in the top-left corner, over about half the frame's
  // width and 40 % of its height with the object tree unfolded; the player
  // may move, size or fold it from there.
  const ImVec2 frame = ImGui::GetIO().DisplaySize;
  // The lower bound shrinks with the frame to leave 8 pixels on either side: a frame 1080 wide
  // gives 520, one 400 wide gives 320, one 300 wide gives 284.
  const float width = std::clamp(frame.x * 0.5f, std::min(320.0f, frame.x - 16.0f), 520.0f);
  const float height = std::clamp(frame.y * 0.4f, std::min(240.0f, frame.y - 16.0f), 640.0f);
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowCollapsed(false, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.75f);
  // A folded window makes Begin return false, but End must still be called to match it.
  if (!ImGui::Begin("Debug")) {
    ImGui::End();
    return;
  }
  ImGui::Text("frame %.1f ms (%.0f fps), dt %.4f s", smoothedMs_, smoothedMs_ > 0 ? 1000.0 / smoothedMs_ : 0.0,
              Time::deltaTime());
  ImGui::Text("scene %s, frame %d, time scale %.2f", SceneManager::GetActiveScene().name().c_str(), Time::frameCount(),
              Time::timeScale());
  // Found, never created: the overlay must not add a manager to the scene.
  if (const GameManager* gm = FindObjectOfType<GameManager>()) ImGui::Text("game state %s", StateName(gm->gameState));
  if (const Player* player = FindObjectOfType<Player>()) {
    const Rigidbody* rb = player->rb.Get();
    const float speed = rb ? rb->velocity().magnitude() : 0.0f;
    // 3.6 turns m/s into km/h: 10 m/s reads as 36.
    ImGui::Text("speed %.1f m/s (%.0f km/h)", speed, speed * 3.6f);
    ImGui::Text("fuel %.2f s%s", player->CurrentJetpackDuration(), player->IsBoostActive() ? ", burning" : "");
  }
  if (ImGui::CollapsingHeader("Objects", ImGuiTreeNodeFlags_DefaultOpen)) {
    std::string scene;
    Toggle toggle;
    detail::VisitObjects(true, [&](GameObject& g) {
      // Children are skipped here because Inspect reaches them through their parent; otherwise
      // they would be listed twice.
      if (g.transform().parent() != nullptr) return false;
      if (g.scene().name() != scene) {
        scene = g.scene().name();
        ImGui::TextDisabled("%s", scene.empty() ? "(kept across loads)" : scene.c_str());
      }
      Inspect(g, toggle);
      return false;
    });
    // The handle is looked up again after the walk and stays null if nothing was clicked.
    if (GameObject* g = toggle.object.Get()) g->SetActive(toggle.active);
  }
  ImGui::End();
}

}  // namespace rj::desktop
