/*
 * Draws the scene for its cameras in depth order, and single objects as previews. For a camera the
 * path is clear, shadow map, meshes, sky, then lines, trails and particles. Mesh renderers are
 * grouped into instanced batches, while effects are expanded to world-space triangles on the CPU.
 * The batch, instance, point and vertex lists are scratch members shared by these passes, so a
 * pass must fill and draw its lists before another one reuses them. Init has to run first, with a
 * GL context current.
 */
#include "render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/render/camera.h"
#include "platform/render/camera_brain.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/trail_renderer.h"
#include "platform/render/virtual_camera.h"
#include "platform/ui/model_preview.h"

namespace rj::desktop {

namespace {

// Fog is computed per fragment from the eye distance with the same three
// formulas as RenderSettings::FogFactor.
constexpr const char* kFogFunction = R"(
uniform int uFogMode;      // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;   // density, start, end
float FogFactor(float d) {
  if (uFogMode == 1) {
    float span = uFogParams.z - uFogParams.y;
    if (span <= 0.0) return d < uFogParams.z ? 1.0 : 0.0;
    return clamp((uFogParams.z - d) / span, 0.0, 1.0);
  }
  if (uFogMode == 2) return clamp(exp(-uFogParams.x * d), 0.0, 1.0);
  if (uFogMode == 3) { float k = uFogParams.x * d; return clamp(exp(-k * k), 0.0, 1.0); }
  return 1.0;
}
)";

// Meshes are drawn instanced: each instance brings its model and normal
// matrices and its colours (SceneRenderer::Instance).
constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aColor;
layout(location = 10) in vec3 aEmission;
uniform mat4 uViewProj;
uniform mat4 uView;
out vec3 vNormal;
out vec3 vWorld;
out float vDistance;
flat out vec4 vColor;
flat out vec3 vEmission;
void main() {
  vColor = aColor;
  vEmission = aEmission;
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = aNormalMatrix * aNormal;
  vDistance = length((uView * world).xyz);
  gl_Position = uViewProj * world;
}
)";

// Head and body are separate so that Init can put kFogFunction between them: #version has to come
// first, and the function has to be declared before main uses it.
constexpr const char* kLitFragmentHead = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in float vDistance;
flat in vec4 vColor;
flat in vec3 vEmission;
uniform vec3 uLightDir;    // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uSkyLight;    // extra ambient from the sky, strongest on faces turned up
uniform int uTwoSided;
uniform vec3 uEye;
uniform int uShadows;
uniform mat4 uLightMatrix; // world to the shadow map's clip space
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;
)";

// The shadow test averages four comparison samples, each pulled slightly towards the light so
// rounding does not make a surface shade itself. RollOff leaves 0.8 unchanged and maps 1.0 to
// about 0.926. Emission is added after it, so glowing colours are not compressed, and fog is mixed
// in last.
constexpr const char* kLitFragmentBody = R"(
// Share of the sunlight that reaches this point (1 outside the shadow map).
float Sunlit(vec3 n) {
  if (uShadows == 0) return 1.0;
  // Sample a little off the surface, along its normal, so it does not shadow itself.
  vec4 p = uLightMatrix * vec4(vWorld + n * 0.06, 1.0);
  vec3 s = p.xyz * 0.5 + 0.5;
  if (s.x <= 0.0 || s.y <= 0.0 || s.x >= 1.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  float lit = 0.0;
  for (int i = 0; i < 4; ++i) {
    vec2 o = vec2((i & 1) == 0 ? -0.75 : 0.75, (i & 2) == 0 ? -0.75 : 0.75) * texel;
    lit += texture(uShadowMap, vec3(s.xy + o, s.z - 0.0004));
  }
  return lit * 0.25;
}
// Colours above 0.8 roll off towards 1 instead of clipping, so white and
// brightly lit surfaces keep their shading.
vec3 RollOff(vec3 c) {
  vec3 over = max(c - 0.8, 0.0);
  return min(c, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
}
void main() {
  vec3 n = normalize(vNormal);
  // Flat shapes (quads, planes) are lit on whichever side faces the eye.
  if (uTwoSided == 1 && dot(n, uEye - vWorld) < 0.0) n = -n;
  float facing = dot(n, uLightDir);
  float diffuse = max(facing, 0.0);
  if (diffuse > 0.0) diffuse *= Sunlit(n);
  vec3 ambient = uAmbient + uSkyLight * (0.5 + 0.5 * n.y);
  vec3 c = RollOff(vColor.rgb * (ambient + uLightColor * diffuse)) + vEmission;
  c = mix(uFogColor, c, FogFactor(vDistance));
  fragColor = vec4(c, vColor.a);
}
)";

// The matrix takes location 2, the slot of aModel in kLitVertex, so DrawBatches can feed both
// programs from one instance layout.
constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aMatrix;   // light clip space from the mesh's own space
void main() { gl_Position = aMatrix * vec4(aPosition, 1.0); }
)";

constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Takes no vertex attributes: vertex IDs 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), a
// triangle that contains the whole -1..1 square.
constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  // One triangle that covers the whole viewport.
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  // At the far plane: drawn after the opaque meshes, it only fills what they left.
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Only the height of the pixel's viewing ray decides the colour. Level and downward rays give
// uBottom, and the 0.6 power brings uTop in sooner: at dir.y = 0.5 its share is already about
// 0.66.
constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform vec3 uForward;   // camera axes in world space; right and up scaled by the lens
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(uForward + vNdc.x * uRight + vNdc.y * uUp);
  float t = pow(clamp(dir.y, 0.0, 1.0), 0.6);
  fragColor = vec4(mix(uBottom, uTop, t), 1.0);
}
)";

