/*
 * Keeps one map, shared by the whole program, from icon name to painter and texture id; Register
 * fills it and the other calls read it. Get hands out a texture whose pixels come later, from a
 * callback into Draw. Draw runs the painter and checks the result, so its caller gets a full
 * square picture even for a name nobody registered.
 */
#include "engine/ui/icons.h"

#include <algorithm>
#include <map>

#include "engine/core/log.h"

namespace eng::ui {

namespace {

struct Entry {
  IconPainter paint;
  render::TextureId texture = 0;
  bool hasTexture = false;
};

std::map<std::string, Entry, std::less<>>& Library() {
  static std::map<std::string, Entry, std::less<>> lib;
  return lib;
}

// Names asked for before (or without) registration: warned about once each.
std::map<std::string, bool, std::less<>>& Unknown() {
  static std::map<std::string, bool, std::less<>> unknown;
  return unknown;
}

}  // namespace

bool Icons::Register(std::string name, IconPainter paint) {
  auto& lib = Library();
  // Tested before the move below, because the log line still needs the name.
  if (lib.count(name)) {
    log::Error("RegisterIcon: an icon named \"", name,
               "\" is already registered; keeping the first one");
    return false;
  }
  lib.emplace(std::move(name), Entry{std::move(paint), 0, false});
  return true;
}

bool RegisterIcon(std::string name, IconPainter paint) {
  return Icons::Register(std::move(name), std::move(paint));
}

render::Image Icons::Draw(std::string_view name, int size) {
  size = std::clamp(size, 8, 1024);
  auto it = Library().find(name);
  render::Image img;
  if (it != Library().end() && it->second.paint) img = it->second.paint(size);
  // An unknown name ends here too, with nothing painted. At size 128 the buffer must hold 128 *
  // 128 * 4 = 65536 bytes.
  if (img.width != size || img.height != size ||
      img.rgba.size() != static_cast<size_t>(size) * static_cast<size_t>(size) * 4) {
    if (it != Library().end()) {
      log::Warning("Icon \"", name, "\" painted a ", img.width, "x", img.height,
                   " picture instead of ", size, "x", size, "; leaving it blank");
    }
    img.width = img.height = size;
    img.rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
  }
  return img;
}

render::TextureId Icons::Get(std::string_view name) {
  auto& lib = Library();
  auto it = lib.find(name);
  if (it == lib.end()) {
    // emplace reports whether the name is new, which keeps a screen that asks again from flooding
    // the log.
    auto [u, first] = Unknown().emplace(std::string(name), true);
    if (first) log::Warning("Unknown icon \"", name, "\"; drawing a plain square instead.");
    return 0;
  }
  Entry& e = it->second;
  if (!e.hasTexture) {
    // The callback can run after this call has returned, so it owns a copy of the name instead of
    // the caller's view.
    std::string key(name);
    e.texture = render::CreateLazyTexture([key] { return Draw(key, 128); }, true, false);
    e.hasTexture = true;
  }
  return e.texture;
}

bool Icons::Has(std::string_view name) {
  return Library().count(name) > 0;
}

std::vector<std::string> Icons::Names() {
  std::vector<std::string> v;
  for (auto& [k, e] : Library()) v.push_back(k);
  return v;
}

}  // namespace eng::ui
