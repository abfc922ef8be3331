#pragma once
#include <string>

namespace engine {

/// An image a camera draws into and UI shows (RawImage refers to it by name). Headless runs keep only
/// the numbers; the renderer owns the pixels.
struct RenderTexture {
    std::string name;
    int width = 256;
    int height = 256;
};

}  // namespace engine
