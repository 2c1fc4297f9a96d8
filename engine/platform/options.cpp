/*
 * Turns the command line into HostOptions and builds the help text. ParseOptions fills a local
 * HostOptions and copies it out only when the whole line is accepted, so a failed parse leaves the
 * caller's struct as it was. The game's own options go to their take callbacks as they are met, so
 * those before a bad argument have already run by then. The table behind the help and the
 * comparisons in ParseOptions are separate: a new host option needs an entry in both.
 */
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
  // The end check refuses trailing text such as "2x", errno catches overflow, and isfinite refuses
  // "inf" and "nan", which strtod reads as numbers.
  if (errno != 0 || !end || *end != '\0' || !std::isfinite(v)) return false;
  *out = v;
  return true;
}
bool ParseU64(const std::string& s, std::uint64_t* out) {
  // strtoull takes "-1" without complaint and wraps it to the largest value, so the sign is
  // refused first.
  if (s.empty() || s[0] == '-') return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str(), &end, 10);
  if (errno != 0 || !end || *end != '\0') return false;
  *out = v;
  return true;
}
}  // namespace

namespace {
struct HostOptionHelp {
  const char* name;
  const char* value;
  const char* help;
};
// The host's options, in the order --help lists them.
constexpr HostOptionHelp kHostOptions[] = {
    {"--headless", "",
     "no window, no GPU, no sound device; fixed 1/60 s frames as fast as\n"
     "possible"},
    {"--seconds", "N", "stop after N seconds of run time (counted in frames; 10 when\nheadless)"},
    {"--seed", "N", "seed the one random source (a whole number), so runs repeat\nexactly"},
    {"--data-dir", "DIR",
     "keep the settings store in DIR instead of the per-user data folder;\n"
     "without it, --screenshot and the game's test runs use a fresh\n"
     "temporary one"},
    {"--screenshot", "FILE", "render, write the frame at --at seconds to the PNG FILE, and exit"},
    {"--at", "SECONDS", "run time of the screenshot (default 2); only with --screenshot"},
    {"--size", "WxH",
     "window size in screen points (default: the largest 9:16 window that\n"
     "fits the screen, or the size the window had last time)"},
    {"--help", "", "print this text and exit"},
};

void AddLine(std::string* out, const std::string& name, const std::string& value, bool optional,
             const std::string& help) {
  std::string left = "  " + name;
  if (!value.empty()) left += optional ? " [" + value + "]" : " " + value;
  const size_t column = 26;
  // At least two spaces must separate the name from the help, so a left part over 24 characters
  // gets a line of its own. "  --screenshot FILE" is 19 long and is padded with 7 spaces.
  if (left.size() + 2 > column) {
    *out += left + "\n" + std::string(column, ' ');
  } else {
    *out += left + std::string(column - left.size(), ' ');
  }
  // Later lines of the help text line up under the first.
  for (char c : help) {
    *out += c;
    if (c == '\n') *out += std::string(column, ' ');
  }
  *out += "\n";
}
}  // namespace

std::string Usage(const GameHooks& hooks) {
  std::string out = "usage: " + hooks.app.executable + " [options]\n\n";
  out += "Run options:\n";
  for (const HostOptionHelp& h : kHostOptions) AddLine(&out, h.name, h.value, false, h.help);
  if (!hooks.options.empty()) {
    out += "\nGame options:\n";
    for (const GameOption& g : hooks.options) {
      AddLine(&out, g.name, g.valueName, g.valueOptional, g.help);
    }
  }
  return out;
}

bool ParseOptions(int argc, const char* const* argv, const GameHooks& hooks, HostOptions* out,
                  std::string* error) {
  HostOptions o;
  auto fail = [&](const std::string& msg) {
    if (error) *error = msg;
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i] ? argv[i] : "";
    // Takes the next word whatever it looks like, and moves i on only when there is one. In
    // "--seed --headless" the second word is read as the seed and refused.
    auto value = [&](std::string* v) {
      if (i + 1 >= argc || !argv[i + 1]) return false;
      *v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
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
      o.atGiven = true;
    } else if (a == "--size") {
      int w = 0, h = 0;
      char x = 0, rest = 0;
      // A missing value leaves the stream empty, so the first read fails and gives the same
      // message as a malformed size.
      std::istringstream is(value(&v) ? v : "");
      // "540x960" reads as 540, 'x', 960. The extra read has to fail, which refuses trailing text
      // as in "540x960p".
      if (!(is >> w >> x >> h) || x != 'x' || (is >> rest) || w < 64 || h < 64 || w > 8192 ||
          h > 8192) {
        return fail("--size needs WIDTHxHEIGHT (64 to 8192 each), for example 540x960");
      }
      o.width = w;
      o.height = h;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad argument later in the line still fails the parse.
      o.help = true;
    } else {
      const GameOption* g = nullptr;
      // Host options are compared first, so a game option of the same name is not reached. Of two
      // game options with one name, the later entry wins.
      for (const GameOption& c : hooks.options) {
        if (c.name == a) g = &c;
      }
      if (!g) return fail("unknown option '" + a + "'");
      std::string given;
      if (!g->valueName.empty()) {
        // An empty word does not count as a value here.
        bool next = i + 1 < argc && argv[i + 1] && argv[i + 1][0] != '\0';
        // An optional value is the next word unless that is an option itself.
        if (g->valueOptional) next = next && argv[i + 1][0] != '-';
        if (next) {
          given = argv[++i];
        } else if (!g->valueOptional) {
          return fail(a + " needs " + g->valueName);
        }
      }
      std::string why;
      // An option given without a value passes an empty string. When take refuses and leaves why
      // empty, a general message stands in.
      if (g->take && !g->take(given, &why)) {
        return fail(why.empty() ? a + ": '" + given + "' is not accepted" : why);
      }
    }
  }
  // Checked after the loop so that --at and --screenshot may come in either order.
  if (o.atGiven && o.screenshot.empty()) {
    return fail("--at only times a screenshot; give --screenshot FILE too");
  }
  *out = o;
  return true;
}

// With empty hooks there are no game options, so anything but a host option is an unknown option.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions* out, std::string* error) {
  return ParseOptions(argc, argv, GameHooks{}, out, error);
}

}  // namespace eng::platform
