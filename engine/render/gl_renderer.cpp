// The GL renderer. Sections: shader sources, GL helpers, resource caches, the frame.
#include "engine/render/gl_api.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/render/frame.h"
#include "engine/render/mesh_upload.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"

namespace eng::render {

namespace {

// --- Shader sources ------------------------------------------------------------------------
// Written once for GLSL 3.30 core and GLSL ES 3.00; only the first line differs.

const char* kFogFn = R"(
uniform vec4 uFog;       // start, end, enabled, unused
uniform vec3 uFogColor;
vec3 ApplyFog(vec3 c, float dist) {
  if (uFog.z < 0.5) return c;
  float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  return mix(c, uFogColor, f * f * (3.0 - 2.0 * f));
}
)";

// Lighting is worked out per vertex: faces are flat and low-poly, so it looks the same, and the
// fragment stage (what a software renderer and a phone pay for per pixel) stays a texture read.
// Fog uses the view depth, which interpolates exactly across even the largest ground triangle.
const char* kLitVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
uniform mat4 uViewProj;
uniform vec4 uUV;
uniform vec3 uLightDir;   // direction light travels
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCamPos;
uniform vec3 uCamForward;
uniform int uMode;        // 0 lit, 1 unlit, 2 transparent lit, 3 additive
out vec2 vUV;
out vec4 vColor;
out vec3 vLight;
out vec3 vAdd;
out float vDepth;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  vUV = aUV * uUV.xy + uUV.zw;
  vColor = aColor * iColor;
  vDepth = dot(w.xyz - uCamPos, uCamForward);
  if (uMode == 1 || uMode == 3) {
    vLight = vec3(1.0);
    vAdd = iEmission.rgb;
  } else {
    // Normal matrix for rotation times scale, without an inverse per vertex.
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    vec3 N = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-8))));
    vec3 V = normalize(uCamPos - w.xyz);
    float ndl = dot(N, -uLightDir);
    // Mostly plain diffuse for clear faces, a little wrap so shadowed sides are not dead.
    float diff = max(ndl, 0.0) * 0.72 + clamp(ndl * 0.5 + 0.5, 0.0, 1.0) * 0.16;
    vec3 hemi = mix(uAmbientGround, uAmbientSky, N.y * 0.5 + 0.5);
    vec3 H = normalize(V - uLightDir);
    float gloss = iEmission.a;
    // Powers by squaring: a software renderer pays far more for pow() on every vertex.
    float h1 = max(dot(N, H), 0.0);
    float h2 = h1 * h1, h4 = h2 * h2, h8 = h4 * h4, h16 = h8 * h8, h32 = h16 * h16;
    float spec = mix(h32, h32 * h16, gloss) * (0.16 + 0.84 * gloss) * step(0.0, ndl);
    float v1 = 1.0 - max(dot(N, V), 0.0);
    float rim = v1 * v1 * v1 * (0.18 + 0.5 * gloss);
    vLight = hemi + uLightColor * diff;
    vAdd = uLightColor * spec + mix(uAmbientSky, vec3(1.0), gloss * 0.6) * rim + iEmission.rgb;
  }
  gl_Position = uViewProj * w;
}
)";

// Colour is texture times tint times vertex light, plus the highlight, rim and emission summed in
// vAdd. Additive things (uMode 3) are already multiplied by their alpha and write alpha 0, because
// DrawBatches blends them with GL_ONE, GL_ONE; they also get no fog, since fog colour added on top
// would brighten the picture. ApplyFog comes from kFogFn, so this source only builds when Link is
// called with fog set.
const char* kLitFS = R"(
in vec2 vUV;
in vec4 vColor;
in vec3 vLight;
in vec3 vAdd;
in float vDepth;
uniform sampler2D uTex;
uniform int uMode;
out vec4 fragColor;
void main() {
  vec4 base = texture(uTex, vUV) * vColor;
  vec3 c = base.rgb * vLight + vAdd;
  if (uMode == 3) {
    fragColor = vec4(c * base.a, 0.0);
    return;
  }
  fragColor = vec4(ApplyFog(c, vDepth), base.a);
}
)";

// With z equal to w the depth comes out as exactly 1.0, the cleared value, so the sky passes only
// under GL_LEQUAL; GL_LESS would reject all of it.
const char* kSkyVS = R"(
layout(location = 0) in vec2 aPos;
out vec2 vNdc;
void main() {
  vNdc = aPos;
  // On the far plane: drawn after opaque objects, only where nothing covers it.
  gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

// Each pixel is turned back into a view direction through uInvViewProj. Height picks the gradient,
// then sun and clouds go on top. The view and sun directions are turned by the same angle, so
// their dot product does not change: the rotation moves the clouds, while the sun stays where the
// light comes from. With sun size 1 the disc's edge runs from a dot product of 0.92 to 0.94.
// Dividing by y + 0.12 spreads the clouds towards the horizon without dividing by zero, and fade
// hides them there.
const char* kSkyFS = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunColor;
uniform vec3 uSunDir;     // towards the sun
uniform vec4 uSkyParams;  // rotation (radians), sun size, clouds, exposure
uniform float uTime;
out vec4 fragColor;
float hash(vec2 p) {
  p = fract(p * vec2(123.34, 456.21));
  p += dot(p, p + 45.32);
  return fract(p.x * p.y);
}
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}
float fbm(vec2 p) {
  float v = 0.0, a = 0.5;
  for (int i = 0; i < 4; ++i) {
    v += a * noise(p);
    p = p * 2.03 + vec2(1.7, 9.2);
    a *= 0.5;
  }
  return v;
}
void main() {
  vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 d = normalize(w.xyz / w.w - uCamPos);
  float r = uSkyParams.x;
  float cr = cos(r), sr = sin(r);
  // Turning the sky by r about the vertical: look up the unturned direction.
  vec3 q = vec3(cr * d.x + sr * d.z, d.y, -sr * d.x + cr * d.z);
  float y = q.y;
  vec3 c;
  if (y >= 0.0) {
    c = mix(uHorizon, uZenith, pow(clamp(y, 0.0, 1.0), 0.55));
  } else {
    c = mix(uHorizon, uGround, pow(clamp(-y, 0.0, 1.0), 0.4));
  }
  vec3 sd = normalize(uSunDir);
  vec3 sq = vec3(cr * sd.x + sr * sd.z, sd.y, -sr * sd.x + cr * sd.z);
  float sdot = max(dot(q, sq), 0.0);
  float size = uSkyParams.y;
  float disc = smoothstep(1.0 - size * 0.08, 1.0 - size * 0.06, sdot);
  float glow = pow(sdot, 12.0) * 0.35 + pow(sdot, 200.0) * 0.6;
  c += uSunColor * (glow + disc * 0.9);
  if (y > 0.0 && uSkyParams.z > 0.0) {
    vec2 uv = q.xz / (y + 0.12) * 1.6;
    float n = fbm(uv + vec2(uTime * 0.01, 0.0));
    float cover = smoothstep(1.0 - uSkyParams.z * 0.75, 1.05 - uSkyParams.z * 0.45, n);
    float fade = smoothstep(0.0, 0.25, y);
    vec3 cloud = mix(vec3(1.0), uHorizon, 0.25) + uSunColor * 0.08;
    c = mix(c, cloud, cover * fade * 0.85);
  }
  fragColor = vec4(c * uSkyParams.w, 1.0);
}
)";

