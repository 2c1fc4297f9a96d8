// The game's executable: the desktop host with the game's hooks.
#include "content/app/game_host.h"

int main(int argc, char** argv) {
  return eng::platform::Main(argc, argv, content::GameHostHooks());
}
