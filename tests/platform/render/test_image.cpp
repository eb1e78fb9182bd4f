/*
 * Checks PNG writing and reading through real files in the temporary folder. WritePng returns an
 * empty optional on success and a message on failure, while ReadPng returns either an Image or a
 * message. The failure messages must contain the path.
 */
#include "platform/render/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// The process id keeps test runs going on at the same time from touching each other's files.
std::filesystem::path TempFile(const char* name) {
    return std::filesystem::temp_directory_path()
        / (std::string("chess3d-") + std::to_string(::getpid()) + "-" + name);
}

TEST(Png, RoundTripKeepsEveryPixel) {
    // Unequal sides would show up swapped rows and columns. The largest values, 6 * 36 = 216 and 4
    // * 60 = 240, still fit in a byte.
    render::Image image(7, 5);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.Set(x, y,
                { static_cast<uint8_t>(x * 36), static_cast<uint8_t>(y * 60),
                    static_cast<uint8_t>(x ^ y), static_cast<uint8_t>(255 - x) });
    auto file = TempFile("roundtrip.png");
    ASSERT_EQ(render::WritePng(file, image), std::nullopt);
    auto read = render::ReadPng(file);
    // Removed before the checks, as a failed ASSERT leaves the test at once.
    std::filesystem::remove(file);
    ASSERT_TRUE(std::holds_alternative<render::Image>(read)) << std::get<std::string>(read);
    const auto& back = std::get<render::Image>(read);
    ASSERT_EQ(back.width, 7);
    ASSERT_EQ(back.height, 5);
    EXPECT_EQ(back.pixels, image.pixels);
    // Rows run top to bottom: the pixel at (6, 0) is the one written there.
    render::Rgba corner = back.At(6, 0);
    // From x = 6, y = 0: 6 * 36 = 216, 0 * 60 = 0 and 255 - 6 = 249.
    EXPECT_EQ(corner.r, 216);
    EXPECT_EQ(corner.g, 0);
    EXPECT_EQ(corner.a, 249);
}

TEST(Png, FailuresNameTheFile) {
    render::Image image(2, 2);
    auto noFolder = render::WritePng("/nonexistent-folder/shot.png", image);
    ASSERT_TRUE(noFolder.has_value());
    EXPECT_NE(noFolder->find("/nonexistent-folder/shot.png"), std::string::npos);
    EXPECT_TRUE(render::WritePng(TempFile("empty.png"), render::Image {}).has_value());

    // The picture is written whole under a name of its own, so nothing in the way of a fixed
    // temporary name (another program's, an old crash's) stops it.
    const auto busy = TempFile("busy.png");
    // Folders, because a file cannot be opened for writing under a folder's name.
    for (const char* temporary : { ".partial", ".tmp" })
        std::filesystem::create_directories(busy.string() + temporary);
    EXPECT_EQ(render::WritePng(busy, image), std::nullopt);
    EXPECT_TRUE(std::holds_alternative<render::Image>(render::ReadPng(busy)));
    for (const char* temporary : { "", ".partial", ".tmp" })
        std::filesystem::remove_all(busy.string() + temporary);

    auto missing = render::ReadPng("/nonexistent-folder/shot.png");
    ASSERT_TRUE(std::holds_alternative<std::string>(missing));
    EXPECT_NE(
        std::get<std::string>(missing).find("/nonexistent-folder/shot.png"), std::string::npos);
}

} // namespace