// Serves both billboards and ground discs from one instance layout. For discs iColor holds the
// ground normal and the opacity, and iPosSize.w is a radius; for billboards w is the full width,
// hence the factor 0.5 on corners that run from -1 to 1. The tangent is taken against the x axis
// when the normal is nearly vertical, because its cross product with the y axis would shrink to
// zero there and could not be normalised.
const char* kSpriteVS = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iExtra;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uCamPos;
uniform int uGround;     // 1: lie on the ground (shadows)
out vec2 vCorner;
out vec4 vColor;
out float vDist;
out float vFlake;
void main() {
  vec3 p;
  vFlake = 0.0;
  if (uGround == 1) {
    vec3 n = normalize(iColor.xyz);
    vec3 t = normalize(abs(n.y) < 0.99 ? cross(n, vec3(0, 1, 0)) : cross(n, vec3(1, 0, 0)));
    vec3 b = cross(n, t);
    p = iPosSize.xyz + (t * aCorner.x + b * aCorner.y) * iPosSize.w;
    vColor = vec4(0.12, 0.14, 0.25, iColor.w);
  } else {
    float a = iExtra.x;
    vec2 c = vec2(cos(a) * aCorner.x - sin(a) * aCorner.y, sin(a) * aCorner.x + cos(a) * aCorner.y);
    p = iPosSize.xyz + (uRight * c.x + uUp * c.y) * iPosSize.w * 0.5;
    vColor = iColor;
    vFlake = iExtra.y;
  }
  vCorner = aCorner;
  vDist = length(uCamPos - p);
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// The flake case must come before the circle test: the strip's corner (1, 0.5) lies 1.12 from the
// middle and would be cut off. Additive sprites fade to black in fog instead of to the fog colour,
// as adding black changes nothing. The uMode numbers here are those of DrawSprites, not those of
// the lit shader.
const char* kSpriteFS = R"(
in vec2 vCorner;
in vec4 vColor;
in float vDist;
in float vFlake;
uniform int uMode;  // 0 alpha, 1 additive, 2 shadow
out vec4 fragColor;
void main() {
  if (vFlake > 0.5) {
    // A paper flake: a crisp strip, twice as long as it is wide.
    if (abs(vCorner.y) > 0.5) discard;
    fragColor = vec4(ApplyFog(vColor.rgb, vDist), vColor.a);
    return;
  }
  float r = length(vCorner);
  if (r > 1.0) discard;
  if (uMode == 2) {
    float a = vColor.a * (1.0 - smoothstep(0.35, 1.0, r));
    fragColor = vec4(vColor.rgb, a);
    return;
  }
  float soft = 1.0 - smoothstep(0.2, 1.0, r);
  float a = vColor.a * soft;
  if (uMode == 1) {
    vec3 c = vColor.rgb * a;
    fragColor = vec4(c * (1.0 - smoothstep(uFog.x, uFog.y, vDist) * uFog.z), 0.0);
  } else {
    fragColor = vec4(ApplyFog(vColor.rgb, vDist), a);
  }
}
)";

// Vertices arrive in world space with no model matrix, so turning a label towards the camera has
// to be done when the vertices are made.
const char* kTextVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Shared by the world text and the 2D overlay programs. With uAlphaTex set, the red channel
// becomes the alpha of a white texel, so a one-channel GL_R8 picture takes its colour wholly from
// the vertices.
const char* kTextFS = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaTex;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUV);
  if (uAlphaTex == 1) t = vec4(1.0, 1.0, 1.0, t.r);
  fragColor = t * vColor;
}
)";

// Maps window pixels with y down to clip space with y up. In a 540 x 960 window the point (270,
// 240) becomes (0, 0.5): the middle across, a quarter of the way down.
const char* kUiVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Nanoseconds a frame waits for the one before it to finish. WebGL allows no wait at all (the
// browser paces frames itself); elsewhere a second at most.
#ifdef __EMSCRIPTEN__
constexpr GLuint64 kFenceWaitNs = 0;
#else
constexpr GLuint64 kFenceWaitNs = 1000000000ull;
#endif

// --- GL helpers ----------------------------------------------------------------------------

std::string VersionLine() {
  // Needs a current context; without one glGetString gives null and the desktop line is chosen.
  // GLSL ES has no default float precision in fragment shaders, so the ES text declares it. The
  // #version line has to come before everything else in a shader, which is why Link puts this
  // string first.
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  bool es = v && std::strstr(v, "OpenGL ES");
  return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
            : "#version 330 core\n";
}

// Returns the shader's name, or 0 after adding the driver's log to err and deleting the shader.
// The log is cut to the size of the local buffer.
GLuint Compile(GLenum type, const std::string& src, std::string* err) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof(log), nullptr, log);
    *err += log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// A linked program with its uniform locations looked up once by name. The cache belongs to this id
// alone, so a new program needs a fresh Program, as ContextLost provides.
struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> loc;
  GLint U(const char* name) {
    auto it = loc.find(name);
    if (it != loc.end()) return it->second;
    // A name the program does not use gives -1, which is cached as well. GL ignores writes to
    // location -1, so shared setters may pass uniforms that the driver has optimised away.
    GLint l = glGetUniformLocation(id, name);
    loc.emplace(name, l);
    return l;
  }
};

