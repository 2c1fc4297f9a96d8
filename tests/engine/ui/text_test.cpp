/*
 * Covers text from markup to pixels: tags are parsed into styled runs, UTF-8 is decoded to code
 * points, and runs are laid out as lines and glyphs inside a rectangle. Parser tests compare whole
 * runs or the text left after stripping tags, while layout tests mostly check relations such as
 * widths, order and counts, which do not depend on exact font metrics. The font tests swap the
 * font files, which are shared by the whole process, so the real paths have to be set again
 * afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/draw2d.h"
#include "engine/ui/font.h"
#include "engine/ui/text.h"

namespace ui = eng::ui;
using eng::Vec4;

namespace {

// The style that text outside tags gets. MakeRun's defaults match it, so an expected run names
// only what a tag changed.
ui::TextRun Base() {
  ui::TextRun b;
  b.size = 36;
  b.color = Vec4(1, 1, 1, 1);
  return b;
}

struct RunCase {
  const char* input;
  std::vector<ui::TextRun> expected;
};

ui::TextRun MakeRun(const char* text, float size = 36, Vec4 color = Vec4(1), bool bold = false,
                    bool italic = false) {
  ui::TextRun r;
  r.text = text;
  r.size = size;
  r.color = color;
  r.bold = bold;
  r.italic = italic;
  return r;
}

// The colour name green means half intensity, 128 of 255, not full green.
const Vec4 kGreen(0, 128 / 255.0f, 0, 1);
const Vec4 kRed(1, 0, 0, 1);

TEST(RichText, ParsesTagsIntoStyledRuns) {
  // Runs are listed in text order, and a new one starts where the style changes. Inner tags add to
  // the outer ones: in the third case b is both bold and red, and c after the closing tag is back
  // to the base style. Blanks next to a tag belong to the run they stand in. Hex colours take six
  // digits, or eight with alpha last, so 80 there gives 128/255.
  const RunCase cases[] = {
      {"<size=50>1st</size>", {MakeRun("1st", 50)}},
      {"Reach  <color=green>2000</color>  meters to level up",
       {MakeRun("Reach  "), MakeRun("2000", 36, kGreen), MakeRun("  meters to level up")}},
      {"<b>a<color=red>b</color></b>c",
       {MakeRun("a", 36, Vec4(1), true), MakeRun("b", 36, kRed, true), MakeRun("c")}},
      {"<color=#ff8000>x</color>", {MakeRun("x", 36, Vec4(1, 128 / 255.0f, 0, 1))}},
      {"<color=#00ff0080>x</color>", {MakeRun("x", 36, Vec4(0, 1, 0, 128 / 255.0f))}},
      {"<size=20><i>s</i></size>", {MakeRun("s", 20, Vec4(1), false, true)}},
      {"12 <size=35>Mtr</size>", {MakeRun("12 "), MakeRun("Mtr", 35)}},
      {"plain", {MakeRun("plain")}},
  };
  for (const RunCase& c : cases) {
    EXPECT_EQ(ui::ParseRichText(c.input, Base()), c.expected) << c.input;
  }
}

TEST(RichText, MalformedTagsStayAsPlainText) {
  struct Case {
    const char* input;
    const char* shown;
  };
  // A tag takes effect only with a valid value and a matching partner; otherwise it is shown as
  // typed. In the crossed case </size> arrives while <b> is the innermost open tag, so it becomes
  // text; </b> then closes <b>, and <size=20> is left without a partner and is shown too.
  const Case cases[] = {
      {"<size=abc>x</size>", "<size=abc>x</size>"},
      {"<color=green>oops", "<color=green>oops"},
      {"a</b>", "a</b>"},
      {"<b>x</i>", "<b>x</i>"},
      {"<color=notacolour>x</color>", "<color=notacolour>x</color>"},
      {"1 < 2 > 0", "1 < 2 > 0"},
      {"<>", "<>"},
      {"<size=-5>x</size>", "<size=-5>x</size>"},
      {"<color=#12345>x</color>", "<color=#12345>x</color>"},
      // Crossed tags: the inner pair that closes in order is kept, the rest is text.
      {"<size=20>a<b>b</size></b>", "<size=20>ab</size>"},
      {"<b><b>x</b></b>", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::StripRichText(c.input), c.shown) << c.input;
  // <lt> stands for '<' and pairs with nothing.
  EXPECT_EQ(ui::StripRichText("<lt>b>x<lt>/b>"), "<b>x</b>");
  // The bracket made by <lt> is not read again as the start of a tag, so the bold pair around it
  // still matches.
  EXPECT_EQ(ui::StripRichText("<b><lt></b>"), "<");
  EXPECT_EQ(ui::StripRichText("</lt>"), "</lt>");
  // A broken tag inside good ones keeps the good styling.
  auto runs = ui::ParseRichText("<b>1<size=x>2</b>", Base());
  // The rejected tag does not split the text either: it stays inside the single bold run.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "1<size=x>2");
  EXPECT_TRUE(runs[0].bold);
}

TEST(RichText, NamedColours) {
  Vec4 c;
  EXPECT_TRUE(ui::ParseColor("yellow", c));
  EXPECT_EQ(c, Vec4(1, 1, 0, 1));
  // Quotes around the value are accepted, and the next name shows that upper case is too.
  EXPECT_TRUE(ui::ParseColor("\"red\"", c));
  EXPECT_EQ(c, Vec4(1, 0, 0, 1));
  EXPECT_TRUE(ui::ParseColor("Orange", c));
  EXPECT_FALSE(ui::ParseColor("#ggg000", c));
  EXPECT_FALSE(ui::ParseColor("", c));
}

TEST(Utf8, DecodesAndCountsCodePoints) {
  EXPECT_EQ(ui::Utf8Length("Zo\xc3\xab"), 3u);
  EXPECT_EQ(ui::DecodeUtf8("\xe2\x82\xac")[0], 0x20ACu);
  // Each bad spot yields one replacement character and decoding goes on after it: a, U+FFFD, b,
  // U+FFFD. The last is a lead byte with nothing following. The literal is split because b would
  // otherwise be read as part of the hex escape.
  auto bad = ui::DecodeUtf8(
      "a\xff"
      "b\xc3");
  ASSERT_EQ(bad.size(), 4u);
  EXPECT_EQ(bad[1], 0xFFFDu);
  EXPECT_EQ(bad[3], 0xFFFDu);
  std::string s;
  // A code point above U+FFFF takes four bytes in UTF-8, the longest form.
  ui::AppendUtf8(s, 0x1F388);
  EXPECT_EQ(ui::DecodeUtf8(s), std::vector<std::uint32_t>{0x1F388});
}

// --- Layout ------------------------------------------------------------------------------------

ui::TextStyle Style(ui::TextAnchor a = ui::TextAnchor::UpperLeft,
                    ui::HorizontalWrap w = ui::HorizontalWrap::Wrap) {
  ui::TextStyle s;
  s.fontSize = 36;
  s.alignment = a;
  s.horizontalOverflow = w;
  return s;
}

TEST(TextLayout, WrapsAtSpacesWithinTheWidth) {
  const char* text = "The quick brown fox jumps over the lazy dog again and again";
  ui::Rect r{0, 0, 300, 600};
  ui::TextLayout l = ui::LayoutText(text, Style(), r);
  ASSERT_GT(l.lines.size(), 2u);
  // The extra half unit allows for rounding in the summed widths.
  for (const ui::TextLine& line : l.lines) EXPECT_LE(line.width, 300.5f);
  // No glyph is lost or duplicated: every non-blank character appears once.
  size_t visible = 0;
  // Blanks take up width but produce no glyph, so only the other characters are counted.
  for (char c : std::string(text)) visible += c != ' ';
  EXPECT_EQ(l.glyphs.size(), visible);
  // Lines run downwards.
  for (size_t i = 1; i < l.lines.size(); ++i)
    EXPECT_LT(l.lines[i].baseline, l.lines[i - 1].baseline);

  ui::TextLayout one =
      ui::LayoutText(text, Style(ui::TextAnchor::UpperLeft, ui::HorizontalWrap::Overflow), r);
  EXPECT_EQ(one.lines.size(), 1u);
  EXPECT_GT(one.lines[0].width, 300.0f);
}

TEST(TextLayout, BreaksAWordLongerThanTheLine) {
  // There is no space to break at, so the word itself is split. Each line must keep at least one
  // glyph, or the layout would make no progress.
  ui::TextLayout l = ui::LayoutText("WWWWWWWWWWWWWWWWWWWW", Style(), {0, 0, 100, 600});
  EXPECT_GT(l.lines.size(), 2u);
  for (const ui::TextLine& line : l.lines) {
    EXPECT_LE(line.width, 100.5f);
    EXPECT_GE(line.glyphCount, 1);
  }
}

TEST(TextLayout, AlignmentPlacesTheLine) {
  ui::Rect r{100, 200, 600, 300};
  struct Case {
    ui::TextAnchor a;
    float expectLeft;  // as a fraction of the free width
    float expectMidY;  // fraction of rect height, from the bottom
  };
  const Case cases[] = {{ui::TextAnchor::UpperLeft, 0, 1},
                        {ui::TextAnchor::MiddleCenter, 0.5f, 0.5f},
                        {ui::TextAnchor::LowerRight, 1, 0},
                        {ui::TextAnchor::UpperRight, 1, 1},
                        {ui::TextAnchor::MiddleLeft, 0, 0.5f}};
  for (const Case& c : cases) {
    ui::TextLayout l = ui::LayoutText("Hello", Style(c.a), r);
    ASSERT_EQ(l.lines.size(), 1u);
    // Width left over beside the line; the alignment decides how much of it goes to the left.
    float free = r.width - l.lines[0].width;
    EXPECT_NEAR(l.glyphs.front().origin.x, r.x + free * c.expectLeft, 2.0f) << int(c.a);
    // Rebuilds the line's box from its baseline, with y pointing up: the top is 0.93 of the font
    // size above it and the bottom one line height below the top.
    float top = l.lines[0].baseline + 36 * 0.93f;
    float bottom = top - l.lines[0].height;
    float mid = (top + bottom) * 0.5f;
    // At the top and bottom edges the line lies fully inside the rectangle, so its middle is half
    // a line height in from the edge. Centred, it is at 200 + 300 * 0.5 = 350.
    float expect = c.expectMidY == 1   ? r.y + r.height - l.lines[0].height * 0.5f
                   : c.expectMidY == 0 ? r.y + l.lines[0].height * 0.5f
                                       : r.y + r.height * 0.5f;
    EXPECT_NEAR(mid, expect, 4.0f) << int(c.a);
  }
}

TEST(TextLayout, RichSizesAndBlanksAffectMetrics) {
  ui::Rect r{0, 0, 1000, 400};
  ui::TextLayout plain = ui::LayoutText("1st", Style(), r);
  ui::TextLayout big = ui::LayoutText("<size=50>1st</size>", Style(), r);
  EXPECT_GT(big.lines[0].height, plain.lines[0].height);
  EXPECT_GT(big.lines[0].width, plain.lines[0].width);
  EXPECT_EQ(big.glyphs.size(), 3u);
  EXPECT_FLOAT_EQ(big.glyphs[0].size, 50);
  // Double blanks are kept, so the number sits further right.
  ui::TextLayout two = ui::LayoutText("Reach  <color=green>2000</color>", Style(), r);
  ui::TextLayout one = ui::LayoutText("Reach <color=green>2000</color>", Style(), r);
  // Glyphs 0 to 4 spell Reach and blanks have none, so glyph 5 is the 2 in both layouts, whatever
  // the number of blanks.
  EXPECT_GT(two.glyphs[5].origin.x, one.glyphs[5].origin.x);
  EXPECT_EQ(two.glyphs[5].color, kGreen);
  EXPECT_EQ(two.glyphs[4].color, Vec4(1));
}

TEST(TextLayout, NewlinesTruncationAndBestFit) {
  ui::TextStyle s = Style();
  ui::TextLayout l = ui::LayoutText("a\nb\n\nc", s, {0, 0, 500, 500});
  EXPECT_EQ(l.lines.size(), 4u);
  // The blank line between two newlines keeps its place, with no glyphs.
  EXPECT_EQ(l.lines[2].glyphCount, 0);

  s.verticalOverflow = ui::VerticalWrap::Truncate;
  ui::TextLayout cut = ui::LayoutText("1\n2\n3\n4\n5", s, {0, 0, 500, 100});
  EXPECT_TRUE(cut.truncated);
  EXPECT_LT(cut.lines.size(), 5u);
  // Truncation drops lines that do not fit, but at least one remains here.
  EXPECT_GE(cut.lines.size(), 1u);

  // The style is reused, so truncation is switched off again. With wrapping off as well, only a
  // smaller font can bring the label within 200; fontSize reports the size chosen, between minSize
  // and the 36 asked for.
  s.verticalOverflow = ui::VerticalWrap::Overflow;
  s.horizontalOverflow = ui::HorizontalWrap::Overflow;
  s.bestFit = true;
  s.minSize = 10;
  ui::TextLayout fit = ui::LayoutText("A long label for a small box", s, {0, 0, 200, 60});
  EXPECT_LT(fit.fontSize, 36.0f);
  EXPECT_GE(fit.fontSize, 10.0f);
  EXPECT_LE(fit.lines[0].width, 200.5f);
}

TEST(TextLayout, EmptyAndDegenerateRectsAreSafe) {
  EXPECT_TRUE(ui::LayoutText("", Style(), {0, 0, 100, 100}).glyphs.empty());
  ui::TextLayout l = ui::LayoutText("abc def", Style(), {0, 0, 0, 0});
  // Six letters; the blank has no glyph.
  EXPECT_EQ(l.glyphs.size(), 6u);  // one glyph per line at worst, none lost
  ui::TextStyle s = Style();
  s.fontSize = 0;
  EXPECT_NO_FATAL_FAILURE(ui::LayoutText("x", s, {0, 0, 10, 10}));
}

}  // namespace

namespace {

TEST(Font, MissingFontNamesThePackageAndTextStillLaysOut) {
  std::vector<std::string> errors;
  // The sink writes into a local vector, so it must be removed before the test returns.
  eng::log::SetSink([&](eng::log::Level l, std::string_view m) {
    if (l == eng::log::Level::Error) errors.emplace_back(m);
  });
  ui::font::UsePaths("/nonexistent/DejaVuSans.ttf", "/nonexistent/DejaVuSans-Bold.ttf");
  EXPECT_FALSE(ui::font::Available());
  // Both files are missing, yet a single error is logged.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("fonts-dejavu-core"), std::string::npos);
  ui::TextLayout l = ui::LayoutText("still here", ui::TextStyle{}, {0, 0, 500, 100});
  // Layout works without a font file: five letters and four, the blank not counted.
  EXPECT_EQ(l.glyphs.size(), 9u);
  eng::render::DrawList2D list;
  ui::Painter p(list, ui::ComputeCanvasFrame(720, 1280));
  p.Text({0, 0, 500, 100}, "nothing drawn", ui::TextStyle{});
  // Painting, unlike layout, needs real glyph pictures, so nothing reaches the draw list.
  EXPECT_TRUE(list.vertices.empty());
  eng::log::SetSink({});
  ui::font::UsePaths(ui::font::kRegularPath, ui::font::kBoldPath);
  EXPECT_TRUE(ui::font::Available());
}

// Measuring text needs no atlas picture; the picture is made with the first glyph, and a glyph
// rasterized before the atlas texture exists is in that texture.
TEST(Font, AGlyphRasterizedBeforeTheAtlasTextureIsInIt) {
  ui::font::UsePaths(ui::font::kRegularPath, ui::font::kBoldPath);
  ASSERT_TRUE(ui::font::Available());
  EXPECT_GT(ui::MeasureText("measured only", ui::TextStyle{}).x, 0);
  // Must come before the AtlasTexture call below, as this order is what is being tested.
  const ui::font::AtlasGlyph g = ui::font::Raster('W', 48, false);
  ASSERT_TRUE(g.valid);
  const eng::render::Image* im = eng::render::GetImage(ui::font::AtlasTexture());
  ASSERT_NE(im, nullptr);
  ASSERT_GT(im->width, 0);
  ASSERT_EQ(im->channels, 1);  // coverage only
  // One byte per pixel despite the member's name, so a pixel's index is y * width + x with no
  // factor of four.
  ASSERT_EQ(im->rgba.size(), static_cast<size_t>(im->width) * im->height);
  int covered = 0;
  // The glyph's uv holds two opposite corners as fractions of the atlas: x and y the lower values,
  // z and w the upper. Multiplying by the image size gives the pixel range to scan.
  for (int y = static_cast<int>(g.uv.y * im->height); y < static_cast<int>(g.uv.w * im->height);
       ++y) {
    for (int x = static_cast<int>(g.uv.x * im->width); x < static_cast<int>(g.uv.z * im->width);
         ++x) {
      if (im->rgba[static_cast<size_t>(y) * im->width + x] > 128) ++covered;
    }
  }
  // More than an eighth of the box must be over half covered. A 40 by 32 glyph, for example, would
  // need more than 160 such pixels, which an empty or stray patch would not reach.
  EXPECT_GT(covered, g.width * g.height / 8);
}

// Escaped text reads back exactly, in one run of the base style, whatever it holds.
TEST(RichText, EscapedTextShowsExactlyAsGiven) {
  const char* texts[] = {"<b>Bob</b>", "<color=red>x</color>",    "<lt>", "<<b>>", "a < b",
                         "",           "<size=200>big</size><i>", "plain"};
  for (const char* t : texts) {
    const std::string escaped = ui::EscapeRichText(t);
    EXPECT_EQ(ui::StripRichText(escaped), t) << escaped;
    auto runs = ui::ParseRichText(escaped, Base());
    // No run at all is accepted too, since the list includes an empty text. More than one would
    // mean that part of the text was taken for a tag.
    ASSERT_LE(runs.size(), 1u) << escaped;
    if (!runs.empty()) {
      EXPECT_EQ(runs[0].text, t);
      EXPECT_FALSE(runs[0].bold || runs[0].italic);
      // Catches a size tag in the text that still took effect, as with the 200 above.
      EXPECT_EQ(runs[0].size, Base().size);
    }
  }
}

}  // namespace
