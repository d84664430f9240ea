#pragma once
// SceneRenderer: draws the 3D scene as each enabled camera sees it: the sky
// gradient or clear colour, the mesh renderers lit by one directional light
// with the scene's ambient light and fog, then the effects (line and trail
// ribbons, particle billboards). Needs a current OpenGL 3.3 context.

#include <GL/glew.h>

#include <vector>

#include "render/gl_program.h"
#include "render/mat4.h"
#include "render/mesh_cache.h"
#include "render/ribbon.h"

namespace rj {
class Camera;
class MeshRenderer;
}  // namespace rj

namespace rj::desktop {

class SceneRenderer {
 public:
  SceneRenderer() = default;
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;
  ~SceneRenderer();

  /// Compiles the shaders; false (after error logs) when the driver refuses them.
  bool Init();
  /// Draws every enabled camera, lowest depth first, into the bound
  /// framebuffer of `width` × `height` pixels. With no camera the frame is
  /// cleared to black.
  void Draw(int width, int height);

  /// World direction the sunlight travels in (unit vector).
  static Vector3 SunDirection();

 private:
  void DrawCamera(const Camera& camera, int width, int height);
  void DrawSky(const Camera& camera);
  void DrawMeshes(const Mat4& view, const Mat4& viewProj, Vector3 eye);
  void DrawEffects(const Mat4& view, const Mat4& viewProj, const Camera& camera);
  void DrawEffectList(const std::vector<EffectVertex>& vertices, bool round);
  void SetFogUniforms(GLint mode, GLint color, GLint params);

  GlProgram lit_, sky_, effect_;
  MeshCache meshes_;
  GLuint emptyVao_ = 0;
  GLuint effectVao_ = 0, effectVbo_ = 0;
  GLsizeiptr effectCapacity_ = 0;

  struct LitUniforms {
    GLint model, viewProj, view, normal, color, emission, lightDir, lightColor, ambient, twoSided, eye;
    GLint fogMode, fogColor, fogParams;
  } litU_{};
  struct SkyUniforms {
    GLint forward, right, up, top, bottom;
  } skyU_{};
  struct EffectUniforms {
    GLint viewProj, view, round, fogMode, fogColor, fogParams;
  } effectU_{};

  // Reused every frame so a steady scene draws without allocating.
  std::vector<Camera*> cameras_;
  struct Sorted {
    const MeshRenderer* renderer;
    float distance;  // squared, from the eye
  };
  std::vector<Sorted> opaque_, transparent_;
  std::vector<EffectVertex> ribbons_, particles_;
  std::vector<RibbonPoint> points_;
};

}  // namespace rj::desktop
