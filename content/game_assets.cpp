#include "content/game_assets.h"

#include "content/pictures/icon_drawings.h"
#include "content/sounds/sound_clips.h"
#include "engine/audio/audio.h"
#include "engine/services/ads.h"

namespace content {

void RegisterGameAssets() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterSounds();
  RegisterIcons();
  eng::ads::Art art;
  art.logo = "balloon";
  art.showcase[0] = "balloon";
  art.showcase[1] = "star";
  art.showcase[2] = "diamond";
  art.close = "close";
  eng::ads::SetArt(art);
  // The music is first in line: the loading screen starts it. Without a device (headless runs)
  // nothing is heard, so a clip is made only if something asks for it.
  const eng::audio::AudioSystem* audio = eng::audio::System();
  if (audio && audio->deviceOpen()) eng::audio::Clips::PrepareInBackground();
}

}  // namespace content
