/*
 * Wires the SDK together: the start-up hooks, the factory for the consent screen, and two
 * functions that run after the first scene has loaded. RegisterAll only registers them, so it has
 * to be called before the engine runs its hooks.
 */
#include "src/sdk/bootstrap/SdkBootstrap.h"

#include "engine/core/RuntimeInitialize.h"
#include "engine/core/World.h"
#include "src/sdk/QuilloraSettings.h"
#include "src/sdk/SdkStartup.h"
#include "src/sdk/SetFrameRate.h"
#include "src/sdk/ads/AdManager.h"
#include "src/sdk/ads/MachineLearning.h"
#include "src/sdk/bootstrap/ConsentScreenLink.h"
#include "src/sdk/consent/DataCanvas.h"
#include "src/sdk/consent/DataPermissionPanel.h"

namespace Quillora {
namespace {

engine::GameObject* BuildConsentScreen(engine::World& world) {
    DataPermissionPanel& panel = DataCanvas::Build(world);
    auto& link = panel.gameObject().AddComponent<ConsentScreenLink>();
    // The link and the panel refer to each other: pages go one way, answers the other.
    link.panel = &panel;
    panel.listener = engine::Ref<ConsentListener>(static_cast<ConsentListener*>(&link));
    // Hands over the top of the tree, so the warning banner beside the panel belongs to it as
    // well.
    return &panel.transform().root().gameObject();
}

struct FrameRateOnAdClose {
    void OnClosed() { SetFrameRate::OnClosedAnyAdType(); }
};

}  // namespace

void SdkBootstrap::RegisterAll() {
    // A second call would register every hook twice.
    static bool registered = false;
    if (registered) return;
    registered = true;
    SdkStartup::RegisterHooks();
    AdManager::consentScreenFactory = &BuildConsentScreen;
    using engine::RuntimeInitializeLoadType;
    engine::RuntimeInitialize::Register(RuntimeInitializeLoadType::AfterSceneLoad, "Quillora.AdManager",
                                        [](engine::World& world) {
                                            // Static because the event is given its address, which
                                            // must stay valid after this function returns.
                                            static FrameRateOnAdClose reapply;
                                            AdManager::closedAnyAdType.Add(&reapply, &FrameRateOnAdClose::OnClosed);
                                            AdManager::InitializeAfterLoad(world);
                                        });
    engine::RuntimeInitialize::Register(RuntimeInitializeLoadType::AfterSceneLoad, "Quillora.MachineLearning",
                                        [](engine::World& world) {
                                            // Set before the instance exists, so no request uses
                                            // the default address when settings are present.
                                            if (QuilloraSettings* s = QuilloraSettings::ins())
                                                MachineLearning::serviceAddress = s->PredictionServiceUrl;
                                            MachineLearning::InitializeAfterLoad(world);
                                        });
}

}  // namespace Quillora
