#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/platform/host.h"

namespace eng::platform {

namespace {
bool ParseDouble(const std::string& s, double* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || !end || *end != '\0' || !std::isfinite(v)) return false;
  *out = v;
  return true;
}
bool ParseU64(const std::string& s, std::uint64_t* out) {
  if (s.empty() || s[0] == '-') return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str(), &end, 10);
  if (errno != 0 || !end || *end != '\0') return false;
  *out = v;
  return true;
}
bool ParseInt(const std::string& s, int* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  if (errno != 0 || !end || *end != '\0' || v < -1000000 || v > 1000000) return false;
  *out = static_cast<int>(v);
  return true;
}
}  // namespace

std::string HostUsage() {
  return "usage: balloon_race [--headless] [--autoplay [MODE]] [--seconds N] [--seed N]\n"
         "                    [--data-dir DIR] [--screenshot FILE [--at SECONDS]] [--level N]\n"
         "                    [--gallery] [--size WxH] [--aim DEGREES]\n";
}

bool ParseHostOptions(int argc, const char* const* argv, HostOptions* out, std::string* error) {
  HostOptions o;
  auto fail = [&](const std::string& msg) {
    if (error) *error = msg;
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i] ? argv[i] : "";
    auto value = [&](std::string* v) {
      if (i + 1 >= argc || !argv[i + 1]) return false;
      *v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
      if (i + 1 < argc && argv[i + 1] && argv[i + 1][0] != '-') o.autoplayMode = argv[++i];
    } else if (a == "--seconds") {
      if (!value(&v) || !ParseDouble(v, &o.seconds) || o.seconds < 0) {
        return fail("--seconds needs a number of seconds >= 0");
      }
    } else if (a == "--seed") {
      if (!value(&v) || !ParseU64(v, &o.seed)) return fail("--seed needs a whole number >= 0");
      o.seedGiven = true;
    } else if (a == "--data-dir") {
      if (!value(&v) || v.empty()) return fail("--data-dir needs a directory");
      o.dataDir = v;
    } else if (a == "--screenshot") {
      if (!value(&v) || v.empty()) return fail("--screenshot needs a file name");
      o.screenshot = v;
    } else if (a == "--at") {
      if (!value(&v) || !ParseDouble(v, &o.at) || o.at < 0) {
        return fail("--at needs a number of seconds >= 0");
      }
    } else if (a == "--level") {
      if (!value(&v) || !ParseInt(v, &o.level) || o.level < 0) {
        return fail("--level needs a whole number >= 0");
      }
    } else if (a == "--aim") {
      if (!value(&v) || !ParseDouble(v, &o.aim) || o.aim < -90 || o.aim > 90) {
        return fail("--aim needs degrees from centre, -90 to 90");
      }
    } else if (a == "--gallery") {
      o.gallery = true;
    } else if (a == "--size") {
      int w = 0, h = 0;
      char x = 0;
      std::istringstream is(value(&v) ? v : "");
      if (!(is >> w >> x >> h) || x != 'x' || w < 64 || h < 64 || w > 8192 || h > 8192) {
        return fail("--size needs WIDTHxHEIGHT, for example 540x960");
      }
      o.width = w;
      o.height = h;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      return fail("unknown option '" + a + "'");
    }
  }
  *out = o;
  return true;
}

}  // namespace eng::platform