constexpr const char* kEffectVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uView;
out vec2 vUv;
out vec4 vColor;
out float vDistance;
void main() {
  vUv = aUv;
  vColor = aColor;
  vDistance = length((uView * vec4(aPosition, 1.0)).xyz);
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

constexpr const char* kEffectFragmentHead = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vDistance;
uniform int uRound;   // 1: soft round particle, 0: flat ribbon
out vec4 fragColor;
)";

// A particle keeps full strength up to 0.45 of its half width and fades to nothing at the rim,
// which hides the square's corners.
constexpr const char* kEffectFragmentBody = R"(
void main() {
  float a = vColor.a;
  if (uRound == 1) a *= 1.0 - smoothstep(0.45, 1.0, length(vUv * 2.0 - 1.0));
  if (a <= 0.004) discard;
  fragColor = vec4(mix(uFogColor, vColor.rgb, FogFactor(vDistance)), a);
}
)";

// _Color wins over _BaseColor, and white is used when neither is set. The alpha decides what is
// see-through both in the shadow pass and in DrawMeshes, so the two must keep using this same
// function.
Color AlbedoOf(const Material& m) {
  if (m.HasColor("_Color")) return m.GetColor("_Color");
  if (m.HasColor("_BaseColor")) return m.GetColor("_BaseColor");
  return Color::white();
}

Mat4 ViewOf(const Camera& c) {
  float m[16];
  c.WorldToCameraMatrix(m);
  return Mat4::FromArray(m);
}

/// A view matrix for an eye at `eye` with the axes `right`, `up` and
/// `forward` (the way it looks), as the engine's cameras make it: the camera
/// looks down its own -Z.
Mat4 ViewFromAxes(Vector3 eye, Vector3 right, Vector3 up, Vector3 forward) {
  // Column-major: the axes fill the rows, and the last column moves the eye to the origin. A point
  // one unit along `forward` ends up at z = -1.
  Mat4 v;
  v.m[0] = right.x, v.m[4] = right.y, v.m[8] = right.z;
  v.m[1] = up.x, v.m[5] = up.y, v.m[9] = up.z;
  v.m[2] = -forward.x, v.m[6] = -forward.y, v.m[10] = -forward.z;
  v.m[12] = -Vector3::Dot(right, eye);
  v.m[13] = -Vector3::Dot(up, eye);
  v.m[14] = Vector3::Dot(forward, eye);
  v.m[3] = v.m[7] = v.m[11] = 0;
  v.m[15] = 1;
  return v;
}

// OpenGL clip space with w = -z: a point at z = -nearZ comes out at depth -1, one at -farZ at +1.
// Needs 0 < nearZ < farZ and a positive aspect.
Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
  const float f = 1.0f / std::tan(fovYDegrees * 0.5f * Mathf::Deg2Rad);
  Mat4 p;
  p.m[0] = f / aspect;
  p.m[5] = f;
  p.m[10] = (farZ + nearZ) / (nearZ - farZ);
  p.m[11] = -1;
  p.m[14] = 2 * farZ * nearZ / (nearZ - farZ);
  p.m[15] = 0;
  return p;
}

/// Corners of the local box a primitive fills (see PrimitiveType).
void LocalExtent(PrimitiveType p, Vector3& lo, Vector3& hi) {
  switch (p) {
    case PrimitiveType::Cylinder:
    case PrimitiveType::Capsule: lo = {-0.5f, -1, -0.5f}, hi = {0.5f, 1, 0.5f}; return;
    case PrimitiveType::Quad: lo = {-0.5f, -0.5f, 0}, hi = {0.5f, 0.5f, 0}; return;
    case PrimitiveType::Plane: lo = {-5, 0, -5}, hi = {5, 0, 5}; return;
    default: lo = {-0.5f, -0.5f, -0.5f}, hi = {0.5f, 0.5f, 0.5f}; return;
  }
}

/// FNV-1a over the bytes fed to it.
struct Hasher {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& value) {
    Bytes(&value, sizeof value);
  }
};

/// A repeatable spread in -1..1 for the i-th particle of a preview.
float Spread(int i) {
  // Unsigned multiplication wraps round, which scrambles neighbouring indices. Sixteen of the
  // bits, 0..65535, are then scaled to -1..1: i = 0 picks 14201 and gives about -0.567.
  const unsigned h = static_cast<unsigned>(i + 1) * 2654435761u;
  return static_cast<float>((h >> 8) & 0xFFFF) / 32767.5f - 1.0f;
}

Mat4 ProjectionOf(const Camera& c) {
  float m[16];
  c.ProjectionMatrixGL(m);
  return Mat4::FromArray(m);
}

}  // namespace

Vector3 SceneRenderer::SunDirection() {
  // The usual default sun of a new scene: 50 degrees down, turned 30 degrees.
  return (Quaternion::Euler(50.0f, -30.0f, 0.0f) * Vector3::forward()).normalized();
}

// Picks the point the shadow map is centred on: the live virtual camera's look-at target, else the
// one it follows, else a spot ahead of the camera.
Vector3 SceneRenderer::ShadowFocus(const Camera& camera) {
  if (const auto* brain = camera.gameObject().GetComponent<CameraBrain>()) {
    if (const VirtualCamera* live = brain->ActiveVirtualCamera()) {
      if (const Transform* t = live->LookAt()) return t->position();
      if (const Transform* t = live->Follow()) return t->position();
    }
  }
  const Transform& t = camera.transform();
  return t.position() + t.forward() * 25.0f;
}

