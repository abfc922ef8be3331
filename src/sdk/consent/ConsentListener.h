#pragma once

namespace Quillora {

/// What the consent screen tells the ad wrapper. Implemented by a component (the screen holds it as a
/// Ref), so a destroyed listener is simply not called.
class ConsentListener {
public:
    virtual ~ConsentListener() = default;
    /// The screen became visible (true) or was closed (false).
    virtual void ScreenVisibilityChanged(bool visible) = 0;
    /// The warning banner (something was declined) appeared or went away.
    virtual void WarningVisibilityChanged(bool visible) = 0;
    /// The user confirmed a choice: the mediation SDK's has-user-consent flag (advertising), after which
    /// ads are set up.
    virtual void SetHasUserConsent(bool isGranted) = 0;
};

}  // namespace Quillora