// Builds one program from its two stages and returns false with the logs in err if either stage or
// the link fails. Both stages are compiled before the check, so one attempt can report errors from
// both.
bool Link(Program& prog, const std::string& version, const char* vs, const char* fs, bool fog,
          std::string* err) {
  std::string head = version;
  GLuint v = Compile(GL_VERTEX_SHADER, head + vs, err);
  // The fog code goes between the version line and the source, because GLSL wants a function
  // declared before it is used.
  GLuint f = Compile(GL_FRAGMENT_SHADER, head + (fog ? kFogFn : "") + fs, err);
  if (!v || !f) return false;
  prog.id = glCreateProgram();
  glAttachShader(prog.id, v);
  glAttachShader(prog.id, f);
  glLinkProgram(prog.id);
  // Deleting an attached shader only marks it; it goes away with the program, so nothing has to
  // remember the two names.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(prog.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(prog.id, sizeof(log), nullptr, log);
    *err += log;
    return false;
  }
  return true;
}

// Like Set3 and Set4, this writes to the program currently in use; p only supplies the location.
// Call glUseProgram for the same program first. glm stores matrices by column, as GL does, so no
// transpose is asked for.
void SetMat(Program& p, const char* n, const Mat4& m) {
  glUniformMatrix4fv(p.U(n), 1, GL_FALSE, glm::value_ptr(m));
}
void Set3(Program& p, const char* n, Vec3 v) {
  glUniform3f(p.U(n), v.x, v.y, v.z);
}
void Set4(Program& p, const char* n, Vec4 v) {
  glUniform4f(p.U(n), v.x, v.y, v.z, v.w);
}

// --- The renderer --------------------------------------------------------------------------

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  // The Mesh::version() last uploaded; MeshFor fills the buffers again when the two differ.
  std::uint32_t version = 0;
  // Indices, not triangles: the count handed to the draw call.
  GLsizei count = 0;
};
struct GpuTexture {
  GLuint id = 0;
  std::uint32_t version = 0;
};

// Draws the cameras' 3D frames and then the 2D overlay. The constructor makes no GL objects: the
// first Draw does, through Init. They end in one of two ways: Release deletes them while their
// context lives, and ContextLost just forgets them when it is gone, after which the next Draw
// builds them anew. Methods that touch GL need the context to be current.
class GLRenderer : public Renderer {
 public:
  explicit GLRenderer(Engine& e) : Renderer(e, true) {}
  ~GLRenderer() override { Release(); }

  // Copies the last drawn frame, turned over: GL hands out rows from the bottom up, an Image holds
  // them from the top down, so at height 960 row 0 comes from row 959. It reads the bound
  // framebuffer, which Draw leaves as the window's. Call it before the buffers are swapped, as the
  // back buffer's contents are undefined afterwards. Before the first successful Draw the image is
  // empty.
  Image ReadPixels() const override {
    Image im;
    if (!ready_) return im;
    im.width = lastW_;
    im.height = lastH_;
    im.rgba.resize(static_cast<size_t>(im.width) * static_cast<size_t>(im.height) * 4);
    std::vector<std::uint8_t> tmp(im.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, im.width, im.height, GL_RGBA, GL_UNSIGNED_BYTE, tmp.data());
    size_t row = static_cast<size_t>(im.width) * 4;
    for (int y = 0; y < im.height; ++y) {
      std::memcpy(im.rgba.data() + static_cast<size_t>(y) * row,
                  tmp.data() + static_cast<size_t>(im.height - 1 - y) * row, row);
    }
    return im;
  }
  // Also true before the first Draw, when no shader has been built yet; false only once a build
  // has failed.
  bool ok() const override { return !failed_; }
  std::string error() const override { return error_; }
  void ContextLost() override;
  bool ContextWasReset() const override;

 protected:
  void Draw() override;

 private:
  bool Init();
  void Release();
  GpuMesh& MeshFor(const Mesh* m);
  GLuint TextureFor(TextureId id);
  void DrawCamera(detail::CameraFrame& f, const detail::SceneLight& light, int sw, int sh);
  void DrawSky(detail::CameraFrame& f, const Material* sky, const detail::SceneLight& light);
  void DrawBatches(detail::CameraFrame& f, const std::vector<detail::Batch>& batches);
  void DrawSprites(detail::CameraFrame& f, const void* data, size_t count, int mode);
  void DrawText(detail::CameraFrame& f);
  void DrawOverlay(int sw, int sh);
  void SetFrameUniforms(Program& p, detail::CameraFrame& f);
  // The offscreen target the scene is drawn into below full scale, made or resized to w x h.
  bool SceneTarget(int w, int h);
  void ReleaseSceneTarget();

  // ready_ means that the GL objects from Init exist. failed_ means that the shaders did not
  // build; it makes Draw return at once, so the build is not tried again each frame, until
  // ContextLost clears it.
  bool ready_ = false, failed_ = false;
  std::string error_;
#ifndef __EMSCRIPTEN__
  // Which entry point ContextWasReset may call, settled once in Init.
  enum class ResetQuery{None, Core, Khr};
  ResetQuery resetQuery_ = ResetQuery::None;
#endif
  Program lit_, sky_, sprite_, text_, ui_;
  // Holds the Instance records of the camera being drawn; the mesh vertex arrays read their
  // per-instance attributes from it.
  GLuint instanceVbo_ = 0;
  GLuint skyVao_ = 0, skyVbo_ = 0;
  GLuint spriteVao_ = 0, cornerVbo_ = 0, spriteVbo_ = 0;
  GLuint textVao_ = 0, textVbo_ = 0;
  GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  // Keyed by mesh id, not by pointer. Entries leave when TakeEmptiedMeshes names their id, or all
  // together when the context is lost.
  std::unordered_map<std::uint32_t, GpuMesh> meshes_;
  std::unordered_map<TextureId, GpuTexture> textures_;
  detail::FrameBuilder builder_;
  detail::CameraFrame frame_;
  // Window size at the last Draw, which is the size ReadPixels reads back.
  int lastW_ = 0, lastH_ = 0;
  // Placed after the last command of a frame and waited for at the start of the next.
  GLsync fence_ = nullptr;
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  int sceneW_ = 0, sceneH_ = 0;
  // Stops SceneTarget from trying again each frame; only ContextLost clears it.
  bool sceneTargetFailed_ = false;
  // Per-frame uniforms shared by the 3D programs.
  Vec4 fog_{0, 1, 0, 0};
  Vec3 fogColor_{1.0f};
};

