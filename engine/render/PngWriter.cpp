/*
 * Encodes an RGBA image as PNG in memory with stb_image_write and only then hands the finished
 * bytes to AtomicFile::Write, so an encoding failure never touches the disk. An empty image, a
 * failed encoding and a failed write each return false with an error naming the path.
 */
#include "engine/render/PngWriter.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "engine/storage/AtomicFile.h"

namespace engine {

bool PngWriter::Save(const std::filesystem::path& path, const RgbaImage& image, std::string& error) {
    if (image.empty()) {
        error = "screenshot " + path.string() + ": nothing to save";
        return false;
    }
    std::string bytes;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(size));
    };
    // The stride is width × 4 because rows follow each other without padding. The encoder may
    // deliver its output in several pieces, which append joins in order.
    if (!stbi_write_png_to_func(append, &bytes, image.width, image.height, 4, image.pixels.data(),
                                image.width * 4)) {
        error = "screenshot " + path.string() + ": PNG encoding failed";
        return false;
    }
    std::string reason;
    if (!AtomicFile::Write(path, bytes, &reason)) {
        error = "screenshot " + path.string() + ": " + reason;
        return false;
    }
    return true;
}

}  // namespace engine
