#pragma once

namespace Quillora {

/// What the ad wrapper needs of the consent screen: the screen's component implements it, and
/// AdManager::consentScreenFactory builds the object that carries it.
class IConsentScreen {
public:
    virtual ~IConsentScreen() = default;
    /// Shows one of the screen's pages (0 to 3). The wrapper has just activated the screen's object.
    virtual void SetPage(int pageNumber) = 0;
};

}  // namespace Quillora
