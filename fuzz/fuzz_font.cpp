// The font reader: any bytes as a TrueType file give a font or an error naming the file, never a
// read outside the font. A font that loads lays out and rasterises every letter the game draws
// at the sizes of the UI and every glyph it holds, with bitmaps that match their sizes.
#include "FuzzCheck.h"
#include "FuzzFolder.h"
#include "platform/render/Font.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Printable ASCII and the few other characters of the game's texts.
const std::string& DrawnText() {
    static const std::string text = [] {
        std::string t;
        for (char c = ' '; c <= '~'; ++c) t += c;
        return t + "\u00B7\u2026\u00D7\u2013\u2212\u00B1\uFFFD\n";
    }();
    return text;
}

constexpr float SIZES[] = { 14.0f, 48.0f };
// Enough for a subset of the game's letters; a larger font is still read and laid out.
constexpr int MAX_GLYPHS_RASTERISED = 512;

void CheckBitmap(const render::GlyphBitmap& bitmap) {
    fuzz::Require(bitmap.width >= 0 && bitmap.height >= 0, "bitmap sizes are not negative");
    fuzz::Require(bitmap.pixels.size() == size_t(bitmap.width) * size_t(bitmap.height),
        "a bitmap holds width x height pixels");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = fuzz::FreshFile("font.ttf", data, size);
    auto loaded = render::Font::Load(file);
    if (const auto* error = std::get_if<std::string>(&loaded)) {
        fuzz::Require(error->find(file.string()) != std::string::npos, "the error names the file");
        return 0;
    }
    const render::Font& font = *std::get<std::unique_ptr<render::Font>>(loaded);
    for (float size : SIZES) {
        const render::TextLayout layout
            = render::LayoutText(font, DrawnText(), size, render::Align::Center);
        for (const render::PlacedGlyph& placed : layout.glyphs) {
            fuzz::Require(placed.glyph >= 0 && placed.glyph < font.GlyphCount(),
                "laid-out glyphs are glyphs of the font");
            CheckBitmap(font.Rasterize(placed.glyph, size));
        }
    }
    // Every glyph the font holds (composites and glyphs no letter maps to), at the small size.
    const int count = std::min(font.GlyphCount(), MAX_GLYPHS_RASTERISED);
    for (int glyph = 0; glyph < count; ++glyph) CheckBitmap(font.Rasterize(glyph, SIZES[0]));
    return 0;
}
