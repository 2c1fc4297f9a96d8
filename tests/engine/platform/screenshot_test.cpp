// Renders with GL through SDL's offscreen driver (no X server needed) and checks pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "engine/core/engine.h"
#include "engine/platform/host.h"
#include "engine/platform/window.h"
#include "engine/render/render.h"
#include "engine/render/textures.h"
#include "support/scratch_path.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Mesa loads and unloads its driver with the context and keeps a few allocations across that, in
// code the leak checker can no longer name. Memory errors are still caught; only the leak
// bookkeeping of what is allocated while GL is in use is switched off.
struct GlLeakScope {
  GlLeakScope() { __lsan_disable(); }
  ~GlLeakScope() { __lsan_enable(); }
};
#else
struct GlLeakScope {};
#endif

namespace {

using namespace eng;

struct Rgb {
  int r, g, b;
};
Rgb At(const render::Image& im, int x, int y) {
  const std::uint8_t* p =
      &im.rgba[(static_cast<size_t>(y) * static_cast<size_t>(im.width) + static_cast<size_t>(x)) *
               4];
  return {p[0], p[1], p[2]};
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    leaks = std::make_unique<GlLeakScope>();
    window = platform::Window::Open(platform::AppIdentity{}, 270, 480, true);
    if (!window) GTEST_SKIP() << "no GL window available here";
  }
  void TearDown() override {
    window.reset();
    leaks.reset();
  }
  std::unique_ptr<GlLeakScope> leaks;
  std::unique_ptr<platform::Window> window;
};

void CheckKnownScene(platform::Window* window, float renderScale = 1.0f) {
  Engine e;
  e.MakeCurrent();
  render::Renderer* r = render::InstallRenderer(e, true);
  r->set_renderScale(renderScale);
  e.Build([] {
    render::ResetSettings();
    render::Settings().skybox = sky::Create(sky::Colors{});
    render::Settings().skybox->SetFloat("_CloudAmount", 0.0f);
    auto* cam = CreateGameObject("Cam");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition(Vec3(0, 0, -4));
    auto* sun = CreateGameObject("Sun");
    sun->AddComponent<Light>();
    sun->transform()->SetEulerAngles(Vec3(30, 20, 0));
    auto* box = CreateGameObject("Box");
    box->AddComponent<MeshRenderer>(meshes::Box(),
                                    Material::Create(ShaderKind::Lit, Vec4(0.9f, 0.1f, 0.1f, 1)));
    // One behind the camera must not show up anywhere.
    auto* hidden = CreateGameObject("Behind");
    hidden->transform()->SetPosition(Vec3(0, 0, -8));
    hidden->transform()->SetLocalScale(Vec3(3));
    hidden->AddComponent<MeshRenderer>(meshes::Box(),
                                       Material::Create(ShaderKind::Unlit, Vec4(0, 1, 0, 1)));
  });
  e.Frame(1.0 / 60.0);
  ASSERT_TRUE(r->ok()) << r->error();
  render::Image im = r->ReadPixels();
  ASSERT_EQ(im.width, window->pixelWidth());
  ASSERT_EQ(im.height, window->pixelHeight());
  Rgb top = At(im, im.width / 2, 2);
  EXPECT_GT(top.b, 180);
  EXPECT_GT(top.b, top.r + 60) << "clear-day zenith is blue";
  Rgb centre = At(im, im.width / 2, im.height / 2);
  EXPECT_GT(centre.r, 110) << "lit, not black";
  EXPECT_GT(centre.r, 2 * centre.g + 20);
  EXPECT_GT(centre.r, 2 * centre.b + 20);
  // The box's lit front is brighter than pure ambient would make it.
  EXPECT_GT(r->stats().drawCalls, 1);
  for (int y = 0; y < im.height; y += 7) {
    for (int x = 0; x < im.width; x += 7) {
      Rgb p = At(im, x, y);
      ASSERT_FALSE(p.g > 200 && p.r < 60 && p.b < 60) << "culled box drawn at " << x << "," << y;
    }
  }
}

TEST_F(ScreenshotTest, SkyAtTheTopAndALitRedBoxAtTheCentre) {
  if (std::getenv("BR_IN_XVFB")) {
    ASSERT_EQ(window->driver(), "x11");
  }
  CheckKnownScene(window.get());
}

