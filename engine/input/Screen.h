#pragma once
#include <cstdint>

#include "engine/input/Rect.h"

namespace engine {

/// The drawable surface: size in pixels, density and the safe area (the part not covered by notches,
/// rounded corners or system bars). Screen coordinates have their origin at the bottom-left corner,
/// x to the right and y upwards, in pixels. The front end sets the values; everyone else reads them.
/// Until it does, the screen is a 1080 x 1920 portrait phone at 420 dpi.
class Screen {
public:
    int width() const { return _width; }
    int height() const { return _height; }
    /// Dots per inch of the display (0 when unknown).
    float dpi() const { return _dpi; }
    /// In screen pixels; the whole screen unless the front end says otherwise.
    Rect safeArea() const { return _safeAreaSet ? _safeArea : Rect{0, 0, float(_width), float(_height)}; }

    /// A size below 1 pixel is refused with an error. An explicit safe area is clipped to the new size.
    void SetResolution(int width, int height, float dpi = -1);
    /// Clipped to the screen; a rect with no area left is refused with an error.
    void SetSafeArea(const Rect& area);
    /// Back to the whole screen.
    void ResetSafeArea();

    /// Grows on every change, so readers can tell when to lay out again.
    std::uint64_t version() const { return _version; }

private:
    int _width = 1080;
    int _height = 1920;
    float _dpi = 420;
    Rect _safeArea;
    bool _safeAreaSet = false;
    std::uint64_t _version = 1;
};

}  // namespace engine