// Makes the depth texture and the framebuffer that DrawShadowMap renders into. The result also
// needs depth_ to be valid, so Init has to build that program before calling this.
bool SceneRenderer::InitShadowMap() {
  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize_, shadowMapSize_, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a lookup returns the outcome of testing a reference depth, as
  // sampler2DShadow requires; linear filtering can then blend neighbouring outcomes.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  const GLenum noColour = GL_NONE;
  glDrawBuffers(1, &noColour);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  // Without a shadow map the scene is drawn fully sunlit.
  return complete && depth_.valid();
}

// Renders the depth of the opaque meshes as seen along the sun, in a square around `focus`, and
// leaves the world-to-map matrix in lightMatrix_ for DrawMeshes. It overwrites drawList_, batches_
// and instances_. The caller's framebuffer and viewport are put back at the end.
void SceneRenderer::DrawShadowMap(Vector3 focus) {
  // The sun's axes: x and y across the map, z along the light.
  const Vector3 f = SunDirection();
  const Vector3 r = Vector3::Cross(std::fabs(f.y) < 0.99f ? Vector3::up() : Vector3::forward(), f).normalized();
  const Vector3 u = Vector3::Cross(f, r);
  // Move the map in whole texels so shadow edges do not crawl as the focus moves.
  const float texel = 2.0f * kShadowHalfExtent / static_cast<float>(shadowMapSize_);
  // With texels 0.05 wide, a focus at 1.23 is snapped to 1.20. fz is left as it is, since depth
  // has no texel grid.
  const float fx = std::floor(Vector3::Dot(focus, r) / texel) * texel;
  const float fy = std::floor(Vector3::Dot(focus, u) / texel) * texel;
  const float fz = Vector3::Dot(focus, f);
  constexpr float kDepthHalf = 250.0f;  // metres towards and away from the sun
  // Orthographic scales: kShadowHalfExtent to either side of the focus and kDepthHalf along the
  // light map to -1..1. Depth grows along the light, so the surface nearest the sun wins the depth
  // test.
  const float sx = 1.0f / kShadowHalfExtent, sz = 1.0f / kDepthHalf;
  // Column-major: row i of the matrix is (m[i], m[4+i], m[8+i], m[12+i]).
  const float m[16] = {r.x * sx, u.x * sx, f.x * sz, 0,  r.y * sx, u.y * sx, f.y * sz, 0,
                       r.z * sx, u.z * sx, f.z * sz, 0,  -fx * sx, -fy * sx, -fz * sz, 1};
  lightMatrix_ = Mat4::FromArray(m);

  GLint previous = 0, viewport[4] = {};
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glGetIntegerv(GL_VIEWPORT, viewport);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowMapSize_, shadowMapSize_);
  // glClear leaves depth untouched while depth writes are masked off, so the mask comes first.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths a little away from the light, more on steep faces, so lit surfaces do
  // not fail against their own depth.
  glPolygonOffset(1.5f, 3.0f);
  depth_.Use();
  drawList_.clear();
  for (const MeshRenderer* mr : MeshRenderer::all()) {
    // See-through things (clouds, glass) cast no shadow.
    if (AlbedoOf(mr->material()).a < 0.999f) continue;
    drawList_.push_back(mr);
  }
  // Order does not matter for depth alone, so renderers with the same mesh can be gathered: A, B,
  // A needs two draw calls here instead of three.
  MakeBatches(drawList_, false);
  // kDepthVertex has no separate light matrix, so the world matrix in each instance is replaced by
  // light × world before the upload.
  for (Instance& instance : instances_) {
    const Mat4 mvp = lightMatrix_ * Mat4::FromArray(instance.matrix);
    std::copy(mvp.m, mvp.m + 16, instance.matrix);
  }
  DrawBatches(false);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

SceneRenderer::~SceneRenderer() {
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (effectVao_) glDeleteVertexArrays(1, &effectVao_);
  if (effectVbo_) glDeleteBuffers(1, &effectVbo_);
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
}

bool SceneRenderer::Init(int shadowMapSize) {
  shadowMapSize_ = std::max(1, shadowMapSize);
  const std::string litFragment = std::string(kLitFragmentHead) + kFogFunction + kLitFragmentBody;
  const std::string effectFragment = std::string(kEffectFragmentHead) + kFogFunction + kEffectFragmentBody;
  bool ok = lit_.Build("lit", kLitVertex, litFragment.c_str());
  // `&& ok` comes last so that the build still runs after an earlier one failed; the other way
  // round it would be skipped.
  ok = sky_.Build("sky", kSkyVertex, kSkyFragment) && ok;
  ok = effect_.Build("effect", kEffectVertex, effectFragment.c_str()) && ok;
  // Left out of `ok`: without this program only the shadows are lost, through InitShadowMap's
  // result.
  depth_.Build("depth", kDepthVertex, kDepthFragment);

  litU_ = {lit_.Uniform("uViewProj"),  lit_.Uniform("uView"),
           lit_.Uniform("uLightDir"),   lit_.Uniform("uLightColor"), lit_.Uniform("uAmbient"),
           lit_.Uniform("uSkyLight"),   lit_.Uniform("uTwoSided"),  lit_.Uniform("uEye"),
           lit_.Uniform("uShadows"),    lit_.Uniform("uLightMatrix"), lit_.Uniform("uShadowMap"),
           lit_.Uniform("uFogMode"),    lit_.Uniform("uFogColor"),  lit_.Uniform("uFogParams")};
  skyU_ = {sky_.Uniform("uForward"), sky_.Uniform("uRight"), sky_.Uniform("uUp"), sky_.Uniform("uTop"),
           sky_.Uniform("uBottom")};
  effectU_ = {effect_.Uniform("uViewProj"), effect_.Uniform("uView"),      effect_.Uniform("uRound"),
              effect_.Uniform("uFogMode"),  effect_.Uniform("uFogColor"), effect_.Uniform("uFogParams")};

  // The core profile does not draw without a vertex array bound, even when the shader reads no
  // attributes, as in DrawSky.
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &effectVao_);
  glGenBuffers(1, &effectVbo_);
  glBindVertexArray(effectVao_);
  glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
  // The attribute pointers remember the buffer effectVbo_ and not its storage, so DrawEffectList
  // can allocate and enlarge it later.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, r)));
  glBindVertexArray(0);
  glGenBuffers(1, &instanceVbo_);
  shadowsReady_ = InitShadowMap();
  return ok;
}