// Builds the programs, the fixed geometry and the vertex arrays whose layout never changes; mesh
// arrays are left to MeshFor. The links are chained, so the first failing program ends the work
// and its log is the one reported. ready_ is set last, so a failed build leaves nothing marked as
// usable.
bool GLRenderer::Init() {
  std::string v = VersionLine();
  std::string err;
  bool ok =
      Link(lit_, v, kLitVS, kLitFS, true, &err) && Link(sky_, v, kSkyVS, kSkyFS, false, &err) &&
      Link(sprite_, v, kSpriteVS, kSpriteFS, true, &err) &&
      Link(text_, v, kTextVS, kTextFS, false, &err) && Link(ui_, v, kUiVS, kTextFS, false, &err);
  if (!ok) {
    failed_ = true;
    error_ = "shader build failed: " + err;
    log::Error("Renderer: ", error_);
    return false;
  }
#ifndef __EMSCRIPTEN__
  // The core function came with desktop GL 4.5; older and ES contexts may offer the KHR extension
  // instead. libepoxy aborts the program when a function with no provider is called, so the choice
  // has to be made before the first query.
  resetQuery_ = epoxy_is_desktop_gl() && epoxy_gl_version() >= 45 ? ResetQuery::Core
                : epoxy_has_gl_extension("GL_KHR_robustness")     ? ResetQuery::Khr
                                                                  : ResetQuery::None;
#endif
  glGenBuffers(1, &instanceVbo_);

  // Sky: one triangle covering the screen.
  const float tri[] = {-1, -1, 3, -1, -1, 3};
  // The corners at 3 put the long edge on the line x + y = 2, which just touches the screen's top
  // right corner (1, 1), so the single triangle covers every pixel.
  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(skyVao_);
  glGenBuffers(1, &skyVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

  // Sprites: a quad of corners, instanced.
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenVertexArrays(1, &spriteVao_);
  glBindVertexArray(spriteVao_);
  glGenBuffers(1, &cornerVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, cornerVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &spriteVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  // The three vectors of SpriteInstance go to locations 1, 2 and 3 at byte offsets 0, 16 and 32,
  // in the order kSpriteVS declares them. Divisor 1 moves on once per sprite and not once per
  // corner. Changing the struct means changing this loop and the shader together.
  for (GLuint i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(1 + i);
    glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, sizeof(detail::SpriteInstance),
                          reinterpret_cast<void*>(static_cast<uintptr_t>(i * 16)));
    glVertexAttribDivisor(1 + i, 1);
  }

  glGenVertexArrays(1, &textVao_);
  glBindVertexArray(textVao_);
  glGenBuffers(1, &textVbo_);
  // glVertexAttribPointer records the buffer bound at this moment, so DrawText can refill the
  // buffer later without describing the layout again.
  glBindBuffer(GL_ARRAY_BUFFER, textVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(detail::TextVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(detail::TextVertex),
                        reinterpret_cast<void*>(offsetof(detail::TextVertex, uv)));
  glEnableVertexAttribArray(2);
  // The four bytes of the packed colour are read as r, g, b, a and scaled from 0..255 to 0..1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(detail::TextVertex),
                        reinterpret_cast<void*>(offsetof(detail::TextVertex, color)));

  glGenVertexArrays(1, &uiVao_);
  glBindVertexArray(uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiIbo_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  // The index buffer binding is stored in the vertex array, so it must be made while uiVao_ is
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                        reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                        reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  glBindVertexArray(0);
  ready_ = true;
  ++contextBuilds_;
  return true;
}

void GLRenderer::ContextLost() {
  // The names belong to the context that is gone: nothing to free, and freeing them in the new
  // one could delete objects it has handed out since under the same numbers.
  for (Program* p : {&lit_, &sky_, &sprite_, &text_, &ui_}) *p = Program{};
  instanceVbo_ = skyVao_ = skyVbo_ = spriteVao_ = cornerVbo_ = spriteVbo_ = 0;
  textVao_ = textVbo_ = uiVao_ = uiVbo_ = uiIbo_ = 0;
  // The scaled scene's target is made again at its next use.
  sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
  sceneW_ = sceneH_ = 0;
  sceneTargetFailed_ = false;
  // With the maps empty, MeshFor and TextureFor find no names for any mesh or texture and upload
  // each again when it is next drawn.
  meshes_.clear();
  textures_.clear();
  fence_ = nullptr;
  ready_ = false;
  // A shader build that failed because the context went away may work in the new one.
  failed_ = false;
  error_.clear();
  // Meshes that kept only their GPU copy get their arrays back before the next upload.
  GpuCopiesLost();
  // Emptied meshes have no buffers to free any more.
  (void)TakeEmptiedMeshes();
}

bool GLRenderer::ContextWasReset() const {
  // resetQuery_ is chosen in Init, and ContextLost clears ready_, so a reset already dealt with is
  // not asked about again.
  if (!ready_) return false;
#ifdef __EMSCRIPTEN__
  // The page hears of a lost WebGL context from the browser (webglcontextlost).
  return false;
#else
  // Only a context made with reset notification reports resets; others answer GL_NO_ERROR.
  switch (resetQuery_) {
    case ResetQuery::Core:
      return glGetGraphicsResetStatus() != GL_NO_ERROR;
    case ResetQuery::Khr:
      return glGetGraphicsResetStatusKHR() != GL_NO_ERROR;
    case ResetQuery::None:
      break;
  }
  return false;
#endif
}

// Runs from the destructor. After ContextLost ready_ is false and nothing is deleted, as the names
// are no longer ours. Clearing ready_ at the end makes a second call do nothing.
void GLRenderer::Release() {
  // The context may already be gone at exit; GL calls would then be invalid, so only free
  // when the host still has it (it tears the renderer down before the context).
  if (!ready_) return;
  if (fence_) glDeleteSync(fence_);
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
  GLuint bufs[] = {instanceVbo_, skyVbo_, cornerVbo_, spriteVbo_, textVbo_, uiVbo_, uiIbo_};
  glDeleteBuffers(7, bufs);
  GLuint vaos[] = {skyVao_, spriteVao_, textVao_, uiVao_};
  glDeleteVertexArrays(4, vaos);
  for (Program* p : {&lit_, &sky_, &sprite_, &text_, &ui_}) glDeleteProgram(p->id);
  ReleaseSceneTarget();
  ready_ = false;
}

// Gives the mesh's GPU buffers, uploading them first if they are new or out of date. A new map
// entry starts with zero names, which is how the first use is told apart. The reference holds
// until the entry is erased, since unordered_map does not move its elements when it grows.
GpuMesh& GLRenderer::MeshFor(const Mesh* m) {
  GpuMesh& g = meshes_[m->id()];
  if (g.vao && g.version == m->version()) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  g.version = m->version();
  // One block per attribute, written straight from the mesh's arrays: no interleaved copy, and a
  // gpuOnly mesh gives each array back as soon as the driver has it.
  const size_t n = m->vertices.size();
  // The vertex count is taken before any upload, because UploadedArray below may give the arrays
  // back and their sizes would then no longer tell.
  const MeshBufferLayout layout = LayoutFor(n);
  // Bound before the index buffer, so that the binding is recorded in this mesh's vertex array and
  // not in another one.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  {
    std::vector<std::uint32_t> scratch;
    const std::vector<std::uint32_t>& idx = IndicesToUpload(*m, scratch);
    g.count = static_cast<GLsizei>(idx.size());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                 GL_STATIC_DRAW);
  }
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  // Only reserves the space; the loop then fills one block per attribute at its offset.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(layout.bytes), nullptr, GL_STATIC_DRAW);
  for (int a = 0; a < kMeshAttributeCount; ++a) {
    const auto attr = static_cast<MeshAttribute>(a);
    WriteAttribute(*m, n, attr, [](size_t offset, const void* data, size_t bytes) {
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                      static_cast<GLsizeiptr>(bytes), data);
    });
    // May only follow the write: glBufferSubData has copied the data when it returns, so the CPU
    // array is no longer needed.
    m->UploadedArray(attr);
    const auto ua = static_cast<GLuint>(a);
    glEnableVertexAttribArray(ua);
    // Stride 0 means tightly packed, which fits because each attribute has a block to itself.
    glVertexAttribPointer(ua, layout.components[static_cast<size_t>(a)], GL_FLOAT, GL_FALSE, 0,
                          reinterpret_cast<void*>(layout.offset[static_cast<size_t>(a)]));
  }
  m->Uploaded();
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Locations 4 to 9 are the per-instance inputs of kLitVS, from iM0 to iEmission. Only the
  // stepping is set here; DrawBatches sets the pointers, as they differ from batch to batch.
  for (GLuint a = 4; a < 10; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return g;
}

