#pragma once
// SceneRenderer: draws the 3D scene as each enabled camera sees it: the sky
// gradient or clear colour, the mesh renderers lit by one directional light
// (with a shadow map around what the camera looks at) with the scene's
// ambient light and fog, then the effects (line and trail ribbons, particle
// billboards). Needs a current OpenGL 3.3 context.

#include "render/gl_api.h"

#include <cstdint>
#include <vector>

#include "render/gl_program.h"
#include "render/mat4.h"
#include "render/mesh_cache.h"
#include "platform/math/vector.h"
#include "render/ribbon.h"

namespace rj {
class Camera;
class GameObject;
class MeshRenderer;
class ModelPreview;
class ParticleSystem;
class TrailRenderer;
}  // namespace rj

namespace rj::desktop {

class SceneRenderer {
 public:
  SceneRenderer() = default;
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;
  ~SceneRenderer();

  /// Compiles the shaders and makes a shadow map of `shadowMapSize` texels
  /// a side; false (after error logs) when the driver refuses the shaders.
  bool Init(int shadowMapSize = kShadowMapSize);
  /// Draws every enabled camera, lowest depth first, into the bound
  /// framebuffer of `width` × `height` pixels. With no camera the frame is
  /// cleared to black.
  void Draw(int width, int height);

  /// A hash of everything Draw reads for a `width` × `height` frame: the
  /// cameras, the lighting settings and every drawn mesh, line, trail and
  /// particle. Equal signatures draw equal frames.
  std::uint64_t Signature(int width, int height) const;

  /// Draws `preview`'s subject into the pixel rectangle at (`x`, `y`) from
  /// the bottom-left corner of the bound framebuffer, `width` × `height`:
  /// clears the depth there, draws, and leaves the scissor test on. Colours
  /// are multiplied by `tint` (the element's colour). Nothing happens for an
  /// empty subject or rectangle.
  void DrawPreview(const ModelPreview& preview, int x, int y, int width, int height, Color tint);

  /// World direction the sunlight travels in (unit vector).
  static Vector3 SunDirection();

  /// Side of the square shadow map in texels (unless Init is given another),
  /// and half the width of the ground it covers in metres.
  static constexpr int kShadowMapSize = 1024;
  static constexpr float kShadowHalfExtent = 40.0f;
  /// Where the shadow map is centred for `camera`: what its live virtual
  /// camera looks at (or follows), else a point 25 m ahead of it.
  static Vector3 ShadowFocus(const Camera& camera);

 private:
  void DrawCamera(const Camera& camera, int width, int height);
  bool InitShadowMap();
  /// Renders the opaque meshes' depth as the sun sees them around `focus`
  /// into the shadow map, then restores the framebuffer and viewport.
  void DrawShadowMap(Vector3 focus);
  void DrawSky(const Camera& camera);
  void DrawMeshes(const Mat4& view, const Mat4& viewProj, Vector3 eye);
  void DrawEffects(const Mat4& view, const Mat4& viewProj, const Camera& camera);
  void DrawEffectList(const std::vector<EffectVertex>& vertices, bool round);
  /// Draws ribbons_ and particles_ blended over the depth buffer, fogged or not.
  void DrawEffectLists(const Mat4& view, const Mat4& viewProj, bool fogged);
  void SetFogUniforms(GLint mode, GLint color, GLint params);
  /// Gathers what a preview of `object` draws: its enabled mesh renderers,
  /// trails and particle systems, and its descendants' that are active themselves.
  void CollectPreview(const GameObject& object);
  /// Appends a streak of the preview's trail and particle looks across the
  /// view, centred on `center` in the camera plane spanned by `right` and `up`.
  void AppendPreviewEffects(Vector3 center, Vector3 right, Vector3 up, float halfLength, Vector3 eye);

  /// Splits `renderers` (in drawing order) into batches_ of the same mesh,
  /// and lays out their instances_ batch by batch, members in their given
  /// order. With `keepOrder` a batch holds neighbours only, so everything is
  /// drawn in the given order (what overlaps shows the same); without, all of
  /// a mesh's renderers go into one batch (depth only). Colours are multiplied
  /// by `tint`; `opaque` draws them at full alpha.
  void MakeBatches(const std::vector<const MeshRenderer*>& renderers, bool keepOrder, Color tint = Color::white(),
                   bool opaque = false);
  /// Uploads instances_ and draws each batch in one instanced call, setting
  /// the lit shader's two-sidedness first when `lit`.
  void DrawBatches(bool lit);

  /// Instance attribute slots: the matrix (4 columns), the normal matrix (3 columns), the colours.
  static constexpr GLuint kMatrixSlot = 2, kNormalSlot = 6, kColorSlot = 9, kEmissionSlot = 10;
  struct Instance {
    float matrix[16];  // column-major: world from the mesh (lit), light clip space from the mesh (depth)
    float normal[9];
    float color[4];
    float emission[3];
  };
  struct Batch {
    const void* mesh;
    const MeshRenderer* renderer;  // the first member: which mesh to bind
    bool twoSided;
    std::uint32_t first, count;  // its instances in instances_
  };

  GlProgram lit_, sky_, effect_, depth_;
  GLuint shadowFbo_ = 0, shadowTexture_ = 0;
  int shadowMapSize_ = kShadowMapSize;
  bool shadowsReady_ = false;
  Mat4 lightMatrix_;
  GLuint instanceVbo_ = 0;
  MeshCache meshes_;
  GLuint emptyVao_ = 0;
  GLuint effectVao_ = 0, effectVbo_ = 0;
  GLsizeiptr effectCapacity_ = 0;

  struct LitUniforms {
    GLint viewProj, view, lightDir, lightColor, ambient, skyLight, twoSided, eye;
    GLint shadows, lightMatrix, shadowMap;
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
  std::vector<const MeshRenderer*> drawList_;
  std::vector<Batch> batches_;
  std::vector<Instance> instances_;
  std::vector<std::uint32_t> members_;
  std::vector<EffectVertex> ribbons_, particles_;
  std::vector<RibbonPoint> points_;
  std::vector<const MeshRenderer*> previewMeshes_;
  std::vector<const TrailRenderer*> previewTrails_;
  std::vector<const ParticleSystem*> previewParticles_;
};

}  // namespace rj::desktop