// Lower depth draws first, and the stable sort keeps cameras of equal depth in their listed order.
// The pointers are copied so that the engine's own camera list is not reordered. With no camera
// the frame is cleared to black.
void SceneRenderer::Draw(int width, int height) {
  cameras_.assign(Camera::allCameras().begin(), Camera::allCameras().end());
  std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  if (cameras_.empty()) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  for (const Camera* c : cameras_) DrawCamera(*c, width, height);
}

// Condenses the state behind a frame into one number, so frames can be compared without drawing
// them. State that newly affects the picture has to be added here too, or its changes will not
// show in the value.
std::uint64_t SceneRenderer::Signature(int width, int height) const {
  Hasher hash;
  hash.Add(width);
  hash.Add(height);
  hash.Add(RenderSettings::skyboxTopColor);
  hash.Add(RenderSettings::skyboxBottomColor);
  hash.Add(RenderSettings::fog);
  hash.Add(RenderSettings::fogColor);
  hash.Add(RenderSettings::fogMode);
  hash.Add(RenderSettings::fogDensity);
  hash.Add(RenderSettings::fogStartDistance);
  hash.Add(RenderSettings::fogEndDistance);
  hash.Add(RenderSettings::ambientLight);
  hash.Add(RenderSettings::ambientIntensity);
  for (const Camera* c : Camera::allCameras()) {
    float m[16];
    c->WorldToCameraMatrix(m);
    hash.Bytes(m, sizeof m);
    c->ProjectionMatrixGL(m);
    hash.Bytes(m, sizeof m);
    hash.Add(c->depth());
    hash.Add(c->clearFlags());
    hash.Add(c->backgroundColor());
    // The target the shadow map follows can move while the camera stands still.
    const Vector3 focus = ShadowFocus(*c);
    hash.Add(focus);
  }
  for (const MeshRenderer* r : MeshRenderer::all()) {
    float m[16];
    r->transform().WorldMatrix(m);
    hash.Bytes(m, sizeof m);
    hash.Add(r->primitive());
    hash.Add(AlbedoOf(r->material()));
    hash.Add(r->material().GetColor("_EmissionColor"));
    if (const auto* filter = r->gameObject().GetComponent<MeshFilter>())
      if (const std::shared_ptr<Mesh>& mesh = filter->sharedMesh()) {
        hash.Add(mesh.get());
        hash.Add(mesh->version());
      }
  }
  for (const LineRenderer* line : LineRenderer::all()) {
    for (int i = 0; i < line->positionCount(); ++i) hash.Add(line->GetWorldPosition(i));
    hash.Add(line->startWidth());
    hash.Add(line->endWidth());
    hash.Add(line->widthMultiplier());
    hash.Add(line->startColor());
    hash.Add(line->endColor());
    hash.Add(line->loop());
  }
  for (const TrailRenderer* trail : TrailRenderer::all()) {
    for (int i = 0; i < trail->positionCount(); ++i) hash.Add(trail->GetPoint(i).position);
    // DrawEffects joins an emitting trail to its object's position, so both affect the picture
    // even when no point was recorded in between.
    hash.Add(trail->emitting());
    hash.Add(trail->transform().position());
    hash.Add(trail->startWidth());
    hash.Add(trail->endWidth());
    hash.Add(trail->startColor());
    hash.Add(trail->endColor());
  }
  for (const ParticleSystem* ps : ParticleSystem::all()) {
    const bool local = ps->simulationSpace() == ParticleSimulationSpace::Local;
    const Particle* p = ps->particles();
    for (int i = 0; i < ps->particleCount(); ++i) {
      hash.Add(local ? ps->transform().TransformPoint(p[i].position) : p[i].position);
      hash.Add(ps->SizeOf(p[i]));
      hash.Add(ps->ColorOf(p[i]));
    }
  }
  return hash.h;
}

// The numbers match uFogMode in kFogFunction, where 0 makes FogFactor return 1, no fog. glUniform
// writes to the program in use, so the one owning these locations must be bound before the call.
void SceneRenderer::SetFogUniforms(GLint mode, GLint color, GLint params) {
  int m = 0;
  if (RenderSettings::fog) {
    switch (RenderSettings::fogMode) {
      case FogMode::Linear: m = 1; break;
      case FogMode::Exponential: m = 2; break;
      case FogMode::ExponentialSquared: m = 3; break;
    }
  }
  const Color f = RenderSettings::fogColor;
  glUniform1i(mode, m);
  glUniform3f(color, f.r, f.g, f.b);
  glUniform3f(params, RenderSettings::fogDensity, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance);
}

