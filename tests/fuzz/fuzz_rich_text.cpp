// Rich-text parsing and layout on any bytes. Invariants: the runs hold exactly the text the
// player reads, escaped text reads back as given in one plain run, and layout places no more
// glyphs than there are code points, all inside finite coordinates.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ui/text.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;  // longer texts find nothing new and slow the search
  const std::string text(reinterpret_cast<const char*>(data), size);
  using namespace eng::ui;

  TextRun base;
  std::string joined;
  for (const TextRun& r : ParseRichText(text, base)) {
    Check(!r.text.empty(), "no empty runs");
    Check(std::isfinite(r.size) && r.size > 0 && r.size <= 1000, "run size in range");
    joined += r.text;
  }
  Check(joined == StripRichText(text), "runs hold the shown text");

  const std::string escaped = EscapeRichText(text);
  Check(StripRichText(escaped) == text, "escaped text shows as given");
  const auto plain = ParseRichText(escaped, base);
  Check(plain.size() <= 1, "escaped text is one run");
  if (!plain.empty()) Check(!plain[0].bold && !plain[0].italic, "escaped text is plain");

  TextStyle style;
  style.fontSize = 30;
  style.bestFit = size % 2 == 1;
  style.horizontalOverflow = size % 3 == 0 ? HorizontalWrap::Overflow : HorizontalWrap::Wrap;
  style.verticalOverflow = size % 5 == 0 ? VerticalWrap::Truncate : VerticalWrap::Overflow;
  const TextLayout layout = LayoutText(text, style, Rect{0, 0, 300, 200});
  Check(layout.glyphs.size() <= Utf8Length(text), "no more glyphs than code points");
  for (const LaidGlyph& g : layout.glyphs) {
    Check(std::isfinite(g.origin.x) && std::isfinite(g.origin.y), "finite glyph positions");
  }
  return 0;
}
