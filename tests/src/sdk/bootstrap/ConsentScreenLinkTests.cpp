/*
 * Drives one consent round trip through the registered screen: the wrapper opens it, the panel
 * reports back that it is visible, an answer goes on to the ad network, and hiding the panel
 * clears the wrapper's flag. Registration happens in SetUp, before Start() hands out the wrapper.
 */
#include "src/sdk/bootstrap/ConsentScreenLink.h"

#include "src/sdk/bootstrap/SdkBootstrap.h"
#include "src/sdk/consent/DataPermissionPanel.h"
#include "src/sdk/consent/GDPRNetworkInfo.h"
#include "tests/src/sdk/ads/AdsFixture.h"

using namespace Quillora;

namespace {
class ConsentLinkTest : public testsupport::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        GDPRNetworkInfo::SetResourcePath(testsupport::ContentDir() / "text" / "GDPRNetworkInfo.json");
        SdkBootstrap::RegisterAll();  // installs the real consent screen as the wrapper's
    }
};
}  // namespace

TEST_F(ConsentLinkTest, TheWrapperOpensTheRealScreenAndItsAnswerReachesTheNetwork) {
    AdManager& ads = Start();
    ads.DisplayConsentScreen(2);
    Frames(1);
    engine::GameObject* canvas = ads.dataPermissionPanel.Get();
    ASSERT_NE(canvas, nullptr);
    auto* panel = canvas->GetComponentInChildren<DataPermissionPanel>(true);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(DataPermissionPanel::IsPanelActive());
    EXPECT_TRUE(AdManager::isConsentScreenVisibile) << "the screen's report reached the wrapper";

    // The check is on the increase, so consent calls already counted during start-up cannot
    // satisfy it.
    const int before = Count("SetHasUserConsent(true)");
    panel->SetUserConsent();
    EXPECT_EQ(Count("SetHasUserConsent(true)"), before + 1) << "the advertising answer reached the network";

    panel->HidePanel();
    Frames(1);
    EXPECT_FALSE(AdManager::isConsentScreenVisibile);
}
