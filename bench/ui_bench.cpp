// UI and audio costs: filling the draw list for a full screen of widgets, laying out rich text,
// and synthesizing the game's clips at start-up.
#include <benchmark/benchmark.h>

#include "content/gallery/gallery.h"
#include "content/game_assets.h"
#include "engine/audio/audio.h"
#include "engine/core/harness.h"
#include "engine/render/screen.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"

namespace {

// Every step happens before the timed loop, so each iteration rebuilds the list from the same
// widget state. The two counters are read after the loop and describe the last list built.
void BM_BuildDrawList_Gallery(benchmark::State& state) {
  eng::Harness h;
  eng::Screen::SetSize(540, 960);
  eng::ui::UISystem* ui = eng::ui::InstallUI(h.engine());
  eng::services::InstallServices(h.engine());
  h.Build([] { content::BuildGalleryScene(); });
  h.Step(90);  // tweens settled, glyphs cached
  for (auto _ : state) {
    ui->BuildDrawList();
    benchmark::DoNotOptimize(ui->drawList().vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(ui->drawList().vertices.size());
  state.counters["commands"] = static_cast<double>(ui->drawList().commands.size());
}
BENCHMARK(BM_BuildDrawList_Gallery)->Unit(benchmark::kMicrosecond);

// The sample holds a colour span and a size span, so the cost includes tag handling and a run at
// 50 inside text at 30.
void BM_LayoutRichText(benchmark::State& state) {
  eng::ui::TextStyle s;
  s.fontSize = 30;
  const char* text = "Reach  <color=green>2000</color>  meters to level up <size=50>1st</size>";
  for (auto _ : state) {
    auto l = eng::ui::LayoutText(text, s, eng::ui::Rect{0, 0, 400, 200});
    benchmark::DoNotOptimize(l.glyphs.data());
  }
}
BENCHMARK(BM_LayoutRichText)->Unit(benchmark::kMicrosecond);

// Registration stays outside the timing, while listing the names and making each clip are inside
// it. The sample counts are summed and handed to DoNotOptimize so that the result of each pass is
// used.
void BM_SynthesizeAllClips(benchmark::State& state) {
  content::RegisterGameAssets();
  for (auto _ : state) {
    size_t samples = 0;
    for (const std::string& n : eng::audio::Clips::Names())
      samples += eng::audio::Clips::Make(n)->samples().size();
    benchmark::DoNotOptimize(samples);
  }
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
