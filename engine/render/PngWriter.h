#pragma once
#include <filesystem>
#include <string>

#include "engine/graphics/RgbaImage.h"

namespace engine {

/// Saves images as PNG files (screenshots).
class PngWriter {
public:
    /// False with a reason naming the file when it cannot be written. The file is written whole to a
    /// temporary name first and renamed, so a failed save leaves no torn image behind.
    static bool Save(const std::filesystem::path& path, const RgbaImage& image, std::string& error);
};

}  // namespace engine
