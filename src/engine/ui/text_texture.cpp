/*
 * Rasterises a string into a white texture whose alpha holds the glyph coverage. The font file is
 * read once and kept; each call then measures the text, allocates a bitmap of that size, draws the
 * glyphs along a shared baseline and expands the result to RGBA. The measuring and drawing loops
 * must add up the same advances and kerning, or glyphs would run past the measured width.
 */
#include "engine/ui/text_texture.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/log.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace tf {

namespace {
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool read_file(const char* path, std::vector<unsigned char>& out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  // An empty file counts as a failure, like one that cannot be opened.
  return !out.empty();
}
}  // namespace

TexturePtr render_text_texture(std::string_view text, float pixel_height) {
  // Must outlive each use of the font below, since stbtt_fontinfo points into these bytes. After a
  // failed read it stays empty, so the next call tries again.
  static std::vector<unsigned char> font_data;
  if (font_data.empty() && !read_file(kBoldFont, font_data)) {
    log_warning("ui: cannot read ", kBoldFont, "; titles use the UI font");
    return nullptr;
  }
  stbtt_fontinfo font;
  if (!stbtt_InitFont(&font, font_data.data(), stbtt_GetFontOffsetForIndex(font_data.data(), 0))) return nullptr;
  float scale = stbtt_ScaleForPixelHeight(&font, pixel_height);
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  int baseline = static_cast<int>(std::ceil(ascent * scale));
  // Width: advances plus kerning (ASCII titles only; other bytes are skipped).
  float width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    int adv, lsb;
    stbtt_GetCodepointHMetrics(&font, static_cast<unsigned char>(text[i]), &adv, &lsb);
    width += adv * scale;
    if (i + 1 < text.size())
      width += scale * stbtt_GetCodepointKernAdvance(&font, static_cast<unsigned char>(text[i]),
                                                     static_cast<unsigned char>(text[i + 1]));
  }
  // The 4 extra pixels are a margin of 2 on each side; drawing starts at x = 2 and adds 2 to each
  // row.
  int w = static_cast<int>(std::ceil(width)) + 4;
  // descent is negative below the baseline, so subtracting it adds to the height.
  int h = static_cast<int>(std::ceil((ascent - descent) * scale)) + 4;
  // Text without width, such as an empty string, leaves w at 4 and yields null.
  if (w <= 4 || h <= 4 || w > 8192 || h > 2048) return nullptr;
  std::vector<unsigned char> alpha(static_cast<size_t>(w) * h, 0);
  float x = 2;
  for (size_t i = 0; i < text.size(); ++i) {
    int c = static_cast<unsigned char>(text[i]);
    int adv, lsb, x0, y0, x1, y1;
    stbtt_GetCodepointHMetrics(&font, c, &adv, &lsb);
    stbtt_GetCodepointBitmapBox(&font, c, scale, scale, &x0, &y0, &x1, &y1);
    // x0 and y0 are offsets from the pen and the baseline; y0 is negative for parts above it.
    int px = static_cast<int>(std::lround(x)) + x0, py = 2 + baseline + y0;
    // The bitmap is written in place with a row stride of w, so a glyph box that does not fit
    // entirely is left out.
    if (px >= 0 && py >= 0 && px + (x1 - x0) <= w && py + (y1 - y0) <= h)
      stbtt_MakeCodepointBitmap(&font, alpha.data() + py * w + px, x1 - x0, y1 - y0, w, scale, scale, c);
    x += adv * scale;
    if (i + 1 < text.size()) x += scale * stbtt_GetCodepointKernAdvance(&font, c, static_cast<unsigned char>(text[i + 1]));
  }
  std::vector<uint8_t> rgba(alpha.size() * 4);
  for (size_t i = 0; i < alpha.size(); ++i) {
    // White even where alpha is 0, so filtering at the edges mixes in no dark colour.
    rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
    rgba[i * 4 + 3] = alpha[i];
  }
  return std::make_shared<Texture>(w, h, std::move(rgba), "text");
}

}  // namespace tf
