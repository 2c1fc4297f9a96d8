/*
 * Turns a UTF-8 string, with or without rich-text tags, into positioned glyphs and draws them.
 * Text is cut into tokens, tags are paired, and the result becomes runs of one style; these are
 * decoded into a flat array of characters with advances, broken into line spans and placed in a
 * rectangle whose y axis points up. Spans and lines refer to characters and glyphs by index, so
 * those arrays must keep their order between the steps. The widget keeps its last layout and
 * recomputes it when an input that affects the result changes.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/ui/font.h"

namespace eng::ui {

// --- UTF-8 -------------------------------------------------------------------------------------

std::vector<std::uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<std::uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the sequence length. 0 marks a byte that cannot start a
    // sequence, such as a continuation byte 80 to BF.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // Only one byte is skipped on an error, so decoding picks up again at the next valid lead
    // byte. E2 82 at the end of the string gives two U+FFFD, one for each byte.
    if (n == 0 || i + n > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits. For E2 82 AC, cp goes from 2 to 0x82 to 0x20AC, the
      // euro sign.
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Steps past the lead byte alone, because the byte that broke the sequence may start a
      // character itself: C3 41 gives U+FFFD and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(n);
  }
  return out;
}

// Inverse of the decoding above, choosing the shortest form by range. U+00E9 needs two bytes: 0xC0
// | 3 = C3, then 0x80 | 0x29 = A9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes the whole string to count it, so the result matches what layout sees: an invalid byte
// counts as one code point.
size_t Utf8Length(std::string_view s) {
  return DecodeUtf8(s).size();
}

// --- Rich text ---------------------------------------------------------------------------------

bool ParseColor(std::string_view s, Vec4& out) {
  // Accepts a value in matching single or double quotes. The size test keeps a lone quote from
  // being taken as both ends.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    s = s.substr(1, s.size() - 2);
  if (!s.empty() && s[0] == '#') {
    std::string_view h = s.substr(1);
    if (h.size() != 6 && h.size() != 8) return false;
    // Alpha starts at 255, so the six-digit form is opaque. "#ff8000" gives 255, 128, 0, 255, and
    // dividing by 255 brings it to 0..1.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < h.size() / 2; ++i) {
      auto r = std::from_chars(h.data() + i * 2, h.data() + i * 2 + 2, v[i], 16);
      // from_chars stops at the first non-hex character, so the pointer check rejects a pair like
      // "1g". out is written only on success.
      if (r.ec != std::errc() || r.ptr != h.data() + i * 2 + 2) return false;
    }
    out = Vec4(v[0], v[1], v[2], v[3]) / 255.0f;
    return true;
  }
  struct Named {
    const char* name;
    unsigned rgb;
  };
  static const Named kNames[] = {
      {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
      {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
      {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
      {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
      {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
      {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
  };
  // Names match in any letter case. The cast to unsigned char is needed because tolower is
  // undefined for negative char values.
  std::string lower(s);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& n : kNames) {
    if (lower == n.name) {
      out = Vec4((n.rgb >> 16) & 255, (n.rgb >> 8) & 255, n.rgb & 255, 255) / 255.0f;
      return true;
    }
  }
  return false;
}

namespace {

// A plain decimal number ("12", "-0.5", "1e2"), the whole of s: no sign '+', no spaces, no hex.
// (Not std::from_chars: the browser build's library has no float overload.)
bool ParseDecimal(std::string_view s, float* out) {
  if (s.empty() || s.size() > 64) return false;
  const char c = s.front();
  // strtof would also accept leading spaces, '+', "inf" and "nan"; testing the first character
  // shuts these out. "-inf" still gets through, which is why the caller checks the value too.
  if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.')) return false;
  if (s.find_first_of("xXpP") != std::string_view::npos) return false;
  // strtof needs a terminated string and a view has none, hence the copy. errno is cleared first
  // because strtof leaves it alone on success, and an old ERANGE would look like a failure.
  std::string text(s);
  char* end = nullptr;
  errno = 0;
  float v = std::strtof(text.c_str(), &end);
  // The number must use up the whole text: "12em" stops after "12" and is refused.
  if (end != text.c_str() + text.size() || errno == ERANGE) return false;
  *out = v;
  return true;
}

enum class TagKind { None, Bold, Italic, Size, Color, Less };

// One piece of the source, either plain text or a single tag. raw is a view into the caller's
// string, so that string must outlive the tokens; it is also what gets shown if a tag stays
// literal.
struct Token {
  std::string_view raw;
  TagKind kind = TagKind::None;  // None: plain text
  bool closing = false;
  float size = 0;
  Vec4 color{1};
  bool literal = true;  // a tag stays literal until it is matched
};

// Parses "<...>" contents; false when it is no tag we know.
bool ParseTag(std::string_view body, Token& t) {
  // May change t before returning false, so a caller must drop the token on failure, as Tokenize
  // does with its local one.
  if (body.empty()) return false;
  if (body[0] == '/') {
    t.closing = true;
    body = body.substr(1);
    if (body == "b")
      t.kind = TagKind::Bold;
    else if (body == "i")
      t.kind = TagKind::Italic;
    else if (body == "size")
      t.kind = TagKind::Size;
    else if (body == "color")
      t.kind = TagKind::Color;
    else
      return false;
    return true;
  }
  if (body == "lt") {
    t.kind = TagKind::Less;
    t.literal = false;  // stands alone: never paired
    return true;
  }
  if (body == "b") {
    t.kind = TagKind::Bold;
    return true;
  }
  if (body == "i") {
    t.kind = TagKind::Italic;
    return true;
  }
  if (body.starts_with("size=")) {
    std::string_view v = body.substr(5);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
      v = v.substr(1, v.size() - 2);
    float n = 0;
    // Sizes outside 0 < n <= 1000 make the tag unknown, so it appears as typed.
    if (!ParseDecimal(v, &n) || !std::isfinite(n) || n <= 0 || n > 1000) return false;
    t.kind = TagKind::Size;
    t.size = n;
    return true;
  }
  if (body.starts_with("color=")) {
    if (!ParseColor(body.substr(6), t.color)) return false;
    t.kind = TagKind::Color;
    return true;
  }
  return false;
}

std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> out;
  size_t i = 0, textStart = 0;
  // Emits the plain text gathered since the last recognised tag. It must run before the tag is
  // pushed to keep source order.
  auto flush = [&](size_t end) {
    if (end > textStart) out.push_back({text.substr(textStart, end - textStart)});
  };
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i + 1);
      // A '<' that meets another '<' before any '>' is plain text. In "a < b <b>x</b>" the first
      // one is passed over and the real tag after it is still found.
      size_t nextOpen = text.find('<', i + 1);
      if (close != std::string_view::npos &&
          (nextOpen == std::string_view::npos || close < nextOpen)) {
        Token t;
        t.raw = text.substr(i, close - i + 1);
        if (ParseTag(text.substr(i + 1, close - i - 1), t)) {
          flush(i);
          out.push_back(t);
          i = close + 1;
          textStart = i;
          continue;
        }
      }
    }
    ++i;
  }
  flush(text.size());
  // Pair tags in order; what has no partner stays literal.
  std::vector<size_t> stack;
  // A closing tag matches only the innermost open one. In "<b><i>x</b></i>" the </b> meets <i> and
  // stays literal, </i> then closes <i>, and <b> is left unpaired: the result is a literal "<b>"
  // followed by an italic "x</b>".
  for (size_t k = 0; k < out.size(); ++k) {
    Token& t = out[k];
    if (t.kind == TagKind::None || t.kind == TagKind::Less) continue;
    if (!t.closing) {
      stack.push_back(k);
    } else if (!stack.empty() && out[stack.back()].kind == t.kind) {
      out[stack.back()].literal = false;
      t.literal = false;
      stack.pop_back();
    }
  }
  return out;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, const TextRun& base) {
  std::vector<Token> tokens = Tokenize(text);
  std::vector<TextRun> runs;
  // Stack of active styles with base at the bottom. An opening tag pushes a changed copy of the
  // top, so popping restores every outer setting at once.
  std::vector<TextRun> styles{base};
  styles.back().text.clear();
  // Extends the last run when the style is the same, so "a<lt>b" becomes one run "a<b" rather than
  // three.
  auto append = [&](std::string_view s) {
    const TextRun& st = styles.back();
    if (!runs.empty() && runs.back().size == st.size && runs.back().color == st.color &&
        runs.back().bold == st.bold && runs.back().italic == st.italic) {
      runs.back().text += s;
      return;
    }
    TextRun r = st;
    r.text = std::string(s);
    runs.push_back(r);
  };
  for (const Token& t : tokens) {
    if (t.kind == TagKind::Less) {
      append("<");
      continue;
    }
    if (t.kind == TagKind::None || t.literal) {
      append(t.raw);
      continue;
    }
    if (t.closing) {
      if (styles.size() > 1) styles.pop_back();
      continue;
    }
    TextRun st = styles.back();
    if (t.kind == TagKind::Bold) st.bold = true;
    if (t.kind == TagKind::Italic) st.italic = true;
    if (t.kind == TagKind::Size) st.size = t.size;
    if (t.kind == TagKind::Color) st.color = t.color;
    styles.push_back(st);
  }
  return runs;
}

// The base style is irrelevant here since only the text is kept. <lt> comes out as '<', and
// unmatched tags remain.
std::string StripRichText(std::string_view text) {
  std::string out;
  for (const TextRun& r : ParseRichText(text, TextRun{})) out += r.text;
  return out;
}

// "<b>" becomes "<lt>b>": the tokenizer reads <lt> as a tag and "b>" as plain text. '>' needs no
// change, as it means nothing without a '<'.
std::string EscapeRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '<') {
      out += "<lt>";
    } else {
      out += c;
    }
  }
  return out;
}

// --- Layout ------------------------------------------------------------------------------------

namespace {

struct Char {
  std::uint32_t cp;
  float size;
  Vec4 color;
  bool bold, italic;
  float advance;
};

// Flattens the text to one entry per code point, each with its own style and an advance already in
// canvas units. sizeScale also multiplies sizes set by tags, so best fit shrinks all runs in
// proportion.
std::vector<Char> Chars(std::string_view text, const TextStyle& style, float sizeScale) {
  TextRun base;
  base.size = style.fontSize;
  base.color = style.color;
  base.bold = style.bold;
  std::vector<TextRun> runs;
  if (style.richText) {
    runs = ParseRichText(text, base);
  } else {
    base.text = std::string(text);
    runs.push_back(base);
  }
  std::vector<Char> out;
  for (const TextRun& r : runs) {
    float size = r.size * sizeScale;
    for (std::uint32_t cp : DecodeUtf8(r.text)) {
      // Dropping '\r' makes CRLF act as a single line break. A tab becomes a space, so it is also
      // a place to wrap.
      if (cp == '\r') continue;
      if (cp == '\t') cp = ' ';
      out.push_back({cp, size, r.color, r.bold, r.italic,
                     cp == '\n' ? 0.0f : font::Advance(cp, r.bold) * size});
    }
  }
  // Kerning folded into the advance of the first of each pair.
  for (size_t i = 0; i + 1 < out.size(); ++i) {
    // Characters on either side of a line break are not neighbours, and kerning is defined within
    // one size and weight, so other pairs keep their plain advance.
    if (out[i].cp == '\n' || out[i + 1].cp == '\n') continue;
    if (out[i].size == out[i + 1].size && out[i].bold == out[i + 1].bold)
      out[i].advance += font::Kern(out[i].cp, out[i + 1].cp, out[i].bold) * out[i].size;
  }
  return out;
}

struct LineSpan {
  size_t begin, end;  // chars [begin, end)
  float width;
};

// Greedy line breaking. It returns at least one span, so empty text still has one empty line. The
// newline or the spaces at a wrap point belong to no span's neighbour below.
std::vector<LineSpan> BreakLines(const std::vector<Char>& chars, bool wrap, float maxWidth) {
  std::vector<LineSpan> lines;
  size_t start = 0;
  float width = 0;
  size_t lastSpace = SIZE_MAX;
  float widthAtSpace = 0;
  auto trimmedWidth = [&](size_t b, size_t e) {
    float w = 0;
    size_t last = e;
    while (last > b && chars[last - 1].cp == ' ') --last;
    for (size_t k = b; k < last; ++k) w += chars[k].advance;
    return w;
  };
  size_t i = 0;
  while (i < chars.size()) {
    const Char& c = chars[i];
    if (c.cp == '\n') {
      lines.push_back({start, i, width});
      start = i + 1;
      width = 0;
      lastSpace = SIZE_MAX;
      ++i;
      continue;
    }
    // Spaces never trigger a wrap, so they may hang past the edge. i > start puts at least one
    // character on each line; without it, a character wider than maxWidth would loop forever.
    if (wrap && c.cp != ' ' && width + c.advance > maxWidth + 0.01f && i > start) {
      if (lastSpace != SIZE_MAX && lastSpace >= start) {
        // Breaks at the last space and carries the started word down. With letters of 10, a space
        // of 5 and maxWidth 30, "aa bb" reaches 25 before the first 'b'; 35 is too wide, so the
        // line is "aa" with width 20 and the next starts at 'b'.
        lines.push_back({start, lastSpace, trimmedWidth(start, lastSpace)});
        start = lastSpace + 1;
        while (start < chars.size() && chars[start].cp == ' ') ++start;
        (void)widthAtSpace;
        width = 0;
        for (size_t k = start; k < i; ++k) width += chars[k].advance;
        lastSpace = SIZE_MAX;
        continue;  // re-test this char on the new line
      }
      // No space on this line, so the word itself is split before the current character.
      lines.push_back({start, i, width});
      start = i;
      width = 0;
      lastSpace = SIZE_MAX;
      continue;
    }
    if (c.cp == ' ') {
      lastSpace = i;
      widthAtSpace = width;
    }
    width += c.advance;
    ++i;
  }
  lines.push_back({start, chars.size(), wrap ? trimmedWidth(start, chars.size()) : width});
  return lines;
}

TextLayout LayoutOnce(const std::vector<Char>& chars, const TextStyle& style, const Rect& r,
                      float baseSize) {
  TextLayout out;
  bool wrap = style.horizontalOverflow == HorizontalWrap::Wrap;
  std::vector<LineSpan> spans = BreakLines(chars, wrap, r.width);
  float lineFactor = font::LineHeight() * style.lineSpacing;
  // Heights and ascents per line.
  std::vector<float> heights, ascents;
  float total = 0;
  for (const LineSpan& s : spans) {
    float maxSize = 0;
    for (size_t k = s.begin; k < s.end; ++k) maxSize = std::max(maxSize, chars[k].size);
    // An empty line has no characters to measure and takes the base size, which keeps blank lines
    // from collapsing.
    if (maxSize == 0) maxSize = baseSize;
    heights.push_back(maxSize * lineFactor);
    // The extra height from lineSpacing is split evenly above and below the text, so half of it is
    // added to the ascent.
    ascents.push_back(maxSize * (font::Ascent() + (lineFactor - font::LineHeight()) * 0.5f));
    total += heights.back();
  }
  // Depends on TextAnchor listing its rows top to bottom and columns left to right: MiddleCenter
  // is 4, giving 4 / 3 = 1 and 4 % 3 = 1.
  int v = static_cast<int>(style.alignment) / 3;  // 0 upper, 1 middle, 2 lower
  int h = static_cast<int>(style.alignment) % 3;  // 0 left, 1 centre, 2 right
  // Top edge of the block, from which lines go down. With r.y 0, height 100 and total 40, the
  // middle case starts at 70 and ends at 30.
  float top = v == 0 ? r.y + r.height : v == 1 ? r.y + r.height * 0.5f + total * 0.5f : r.y + total;
  float y = top;
  float maxW = 0;
  for (size_t li = 0; li < spans.size(); ++li) {
    const LineSpan& s = spans[li];
    float lineBottom = y - heights[li];
    // The first line is kept even if it is too tall, so truncation never leaves the rectangle
    // empty.
    if (style.verticalOverflow == VerticalWrap::Truncate && li > 0 && lineBottom < r.y - 0.5f) {
      out.truncated = true;
      break;
    }
    TextLine line;
    line.width = s.width;
    line.height = heights[li];
    line.baseline = y - ascents[li];
    line.firstGlyph = static_cast<int>(out.glyphs.size());
    float x = h == 0 ? r.x : h == 1 ? r.x + (r.width - s.width) * 0.5f : r.x + r.width - s.width;
    for (size_t k = s.begin; k < s.end; ++k) {
      const Char& c = chars[k];
      if (c.cp != ' ') {
        LaidGlyph g;
        g.codepoint = c.cp;
        g.origin = {x, line.baseline};
        // The box spans the font's full ascent and descent and is as wide as the advance, not the
        // shape of this glyph.
        g.box = {x, line.baseline + font::Descent() * c.size, c.advance,
                 (font::Ascent() - font::Descent()) * c.size};
        g.size = c.size;
        g.bold = c.bold;
        g.italic = c.italic;
        g.color = c.color;
        out.glyphs.push_back(g);
      }
      // Spaces make no glyph but still move the pen.
      x += c.advance;
    }
    line.glyphCount = static_cast<int>(out.glyphs.size()) - line.firstGlyph;
    out.lines.push_back(line);
    maxW = std::max(maxW, s.width);
    y = lineBottom;
  }
  out.size = {maxW, top - y};
  return out;
}

}  // namespace

TextLayout LayoutText(std::string_view text, const TextStyle& style, const Rect& r) {
  float size = std::max(style.fontSize, 1.0f);
  std::vector<Char> chars = Chars(text, style, 1.0f);
  TextLayout l = LayoutOnce(chars, style, r, size);
  if (style.bestFit) {
    // minSize is capped at the starting size, so best fit can only shrink.
    float minSize = std::max(1.0f, std::min(style.minSize, size));
    float s = size;
    auto fits = [&](const TextLayout& t) {
      if (t.truncated || t.size.y > r.height + 0.5f) return false;
      for (const TextLine& ln : t.lines)
        if (ln.width > r.width + 0.5f) return false;
      return true;
    };
    while (!fits(l) && s > minSize) {
      // Shrinks by 8% a step, for example 36, 33.12, 30.47, and ends exactly on minSize if nothing
      // larger fits.
      s = std::max(minSize, s * 0.92f);
      TextStyle st = style;
      // Overflow keeps all lines in the trial layout, so its height is the full height that fits()
      // must compare.
      st.verticalOverflow = VerticalWrap::Overflow;
      chars = Chars(text, style, s / size);
      l = LayoutOnce(chars, st, r, s);
    }
    l.fontSize = s;
  } else {
    l.fontSize = size;
  }
  return l;
}

// The rectangle is empty, so wrapping, truncation and best fit must be off or they would act on a
// zero size. Newlines still start new lines.
Vec2 MeasureText(std::string_view text, const TextStyle& style) {
  TextStyle s = style;
  s.horizontalOverflow = HorizontalWrap::Overflow;
  s.verticalOverflow = VerticalWrap::Overflow;
  s.bestFit = false;
  s.alignment = TextAnchor::UpperLeft;
  return LayoutText(text, s, Rect{0, 0, 0, 0}).size;
}

// --- Widget ------------------------------------------------------------------------------------

TextStyle Text::drawStyle() const {
  TextStyle s = style;
  s.color = color;
  return s;
}

// Computes a fresh layout on each call and does not touch the cache that OnDraw uses.
TextLayout Text::Layout() const {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->layoutRect() : Rect{0, 0, 0, 0};
  return LayoutText(text, drawStyle(), r);
}

namespace {
// The colour is compared all the same, because layout stores it in each glyph. A new style field
// that affects layout must be added here, or the widget will draw a stale layout.
bool SameLayoutInputs(const TextStyle& a, const TextStyle& b) {
  // Colours and outline looks do not move glyphs; colours of rich runs come from the text.
  return a.fontSize == b.fontSize && a.bold == b.bold && a.alignment == b.alignment &&
         a.horizontalOverflow == b.horizontalOverflow && a.verticalOverflow == b.verticalOverflow &&
         a.lineSpacing == b.lineSpacing && a.richText == b.richText && a.bestFit == b.bestFit &&
         a.minSize == b.minSize && a.color == b.color;
}
}  // namespace

void Text::OnDraw(Painter& painter, const Rect& r) {
  if (text.empty()) return;
  TextStyle st = drawStyle();
  if (!cache_.valid || cache_.text != text || !(cache_.rect == r) ||
      !SameLayoutInputs(cache_.style, st)) {
    cache_.text = text;
    cache_.style = st;
    cache_.rect = r;
    cache_.layout = LayoutText(text, st, r);
    cache_.valid = true;
  }
  // Passes the current style, not the cached one, so outline and shadow changes show without a new
  // layout.
  painter.Text(cache_.layout, st);
}

}  // namespace eng::ui
