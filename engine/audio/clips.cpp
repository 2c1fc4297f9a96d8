// The clip library: clips registered by name with the generator that makes their samples, made
// on first use or ahead of time by one background worker.
#include <algorithm>
#include <cmath>
#include <map>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace eng::audio {

namespace {

struct Library {
  std::map<std::string, std::unique_ptr<Clip>, std::less<>> byName;
  std::vector<std::string> names;  // registration order
  std::thread worker;
  // The worker goes first: it may still be making clips the map owns.
  ~Library() {
    if (worker.joinable()) worker.join();
  }
};

Library& Lib() {
  static Library lib;
  return lib;
}

}  // namespace

Clip::Clip(std::string n, ClipGenerator make) : name(std::move(n)), make_(std::move(make)) {}

Clip::~Clip() = default;

void Clip::Make() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (made_.load(std::memory_order_acquire)) return;
  data_ = make_ ? make_() : ClipData();
  if (data_.sampleRate <= 0) {
    log::Warning("Clip \"", name, "\" has sample rate ", data_.sampleRate, "; it stays silent");
    data_.samples.clear();
    data_.sampleRate = 22050;
  }
  frames_.store(data_.samples.size());
  rate_.store(data_.sampleRate);
  everMade_.store(true, std::memory_order_release);
  made_.store(true, std::memory_order_release);
}

void Clip::ReleaseSamples() {
  std::lock_guard<std::mutex> lock(mutex_);
  released_.store(true);
  if (!made_.load(std::memory_order_acquire)) return;
  std::vector<float>().swap(data_.samples);
  made_.store(false, std::memory_order_release);
}

const std::vector<float>& Clip::samples() const {
  Make();
  return data_.samples;
}

int Clip::sampleRate() const {
  if (!everMade_.load(std::memory_order_acquire)) Make();
  return rate_.load();
}

float Clip::length() const {
  if (!everMade_.load(std::memory_order_acquire)) Make();
  return static_cast<float>(frames_.load()) / static_cast<float>(rate_.load());
}

bool Clip::made() const {
  return made_.load(std::memory_order_acquire);
}

bool Clips::Register(std::string name, ClipGenerator make) {
  Library& lib = Lib();
  if (lib.byName.count(name)) {
    log::Error("RegisterClip: a clip named \"", name,
               "\" is already registered; keeping the first one");
    return false;
  }
  lib.names.push_back(name);
  auto clip = std::make_unique<Clip>(name, std::move(make));
  lib.byName.emplace(std::move(name), std::move(clip));
  return true;
}

bool RegisterClip(std::string name, ClipGenerator make) {
  return Clips::Register(std::move(name), std::move(make));
}

Clip* Clips::Get(std::string_view name) {
  Library& lib = Lib();
  auto it = lib.byName.find(name);
  if (it == lib.byName.end()) {
    log::Warning("Unknown sound clip \"", name, "\"; nothing will play.");
    return nullptr;
  }
  return it->second.get();
}

bool Clips::Has(std::string_view name) {
  return Lib().byName.count(name) > 0;
}

const std::vector<std::string>& Clips::Names() {
  return Lib().names;
}

void Clips::SynthesizeAll() {
  for (auto& [name, clip] : Lib().byName) clip->samples();
}

void Clips::PrepareInBackground() {
#ifdef __EMSCRIPTEN__
  // The browser build has no threads: each clip is made on its first use instead.
  return;
#endif
  Library& lib = Lib();
  if (lib.worker.joinable()) lib.worker.join();
  // The worker gets its own list: registrations after this call do not touch what it reads.
  std::vector<const Clip*> todo;
  for (const std::string& n : lib.names) todo.push_back(lib.byName.find(n)->second.get());
  lib.worker = std::thread([todo = std::move(todo)] {
    for (const Clip* c : todo) {
      if (!c->released_.load()) c->samples();
    }
  });
}

std::unique_ptr<Clip> Clips::Make(std::string_view name) {
  Library& lib = Lib();
  auto it = lib.byName.find(name);
  if (it == lib.byName.end()) return nullptr;
  auto c = std::make_unique<Clip>(it->second->name, it->second->make_);
  c->samples();
  return c;
}

}  // namespace eng::audio
