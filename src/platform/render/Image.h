#pragma once
// RGBA images in memory and as PNG files: the window's screenshots, and what the end-to-end test
// reads back to check the pixels a player would see.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace render {

struct Rgba {
    uint8_t r, g, b, a;
};

// Rows run top to bottom, four bytes per pixel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    Image() = default;
    Image(int w, int h)
        : width(w)
        , height(h)
        , pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) { }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgba At(int x, int y) const;
    void Set(int x, int y, Rgba c);
};

// Writes the image as a PNG, whole or not at all (engine::WriteFileAtomically); the error names
// the file.
[[nodiscard]] std::optional<std::string> WritePng(
    const std::filesystem::path& file, const Image& image);
// Reads any PNG as RGBA; the error names the file and the decoder's reason.
[[nodiscard]] std::variant<Image, std::string> ReadPng(const std::filesystem::path& file);

} // namespace render