// Draws one camera's view over whatever earlier cameras left. The shadow map has to exist before
// the meshes sample it, and the opaque meshes' depth has to be there before the sky and the
// effects are tested against it.
void SceneRenderer::DrawCamera(const Camera& camera, int width, int height) {
  glDepthMask(GL_TRUE);
  switch (camera.clearFlags()) {
    // Colour is not cleared here because DrawSky paints the pixels still at the cleared depth.
    case CameraClearFlags::Skybox: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::SolidColor: {
      const Color b = camera.backgroundColor();
      glClearColor(b.r, b.g, b.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }
  const Mat4 view = ViewOf(camera);
  const Mat4 viewProj = ProjectionOf(camera) * view;
  if (shadowsReady_) DrawShadowMap(ShadowFocus(camera));
  DrawMeshes(view, viewProj, camera.transform().position());
  if (camera.clearFlags() == CameraClearFlags::Skybox) DrawSky(camera);
  DrawEffects(view, viewProj, camera);
  glBindVertexArray(0);
  glUseProgram(0);
}

// The axes are scaled by the lens so that the shader can turn a pixel into a world ray: a 60
// degree field of view at 16:9 gives tanY ≈ 0.577 and tanX ≈ 1.026.
void SceneRenderer::DrawSky(const Camera& camera) {
  if (!sky_.valid()) return;
  const Transform& t = camera.transform();
  const float tanY = std::tan(camera.fieldOfView() * 0.5f * Mathf::Deg2Rad);
  const float tanX = tanY * camera.aspect();
  const Vector3 f = t.forward(), r = t.right() * tanX, u = t.up() * tanY;
  const Color top = RenderSettings::skyboxTopColor, bottom = RenderSettings::skyboxBottomColor;
  glEnable(GL_DEPTH_TEST);
  // The triangle sits exactly at the cleared depth of 1, so a strict less-than test would reject
  // all of it.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  sky_.Use();
  glUniform3f(skyU_.forward, f.x, f.y, f.z);
  glUniform3f(skyU_.right, r.x, r.y, r.z);
  glUniform3f(skyU_.up, u.x, u.y, u.z);
  glUniform3f(skyU_.top, top.r, top.g, top.b);
  glUniform3f(skyU_.bottom, bottom.r, bottom.g, bottom.b);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

// Draws the mesh renderers with the lit shader, reading the matrix and texture left by
// DrawShadowMap and overwriting the shared batch lists. After drawing, blending is off and depth
// writes are on.
void SceneRenderer::DrawMeshes(const Mat4& view, const Mat4& viewProj, Vector3 eye) {
  if (!lit_.valid()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  lit_.Use();
  const Vector3 toLight = -SunDirection();
  const Color amb = RenderSettings::ambientLight * RenderSettings::ambientIntensity;
  glUniformMatrix4fv(litU_.viewProj, 1, GL_FALSE, viewProj.m);
  glUniformMatrix4fv(litU_.view, 1, GL_FALSE, view.m);
  glUniform3f(litU_.lightDir, toLight.x, toLight.y, toLight.z);
  glUniform3f(litU_.lightColor, 1.0f, 0.956f, 0.839f);
  glUniform3f(litU_.ambient, amb.r, amb.g, amb.b);
  // Light scattered from the sky: some of its zenith colour.
  const Color sky = RenderSettings::skyboxTopColor * (0.2f * RenderSettings::ambientIntensity);
  glUniform3f(litU_.skyLight, sky.r, sky.g, sky.b);
  glUniform1i(litU_.shadows, shadowsReady_ ? 1 : 0);
  glUniformMatrix4fv(litU_.lightMatrix, 1, GL_FALSE, lightMatrix_.m);
  // The shadow map lives on unit 1; unit 0 is made active again so that later texture binds do not
  // replace it.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glUniform1i(litU_.shadowMap, 1);
  glActiveTexture(GL_TEXTURE0);
  glUniform3f(litU_.eye, eye.x, eye.y, eye.z);
  SetFogUniforms(litU_.fogMode, litU_.fogColor, litU_.fogParams);

  // Opaque first, nearest first so hidden pixels fail the depth test before
  // they are shaded; see-through ones after, farthest first. Neighbours in
  // that order with the same mesh are drawn in one call.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  opaque_.clear();
  transparent_.clear();
  for (const MeshRenderer* r : MeshRenderer::all()) {
    const float d = (r->transform().position() - eye).sqrMagnitude();
    (AlbedoOf(r->material()).a < 0.999f ? transparent_ : opaque_).push_back({r, d});
  }
  std::sort(opaque_.begin(), opaque_.end(), [](const Sorted& a, const Sorted& b) { return a.distance < b.distance; });
  drawList_.clear();
  for (const Sorted& o : opaque_) drawList_.push_back(o.renderer);
  MakeBatches(drawList_, true);
  DrawBatches(true);
  if (transparent_.empty()) return;
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Sorted& a, const Sorted& b) { return a.distance > b.distance; });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // See-through surfaces are still hidden by opaque ones but write no depth, so one of them cannot
  // blot out another drawn after it.
  glDepthMask(GL_FALSE);
  drawList_.clear();
  for (const Sorted& t : transparent_) drawList_.push_back(t.renderer);
  MakeBatches(drawList_, true);
  DrawBatches(true);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Groups renderers by mesh and sidedness and lays out their instance data batch by batch. The
// first loop gives each renderer a batch and counts, the second turns counts into start offsets,
// the third fills the slots. For meshes A, A, B, A with keepOrder the batches are A (0, 2), B (2,
// 1), A (3, 1) as (first, count); without it they are A (0, 3), B (3, 1). Earlier contents of
// batches_, instances_ and members_ are lost.
void SceneRenderer::MakeBatches(const std::vector<const MeshRenderer*>& renderers, bool keepOrder, Color tint,
                                bool opaque) {
  batches_.clear();
  instances_.resize(renderers.size());
  members_.clear();
  for (const MeshRenderer* r : renderers) {
    const PrimitiveType p = r->primitive();
    const Batch b{meshes_.KeyFor(*r), r, p == PrimitiveType::Quad || p == PrimitiveType::Plane, 0, 0};
    const auto alike = [&b](const Batch& o) { return o.mesh == b.mesh && o.twoSided == b.twoSided; };
    // With keepOrder only the latest batch may be extended; joining an earlier one would draw this
    // renderer ahead of those in between and spoil the blending order.
    auto it = keepOrder ? (batches_.empty() || !alike(batches_.back()) ? batches_.end() : batches_.end() - 1)
                        : std::find_if(batches_.begin(), batches_.end(), alike);
    if (it == batches_.end()) it = batches_.insert(batches_.end(), b);
    ++it->count;
    // Stored as an index because a later insert can move the batches in memory.
    members_.push_back(static_cast<std::uint32_t>(it - batches_.begin()));
  }
  // Each batch's instances lie together, in the order they were given.
  std::uint32_t start = 0;
  for (Batch& b : batches_) {
    b.first = start;
    start += b.count;
    // count restarts at 0 and serves as the fill position in the next loop, which brings it back
    // to its full value.
    b.count = 0;
  }
  for (size_t i = 0; i < renderers.size(); ++i) {
    const MeshRenderer& r = *renderers[i];
    Batch& b = batches_[members_[i]];
    Instance& instance = instances_[b.first + b.count++];
    r.transform().WorldMatrix(instance.matrix);
    Mat4::FromArray(instance.matrix).NormalMatrix(instance.normal);
    const Color c = AlbedoOf(r.material());
    const Color e = r.material().GetColor("_EmissionColor");
    const float color[4] = {c.r * tint.r, c.g * tint.g, c.b * tint.b, opaque ? 1.0f : c.a};
    std::copy(color, color + 4, instance.color);
    const float emission[3] = {e.r, e.g, e.b};
    std::copy(emission, emission + 3, instance.emission);
  }
}

// Uploads instances_ once and issues one instanced draw per batch. MakeBatches has to run first,
// and the matching program must be in use: the lit one when `lit` is true, otherwise the depth
// one, which has no uTwoSided uniform to set.
void SceneRenderer::DrawBatches(bool lit) {
  if (instances_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(),
               GL_STREAM_DRAW);
  // Slot, columns, components and offset of each instance attribute.
  struct Attribute {
    GLuint slot, columns;
    GLint size;
    size_t offset;
  };
  // An attribute slot holds at most four floats, so a mat4 takes four slots and a mat3 three. The
  // slot constants have to match the layout locations in kLitVertex and kDepthVertex.
  static constexpr Attribute kAttributes[] = {{kMatrixSlot, 4, 4, offsetof(Instance, matrix)},
                                              {kNormalSlot, 3, 3, offsetof(Instance, normal)},
                                              {kColorSlot, 1, 4, offsetof(Instance, color)},
                                              {kEmissionSlot, 1, 3, offsetof(Instance, emission)}};
  for (const Batch& b : batches_) {
    if (lit) glUniform1i(litU_.twoSided, b.twoSided ? 1 : 0);
    // Binds the batch's mesh and yields its index count. The instance buffer is bound again
    // afterwards because glVertexAttribPointer records whichever buffer is bound at that moment.
    const GLsizei count = meshes_.BindFor(*b.renderer);
    // The instance attributes are part of the mesh's vertex array: pointed at this batch's instances.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (const Attribute& a : kAttributes) {
      for (GLuint i = 0; i < a.columns; ++i) {
        // glDrawElementsInstanced counts instances from 0, so the batch's start goes into the
        // offset. For first = 3, the second matrix column begins at 3 × sizeof(Instance) +
        // offsetof(Instance, matrix) + 16 bytes.
        const size_t offset = b.first * sizeof(Instance) + a.offset + i * static_cast<size_t>(a.size) * sizeof(float);
        glEnableVertexAttribArray(a.slot + i);
        glVertexAttribPointer(a.slot + i, a.size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(offset));
        glVertexAttribDivisor(a.slot + i, 1);
      }
    }
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
  }
}

// Rebuilds the ribbon and particle triangles for each camera, since both are turned towards it,
// then draws them with fog.
void SceneRenderer::DrawEffects(const Mat4& view, const Mat4& viewProj, const Camera& camera) {
  if (!effect_.valid()) return;
  const Transform& ct = camera.transform();
  const Vector3 eye = ct.position();
  const Vector3 right = ct.right(), up = ct.up();

  ribbons_.clear();
  for (const LineRenderer* line : LineRenderer::all()) {
    const int n = line->positionCount();
    points_.clear();
    for (int i = 0; i < n; ++i) {
      const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
      const float w = Mathf::Lerp(line->startWidth(), line->endWidth(), t) * line->widthMultiplier();
      points_.push_back({line->GetWorldPosition(i), w, Color::Lerp(line->startColor(), line->endColor(), t)});
    }
    AppendRibbon(points_, eye, line->loop(), ribbons_);
  }
  for (const TrailRenderer* trail : TrailRenderer::all()) {
    const int n = trail->positionCount();
    points_.clear();
    // Width and colour stay empty until the head point has been added, since t depends on the
    // final count. With three recorded points plus the head, t is 0, 1/3, 2/3 and 1.
    for (int i = 0; i < n; ++i) points_.push_back({trail->GetPoint(i).position, 0, {}});
    // The ribbon reaches the object itself, not only its last recorded point.
    if (trail->emitting() && n > 0) points_.push_back({trail->transform().position(), 0, {}});
    const size_t count = points_.size();
    for (size_t i = 0; i < count; ++i) {
      // 0 at the oldest point (the tail), 1 at the head.
      const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 1.0f;
      points_[i].width = Mathf::Lerp(trail->endWidth(), trail->startWidth(), t);
      points_[i].color = Color::Lerp(trail->endColor(), trail->startColor(), t);
    }
    AppendRibbon(points_, eye, false, ribbons_);
  }

  particles_.clear();
  for (const ParticleSystem* ps : ParticleSystem::all()) {
    const bool local = ps->simulationSpace() == ParticleSimulationSpace::Local;
    const Transform& pt = ps->transform();
    const Particle* p = ps->particles();
    for (int i = 0; i < ps->particleCount(); ++i) {
      const Vector3 at = local ? pt.TransformPoint(p[i].position) : p[i].position;
      AppendBillboard(at, ps->SizeOf(p[i]), ps->ColorOf(p[i]), right, up, particles_);
    }
  }
  if (ribbons_.empty() && particles_.empty()) return;

  glEnable(GL_DEPTH_TEST);
  DrawEffectLists(view, viewProj, true);
}

// Draws ribbons_ and then particles_, which have to be filled beforehand. Nothing is sorted by
// distance, so depth writes are off: otherwise a nearer piece drawn early would cut holes into
// those behind it.
void SceneRenderer::DrawEffectLists(const Mat4& view, const Mat4& viewProj, bool fogged) {
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  effect_.Use();
  glUniformMatrix4fv(effectU_.viewProj, 1, GL_FALSE, viewProj.m);
  glUniformMatrix4fv(effectU_.view, 1, GL_FALSE, view.m);
  if (fogged) {
    SetFogUniforms(effectU_.fogMode, effectU_.fogColor, effectU_.fogParams);
  } else {
    // Uniforms keep their values between uses, so fog from the last scene draw has to be switched
    // off explicitly.
    glUniform1i(effectU_.fogMode, 0);
  }
  glBindVertexArray(effectVao_);
  DrawEffectList(ribbons_, false);
  DrawEffectList(particles_, true);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void SceneRenderer::DrawEffectList(const std::vector<EffectVertex>& vertices, bool round) {
  if (vertices.empty()) return;
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(EffectVertex));
  glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
  if (bytes > effectCapacity_) {
    // At least doubling keeps reallocations rare: with a capacity of 1000 bytes, a need of 1200
    // makes it 2000 and a need of 3000 makes it 3000.
    effectCapacity_ = std::max(bytes, effectCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, effectCapacity_, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
  glUniform1i(effectU_.round, round ? 1 : 0);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

}  // namespace rj::desktop

namespace rj::desktop {

// Only appends, so DrawPreview clears the lists first. An inactive child is left out together with
// everything below it, while the object passed in is not itself checked for being active.
void SceneRenderer::CollectPreview(const GameObject& object) {
  for (const Component* c : object.components()) {
    if (!c->enabled()) continue;
    if (const auto* mr = dynamic_cast<const MeshRenderer*>(c)) previewMeshes_.push_back(mr);
    if (const auto* tr = dynamic_cast<const TrailRenderer*>(c)) previewTrails_.push_back(tr);
    if (const auto* ps = dynamic_cast<const ParticleSystem*>(c)) previewParticles_.push_back(ps);
  }
  for (const Transform* child : object.transform().children())
    if (child->gameObject().activeSelf()) CollectPreview(child->gameObject());
}

// Makes up a still picture from the components' settings alone; recorded trail points and live
// particles are not used, so the result is the same from one draw to the next while the settings
// stay.
void SceneRenderer::AppendPreviewEffects(Vector3 center, Vector3 right, Vector3 up, float halfLength, Vector3 eye) {
  // A gentle wave from the head (right) to the tail (left), as a trail left
  // behind something moving to the right.
  constexpr int kSteps = 24;
  auto along = [&](float t) {
    const float x = halfLength * (1.0f - 2.0f * t);
    const float y = 0.18f * halfLength * std::sin(t * Mathf::PI * 2.0f);
    return center + right * x + up * y;
  };
  for (const TrailRenderer* trail : previewTrails_) {
    points_.clear();
    for (int i = 0; i <= kSteps; ++i) {
      const float t = static_cast<float>(i) / kSteps;  // 0 at the head
      points_.push_back({along(t), Mathf::Lerp(trail->startWidth(), trail->endWidth(), t),
                         Color::Lerp(trail->startColor(), trail->endColor(), t)});
    }
    AppendRibbon(points_, eye, false, ribbons_);
  }
  for (const ParticleSystem* ps : previewParticles_) {
    // Particles spread by the emitter's cone as they age along the streak.
    const float cone = std::tan(std::clamp(ps->shapeAngle(), 5.0f, 45.0f) * Mathf::Deg2Rad);
    constexpr int kParticles = 36;
    for (int i = 0; i < kParticles; ++i) {
      const float t = (static_cast<float>(i) + 0.5f) / kParticles;
      const float size = ps->startSize() * Mathf::Lerp(1.0f, ps->endSizeFactor(), t);
      // The spread along `up` grows with t, so the streak opens like a cone towards the tail.
      // Adding 97 to the index picks a different number, so the two offsets are not tied together.
      const Vector3 at = along(t) + up * (Spread(i) * cone * t * halfLength) + right * (Spread(i + 97) * 0.1f * halfLength);
      AppendBillboard(at, size, Color::Lerp(ps->startColor(), ps->endColor(), t * 0.85f), right, up, particles_);
    }
  }
}

// Draws one object into a rectangle measured from the bottom-left, over the colours already there.
// It collects the parts, chooses a view direction, moves the eye back until they fit, then renders
// the meshes or, if there are none, a made-up effect streak. It reuses the scene's scratch lists,
// so it must not run in the middle of Draw.
void SceneRenderer::DrawPreview(const ModelPreview& preview, int x, int y, int width, int height, Color tint) {
  const GameObject* subject = preview.subject.Get();
  if (!subject || width <= 0 || height <= 0 || !lit_.valid()) return;
  previewMeshes_.clear();
  previewTrails_.clear();
  previewParticles_.clear();
  CollectPreview(*subject);
  if (previewMeshes_.empty() && previewTrails_.empty() && previewParticles_.empty()) return;

  // The view in the subject's own frame: from its front, turned and raised.
  const Transform& st = subject->transform();
  const float yaw = preview.yaw * Mathf::Deg2Rad, pitch = preview.pitch * Mathf::Deg2Rad;
  // Yaw 0 and pitch 0 give (0, 0, 1), the subject's +Z side; a positive pitch raises the eye.
  const Vector3 localDir{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
  const Quaternion rot = st.rotation();
  const Vector3 toEye = (rot * localDir).normalized();
  const Vector3 forward = -toEye;
  // The subject's up axis must not line up with the view, as it would at a pitch of ±90 degrees,
  // or this cross product has no direction.
  const Vector3 right = Vector3::Cross(rot * Vector3::up(), forward).normalized();
  const Vector3 up = Vector3::Cross(forward, right);

  constexpr float kFovY = 30.0f;
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const float tanY = std::tan(kFovY * 0.5f * Mathf::Deg2Rad), tanX = tanY * aspect;
  constexpr float kFill = 0.86f;  // share of the rectangle the subject spans

  Vector3 center = st.position();
  float distance = 1.0f;
  float nearZ = 0.05f, farZ = 100.0f;
  if (!previewMeshes_.empty()) {
    // World corners of every part; the view is fitted to them.
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    points_.clear();
    for (const MeshRenderer* mr : previewMeshes_) {
      Vector3 a, b;
      LocalExtent(mr->primitive(), a, b);
      for (int k = 0; k < 8; ++k) {
        const Vector3 local{(k & 1) ? b.x : a.x, (k & 2) ? b.y : a.y, (k & 4) ? b.z : a.z};
        const Vector3 w = mr->transform().TransformPoint(local);
        lo = Vector3::Min(lo, w);
        hi = Vector3::Max(hi, w);
        points_.push_back({w, 0, {}});
      }
    }
    center = (lo + hi) * 0.5f;
    float radius = 0.0f;
    for (const RibbonPoint& p : points_) {
      const Vector3 d = p.position - center;
      const float towards = Vector3::Dot(d, toEye);
      // A corner is seen at depth distance - towards, where half the view is that depth × tanX
      // wide. Solving for distance, with kFill as the margin, gives this bound, and the largest
      // one wins. For a unit cube seen squarely from the front, the height needs 0.5 + 0.5 /
      // (0.268 × 0.86) ≈ 2.67.
      distance = std::max(distance, towards + std::fabs(Vector3::Dot(d, right)) / (tanX * kFill));
      distance = std::max(distance, towards + std::fabs(Vector3::Dot(d, up)) / (tanY * kFill));
      radius = std::max(radius, d.magnitude());
    }
    // The corners lie within `radius` of the centre, so this range encloses them with slack: a
    // unit cube at distance 2.67 gets about 1.37 to 4.97.
    nearZ = std::max(0.01f, distance - radius * 1.5f);
    farZ = distance + radius * 1.5f + 1.0f;
  }
  float halfLength = 1.5f, effectSize = 0.0f;
  for (const TrailRenderer* t : previewTrails_) effectSize = std::max({effectSize, t->startWidth(), t->endWidth()});
  for (const ParticleSystem* p : previewParticles_) effectSize = std::max(effectSize, p->startSize());
  if (previewMeshes_.empty()) {
    // Without meshes the streak sets the distance. In a square rectangle with effects 0.2 wide,
    // the length needs 1.7 / 0.230 ≈ 7.4 and the height 0.65 / 0.230 ≈ 2.8, so the length decides.
    distance = (halfLength + effectSize) / (tanX * kFill);
    distance = std::max(distance, (0.3f * halfLength + effectSize) / (tanY * kFill));
  }
  const Vector3 eye = center + toEye * distance;
  const Mat4 view = ViewFromAxes(eye, right, up, forward);
  const Mat4 viewProj = Perspective(kFovY, aspect, nearZ, farZ) * view;

  // The viewport does not limit glClear but the scissor does; without it the depth of the whole
  // target would be wiped.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, width, height);
  glViewport(x, y, width, height);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);

  if (!previewMeshes_.empty()) {
    lit_.Use();
    // Lit from above, a little from the viewer's left, so every part shows its shading.
    const Vector3 toLight = (up * 0.85f + toEye * 0.55f - right * 0.35f).normalized();
    glUniformMatrix4fv(litU_.viewProj, 1, GL_FALSE, viewProj.m);
    glUniformMatrix4fv(litU_.view, 1, GL_FALSE, view.m);
    glUniform3f(litU_.lightDir, toLight.x, toLight.y, toLight.z);
    glUniform3f(litU_.lightColor, 0.85f, 0.82f, 0.75f);
    glUniform3f(litU_.ambient, 0.42f, 0.42f, 0.46f);
    glUniform3f(litU_.skyLight, 0.06f, 0.07f, 0.09f);
    glUniform1i(litU_.shadows, 0);
    glUniform3f(litU_.eye, eye.x, eye.y, eye.z);
    glUniform1i(litU_.fogMode, 0);
    // Its parts are opaque whatever their alpha.
    MakeBatches(previewMeshes_, true, tint, true);
    DrawBatches(true);
  } else if (effect_.valid()) {
    ribbons_.clear();
    particles_.clear();
    AppendPreviewEffects(center, right, up, halfLength, eye);
    // The effect shader has no tint uniform, so the tint is worked into the vertices; alpha stays
    // as it was.
    for (std::vector<EffectVertex>* list : {&ribbons_, &particles_})
      for (EffectVertex& v : *list) v.r *= tint.r, v.g *= tint.g, v.b *= tint.b;
    DrawEffectLists(view, viewProj, false);
  }
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace rj::desktop
