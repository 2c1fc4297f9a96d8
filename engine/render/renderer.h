// The renderer subsystem. Each frame (engine frame step 7) it draws, for every enabled camera in
// depth order: clear (sky or colour), opaque objects, blob shadows, transparent objects,
// particles and 3D text; then the 2D overlay the UI supplies. The null renderer draws nothing
// but counts what it would have culled; every component keeps working without it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/debug_lines.h"
#include "engine/render/draw2d.h"
#include "engine/render/render_scale.h"

namespace eng::render {

struct FrameStats {
  int drawCalls = 0;  // GL draw calls this frame (3D and 2D)
  int triangles = 0;
  int visibleRenderers = 0;  // mesh renderers that passed culling
  int culledRenderers = 0;
  int cameras = 0;
  int particles = 0;
};

// Fills the overlay's draw list for a width x height pixel window (UI's canvas does this).
using OverlayFn = std::function<void(DrawList2D&, int width, int height)>;

// Lays out text for 3D labels: appends glyph quads for a line height of pixelSize, origin at the
// top-left of the text, y down, into list; returns the laid-out width and height in the same
// units (triangles of any shape; vertex colours are replaced by the label colour). The UI installs
// one backed by its font; the built-in fallback is a simple stroke font.
using TextLayoutFn =
    std::function<Vec2(const std::string& text, float pixelSize, DrawList2D& list)>;
void SetTextLayout(TextLayoutFn fn);
const TextLayoutFn& textLayout();

class Renderer : public Subsystem {
 public:
  ~Renderer() override;
  // The GL renderer needs a current GL 3.3 core (or ES 3.0) context when its Render first runs.
  static std::unique_ptr<Renderer> CreateGL(Engine& engine);
  static std::unique_ptr<Renderer> CreateNull(Engine& engine);

  bool drawsPixels() const { return gl_; }
  // The null renderer culls and batches every frame but lays out 3D text, probes for blob
  // shadows and asks for the 2D overlay only when asked (benchmarks), to keep headless runs
  // cheap.
  void set_fullGather(bool on) { fullGather_ = on; }
  void SetOverlay(OverlayFn fn) { overlay_ = std::move(fn); }
  // What the last frame drew. The null renderer counts it only when asked: headless frames
  // do not pay for culling and batching that nothing looks at.
  const FrameStats& stats() const {
    if (statsPending_) CountStats();
    return stats_;
  }
  // A world-space line for this frame (see debug_lines.h); the null renderer drops it.
  void AddDebugLine(const DebugLine& line) {
    if (gl_) debugLines_.push_back(line);
  }

  // Reads the last rendered frame, rows top to bottom (GL renderer only; empty otherwise).
  virtual Image ReadPixels() const { return {}; }
  // Whether shaders compiled and the renderer can draw; the reason when not.
  virtual bool ok() const { return true; }
  virtual std::string error() const { return {}; }

  // While held, frames draw nothing (no scene, no UI) and the window keeps the last picture: a
  // screen on which nothing changes costs no drawing. A redraw asked for (the window was
  // uncovered or resized) draws one frame all the same. drewLastFrame() tells the host whether
  // there is a new picture to show.
  void set_holdPicture(bool hold) { hold_ = hold; }
  bool holdPicture() const { return hold_; }
  void RequestRedraw() { redraw_ = true; }
  bool drewLastFrame() const { return drewLast_; }

  // The share of the window's width and height the 3D scene is drawn at (kMinRenderScale to 1),
  // stretched to the window afterwards; the UI is always drawn at the window's resolution.
  // Setting it turns the automatic scale off.
  void set_renderScale(float scale) {
    autoScale_ = false;
    governor_.Reset(scale);
  }
  float renderScale() const { return governor_.scale(); }
  // Automatic: the scale steps down while frames miss their time and back up once they have
  // room (see RenderScaleGovernor), fed by NoteFrameTime.
  void set_autoRenderScale(bool on) { autoScale_ = on; }
  bool autoRenderScale() const { return autoScale_; }
  // A drawn frame took `spent` seconds of the `budget` it had (the host's frame time).
  void NoteFrameTime(double spent, double budget) {
    if (autoScale_) governor_.Note(spent, budget);
  }

  void Render() override;

 protected:
  Renderer(Engine& engine, bool gl) : engine_(engine), gl_(gl) {}
  // Draws one frame; the base gathers the scene first.
  virtual void Draw() = 0;
  // Fills stats_ for the scene as it stands (null renderer), clearing statsPending_.
  virtual void CountStats() const {}
  Engine& engine_;
  bool gl_;
  bool fullGather_ = false;
  OverlayFn overlay_;
  mutable FrameStats stats_;
  mutable bool statsPending_ = false;
  DrawList2D overlayList_;
  std::vector<DebugLine> debugLines_;
  RenderScaleGovernor governor_;
  bool autoScale_ = false;
  bool hold_ = false;
  bool redraw_ = false;
  bool drewLast_ = false;
};

// Adds a renderer to e (GL when gl is set, else the null one) and returns it.
Renderer* InstallRenderer(Engine& e, bool gl);
// The current engine's renderer, or nullptr.
Renderer* CurrentRenderer();

// The current GL context's renderer name ("llvmpipe (LLVM ...)") and version string; "" without a
// context.
std::string CurrentGlRenderer();
std::string CurrentGlVersion();

// Writes an RGBA image to a PNG file; false (and a log line) on failure.
bool WritePng(const std::string& path, const Image& image);

}  // namespace eng::render