// The scene drawn smaller and stretched to the window: the same picture at the window's size.
TEST_F(ScreenshotTest, SceneDrawnAtHalfScaleFillsTheWindow) {
  CheckKnownScene(window.get(), 0.5f);
}

// The same scene through a real X server: this program runs that one test again under Xvfb.
TEST(ScreenshotXvfbTest, KnownSceneUnderXvfb) {
  if (std::getenv("BR_IN_XVFB")) GTEST_SKIP() << "already the run under Xvfb";
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  char self[4096] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  ASSERT_GT(n, 0);
  const testrun::ScratchDir scratch("br_xvfb_run");
  std::string log = scratch.File("xvfb_run.log");
  std::string cmd = "BR_IN_XVFB=1 SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 640x640x24' '" +
                    std::string(self) +
                    "' --gtest_filter=ScreenshotTest.SkyAtTheTopAndALitRedBoxAtTheCentre "
                    "--gtest_brief=1 >'" +
                    log + "' 2>&1";
  int rc = std::system(cmd.c_str());
  std::string out;
  if (FILE* f = std::fopen(log.c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof(buf), f)) out += buf;
    std::fclose(f);
  }
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("PASSED"), std::string::npos) << out;
  EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << "no window under Xvfb:\n" << out;
}

// The same shaders built as GLSL ES 3.00 on an ES context.
TEST_F(ScreenshotTest, EsContextDrawsTheSame) {
  window.reset();
  setenv("BR_GLES", "1", 1);
  window = platform::Window::Open(platform::AppIdentity{}, 270, 480, true);
  unsetenv("BR_GLES");
  if (!window || window->glVersion().find("OpenGL ES") == std::string::npos) {
    GTEST_SKIP() << "no ES context here";
  }
  CheckKnownScene(window.get());
}

// A reset GPU takes the context with every GL object in it. In a new context the renderer builds
// its shaders, buffers, textures and meshes again, and a mesh that kept only its GPU copy is
// filled again by its maker first: the same picture as before.
TEST_F(ScreenshotTest, ANewContextAfterALostOneDrawsTheSamePicture) {
  Engine e;
  e.MakeCurrent();
  render::Renderer* r = render::InstallRenderer(e, true);
  // A mesh made once and only drawn, which gives its arrays back after the upload.
  Mesh* ground = Mesh::Create("ground");
  auto fill = [ground] {
    const Mesh& box = *meshes::Box();
    ground->vertices = box.vertices;
    ground->normals = box.normals;
    ground->uv = box.uv;
    ground->indices = box.indices;
    ground->gpuOnly = true;
    ground->MarkChanged();
  };
  int refills = 0;
  OnGpuCopiesLost([&] {
    if (!ground->arraysGivenBack()) return;
    ++refills;
    std::vector<Vec3>().swap(ground->vertices);
    fill();
  });
  fill();
  e.Build([ground] {
    render::ResetSettings();
    render::Settings().skybox = sky::Create(sky::Colors{});
    render::Settings().skybox->SetFloat("_CloudAmount", 0.0f);
    auto* cam = CreateGameObject("Cam");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition(Vec3(0, 0, -4));
    auto* sun = CreateGameObject("Sun");
    sun->AddComponent<Light>();
    sun->transform()->SetEulerAngles(Vec3(30, 20, 0));
    auto* box = CreateGameObject("Ground");
    box->transform()->SetEulerAngles(Vec3(20, 30, 0));
    Material* checker = Material::Create(ShaderKind::Lit, Vec4(1));
    checker->texture = render::textures::Checker(Vec4(1, 0.2f, 0.1f, 1), Vec4(1));
    box->AddComponent<MeshRenderer>(ground, checker);
  });
  e.Frame(1.0 / 60.0);
  ASSERT_TRUE(r->ok()) << r->error();
  ASSERT_TRUE(ground->arraysGivenBack());
  const render::Image before = r->ReadPixels();
  EXPECT_EQ(r->contextBuilds(), 1);

  ASSERT_TRUE(window->RenewContext());
  r->ContextLost();
  EXPECT_EQ(refills, 1);
  // No time passes, so the sky stands where it stood.
  e.Frame(0.0);
  ASSERT_TRUE(r->ok()) << r->error();
  EXPECT_EQ(r->contextBuilds(), 2);
  EXPECT_TRUE(ground->arraysGivenBack()) << "uploaded again";
  const render::Image after = r->ReadPixels();
  ASSERT_EQ(after.rgba.size(), before.rgba.size());
  size_t differ = 0;
  for (size_t i = 0; i < before.rgba.size(); ++i) {
    if (std::abs(before.rgba[i] - after.rgba[i]) > 2) ++differ;
  }
  EXPECT_EQ(differ, 0u) << "of " << before.rgba.size() << " bytes";
  // The checker's red squares are on the box: its texture came back too.
  Rgb centre = At(after, after.width / 2, after.height / 2);
  EXPECT_GT(centre.r, 100);
}

