/*
 * Gathers the scene for a camera into sorted, batched draw data and runs the per-frame steps that
 * GL and null renderers share. FrameBuilder::Build culls mesh renderers, sorts them and merges
 * neighbours into batches, then collects particles, blob shadows and 3D text into the same
 * CameraFrame. Renderer::Render decides whether to draw at all, builds the overlay list and hands
 * over to the subclass's Draw. The null renderer runs Build just to count, and puts even that off
 * until stats() is read unless a full gather was asked for.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/components.h"
#include "engine/render/frame.h"
#include "engine/render/particles.h"
#include "engine/render/registry.h"
#include "engine/render/screen.h"

#include <stb_easy_font.h>

namespace eng::render {

// --- Text layout -----------------------------------------------------------------------------
namespace {
// Lines of the built-in stroke font are about 12 units apart at scale 1.
Vec2 FallbackLayout(const std::string& text, float pixelSize, DrawList2D& list) {
  // Works on a copy, as stb_easy_font takes a mutable char pointer and has glyphs for ASCII up to
  // 126. Each byte above that becomes one '?', so a two-byte UTF-8 letter shows as two.
  std::string t = text;
  for (char& c : t) {
    if (static_cast<unsigned char>(c) > 126) c = '?';
  }
  // Shared between calls to save allocating. A quad takes 64 bytes (four 16-byte vertices), so the
  // buffer holds 4096 quads and stb_easy_font stops writing when it is full.
  static std::vector<char> buf(1 << 18);
  int quads =
      stb_easy_font_print(0, 0, t.data(), nullptr, buf.data(), static_cast<int>(buf.size()));
  float s = pixelSize / 12.0f;
  std::vector<Vertex2D> verts;
  std::vector<std::uint32_t> idx;
  verts.reserve(static_cast<size_t>(quads) * 4);
  for (int q = 0; q < quads; ++q) {
    for (int k = 0; k < 4; ++k) {
      float xy[2];
      // A vertex is x, y, z as floats and then four colour bytes; the first two floats are all
      // that is needed here.
      std::memcpy(xy, buf.data() + (q * 4 + k) * 16, sizeof(xy));
      verts.push_back({Vec2(xy[0], xy[1]) * s, Vec2(0.5f), 0xffffffffu});
    }
    auto b = static_cast<std::uint32_t>(q * 4);
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(b + i);
  }
  if (!verts.empty()) list.AddTriangles(verts, idx, 0);
  return {static_cast<float>(stb_easy_font_width(t.data())) * s,
          static_cast<float>(stb_easy_font_height(t.data())) * s};
}
// A function-local static is built at first use, so a layout can be set or read during static
// initialisation of other sources.
TextLayoutFn& LayoutSlot() {
  static TextLayoutFn fn = FallbackLayout;
  return fn;
}
}  // namespace

void SetTextLayout(TextLayoutFn fn) {
  // An empty function puts the built-in font back, which keeps the slot callable for Build.
  LayoutSlot() = fn ? std::move(fn) : TextLayoutFn(FallbackLayout);
}
const TextLayoutFn& textLayout() {
  return LayoutSlot();
}

namespace detail {

// The engine comparison keeps objects of another engine out of the frame, since the live lists are
// walked without regard to who owns the entries. Objects waiting to be destroyed are left out as
// well.
bool LiveIn(const Component* c, const Engine& e) {
  const GameObject* o = c->gameObject();
  return o && o->engine() == &e && c->isActiveAndEnabled() && !c->destroyPending() &&
         !o->destroyPending();
}

SceneLight FrameBuilder::Light(Engine& engine) {
  SceneLight l;
  eng::Light* best = nullptr;
  for (eng::Light* c : live().lights.items()) {
    if (!LiveIn(c, engine)) continue;
    // The lowest instance id wins, so the choice does not depend on the order of the live list.
    if (!best || c->instanceId() < best->instanceId()) best = c;
  }
  if (best) {
    l.direction = math::Normalize(best->transform()->forward());
    l.color = Vec3(best->color);
    l.intensity = std::isfinite(best->intensity) ? best->intensity : 1.0f;
  } else {
    // With no light the default direction is still made unit length, and zero intensity switches
    // its contribution off.
    l.direction = math::Normalize(l.direction);
    l.intensity = 0.0f;
  }
  return l;
}

namespace {
// The shader sits from bit 56 up, the low 24 bits of the texture id in bits 32 to 55 and the mesh
// id below. Two textures that agree in those 24 bits get equal keys; append compares the full id,
// so they still end up in separate batches.
std::uint64_t Key(const Mesh* mesh, const Material* m) {
  // Opaque order: shader, texture, mesh; good enough to keep state changes few.
  return (static_cast<std::uint64_t>(m->shader) << 56) |
         (static_cast<std::uint64_t>(m->texture & 0xffffff) << 32) | mesh->id();
}
void Fill(Instance& in, const MeshRenderer* r, const Material* m) {
  Mat4 w = r->transform()->localToWorldMatrix();
  std::memcpy(in.model, glm::value_ptr(w), sizeof(in.model));
  Vec4 c = m->color;
  // A colour with a NaN or infinite part is drawn as opaque magenta, which makes the bad value
  // easy to spot.
  in.color = math::IsFinite(Vec3(c)) && std::isfinite(c.a) ? c : Vec4(1, 0, 1, 1);
  // Gloss travels in the fourth component of emission, clamped to 0..1.
  in.emission = Vec4(m->emission, std::isfinite(m->gloss) ? math::Clamp01(m->gloss) : 0.0f);
}
}  // namespace

// Refills f from scratch for one camera. The vectors are cleared, not replaced, so their memory
// carries over between frames. With instances false, batches and counts come out the same but no
// per-object data is written.
void FrameBuilder::Build(Engine& engine, Camera* cam, CameraFrame& f, bool drawShadows,
                         bool drawText, bool instances) {
  f.camera = cam;
  f.view = cam->worldToCameraMatrix();
  f.proj = cam->projectionMatrix();
  f.viewProj = f.proj * f.view;
  const Transform* ct = cam->transform();
  f.position = ct->position();
  Quat cq = ct->rotation();
  f.right = cq * Vec3(1, 0, 0);
  f.up = cq * Vec3(0, 1, 0);
  f.forward = cq * Vec3(0, 0, 1);
  f.instances.clear();
  f.opaque.clear();
  f.transparent.clear();
  f.additive.clear();
  f.alphaSprites.clear();
  f.shadows.clear();
  f.textVerts.clear();
  f.textBatches.clear();
  f.visible = f.culled = 0;

  std::array<Plane, 6> planes = CalculateFrustumPlanes(f.viewProj);
  items_.clear();
  transparentItems_.clear();
  for (MeshRenderer* r : live().renderers.items()) {
    const Material* m = r->drawnMaterial();
    if (!r->mesh || !m || m->shader == ShaderKind::Sky || r->mesh->empty()) continue;
    if (!LiveIn(r, engine)) continue;
    // Layers map to mask bits 0 to 31. A renderer hidden by its layer counts as neither visible
    // nor culled.
    if (!(cam->cullingMask & (1 << (r->gameObject()->layer & 31)))) continue;
    Vec3 c = r->boundsCenter();
    if (!TestPlanesAABB(planes, c, r->boundsExtents())) {
      ++f.culled;
      continue;
    }
    ++f.visible;
    float depth = math::Dot(c - f.position, f.forward);
    const Mesh* mesh = r->mesh;
    if (mesh->farStandIn) {
      const float bound = glm::length(r->boundsExtents());
      const Vec3 scale = glm::abs(r->transform()->lossyScale());
      const float detail = mesh->standInDetail > 0.0f
                               ? mesh->standInDetail * std::max({scale.x, scale.y, scale.z})
                               : bound;
      // Swaps in the far mesh once the detail looks small on screen; proj[1][1] brings the field
      // of view into it. The distance is that of a detail-sized sphere just inside the near side
      // of the bounds, so a long object is judged by its closest part. Without standInDetail,
      // detail equals bound and the test becomes bound * proj[1][1] < kStandInBelow * depth.
      if (detail * f.proj[1][1] < kStandInBelow * (depth - bound + detail)) mesh = mesh->farStandIn;
    }
    Item it{Key(mesh, m), depth, mesh, m, r, Vec4(m->textureScale, m->mainTextureOffset())};
    if (m->shader == ShaderKind::Transparent || m->shader == ShaderKind::Additive) {
      transparentItems_.push_back(it);
    } else {
      items_.push_back(it);
    }
  }
  // Texture transforms are compared before depth because append starts a new batch when they
  // differ; sorting by depth first would break up runs that could share one. Within a run the
  // nearest comes first.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.key != b.key) return a.key < b.key;
    for (int i = 0; i < 4; ++i) {
      if (a.uv[i] != b.uv[i]) return a.uv[i] < b.uv[i];
    }
    return a.depth < b.depth;
  });
  if (instances) f.instances.reserve(items_.size() + transparentItems_.size());
  // Runs on from the opaque into the transparent list, so Batch::first indexes the one shared
  // f.instances array. It is counted apart from that array because the array stays empty when
  // instances is false.
  std::uint32_t placed = 0;
  auto append = [&](std::vector<Batch>& out, const Item& it) {
    const Material* m = it.mat;
    Batch* last = out.empty() ? nullptr : &out.back();
    // Just the last batch is looked at. That is enough for sorted opaque items, and for
    // transparent ones it keeps the back-to-front order: A, B, A gives three batches.
    if (!last || last->mesh != it.mesh || last->shader != m->shader ||
        last->texture != m->texture || last->uvTransform != it.uv) {
      Batch b;
      b.mesh = it.mesh;
      b.shader = m->shader;
      b.texture = m->texture;
      b.uvTransform = it.uv;
      b.first = placed;
      out.push_back(b);
      last = &out.back();
    }
    if (instances) {
      f.instances.emplace_back();
      Fill(f.instances.back(), it.r, m);
    }
    ++placed;
    ++last->count;
  };
  for (const Item& it : items_) append(f.opaque, it);
  // A huge surface's centre says nothing about what lies in front of it: the queue comes first.
  std::sort(transparentItems_.begin(), transparentItems_.end(), [](const Item& a, const Item& b) {
    if (a.mat->renderQueue != b.mat->renderQueue) return a.mat->renderQueue < b.mat->renderQueue;
    return a.depth > b.depth;
  });
  for (const Item& it : transparentItems_) append(f.transparent, it);

  // Particles.
  for (ParticleSystem* ps : live().particles.items()) {
    if (ps->particles().empty() || !LiveIn(ps, engine)) continue;
    if (!(cam->cullingMask & (1 << (ps->gameObject()->layer & 31)))) continue;
    auto& out = ps->blend == ParticleBlend::Additive ? f.additive : f.alphaSprites;
    Mat4 local(1.0f);
    // Local-space particles follow the system's transform in position, but their size is not
    // scaled by it.
    if (!ps->worldSpace) local = ps->transform()->localToWorldMatrix();
    for (const Particle& p : ps->particles()) {
      float t = math::Clamp01(p.age / p.lifetime);
      float size = p.size * glm::mix(1.0f, ps->endSizeFactor, t);
      // The end alpha is a share of the particle's own alpha: a particle at 0.5 with an end alpha
      // of 0.5 finishes at 0.25.
      Vec4 col = glm::mix(p.color, ps->endColor * Vec4(1, 1, 1, p.color.a), t);
      // Fade in over the first tenth of the life so bursts do not pop.
      col.a *= math::Clamp01(t * 10.0f);
      Vec3 pos = ps->worldSpace ? p.position : Vec3(local * Vec4(p.position, 1.0f));
      out.push_back({Vec4(pos, size), col, Vec4(p.spin * p.age, ps->flakes ? 1.0f : 0.0f, 0, 0)});
    }
  }

  // Blob shadows.
  if (drawShadows) {
    GroundProbe probe = groundProbe();
    for (BlobShadow* s : live().shadows.items()) {
      if (!LiveIn(s, engine)) continue;
      Vec3 from = s->transform()->position() + s->offset;
      Vec3 hit(from.x, fallbackGroundHeight(), from.z), normal(0, 1, 0);
      bool ok = true;
      if (probe) {
        // The probe starts 0.3 above the object, so ground level with its origin or slightly
        // higher is still found; the reach grows by the same 0.3.
        ok = probe(from + Vec3(0, 0.3f, 0), s->maxHeight + 0.3f, s->gameObject(), &hit, &normal);
      } else {
        // Without a probe the ground is a flat plane, and objects below it cast no shadow.
        ok = from.y >= hit.y;
      }
      if (!ok) continue;
      float h = std::max(0.0f, from.y - hit.y);
      if (h > s->maxHeight) continue;
      // k runs from 1 on the ground to 0 at maxHeight. Halfway up it is 0.5, which gives 0.8 of
      // the radius (0.6 + 0.4 * 0.5) and half the opacity.
      float k = 1.0f - h / std::max(0.01f, s->maxHeight);
      float radius =
          s->radius * (0.6f + 0.4f * k) * std::max(0.01f, s->transform()->lossyScale().x);
      // The lift of 0.03 along the normal keeps the blob from flickering against the ground it
      // lies on.
      f.shadows.push_back({Vec4(hit + normal * 0.03f, radius),
                           Vec4(math::Normalize(normal), math::Clamp01(s->opacity) * k)});
    }
  }

  // 3D text: laid out in pixels, then placed on a camera-facing plane.
  if (drawText) {
    for (TextMesh* t : live().texts.items()) {
      if (t->text.empty() || !LiveIn(t, engine)) continue;
      Vec3 pos = t->transform()->position();
      // Text whose origin is at or behind the near plane is skipped before the cost of laying it
      // out.
      if (math::Dot(pos - f.position, f.forward) <= cam->nearClipPlane) continue;
      const float px = 32.0f;
      textScratch_.Clear();
      Vec2 size = textLayout()(t->text, px, textScratch_);
      // Centre on the ink, not on the advance the layout reports (which counts the spacing
      // after the last letter).
      float inkLo = 1e9f, inkHi = -1e9f;
      for (const Vertex2D& v : textScratch_.vertices) {
        inkLo = std::min(inkLo, v.pos.x);
        inkHi = std::max(inkHi, v.pos.x);
      }
      float centreX = inkHi >= inkLo ? (inkLo + inkHi) * 0.5f : size.x * 0.5f;
      // Turns layout pixels into world units: at a characterSize and scale of 1 a 32-pixel line is
      // one unit high. The absolute value keeps a negative scale from mirroring the text.
      float s = t->characterSize / px * std::fabs(t->transform()->lossyScale().y);
      // Layout y runs down and world y up, hence oy - p.y below. With UpperCenter oy is 0, so the
      // text hangs under its position; with LowerCenter it stands on it.
      float oy = t->anchor == TextAnchor::UpperCenter   ? 0.0f
                 : t->anchor == TextAnchor::LowerCenter ? size.y
                                                        : size.y * 0.5f;
      std::uint32_t col = PackColor(t->color);
      std::uint32_t dark = PackColor(Vec4(0.1f, 0.1f, 0.18f, t->color.a * 0.85f));
      // The outline is four dark copies shifted by 1.5 pixels. The unshifted fifth pass comes last
      // so that the label colour lands on top.
      const Vec2 offsets[5] = {{-1.5f, 0}, {1.5f, 0}, {0, -1.5f}, {0, 1.5f}, {0, 0}};
      for (const DrawCmd2D& cmd : textScratch_.commands) {
        for (int pass = t->outline ? 0 : 4; pass < 5; ++pass) {
          TextBatch* b = f.textBatches.empty() ? nullptr : &f.textBatches.back();
          if (!b || b->texture != cmd.texture || b->alphaTexture != cmd.alphaTexture) {
            f.textBatches.push_back(
                {cmd.texture, cmd.alphaTexture, static_cast<std::uint32_t>(f.textVerts.size()), 0});
            b = &f.textBatches.back();
          }
          // Indices are expanded into plain vertices, so a batch's first and count are in vertices
          // of f.textVerts.
          for (std::uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) {
            const Vertex2D& v = textScratch_.vertices[textScratch_.indices[i]];
            Vec2 p = v.pos + offsets[pass];
            float x = (p.x - centreX) * s;
            float y = (oy - p.y) * s;
            std::uint32_t c = pass == 4 ? col : dark;
            f.textVerts.push_back({pos + f.right * x + f.up * y, v.uv, c});
            ++b->count;
          }
        }
      }
    }
  }
}

}  // namespace detail

// --- Renderer --------------------------------------------------------------------------------

Renderer::~Renderer() = default;

void Renderer::Render() {
  // A redraw request is used up by this frame whether or not the picture is held, so it cannot
  // leak into a later hold.
  drewLast_ = !hold_ || redraw_;
  redraw_ = false;
  if (!drewLast_) {
    // Debug lines last one frame; without this they would pile up for as long as the picture is
    // held.
    debugLines_.clear();
    return;
  }
  stats_ = FrameStats{};
  statsPending_ = false;
  overlayList_.Clear();
  // Nothing shows the null renderer's overlay; building it would be most of a headless frame.
  if (overlay_ && (gl_ || fullGather_)) overlay_(overlayList_, Screen::width(), Screen::height());
  // Debug lines go under the UI.
  if (!debugLines_.empty()) {
    // With no main camera there is nothing to project the lines with, so they are dropped.
    if (Camera* cam = Camera::main()) {
      DrawList2D lines;
      AppendDebugLines(lines, debugLines_, cam->viewProjectionMatrix(), Screen::width(),
                       Screen::height());
      // The overlay's commands go after the lines, which puts the UI on top.
      lines.Append(overlayList_);
      overlayList_ = std::move(lines);
    }
    debugLines_.clear();
  }
  Draw();
}

namespace {
class NullRenderer : public Renderer {
 public:
  explicit NullRenderer(Engine& e) : Renderer(e, false) {}

 protected:
  void Draw() override {
    if (fullGather_) {
      CountStats();
    } else {
      // Leaves the work to the first stats() call, which then counts the scene as it stands at
      // that moment.
      statsPending_ = true;
    }
  }

  void CountStats() const override {
    statsPending_ = false;
    // Culling and batching run, so counts mean what they do with GL.
    const int overlay = static_cast<int>(overlayList_.commands.size());
    stats_ = FrameStats{};
    auto cams = Camera::allCameras();
    for (Camera* c : cams) {
      builder_.Build(engine_, c, frame_, fullGather_, fullGather_, fullGather_);
      stats_.cameras++;
      stats_.visibleRenderers += frame_.visible;
      stats_.culledRenderers += frame_.culled;
      stats_.drawCalls += static_cast<int>(frame_.opaque.size() + frame_.transparent.size());
      // Each particle blend mode takes one draw call, however many sprites it holds.
      stats_.drawCalls += (frame_.additive.empty() ? 0 : 1) + (frame_.alphaSprites.empty() ? 0 : 1);
      stats_.particles += static_cast<int>(frame_.additive.size() + frame_.alphaSprites.size());
    }
    stats_.drawCalls += overlay;
  }

 private:
  // Mutable because stats() is const yet may trigger the count; kept as members so their buffers
  // are reused.
  mutable detail::FrameBuilder builder_;
  mutable detail::CameraFrame frame_;
};
}  // namespace

std::unique_ptr<Renderer> Renderer::CreateNull(Engine& engine) {
  return std::unique_ptr<Renderer>(new NullRenderer(engine));
}

Renderer* InstallRenderer(Engine& e, bool gl) {
  // An engine that has a renderer keeps it, even when gl asks for the other kind.
  if (Renderer* r = e.GetSubsystem<Renderer>()) return r;
  return e.AddSubsystem<Renderer>(gl ? Renderer::CreateGL(e) : Renderer::CreateNull(e));
}

Renderer* CurrentRenderer() {
  return Engine::HasCurrent() ? Engine::Current().GetSubsystem<Renderer>() : nullptr;
}

}  // namespace eng::render
