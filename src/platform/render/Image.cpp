/*
 * Gives pixel access to RGBA images and converts them to and from files through the stb libraries.
 * Both directions use four tightly packed bytes per pixel, so buffers pass to and from stb without
 * conversion. Failures come back as text rather than as exceptions from the decoder or encoder.
 */
#include "platform/render/Image.h"

#include "platform/engine/AtomicFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace render {

// The caller keeps x and y inside the image, as Contains tests. With width 4, pixel (1, 2) starts
// at byte (2 * 4 + 1) * 4 = 36.
Rgba Image::At(int x, int y) const {
    const uint8_t* p
        = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x))
            * 4];
    return { p[0], p[1], p[2], p[3] };
}

void Image::Set(int x, int y, Rgba c) {
    uint8_t* p
        = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x))
            * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

std::optional<std::string> WritePng(const std::filesystem::path& file, const Image& image) {
    // The encoder trusts the dimensions it is given, so a buffer of another size would make it
    // read out of bounds.
    if (image.width <= 0 || image.height <= 0
        || image.pixels.size()
            != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return "cannot write " + file.string() + ": the image has no pixels";
    // A screenshot goes into a folder that is there: a mistyped folder is not made.
    std::error_code ec;
    // A bare file name has no parent and skips this test; with ec, a failed lookup counts as no
    // folder instead of throwing.
    if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec))
        return "cannot write " + file.string() + ": there is no folder "
            + file.parent_path().string();
    // Encoding goes to memory first, so a failed encode never touches the file.
    std::string bytes;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(
            static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(
            append, &bytes, image.width, image.height, 4, image.pixels.data(), image.width * 4))
        return "cannot write " + file.string() + ": the picture does not encode";
    return engine::WriteFileAtomically(file, bytes);
}

std::variant<Image, std::string> ReadPng(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes stb expand grey or RGB data, so the result is w * h * 4 bytes,
    // just what the copy below takes.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        return "cannot read " + file.string() + ": " + (reason ? reason : "unknown error");
    }
    Image image(w, h);
    std::memcpy(image.pixels.data(), data, image.pixels.size());
    stbi_image_free(data);
    return image;
}

} // namespace render
