// The game's executable: the desktop host with the game's hooks.
#include "content/app/game_host.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Large buffers made once and freed (a level's meshes before their upload, a sound before its
  // device copy) are always mapped, so freeing them gives the memory back at once instead of
  // leaving it in the heap, where the allocator would otherwise move them after the first one.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  return eng::platform::Main(argc, argv, content::GameHostHooks());
}
