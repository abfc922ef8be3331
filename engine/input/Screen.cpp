/*
 * Keeps the screen size, density and optional safe area consistent with each other. Each accepted
 * change raises _version, while a refused one logs an error and leaves everything as it was.
 */
#include "engine/input/Screen.h"

#include <string>

#include "engine/core/Debug.h"

namespace engine {

void Screen::SetResolution(int width, int height, float dpi) {
    if (width < 1 || height < 1) {
        Debug::LogError("Screen.SetResolution: " + std::to_string(width) + "x" + std::to_string(height) +
                        " is not a usable size; keeping " + std::to_string(_width) + "x" +
                        std::to_string(_height));
        return;
    }
    _width = width;
    _height = height;
    // A negative dpi, the default argument, keeps the current density.
    if (dpi >= 0) _dpi = dpi;
    if (_safeAreaSet) {
        // A safe area of 1080 x 1720 at y 100 becomes 720 x 1180 on a 720 x 1280 screen. The
        // clipped rect replaces the stored one, so growing the screen again does not restore it.
        const Rect clipped = Rect::Intersect(_safeArea, Rect{0, 0, float(width), float(height)});
        if (clipped.width > 0 && clipped.height > 0) {
            _safeArea = clipped;
        } else {
            _safeAreaSet = false;
        }
    }
    ++_version;
}

void Screen::SetSafeArea(const Rect& area) {
    const Rect clipped = Rect::Intersect(area, Rect{0, 0, float(_width), float(_height)});
    // Written as a negation so that NaN sizes are refused too.
    if (!(clipped.width > 0 && clipped.height > 0)) {
        Debug::LogError("Screen.SetSafeArea: the area lies outside the " + std::to_string(_width) + "x" +
                        std::to_string(_height) + " screen; keeping the current one");
        return;
    }
    _safeArea = clipped;
    _safeAreaSet = true;
    ++_version;
}

void Screen::ResetSafeArea() {
    _safeAreaSet = false;
    ++_version;
}

}  // namespace engine
