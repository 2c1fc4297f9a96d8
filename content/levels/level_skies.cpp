#include "content/levels/level_skies.h"

#include <algorithm>

namespace content::levels {

namespace {

using content::sky::Look;

// Looks that share a time of day and light with each look: fresh daylight goes with fresh
// daylight, warm evening with warm evening, so the level's palette (fog, light) still fits.
std::vector<Look> RelatedLooks(Look own) {
  switch (own) {
    case Look::ClearDay:
      return {Look::MintMorning};
    case Look::MintMorning:
      return {Look::ClearDay};
    case Look::CandyPink:
      return {Look::Sunset};
    case Look::Sunset:
      return {Look::CandyPink, Look::Twilight};
    case Look::Twilight:
      return {Look::Sunset};
    case Look::Count:
      break;
  }
  return {};
}

}  // namespace

std::vector<Look> SkyLooksFor(const LevelData& level) {
  Look own = level.sky;
  if (static_cast<int>(own) < 0 || own >= Look::Count) own = Look::ClearDay;
  std::vector<Look> out{own};
  for (Look l : RelatedLooks(own)) {
    if (std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
  }
  return out;
}

std::vector<eng::Material*> SkyMaterialsFor(const LevelData& level) {
  const std::vector<eng::Material*>& all = content::sky::AllLooks();
  std::vector<eng::Material*> out;
  for (Look l : SkyLooksFor(level)) {
    const auto i = static_cast<size_t>(l);
    if (i < all.size() && all[i]) out.push_back(all[i]);
  }
  return out;
}

}  // namespace content::levels