// A picture that changes after it was drawn (the font atlas gaining glyphs) is drawn with its new
// pixels at the next frame, each time it changes.
TEST_F(ScreenshotTest, APictureChangedAfterItWasDrawnShowsItsNewPixels) {
  Engine e;
  e.MakeCurrent();
  render::Renderer* r = render::InstallRenderer(e, true);
  auto solid = [](std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    render::Image im;
    im.width = im.height = 4;
    for (int i = 0; i < 16; ++i) im.rgba.insert(im.rgba.end(), {red, green, blue, 255});
    return im;
  };
  const render::TextureId picture = render::CreateTexture(solid(230, 20, 20));
  e.Build([picture] {
    render::ResetSettings();
    auto* cam = CreateGameObject("Cam");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition(Vec3(0, 0, -2));
    Material* m = Material::Create(ShaderKind::Unlit, Vec4(1));
    m->texture = picture;
    CreateGameObject("Board")->AddComponent<MeshRenderer>(meshes::Box(), m);
  });
  const struct {
    std::uint8_t r, g, b;
  } steps[] = {{230, 20, 20}, {20, 20, 230}, {20, 230, 20}, {20, 230, 20}, {230, 230, 20}};
  for (const auto& want : steps) {
    if (render::GetImage(picture)->rgba[0] != want.r ||
        render::GetImage(picture)->rgba[1] != want.g) {
      render::UpdateTexture(picture, solid(want.r, want.g, want.b));
    }
    e.Frame(1.0 / 60.0);
    ASSERT_TRUE(r->ok()) << r->error();
    const render::Image im = r->ReadPixels();
    const Rgb centre = At(im, im.width / 2, im.height / 2);
    EXPECT_NEAR(centre.r, want.r, 12) << int(want.r) << "," << int(want.g) << "," << int(want.b);
    EXPECT_NEAR(centre.g, want.g, 12) << int(want.r) << "," << int(want.g) << "," << int(want.b);
    EXPECT_NEAR(centre.b, want.b, 12) << int(want.r) << "," << int(want.g) << "," << int(want.b);
  }
}

TEST_F(ScreenshotTest, HostWritesThePngOfTheDemoScene) {
  window.reset();  // the host opens its own
  const testrun::ScratchDir scratch("br_demo_shot");
  std::string path = scratch.File("demo_shot.png");
  std::remove(path.c_str());
  platform::HostOptions o;
  o.screenshot = path;
  o.at = 0.5;
  o.width = 180;
  o.height = 320;
  o.dataDir = scratch.File("data");
  testing::internal::CaptureStdout();
  int code = platform::RunHost(o, {});
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(code, 0) << out;
  EXPECT_NE(out.find("\"frames\":30"), std::string::npos) << out;
  EXPECT_NE(out.find("frame_ms_avg"), std::string::npos);
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 180);
  EXPECT_EQ(h, 320);
  // Sky above, the demo's red box in the middle.
  const unsigned char* t = px + (2 * w + w / 2) * 3;
  const unsigned char* c = px + ((h / 2) * w + w / 2) * 3;
  EXPECT_GT(t[2], t[0]);
  EXPECT_GT(c[0], 2 * c[1]);
  stbi_image_free(px);
}

}  // namespace
