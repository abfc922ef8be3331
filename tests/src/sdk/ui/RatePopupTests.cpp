/*
 * Drives the rating popup through real taps and watches which store pages it asks for. A headless
 * store page, installed as part of the current platform, records the requests, while the base
 * fixture supplies the world, input and layout. Tests hold the popup by reference only until it
 * closes, since closing clears Current and removes its canvas.
 */
#include "src/sdk/ui/RatePopup.h"

#include "engine/platform/HeadlessStorePage.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Application.h"
#include "tests/src/sdk/ui/SdkUIFixture.h"

using namespace Quillora;

namespace {

class RatePopupTest : public sdkuitest::SdkUIFixture {
protected:
    void SetUp() override {
        SdkUIFixture::SetUp();
        auto page = std::make_unique<engine::HeadlessStorePage>();
        // The raw pointer is taken before ownership moves into the services; it stays valid as
        // long as platform lives.
        store = page.get();
        engine::Platform::Services services;
        services.storePage = std::move(page);
        platform = std::make_unique<engine::Platform>(std::move(services));
        engine::Platform::SetCurrent(platform.get());
    }
    void TearDown() override {
        // Unset the global first, because platform itself is destroyed with the fixture, after
        // this method.
        engine::Platform::SetCurrent(nullptr);
        SdkUIFixture::TearDown();
    }

    engine::HeadlessStorePage* store = nullptr;
    std::unique_ptr<engine::Platform> platform;
};

TEST_F(RatePopupTest, FourOrMoreStarsOpenTheStorePageAndEveryAnswerCloses) {
    struct Case {
        int stars;  // 0: "No thanks"
        bool opensStore;
    };
    const Case cases[] = {{1, false}, {2, false}, {3, false}, {4, true}, {5, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        store->opened.clear();
        RatePopup& popup = RatePopup::Show(*world);
        Frame();
        // Stars count from 1 and buttons from 0, so 4 stars taps starButtons[3].
        Tap(c.stars > 0 ? popup.starButtons[c.stars - 1] : popup.noThanksButton);
        Frame();
        EXPECT_EQ(store->opened, c.opensStore ? std::vector<std::string>{engine::Application::identifier}
                                              : std::vector<std::string>{});
        EXPECT_EQ(RatePopup::Current(), nullptr);
        EXPECT_EQ(world->Find("RateCanvas"), nullptr);
    }
}

TEST_F(RatePopupTest, ShowWhileOpenKeepsTheSingleInstance) {
    RatePopup& first = RatePopup::Show(*world);
    EXPECT_EQ(&RatePopup::Show(*world), &first);
    Frame();
    EXPECT_EQ(world->FindObjectsOfType<RatePopup>(true).size(), 1u);
}

}  // namespace
