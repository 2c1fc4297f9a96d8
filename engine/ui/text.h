// Text: rich-text parsing (<size=N>, <color=name|#rrggbb[aa]>, <b>, <i>, nested; <lt> for a
// literal '<'; a malformed tag shows as plain text), layout with wrapping, overflow and alignment,
// and the Text widget.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/graphic.h"

namespace eng::ui {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
enum class HorizontalWrap { Wrap, Overflow };
enum class VerticalWrap { Truncate, Overflow };

struct TextStyle {
  float fontSize = 36;  // canvas units (line height is about 1.17 of it)
  Vec4 color{1, 1, 1, 1};
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
  VerticalWrap verticalOverflow = VerticalWrap::Overflow;
  float lineSpacing = 1.0f;
  bool richText = true;
  // Shrinks the size (not below minSize) until the text fits the rectangle.
  bool bestFit = false;
  float minSize = 10;
  // Outline around every glyph, canvas units.
  bool outline = false;
  Vec4 outlineColor{0, 0, 0, 1};
  float outlineWidth = 2.5f;
  // Drop shadow under the glyphs.
  bool shadow = false;
  Vec4 shadowColor{0, 0, 0, 0.45f};
  Vec2 shadowOffset{0, -3};
};

// --- Rich text ----------------------------------------------------------------------------
// A piece of text with one style.
struct TextRun {
  std::string text;
  float size = 36;  // canvas units
  Vec4 color{1, 1, 1, 1};
  bool bold = false;
  bool italic = false;
  bool operator==(const TextRun&) const = default;
};
// Splits text into styled runs. Tags that do not parse or are not closed in order are kept as
// literal text. base gives the size, colour and weight outside any tag.
std::vector<TextRun> ParseRichText(std::string_view text, const TextRun& base);
// Text with the valid tags removed (what the player reads).
std::string StripRichText(std::string_view text);
// Text that rich-text parsing shows exactly as given, tags and all (a name the player typed):
// each '<' becomes the tag <lt>, which shows as '<'.
std::string EscapeRichText(std::string_view text);
// A colour name of the rich-text tags ("green", "red", ...) or "#rrggbb" / "#rrggbbaa".
bool ParseColor(std::string_view s, Vec4& out);

// --- Layout -------------------------------------------------------------------------------
struct LaidGlyph {
  std::uint32_t codepoint;
  Vec2 origin;  // pen position on the baseline, element space
  Rect box;     // the glyph's ink box, element space (y up)
  float size;   // font size
  bool bold;
  bool italic;
  Vec4 color;
};
struct TextLine {
  float width = 0;     // advance width
  float baseline = 0;  // y of the baseline, element space
  float height = 0;    // line height
  int firstGlyph = 0, glyphCount = 0;
};
struct TextLayout {
  std::vector<LaidGlyph> glyphs;  // visible glyphs only (no blanks)
  std::vector<TextLine> lines;
  Vec2 size{0, 0};         // extent of the laid-out text
  float fontSize = 0;      // the size used (after best fit)
  bool truncated = false;  // lines cut off by VerticalWrap::Truncate
};
// Lays out text inside r. Without a font on the system, glyphs get a fixed advance.
TextLayout LayoutText(std::string_view text, const TextStyle& style, const Rect& r);
// Width and height the text needs on one line (no wrapping), canvas units.
Vec2 MeasureText(std::string_view text, const TextStyle& style);

// Decodes UTF-8 (invalid bytes become U+FFFD).
std::vector<std::uint32_t> DecodeUtf8(std::string_view s);
void AppendUtf8(std::string& out, std::uint32_t cp);
// Number of code points.
size_t Utf8Length(std::string_view s);

// --- Widget -------------------------------------------------------------------------------
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  // How the text is laid out and drawn. Its colour is not used: the widget draws in its
  // Graphic colour (which fades and tints act on).
  TextStyle style;

  void SetText(std::string t) { text = std::move(t); }
  // The style with the widget's colour, as the text is drawn.
  TextStyle drawStyle() const;
  // Layout in the current rectangle.
  TextLayout Layout() const;
  void OnDraw(Painter& painter, const Rect& r) override;

 private:
  // The last layout, reused while the text, its look and its rectangle stay the same.
  struct Cache {
    std::string text;
    TextStyle style;
    Rect rect;
    TextLayout layout;
    bool valid = false;
  };
  Cache cache_;
};

}  // namespace eng::ui
