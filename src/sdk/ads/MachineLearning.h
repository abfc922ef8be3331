#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/mediation/MediationTypes.h"
#include "src/sdk/ABTest.h"
#include "src/sdk/AnalyticsValue.h"

namespace engine {
class MediationSdk;
class World;
}  // namespace engine

namespace Quillora {

class JsonRecord;
struct QuilloraSettings;

/// Server-side prediction experiments, on the scene object "QuilloraML" kept across scenes. An
/// install joins the configured experiments only when it is new; while one of them is active, every
/// ad revenue payment is reported to the prediction service, and the game may ask the service for
/// a yes/no prediction. Requests are HTTP POSTs of one form field "data" holding compact JSON.
class MachineLearning : public engine::Component {
public:
    struct RevenueEvent {
        /// "interstitial", "rewarded" or "banner".
        std::string adType;
        /// US dollars.
        float revenue = 0;
    };
    using PredictionCallback = std::function<void(bool success, int prediction)>;

    static QuilloraSettings* settings;
    /// The experiments this install takes part in (fixed at Init).
    static std::vector<Experiment> Experiments;
    /// Base address of the prediction service (a deployment setting); the fixed paths are appended.
    /// Plain http is accepted only for this machine: the requests carry the device identifier.
    static std::string serviceAddress;
    /// Seconds a request may take before it counts as failed.
    static float requestTimeoutSeconds;

    static std::string FeatureEndpoint();
    static std::string RevenueEndpoint();

    static MachineLearning* instance() { return _instance; }
    /// Once after the first scene has loaded: creates "QuilloraML" and calls Init, unless it exists.
    static void InitializeAfterLoad(engine::World& world);
    /// True only on the first read ever ("ML_NEW_INSTALL" becomes 1).
    static bool IsNewInstall();
    /// Queues a payment; safe from any thread. Sent with the next frame's Update.
    static void OnAdRevenue(const std::string& adType, float revenue);
    /// "experiment_" + identifier -> true for every active experiment.
    static Parameters GetExperimentParameters();
    static bool IsExperimentActive(const std::string& experimentId);
    /// Asks the service; `callback(true, prediction)` on a usable answer, `(false, 0)` otherwise
    /// (unknown experiment, failed request, error answer, malformed answer).
    static void PredictBooleanWithExperiment(const std::string& experimentId, const Parameters& features,
                                             PredictionCallback callback);
    /// Sends one revenue report when this install is in any experiment.
    static void ReportExperimentRevenue(const Parameters& revenuData);

    /// Reads the experiments from the settings and subscribes the revenue callbacks when one is active.
    void Init();
    void Update() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "MachineLearning"; }

    /// Forgets all process state (a new process, in tests).
    static void ResetForTests();

private:
    static void AddDefaultFields(JsonRecord& body);
    static bool AddressUsable(const std::string& url);
    static bool ErrorsVisible();
    engine::Routine UploadRevenue(std::string body);
    engine::Routine RequestPrediction(std::string experimentId, std::string body,
                                      PredictionCallback callback);
    void OnInterstitialRevenue(const std::string& adUnitId, const engine::MediationAdInfo& info);
    void OnRewardedRevenue(const std::string& adUnitId, const engine::MediationAdInfo& info);
    void OnBannerRevenue(const std::string& adUnitId, const engine::MediationAdInfo& info);

    static MachineLearning* _instance;
    static std::mutex _queueLock;
    static std::vector<RevenueEvent> receivedRevenueQueue;
    std::vector<RevenueEvent> receivedRevenueList;
    engine::MediationSdk* _sdk = nullptr;
};

}  // namespace Quillora