// Gives the GL texture for a picture, uploading it when its version has changed. Only an upload
// binds the texture, and it does so on the active unit, so callers make unit 0 active first and
// bind the result themselves.
GLuint GLRenderer::TextureFor(TextureId id) {
  std::uint32_t ver = TextureVersion(id);
  const Image* im = GetImage(id);
  // An unknown picture falls back to the white texture 0, so the thing is still drawn in its plain
  // colour.
  if (!im || ver == 0) id = 0, ver = TextureVersion(0), im = GetImage(0);
  GpuTexture& t = textures_[id];
  if (t.id && t.version == ver) return t.id;
  if (t.id) {
    // A picture that changed (the font atlas, when a text shows a glyph it has not shown before)
    // goes into a texture of its own: filling the one the frame before still draws from makes a
    // software driver wait for that frame's pixels first (10 to 60 ms each time).
    GLuint fresh = 0;
    glGenTextures(1, &fresh);
    glDeleteTextures(1, &t.id);
    t.id = fresh;
  }
  if (!t.id) glGenTextures(1, &t.id);
  // Noted for a broken image too, so the warning below comes once per version and not once per
  // frame.
  t.version = ver;
  glBindTexture(GL_TEXTURE_2D, t.id);
  int w = im->width, h = im->height;
  const bool single = im->channels == 1;
  // glTexImage2D reads width x height x channels bytes from the pointer, whatever the vector
  // holds: a 256 x 256 RGBA picture needs 262144. A picture with fewer becomes one white pixel.
  bool sane = w > 0 && h > 0 && (single || im->channels == 4) &&
              im->rgba.size() >= static_cast<size_t>(w) * static_cast<size_t>(h) *
                                     static_cast<size_t>(im->channels);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  if (!sane) log::Warning("Texture ", id, " has a broken image; drawing it white");
  // By default GL expects each row to start on a multiple of four bytes. A one-channel picture 5
  // pixels wide would then be read in steps of 8 bytes and come out slanted.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (sane && single) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, im->rgba.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sane ? w : 1, sane ? h : 1, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, sane ? im->rgba.data() : white);
  }
  // Repeating surface textures get mipmaps so tiled ground stays calm in the distance; UI
  // pictures and font atlases are drawn near 1:1 and stay sharp and clamped at their edges.
  bool smooth = TextureSmooth(id), repeat = TextureRepeat(id);
  if (repeat) glGenerateMipmap(GL_TEXTURE_2D);
  // A filter that uses mipmaps needs the full chain, otherwise the texture counts as incomplete
  // and reads as black; so only repeating textures, which had theirs generated above, get one.
  GLint minf = repeat ? (smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                      : (smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minf);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return t.id;
}

// Program p must be in use. The fog values are the ones Draw worked out for this frame, so the lit
// meshes and the sprites fade alike.
void GLRenderer::SetFrameUniforms(Program& p, detail::CameraFrame& f) {
  SetMat(p, "uViewProj", f.viewProj);
  Set3(p, "uCamPos", f.position);
  Set4(p, "uFog", fog_);
  Set3(p, "uFogColor", fogColor_);
}

