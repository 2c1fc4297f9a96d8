/*
 * Snapshots the configured layer and order; later edits wait for the next enable.
 */
#include "game/behaviours/sorting_layer_exposer.h"

namespace game {

void SortingLayerExposer::OnEnable() {
  appliedLayer_ = SortingLayerName;
  appliedOrder_ = SortingOrder;
}

}  // namespace game
