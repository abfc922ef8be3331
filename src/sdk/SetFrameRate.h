#pragma once

namespace Quillora {

/// Keeps the engine's target frame rate at the display's refresh rate (or a chosen value), re-applied
/// on every scene change and after every full-screen advertisement.
class SetFrameRate {
public:
    static int TargetFrameRate();
    /// Stores and applies at once.
    static void SetTargetFrameRate(int rate);
    /// After the first scene: picks the rate (60 when the display reports none) and applies it.
    static void Register();
    static void OnActiveSceneChanged();
    static void OnClosedAnyAdType();

private:
    static void Apply();
};

}  // namespace Quillora
