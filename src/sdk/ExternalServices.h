#pragma once
#include <string>
#include <utility>
#include <vector>

namespace Quillora {

/// A record of the attribution service's attribution callback.
struct AttributionRecord {
    std::string adid, network, adgroup, campaign, creative, clickLabel, trackerName, trackerToken;
};

/// Stand-in of the attribution service's client: it logs and remembers what it is given.
class AttributionService {
public:
    void Configure(const std::string& appToken, bool production);
    void Start();
    void SetOfflineMode(bool offline);
    void TrackEvent(const std::string& token);
    void TrackAdRevenue(const std::string& source, double revenue, const std::string& network);
    bool started = false;
    bool offline = false;
    std::vector<std::string> trackedEvents;
};

/// Stand-in of the analytics service's client.
class AnalyticsService {
public:
    void SetLogLevel(int level) { logLevel = level; }
    void SetCollectionEnabled(bool enabled) { collectionEnabled = enabled; }
    void LogEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& parameters = {});
    int logLevel = 0;
    bool collectionEnabled = false;
    std::vector<std::string> loggedEvents;
};

}  // namespace Quillora
