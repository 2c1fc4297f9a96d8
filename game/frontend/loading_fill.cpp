/*
 * Two routines started together run independently: one counts Fill_Value up and then changes the
 * scene, the other waits briefly and applies the saved audio settings. Update only copies the
 * count to the bar, so the scene change does not depend on a bar being wired.
 */
#include "game/frontend/loading_fill.h"

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/storage/store.h"
#include "engine/ui/image.h"
#include "game/context.h"
#include "game/flow/saved_store.h"
#include "game/frontend/sound_manager.h"

namespace game {

void Loading_Fill::Start() {
  StartSequence(Wait_Fill());
  StartSequence(Wait_Audio());
}

void Loading_Fill::Update() {
  if (Loading_FillBar) Loading_FillBar->fillAmount = Fill_Value / 100.0f;
}

eng::Routine Loading_Fill::Wait_Fill() {
  for (;;) {
    co_await eng::Seconds(0.01f);
    Fill_Value += 1;
    // Counting from 0, the 98th step ends the loop, so the bar gets no further than 0.98.
    if (Fill_Value >= kFullValue) break;
  }
  eng::engine().LoadScene(kNextScene);
}

eng::Routine Loading_Fill::Wait_Audio() {
  co_await eng::Seconds(0.05f);
  if (Sound_Manager* audio = game::Ctx().sound.get()) {
    if (Get(keys::MusicOnOff) != 0) {
      audio->Game_PlaySound_Stop();
    } else {
      audio->Game_PlaySound_Start();
    }
  }
  eng::audio::SetMasterVolume(Get(keys::SoundOnOff) != 0 ? 0.0f : 1.0f);
}

}  // namespace game