// Draws one frame in a fixed order: wait for the previous frame, free emptied meshes, draw each
// camera, stretch the scene if it was drawn small, then lay the overlay on top at full resolution.
void GLRenderer::Draw() {
  if (failed_) return;
  if (!ready_ && !Init()) return;
  // At most one frame in flight: some drivers (Mesa's software one behind a pbuffer) never
  // block on swap, and their queue of unfinished frames would grow without end.
  if (fence_) {
    // The flush makes sure that the fence itself reaches the GPU, or the wait might never end. The
    // result is not looked at: after a timeout the frame goes ahead anyway.
    glClientWaitSync(fence_, GL_SYNC_FLUSH_COMMANDS_BIT, kFenceWaitNs);
    glDeleteSync(fence_);
    fence_ = nullptr;
  }
  // Buffers of emptied meshes go now: a released level's are not drawn again to be replaced.
  for (std::uint32_t id : TakeEmptiedMeshes()) {
    auto it = meshes_.find(id);
    if (it == meshes_.end()) continue;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    meshes_.erase(it);
  }
  int sw = Screen::width(), sh = Screen::height();
  lastW_ = sw;
  lastH_ = sh;
  glViewport(0, 0, sw, sh);
  // glClear obeys the scissor rectangle and the write masks, so leftovers from earlier drawing
  // would keep parts of the window from being cleared.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  auto cams = Camera::allCameras();
  // Without a camera nothing else would clear the window; the overlay is still drawn over this
  // colour.
  if (cams.empty()) {
    glClearColor(0.08f, 0.09f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  detail::SceneLight light = detail::FrameBuilder::Light(engine_);
  const RenderSettings& rs = Settings();
  fog_ = Vec4(rs.fogStartDistance, rs.fogEndDistance, rs.fog ? 1.0f : 0.0f, 0.0f);
  fogColor_ = Vec3(rs.fogColor);
  // The mix keeps three quarters of the horizon colour and a quarter of the fog colour set by the
  // scene.
  if (rs.skybox && rs.skybox->shader == ShaderKind::Sky) {
    // Distance melts into the sky's horizon rather than a colour that fights it.
    fogColor_ = glm::mix(Vec3(rs.skybox->GetColor("_HorizonColor")), Vec3(rs.fogColor), 0.25f);
  }
  // Below full scale the scene goes to a smaller target, stretched to the window before the UI.
  const float scale = renderScale();
  // At scale 0.75 a 540 x 960 window gives a 405 x 720 scene. The lower bound of 1 keeps a tiny
  // scale from asking for an empty target.
  const int rw = std::max(1, static_cast<int>(std::lround(static_cast<float>(sw) * scale)));
  const int rh = std::max(1, static_cast<int>(std::lround(static_cast<float>(sh) * scale)));
  // SceneTarget is asked last, so no target is made at full scale. If it cannot provide one, the
  // scene is drawn straight into the window.
  const bool scaled = !cams.empty() && (rw < sw || rh < sh) && SceneTarget(rw, rh);
  if (scaled) {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, rw, rh);
  }
  for (Camera* c : cams) {
    builder_.Build(engine_, c, frame_, true, true);
    stats_.cameras++;
    stats_.visibleRenderers += frame_.visible;
    stats_.culledRenderers += frame_.culled;
    // The camera gets the size of the surface it really draws into, so its normalised rectangle
    // lands in the same place at any scale.
    DrawCamera(frame_, light, scaled ? rw : sw, scaled ? rh : sh);
  }
  if (scaled) {
    // The scissor test also limits blits; DrawCamera switches it off when it ends, so the whole
    // window is filled here. Only colour is copied, as the overlay does not test depth.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, rw, rh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, sw, sh);
  }
  DrawOverlay(sw, sh);
  glBindVertexArray(0);
  fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// Returns true when sceneFbo_ is complete and has the size asked for. A size change throws the old
// target away and makes another; a failure is remembered, and later calls return false at once.
bool GLRenderer::SceneTarget(int w, int h) {
  if (sceneTargetFailed_) return false;
  if (sceneFbo_ && sceneW_ == w && sceneH_ == h) return true;
  // A blit into a multisampled window is not allowed (GL, GLES and WebGL alike): such a window
  // is drawn at full scale.
  GLint sampleBuffers = 0;
  // GL_SAMPLE_BUFFERS describes the framebuffer that is bound, so the window's has to be bound
  // before asking.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
  if (sampleBuffers > 0) {
    sceneTargetFailed_ = true;
    return false;
  }
  ReleaseSceneTarget();
  glGenFramebuffers(1, &sceneFbo_);
  glGenRenderbuffers(1, &sceneColor_);
  glGenRenderbuffers(1, &sceneDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    // Drawn at full scale from then on.
    log::Warning("The GL driver cannot draw the scene offscreen; drawing it at full resolution");
    ReleaseSceneTarget();
    sceneTargetFailed_ = true;
    return false;
  }
  // Noted only after success. ReleaseSceneTarget sets the size to zero, so a half-made target
  // never matches the test at the top.
  sceneW_ = w;
  sceneH_ = h;
  return true;
}

// Leaves sceneTargetFailed_ alone, so SceneTarget can call this on its way to giving up.
void GLRenderer::ReleaseSceneTarget() {
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
  sceneW_ = sceneH_ = 0;
}

// Draws one camera's frame into its part of an sw x sh surface: clear, opaque things, sky,
// shadows, transparent meshes, alpha sprites, additive sprites, text. Opaque things come first so
// that their depth hides what follows; the sky comes after them and fills only what is left open.
void GLRenderer::DrawCamera(detail::CameraFrame& f, const detail::SceneLight& light, int sw,
                            int sh) {
  Camera* cam = f.camera;
  // The rectangle is measured from the bottom left, as GL's viewport is, so y is not turned over.
  // The rectangle (0, 0.5, 1, 0.5) on 540 x 960 gives x 0, y 480, 540 wide and 480 high: the upper
  // half.
  int x = static_cast<int>(std::lround(cam->rect.x * static_cast<float>(sw)));
  int y = static_cast<int>(std::lround(cam->rect.y * static_cast<float>(sh)));
  int w = std::max(1, static_cast<int>(std::lround(cam->rect.z * static_cast<float>(sw))));
  int h = std::max(1, static_cast<int>(std::lround(cam->rect.w * static_cast<float>(sh))));
  glViewport(x, y, w, h);
  // The viewport does not limit glClear, the scissor does. Without it a camera with a small
  // rectangle would wipe what the others have drawn.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glDepthMask(GL_TRUE);
  const RenderSettings& rs = Settings();
  const Material* sky = rs.skybox && rs.skybox->shader == ShaderKind::Sky ? rs.skybox : nullptr;
  switch (cam->clearFlags) {
    case CameraClearFlags::Skybox:
      // The fog colour lies close to the horizon's. Without a sky material the camera's own
      // background colour replaces it on the next line.
      glClearColor(fogColor_.r, fogColor_.g, fogColor_.b, 1.0f);
      if (!sky)
        glClearColor(cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::SolidColor:
      glClearColor(cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }

  // Opaque.
  glEnable(GL_DEPTH_TEST);
  // Less-or-equal, because the sky sits exactly at the cleared depth of 1.0.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Our triangles turn clockwise on screen: the world is left-handed.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glUseProgram(lit_.id);
  SetFrameUniforms(lit_, f);
  Set3(lit_, "uLightDir", light.direction);
  Set3(lit_, "uLightColor", light.color * light.intensity);
  Vec3 amb(rs.ambientLight);
  Set3(lit_, "uAmbientSky", amb);
  // Light from below is the same ambient light, dimmer and slightly warmer: red keeps 0.72 of its
  // strength and blue 0.62.
  Set3(lit_, "uAmbientGround", amb * Vec3(0.72f, 0.66f, 0.62f));
  Set3(lit_, "uCamForward", f.forward);
  glUniform1i(lit_.U("uTex"), 0);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // One upload serves both the opaque and the transparent batches; each finds its records through
  // Batch::first. The buffer must therefore not be refilled before the transparent pass.
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(f.instances.size() * sizeof(detail::Instance)),
               f.instances.data(), GL_STREAM_DRAW);
  DrawBatches(f, f.opaque);
  if (sky && cam->clearFlags == CameraClearFlags::Skybox) DrawSky(f, sky, light);

  // Blob shadows on the ground, then see-through things, back to front.
  glEnable(GL_BLEND);
  // See-through things still test depth, so walls hide them, but do not write it, so they cannot
  // cut holes into one another.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  if (!f.shadows.empty()) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The discs lie exactly on the ground. Pulling their depth a little towards the eye keeps the
    // two surfaces from flickering through each other.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    DrawSprites(f, f.shadows.data(), f.shadows.size(), 2);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  if (!f.transparent.empty()) {
    // DrawSprites may have switched programs. The uniforms set for the opaque pass are still
    // stored in lit_, so they need not be sent again.
    glUseProgram(lit_.id);
    glEnable(GL_CULL_FACE);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    DrawBatches(f, f.transparent);
    glDisable(GL_CULL_FACE);
  }
  if (!f.alphaSprites.empty()) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawSprites(f, f.alphaSprites.data(), f.alphaSprites.size(), 0);
  }
  if (!f.additive.empty()) {
    glBlendFunc(GL_ONE, GL_ONE);
    DrawSprites(f, f.additive.data(), f.additive.size(), 1);
  }
  // Additive drawing may have left GL_ONE, GL_ONE behind; text needs ordinary alpha blending.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawText(f);
  // Put back so that the next camera can clear depth and the blit in Draw covers the whole window.
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
}

void GLRenderer::DrawSky(detail::CameraFrame& f, const Material* sky,
                         const detail::SceneLight& light) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky_.id);
  // The sky is at infinity: only the camera's rotation matters.
  Mat4 viewRot = f.view;
  // Column 3 of the view matrix is its translation. It is dropped here and uCamPos is sent as zero
  // to match; changing only one of the two would skew the directions the shader works out.
  viewRot[3] = Vec4(0, 0, 0, 1);
  SetMat(sky_, "uInvViewProj", glm::inverse(f.proj * viewRot));
  Set3(sky_, "uCamPos", Vec3(0.0f));
  Set3(sky_, "uZenith", Vec3(sky->GetColor("_SkyTint")));
  Set3(sky_, "uHorizon", Vec3(sky->GetColor("_HorizonColor")));
  Set3(sky_, "uGround", Vec3(sky->GetColor("_GroundColor")));
  Set3(sky_, "uSunColor", Vec3(sky->GetColor("_SunColor")));
  // The scene's light direction says where light travels, so the sun lies the opposite way.
  Set3(sky_, "uSunDir", -light.direction);
  float rot = sky->GetFloat("_Rotation") * math::kDeg2Rad;
  // A material without this property gets 1, which leaves the colours as they are.
  float exposure = sky->HasProperty("_Exposure") ? sky->GetFloat("_Exposure") : 1.0f;
  Set4(sky_, "uSkyParams",
       Vec4(rot, sky->GetFloat("_SunSize"), sky->GetFloat("_CloudAmount"), exposure));
  // Wrapped every 10000 seconds, because a growing float loses the fine steps that make the clouds
  // drift smoothly.
  glUniform1f(sky_.U("uTime"), static_cast<float>(std::fmod(engine_.time.time, 10000.0)));
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  stats_.drawCalls++;
  stats_.triangles++;
  glDepthMask(GL_TRUE);
}

