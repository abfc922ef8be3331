/*
 * Keeps attribution and analytics calls inside the process: each one sets a flag, appends a name
 * to a list or writes a console line, and the lists keep duplicates in call order.
 */
#include "src/sdk/ExternalServices.h"

#include "engine/core/Debug.h"

namespace Quillora {

void AttributionService::Configure(const std::string& appToken, bool production) {
    // The token identifies the app, it is not a secret, but keep it out of the console anyway.
    engine::Debug::Log(std::string("Attribution: configured (") + (appToken.empty() ? "no token" : "token set") +
                       (production ? ", production)" : ", sandbox)"));
}
void AttributionService::Start() { started = true; }
void AttributionService::SetOfflineMode(bool value) { offline = value; }
void AttributionService::TrackEvent(const std::string& token) {
    trackedEvents.push_back(token);
    engine::Debug::Log("Attribution: event " + token);
}
void AttributionService::TrackAdRevenue(const std::string& source, double revenue, const std::string& network) {
    engine::Debug::Log("Attribution: ad revenue " + std::to_string(revenue) + " from " + source + " / " + network);
}

// Only the name is kept. The unnamed second argument is dropped, so a caller's parameters leave no
// trace here.
void AnalyticsService::LogEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>&) {
    loggedEvents.push_back(name);
}

}  // namespace Quillora
