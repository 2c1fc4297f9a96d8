/*
 * Builds the loading screen's objects in code, and the sound manager along with them.
 * BuildLoadingSceneObjects makes the sounds first, then the camera, the canvas with its artwork
 * and bar, and last a logic object that carries the loader and the text updater. The loader and
 * LoadingText meet through pointers set at the end: the loader is given the bar image, and
 * LoadingText reads the loader's Fill_Value each frame to write the percentage. BuildSoundManager
 * can also be called by itself, as it registers the game assets before it looks up any clip.
 */
#include "content/loading_scene.h"

#include <algorithm>
#include <cmath>

#include "content/game_assets.h"
#include "content/screens/screen_kit.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/frontend/loading_fill.h"
#include "game/frontend/sound_manager.h"

namespace content {

namespace {

using namespace kit;
using eng::Vec2;
using eng::Vec4;

// Adds one more AudioSource to obj on each call, so a single object carries a separate source for
// every sound, each with its own clip, volume and loop flag.
eng::AudioSource* AddPlayer(eng::GameObject* obj, const char* clip, float volume,
                            bool loop = false) {
  auto* src = obj->AddComponent<eng::AudioSource>();
  src->clip = eng::audio::Clips::Get(clip);
  src->volume = volume;
  src->loop = loop;
  return src;
}

// "LOADING... n%" from the bar's value, and a balloon that bobs above the bar.
class LoadingText : public eng::Behaviour {
 public:
  // All three pointers start null and are set after AddComponent. Without fill or text, Update
  // does nothing, bobbing included; balloon alone may stay null.
  game::Loading_Fill* fill = nullptr;
  eng::ui::Text* text = nullptr;
  eng::Transform* balloon = nullptr;
  void Update() override {
    if (!fill || !text) return;
    // The cast drops the fraction, so a bar at 99.9% of kFullValue still reads 99% and 100%
    // appears only once the value is full. The clamp keeps an overshoot from showing more than
    // 100.
    const int pct = std::clamp(
        static_cast<int>(fill->Fill_Value * 100 / game::Loading_Fill::kFullValue), 0, 100);
    text->text = "LOADING... " + std::to_string(pct) + "%";
    if (balloon) {
      // Unscaled time keeps the balloon moving even when the game's time scale is zero.
      const float t = static_cast<float>(eng::time().unscaledTime);
      // Swings 12 units either side of the parent's origin, one cycle in about 2.1 seconds (2π /
      // 3). This overwrites the whole local position, so the balloon's place on screen has to come
      // from its holder.
      balloon->SetLocalPosition(eng::Vec3(0, 12 * std::sin(t * 3.0f), 0));
    }
  }
};

}  // namespace

game::Sound_Manager* BuildSoundManager() {
  // Must come before the AddPlayer calls, which fetch their clips by name.
  RegisterGameAssets();
  eng::GameObject* obj = eng::CreateGameObject("Sound_Manager");
  auto* sm = obj->AddComponent<game::Sound_Manager>();
  // The only player created with looping on; the others take AddPlayer's default of false.
  sm->Playarea_BG = AddPlayer(obj, "music", game::Sound_Manager::kMusicVolume, true);
  sm->BT_Sound = AddPlayer(obj, "button_click", 0.8f);
  sm->BT_Buy_Sound = AddPlayer(obj, "purchase", 0.8f);
  sm->upgrade_Sound = AddPlayer(obj, "upgrade", 0.8f);
  sm->Win_Dialog = AddPlayer(obj, "results_jingle", 0.8f);
  sm->Fail_dialog = AddPlayer(obj, "fail", 0.8f);
  sm->Coin_Collect_Button = AddPlayer(obj, "coin_credit", 0.8f);
  sm->Crowd_New_Record = AddPlayer(obj, "crowd_cheer", 0.7f);
  sm->Water_Splash = AddPlayer(obj, "water_splash", 0.8f);
  sm->Collect_Gas = AddPlayer(obj, "gas_pickup", 0.8f);
  sm->Player_Jump = AddPlayer(obj, "jump", 0.7f);
  sm->Player_Walk = AddPlayer(obj, "footstep_run", 0.45f);
  sm->Player_Fly = AddPlayer(obj, "float_wind", 0.45f);
  sm->Count_Down_321 = AddPlayer(obj, "countdown_beep", 0.8f);
  sm->Count_Down_go = AddPlayer(obj, "go_beep", 0.8f);
  // The loops start themselves only when asked.
  sm->Player_Walk->loop = false;
  sm->Player_Fly->loop = false;
  return sm;
}

LoadingSceneObjects BuildLoadingSceneObjects() {
  LoadingSceneObjects o;
  // Comes first because it also registers the game assets, which are then in place before the
  // "balloon" icon below is requested.
  BuildSoundManager();

  eng::GameObject* cam = eng::CreateGameObject("Loading_Camera");
  auto* camera = cam->AddComponent<eng::Camera>();
  camera->clearFlags = eng::CameraClearFlags::SolidColor;
  camera->backgroundColor = color::kSkyTop;

  o.canvas = eng::ui::CreateCanvas("Loading_Can", 0);
  eng::Transform* root = o.canvas->transform();
  auto* sky = eng::ui::CreateUIObject("Loading_BG", root);
  sky->GetComponent<eng::ui::RectTransform>()->Stretch();
  auto* bg = sky->AddComponent<eng::ui::Image>();
  bg->color = color::kSkyTop;
  bg->fullBleed = true;
  bg->gradient = true;
  bg->gradientBottom = color::kSkyBottom;

  // Clouds.
  const struct {
    Vec2 pos, size;
  } clouds[] = {{{-200, 420}, {260, 90}},
                {{230, 300}, {300, 100}},
                {{-150, -330}, {220, 80}},
                {{210, -450}, {280, 95}}};
  for (const auto& c : clouds) {
    // The radius is half the height, 45 for the cloud that is 90 high, so the ends come out fully
    // round.
    auto* cloud = Panel("Cloud", root, kCenter, c.pos, c.size, Vec4(1, 1, 1, 0.85f),
                        c.size.y * 0.5f, Vec4(0, 0, 0, 0));
    cloud->shadowSize = 0;
  }

  auto* title = Label("Loading_Title", root, kCenter, Vec2(0, 330), Vec2(700, 130), "BALLOON RACE",
                      76, color::kYellow);
  title->style.outlineWidth = 8;
  Label("Loading_Subtitle", root, kCenter, Vec2(0, 226), Vec2(600, 86), "3D", 70, color::kWhite);

  // An empty holder fixes the balloon's place, leaving the icon inside free to be moved around
  // zero by LoadingText.
  auto* balloonHolder =
      eng::ui::CreateUIObject("Loading_Balloon_Holder", root, kCenter, Vec2(0, 10), Vec2(220, 300));
  auto* balloon = Icon("Loading_Balloon", balloonHolder->transform(), kCenter, Vec2(0, 0),
                       Vec2(200, 270), "balloon");

  // The bar: a dark track with the filling bar inside.
  auto* track = Panel("Loading_Track", root, kCenter, Vec2(0, -250), Vec2(560, 64),
                      Vec4(0.08f, 0.14f, 0.36f, 0.8f), 32, color::kWhite);
  track->borderWidth = 5;
  // 536 by 40 centred in the 560 by 64 track leaves a 12 unit margin on every side.
  auto* barObj = eng::ui::CreateUIObject("Loading_FillBar", track->transform(), kCenter, Vec2(0, 0),
                                         Vec2(536, 40));
  o.Loading_FillBar = barObj->AddComponent<eng::ui::Image>();
  o.Loading_FillBar->sprite = BarPicture();
  o.Loading_FillBar->type = eng::ui::Image::Type::Filled;
  o.Loading_FillBar->fillMethod = eng::ui::Image::FillMethod::Horizontal;
  o.Loading_FillBar->fillOrigin = 0;
  // Starts empty, matching the "0%" the label is created with.
  o.Loading_FillBar->fillAmount = 0;
  o.percent =
      Label("Loading_TXT", root, kCenter, Vec2(0, -330), Vec2(500, 60), "LOADING... 0%", 40);
  Label("Loading_Tip", root, kBottom, Vec2(0, 120), Vec2(680, 50),
        "Tip: grab gas bottles to float over the water!", 25, color::kWhite);

  eng::GameObject* logic = eng::CreateGameObject("Loading_Fill");
  o.loader = logic->AddComponent<game::Loading_Fill>();
  o.loader->Loading_FillBar = o.Loading_FillBar;
  auto* lt = logic->AddComponent<LoadingText>();
  // LoadingText sits on the same object as the loader but does not search for it; these
  // assignments are its only link to the loader, label and balloon.
  lt->fill = o.loader;
  lt->text = o.percent;
  lt->balloon = balloon->transform();
  return o;
}

}  // namespace content