// Draws batches in the order given. The caller must have lit_ in use with its frame uniforms set,
// the camera's instances in instanceVbo_, and blending switched on for the transparent list.
void GLRenderer::DrawBatches(detail::CameraFrame& f, const std::vector<detail::Batch>& batches) {
  (void)f;
  glActiveTexture(GL_TEXTURE0);
  // No batch has mode -1, so the first one always sends uMode, whatever the previous list left in
  // the program.
  int mode = -1;
  for (const detail::Batch& b : batches) {
    GpuMesh& g = MeshFor(b.mesh);
    int m = b.shader == ShaderKind::Unlit         ? 1
            : b.shader == ShaderKind::Transparent ? 2
            : b.shader == ShaderKind::Additive    ? 3
                                                  : 0;
    if (m != mode) {
      glUniform1i(lit_.U("uMode"), m);
      if (m == 3) {
        glBlendFunc(GL_ONE, GL_ONE);
      } else if (m == 2) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      }
      mode = m;
    }
    glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
    Set4(lit_, "uUV", b.uvTransform);
    glBindVertexArray(g.vao);
    // The pointers below take the buffer bound now, so it has to be the instance buffer and not
    // the mesh's own.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t base = static_cast<size_t>(b.first) * sizeof(detail::Instance);
    // GL 3.3 and ES 3.0 cannot start a draw at a given instance, so the attribute pointers are
    // moved to the batch's first record instead. An Instance is 96 bytes: with first = 10 the base
    // is 960, and iColor (a = 4) is read from 1024.
    for (GLuint a = 0; a < 6; ++a) {
      glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, sizeof(detail::Instance),
                            reinterpret_cast<void*>(base + a * 16));
    }
    glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.count));
    stats_.drawCalls++;
    stats_.triangles += g.count / 3 * static_cast<int>(b.count);
  }
}

// The mode decides what data points to: ShadowInstance records for 2, SpriteInstance records for 0
// (alpha) and 1 (additive). A wrong pairing reads the wrong memory, as the type is lost in the
// void pointer. The caller sets the blend function and the depth state first.
void GLRenderer::DrawSprites(detail::CameraFrame& f, const void* data, size_t count, int mode) {
  glUseProgram(sprite_.id);
  SetFrameUniforms(sprite_, f);
  Set3(sprite_, "uRight", f.right);
  Set3(sprite_, "uUp", f.up);
  glUniform1i(sprite_.U("uGround"), mode == 2 ? 1 : 0);
  glUniform1i(sprite_.U("uMode"), mode);
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  // Holds the two structs to the same two leading vectors plus one more; if either grows, the copy
  // below and the attribute layout in Init must be looked at again.
  static_assert(sizeof(detail::SpriteInstance) == sizeof(detail::ShadowInstance) + 16);
  // Shadows pack into the same layout with a zero third vector.
  std::vector<detail::SpriteInstance> tmp;
  const void* src = data;
  if (mode == 2) {
    auto* s = static_cast<const detail::ShadowInstance*>(data);
    tmp.resize(count);
    for (size_t i = 0; i < count; ++i) tmp[i] = {s[i].posRadius, s[i].normalOpacity, Vec4(0.0f)};
    src = tmp.data();
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(detail::SpriteInstance)),
               src, GL_STREAM_DRAW);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
  stats_.drawCalls++;
  stats_.triangles += static_cast<int>(count) * 2;
  // Shadows share the path but are not counted as particles.
  stats_.particles += mode == 2 ? 0 : static_cast<int>(count);
}

void GLRenderer::DrawText(detail::CameraFrame& f) {
  if (f.textVerts.empty()) return;
  glUseProgram(text_.id);
  SetMat(text_, "uViewProj", f.viewProj);
  glUniform1i(text_.U("uTex"), 0);
  glBindVertexArray(textVao_);
  glBindBuffer(GL_ARRAY_BUFFER, textVbo_);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(f.textVerts.size() * sizeof(detail::TextVertex)),
               f.textVerts.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  // All labels share one vertex buffer. A batch is a run of plain triangles in it, three vertices
  // each with no index buffer, split where the texture or its kind changes.
  for (const detail::TextBatch& b : f.textBatches) {
    if (b.count == 0) continue;
    glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
    glUniform1i(text_.U("uAlphaTex"), b.alphaTexture ? 1 : 0);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    stats_.drawCalls++;
    stats_.triangles += static_cast<int>(b.count / 3);
  }
}

// Draws the 2D list over everything in command order, with no depth test, so later commands cover
// earlier ones. Positions are in full window pixels even when the scene was drawn smaller.
void GLRenderer::DrawOverlay(int sw, int sh) {
  const DrawList2D& l = overlayList_;
  if (l.commands.empty()) return;
  glViewport(0, 0, sw, sh);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha gets factors of its own so that the window's alpha stays whole: a half-transparent quad
  // over an opaque pixel gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 =
  // 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  glUseProgram(ui_.id);
  glUniform2f(ui_.U("uScreen"), static_cast<float>(sw), static_cast<float>(sh));
  glUniform1i(ui_.U("uTex"), 0);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(l.vertices.size() * sizeof(Vertex2D)),
               l.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  // Indices that point past the vertices would make the GPU read garbage.
  std::vector<std::uint32_t> idx = l.indices;
  auto nv = static_cast<std::uint32_t>(l.vertices.size());
  for (auto& i : idx) {
    if (i >= nv) i = 0;
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
               GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  for (const DrawCmd2D& c : l.commands) {
    // Commands that are empty or reach past the index list are skipped; the rest are still drawn.
    if (c.indexCount == 0 || c.firstIndex + c.indexCount > idx.size()) continue;
    // The clip is cut to the window, so the huge default becomes the whole window. A clip that
    // ends up empty is skipped, since glScissor rejects negative sizes.
    float cx = std::max(0.0f, c.clip.x), cy = std::max(0.0f, c.clip.y);
    float cx2 = std::min(static_cast<float>(sw), c.clip.x + c.clip.z);
    float cy2 = std::min(static_cast<float>(sh), c.clip.y + c.clip.w);
    if (!(cx2 > cx && cy2 > cy)) continue;
    // The scissor is measured from the bottom. In a window 960 high, a clip from y = 100 with
    // height 50 ends at 150, so its lower edge goes to 810.
    glScissor(static_cast<GLint>(cx), static_cast<GLint>(static_cast<float>(sh) - cy2),
              static_cast<GLsizei>(cx2 - cx), static_cast<GLsizei>(cy2 - cy));
    glBindTexture(GL_TEXTURE_2D, TextureFor(c.texture));
    glUniform1i(ui_.U("uAlphaTex"), c.alphaTexture ? 1 : 0);
    // With an index buffer bound, the last argument is a byte offset into it: four bytes per
    // index.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * 4));
    stats_.drawCalls++;
    stats_.triangles += static_cast<int>(c.indexCount / 3);
  }
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

// The caller owns the renderer. GL objects are made at the first Draw, so a shader failure shows
// up in ok() and error() after that, not here.
std::unique_ptr<Renderer> Renderer::CreateGL(Engine& engine) {
  return std::unique_ptr<Renderer>(new GLRenderer(engine));
}

}  // namespace eng::render

namespace eng::render {

namespace {
// glGetString gives null when no context is current; an empty string is returned then, as a
// std::string must not be built from null.
std::string GlString(GLenum name) {
  const char* s = reinterpret_cast<const char*>(glGetString(name));
  return s ? s : "";
}
}  // namespace

std::string CurrentGlRenderer() {
  return GlString(GL_RENDERER);
}

std::string CurrentGlVersion() {
  return GlString(GL_VERSION);
}

}  // namespace eng::render
