/*
 * Collects game events and passes them to the endpoints in `loggers`. Init sets up the session,
 * endpoints, attribution and A/B tests, then logs the start-up events; after that the Log methods
 * build Parameters and LogStandardEvent or LogEvent hands them to each endpoint. The endpoints
 * receive Environment(), through which session, ids and test groups are read back from the static
 * state here. The component itself supplies the frame, pause and destroy calls. Facts that must
 * survive a restart live in DevicePrefs, and optional `platform` hooks supply device values and
 * have fallbacks when unset.
 */
#include "src/sdk/Analytics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/sdk/AnalyticsReservedFields.h"
#include "src/sdk/BigqueryEndpoint.h"
#include "src/sdk/DevicePrefs.h"
#include "src/sdk/QuilloraSettings.h"
#include "src/sdk/SnowflakeEndpoint.h"

namespace Quillora {
namespace {

// Seeded once, on first use; later calls continue the same sequence.
std::uint64_t DefaultRandom64() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator();
}

std::uint64_t Random64() { return Analytics::platform.random64 ? Analytics::platform.random64() : DefaultRandom64(); }

// Rounds to the nearest whole number, halves to even.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// An empty optional means not loaded yet. A plain 0 could not say that, because 0 is also the
// value used when nothing is stored.
std::optional<int>& LastPlayedCache() {
    static std::optional<int> cache;
    return cache;
}
std::string& InstallIdCache() {
    static std::string cache;
    return cache;
}
int& AndroidVersionCache() {
    static int version = -1;
    return version;
}
bool& SessionStateReady() {
    static bool ready = false;
    return ready;
}

// Creates the session on first need, so code that reads the session before Init still gets an id.
// LastEventTime starts at the current time, which makes the first idle time 0.
void EnsureSessionState() {
    if (SessionStateReady()) return;
    SessionStateReady() = true;
    Analytics::SESSION_ID = RandomHex32(&Random64);
    Analytics::LastEventTime = Analytics::Now();
}

// Cuts 32 random digits into groups of 8, 4, 4, 4 and 12, giving 36 characters with the dashes. It
// has the shape of a UUID, but no version digit is set.
std::string EventId() {
    const std::string hex = RandomHex32(&Random64);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20, 12);
}

/// The records' view of the analytics state.
class AnalyticsEnvironment final : public RecordEnvironment {
public:
    std::string SessionId() override {
        EnsureSessionState();
        return Analytics::SESSION_ID;
    }
    std::string InstallId() override { return Analytics::InstallID(); }
    std::string AppId() override { return Analytics::platform.appIdentifier; }
    std::string AppVersion() override { return Analytics::platform.appVersion; }
    int LastInteraction() override { return Analytics::LastInteraction(); }
    int OsVersion() override { return Analytics::GetAndroidVersion(); }
    std::string Udid() override {
        return Analytics::platform.deviceUniqueIdentifier ? Analytics::platform.deviceUniqueIdentifier() : std::string();
    }
    std::int64_t NowMilliseconds() override {
        const double now = Analytics::platform.unixTime
                               ? Analytics::platform.unixTime()
                               : std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        // Seconds become whole milliseconds with the rest cut off: 1.2345 gives 1234.
        return static_cast<std::int64_t>(now * 1000.0);
    }
    std::string NewEventId() override { return EventId(); }
    void AbTestGroups(std::vector<std::pair<std::string, int>>& out) override {
        // Tests this install is not part of are listed too, with group 0. The loop needs non-const
        // access because GroupID may draw and store a number on its first call.
        for (ABTest& t : Analytics::ABTests) out.emplace_back("ab_" + t.Name, t.GroupID());
    }
    void ActiveExperiments(std::vector<std::string>& out) override {
        for (Experiment& e : Analytics::Experiments)
            if (e.IsActive()) out.push_back(e.experimentId);
    }
    LogLevel ConsoleLogLevel() override {
        return Analytics::settings ? Analytics::settings->LogLevel : LogLevel::ERROR;
    }
    void CallBridge(std::string_view method, const std::string& record) override {
        if (Analytics::platform.bridgeCall) Analytics::platform.bridgeCall(method, record);
    }
};

// One instance serves the whole process, so endpoints built by a later Init get the same
// environment.
AnalyticsEnvironment& Environment() {
    static AnalyticsEnvironment env;
    return env;
}

}  // namespace

// Each 64-bit draw fills 16 digits, lowest four bits first. A first draw of 0x1F writes "f1" and
// then 14 zeros; the second draw fills positions 16 to 31 in the same way.
std::string RandomHex32(const std::function<std::uint64_t()>& random64) {
    static const char digits[] = "0123456789abcdef";
    std::string out(32, '0');
    const std::uint64_t parts[2] = {random64(), random64()};
    for (int i = 0; i < 32; ++i) out[std::size_t(i)] = digits[(parts[i / 16] >> (4 * (i % 16))) & 15];
    return out;
}

AnalyticsPlatform Analytics::platform;
Analytics* Analytics::instance = nullptr;
std::vector<std::unique_ptr<Endpoint>> Analytics::loggers;
std::vector<ABTest> Analytics::ABTests;
std::vector<Experiment> Analytics::Experiments;
std::vector<std::string> Analytics::reservedKeywords;
QuilloraSettings* Analytics::settings = nullptr;
std::string Analytics::SESSION_ID;
double Analytics::LastEventTime = 0;
std::optional<AttributionRecord> Analytics::attributionCache;
engine::Event<std::string> Analytics::AdvertisingIDReceived;
bool Analytics::firebaseInit = false;
// In seconds of realtimeSinceStartup; 0 until a level has started.
float Analytics::levelStartTime = 0;
AttributionService Analytics::attribution;
AnalyticsService Analytics::analyticsService;

double Analytics::Now() {
    if (platform.unixTime) return platform.unixTime();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Without settings errors are shown, so mistakes made before Init still reach the log. FindTest
// repeats this condition, so change both together.
bool Analytics::ErrorsVisible() { return !settings || static_cast<int>(settings->LogLevel) <= 2; }

void Analytics::Init(engine::World& world) {
    settings = QuilloraSettings::ins();
    // While the component lives, a second call only refreshes `settings`. OnDestroy clears
    // `instance`, after which Init runs in full again.
    if (instance != nullptr) return;
    EnsureSessionState();
    engine::GameObject& go = world.CreateGameObject("QuilloraAnalytics");
    instance = &go.AddComponent<Analytics>();
    world.DontDestroyOnLoad(go);

    // A process that runs a second world starts the SDK again: its endpoints must not be added twice.
    loggers.clear();
    loggers.push_back(std::make_unique<BigqueryEndpoint>(Environment()));
    loggers.push_back(std::make_unique<SnowflakeEndpoint>(Environment()));
    // Endpoints are initialised before the first event, because several of the steps below log
    // through them.
    for (auto& l : loggers) l->Init();
    if (!platform.isEditor) InitAdjust();
    // Numbers are always written with a "." (std::to_chars does not follow the locale).
    const bool newInstall = IsNewInstall();
    // The tests are built before the install and session events, so an endpoint asking for the
    // groups while it records those finds the list filled. IsNewInstall has already set its mark
    // above, which is why its answer is kept in a variable.
    CreateAbTests(false);
    if (newInstall) LogInstall();
    LogSessionStart();
    LogHardwareInfo();
    // Until this list is filled, isReservedKey rejects only the "ab_" prefix. The events logged
    // above carry no parameters from game code, so they do not need the filter.
    reservedKeywords.assign(std::begin(AnalyticsReservedFields::all), std::end(AnalyticsReservedFields::all));
    CollectAdvertisingIdentifier();
    LogRetention();
    InitFirebase();
}

void Analytics::InitAdjust() {
    attribution.Configure(settings ? settings->AdjustAndroidToken : std::string(), true);
    attribution.Start();
}

void Analytics::InitFirebase() {
    // The flag outlives the component, so a second Init in the same process does not repeat the
    // setup. It also gates both Firebase logging methods.
    if (firebaseInit) return;
    analyticsService.SetLogLevel(0);
    analyticsService.SetCollectionEnabled(true);
    firebaseInit = true;
    engine::Debug::Log("InitFirebase");
    analyticsService.SetLogLevel(1);
}

void Analytics::CollectAdvertisingIdentifier() {
    if (!platform.advertisingIdentifier) return;
    const std::string id = platform.advertisingIdentifier();
    // Reports an id only when it differs from the last one reported. An empty id on a fresh
    // install equals the default and is skipped as well.
    if (id == DevicePrefs::GetString("QL_IDFA", "")) return;
    LogEvent("idfaCollected", Parameters{{"idfa", id}});
    DevicePrefs::SetString("QL_IDFA", id);
}

// ---- dispatch ------------------------------------------------------------------------------------

void Analytics::LogEvent(const std::string& eventName, const Parameters& parameters) {
    // Before Init there are no endpoints, and the event is dropped, not queued.
    for (auto& l : loggers) l->LogCustomEvent(eventName, parameters);
}

void Analytics::LogStandardEvent(StandardEventType type, const Parameters& parameters) {
    for (auto& l : loggers) l->LogStandardEvent(type, parameters);
}

// ---- identity and sessions -----------------------------------------------------------------------

bool Analytics::IsNewInstall() {
    // Asking changes the answer: the first call stores the mark, and later calls return false,
    // also after a restart. Call it once per start and keep the result.
    const bool isNew = DevicePrefs::GetInt("INSTALL_LOGGED", 0) != 1;
    if (isNew) DevicePrefs::SetInt("INSTALL_LOGGED", 1);
    return isNew;
}

std::string Analytics::InstallID() {
    // Looks in memory, then in the store, and only then creates an id. An empty string counts as
    // missing in both places. The new id is stored at once, so later starts report the same
    // install.
    std::string& cache = InstallIdCache();
    if (!cache.empty()) return cache;
    cache = DevicePrefs::GetString("INSTALL_ID", "");
    if (cache.empty()) {
        cache = RandomHex32(&Random64);
        DevicePrefs::SetString("INSTALL_ID", cache);
    }
    return cache;
}

int Analytics::LastInteraction() {
    EnsureSessionState();
    // The clock may be set back, which would make the difference negative; it then counts as 0.
    // Halves go to the even number, so 2.5 seconds gives 2.
    return std::max(0, RoundHalfEven(Now() - LastEventTime));
}

void Analytics::StartNewSessionIfNeeded() {
    EnsureSessionState();
    const double now = Now();
    // Only a gap longer than the limit starts a new session; a gap exactly equal to it does not.
    if (now - LastEventTime > SESSION_TIMEOUT_INTERVAL) {
        SESSION_ID = RandomHex32(&Random64);
        // Moved forward before the session start is logged, so an endpoint that reads
        // LastInteraction for that record does not see the long gap.
        LastEventTime = now;
        LogSessionStart();
    }
    // Each input without a timeout also moves the time, so the limit counts from the latest input
    // and not from the session's start.
    LastEventTime = now;
}

int Analytics::lastPlayedLevel() {
    auto& cache = LastPlayedCache();
    if (!cache) cache = DevicePrefs::GetInt("ql_last_played", 0);
    return *cache;
}

void Analytics::SetLastPlayedLevel(int level) {
    // Cache and store change together; otherwise lastPlayedLevel would keep returning the old
    // level until a restart.
    LastPlayedCache() = level;
    DevicePrefs::SetInt("ql_last_played", level);
}

// Consent is the opposite of offline mode, hence the negation.
void Analytics::SetHasUserConsent(bool isGranted) { attribution.SetOfflineMode(!isGranted); }

std::string Analytics::GetMaxVariable(const std::string&, const std::string& defaultValue) {
    return defaultValue;  // the mediation stand-in has no remote variables
}

int Analytics::GetAndroidVersion() {
    int& v = AndroidVersionCache();
    // The hook is asked once. Without a hook the version is 0, which is cached too, because only
    // negative values count as unknown.
    if (v < 0) v = platform.apiLevel ? platform.apiLevel() : 0;
    return v;
}

// ---- standard records ----------------------------------------------------------------------------

void Analytics::LogInstall() {
    // A missing hook yields an empty string or 0. The battery level uses -1 instead, so an unknown
    // level differs from an empty battery.
    LogStandardEvent(StandardEventType::Install,
                     Parameters{{"device_model", platform.deviceModel ? platform.deviceModel() : std::string()},
                                {"operating_system", platform.operatingSystem ? platform.operatingSystem() : std::string()},
                                {"graphics_memory", std::int32_t(platform.graphicsMemoryMb ? platform.graphicsMemoryMb() : 0)},
                                {"cpu_frequency", std::int32_t(platform.cpuFrequencyMhz ? platform.cpuFrequencyMhz() : 0)},
                                {"battery_level", platform.batteryLevel ? platform.batteryLevel() : -1.f}});
}

void Analytics::LogSessionStart() { LogStandardEvent(StandardEventType::SessionStart); }
void Analytics::LogHardwareInfo() { LogStandardEvent(StandardEventType::HardwareInfo); }

void Analytics::LogProgress(const std::string& progressType, const std::string& unit) {
    LogStandardEvent(StandardEventType::Progress, Parameters{{"level_id", std::int32_t(lastPlayedLevel())},
                                                             {"progress_type", progressType},
                                                             {"progress_id", unit}});
}

void Analytics::LogScreen(const std::string& screenName) {
    LogStandardEvent(StandardEventType::Screen, Parameters{{"screen_name", screenName}});
}

void Analytics::LogButton(const std::string& screenName, const std::string& buttonName) {
    LogStandardEvent(StandardEventType::Button, Parameters{{"screen_name", screenName}, {"button", buttonName}});
}

void Analytics::LogAdWillDisplay(AdType adType, const std::string& source, const std::string& network) {
    // The level comes from lastPlayedLevel, as in the other ad events, so it is the level started
    // last, or 0 when none is stored.
    LogStandardEvent(StandardEventType::AdStarting, Parameters{{"ad_type", EnumName{AdTypeName(adType)}},
                                                               {"ad_source", source},
                                                               {"ad_network", network},
                                                               {"level_id", std::int32_t(lastPlayedLevel())}});
}

void Analytics::LogAdStarted(AdType adType, const std::string& source, const std::string& network, double revenue) {
    LogStandardEvent(StandardEventType::AdStarted, Parameters{{"ad_type", EnumName{AdTypeName(adType)}},
                                                              {"ad_source", source},
                                                              {"ad_network", network},
                                                              {"ad_revenue", revenue},
                                                              {"level_id", std::int32_t(lastPlayedLevel())}});
}

void Analytics::LogAdDisplayed(AdType adType, const std::string& source) {
    LogStandardEvent(StandardEventType::AdCompleted, Parameters{{"ad_type", EnumName{AdTypeName(adType)}},
                                                                {"ad_source", source},
                                                                {"level_id", std::int32_t(lastPlayedLevel())}});
}

void Analytics::LogAdRevenue(AdType adType, const std::string& adunit, const std::string& network, double revenue) {
    LogStandardEvent(StandardEventType::AdRevenue, Parameters{{"ad_type", EnumName{AdTypeName(adType)}},
                                                              {"ad_unit", adunit},
                                                              {"ad_network", network},
                                                              {"ad_revenue", revenue},
                                                              {"level_id", std::int32_t(lastPlayedLevel())}});
}

void Analytics::LogAttribution(const AttributionRecord& r) {
    Parameters p;
    // Holds pointers into `r` to avoid copying the strings. Fields without a value are left out of
    // the event, not sent as empty strings.
    const std::pair<const char*, const std::string*> fields[] = {
        {"adid", &r.adid},         {"network", &r.network},         {"adgroup", &r.adgroup},
        {"campaign", &r.campaign}, {"creative", &r.creative},       {"clickLabel", &r.clickLabel},
        {"trackerName", &r.trackerName}, {"trackerToken", &r.trackerToken}};
    for (auto& [key, value] : fields)
        if (!value->empty()) p.Set(key, *value);
    LogStandardEvent(StandardEventType::Attribution, p);
}

// ---- milestones ------------------------------------------------------------------------------------

void Analytics::LogAdjustEvent(const std::string& token) { attribution.TrackEvent(token); }

void Analytics::LogFirebaseEvent(const std::string& token) {
    if (!firebaseInit || platform.isEditor) return;
    analyticsService.LogEvent(token);
}

void Analytics::LogFirebaseAdRevenue(const AdInfo& info) {
    if (!firebaseInit || platform.isEditor) return;
    char revenue[32];
    // 17 significant digits are enough to recover the exact double, so 0.1 is written as
    // 0.10000000000000001. The longest result fits the 32 bytes.
    std::snprintf(revenue, sizeof revenue, "%.17g", info.revenue);
    analyticsService.LogEvent("ad_revenue", {{"ad_platform", "Applovin"},
                                             {"ad_source", info.networkName},
                                             {"ad_unit_name", info.adUnitIdentifier},
                                             {"ad_format", info.adFormat},
                                             {"value", revenue},
                                             {"currency", "USD"}});
}

void Analytics::SendTokens(const std::vector<EventTokenInfo>& table, int count) {
    for (const EventTokenInfo& e : table) {
        // Only the first row with this exact count is used. With rows for 5 and 10, a count of 10
        // sends the second row's tokens and a count of 7 sends nothing. Either token of a row may
        // be empty and is then skipped.
        if (e.count != count) continue;
        if (!e.adjustToken.empty()) LogAdjustEvent(e.adjustToken);
        if (!e.firebaseToken.empty()) LogFirebaseEvent(e.firebaseToken);
        return;
    }
}

void Analytics::LogRetention() {
    int installTime = DevicePrefs::GetInt("ql_install_timestamp", -1);
    const double now = Now();
    // The first run stores the install time, which makes that day cohort day 0.
    if (installTime < 0) {
        installTime = static_cast<int>(now);
        DevicePrefs::SetInt("ql_install_timestamp", installTime);
    }
    const int offset = platform.utcOffsetSeconds ? platform.utcOffsetSeconds() : 0;
    // Counts calendar days in local time, not spans of 24 hours. With an offset of 3600, an
    // install at 79200 falls on day 0 and a start at 86400 on day 1, so cohort day 1 is reached
    // after two hours. The current offset is applied to both times.
    auto localDay = [offset](double t) { return static_cast<long>(std::floor((t + offset) / 86400.0)); };
    const int cohortDay = static_cast<int>(localDay(now) - localDay(installTime));
    // A start on another day sends nothing, and a missed day is not made up later.
    if (cohortDay != 1 && cohortDay != 3 && cohortDay != 7 && cohortDay != 14) return;
    // Keeps further starts on the same day from repeating the event. Comparing with >= also covers
    // a clock that was set back to an earlier cohort day.
    if (DevicePrefs::GetInt("ql_last_cohort", 0) >= cohortDay) return;
    DevicePrefs::SetInt("ql_last_cohort", cohortDay);
    if (settings) SendTokens(settings->RetentionEventsAndroid, cohortDay);
    LogStandardEvent(StandardEventType::Retention, Parameters{{"retention_day", std::int32_t(cohortDay)}});
}

// ---- levels ----------------------------------------------------------------------------------------

bool Analytics::isReservedKey(const std::string& key) {
    // Checks the exact names first, then the prefix under which test groups are reported.
    // "ab_color" is rejected, while "cab_1" passes because the match must be at the start.
    const char* reason = nullptr;
    if (std::find(reservedKeywords.begin(), reservedKeywords.end(), key) != reservedKeywords.end()) {
        reason = ", RESERVED FOR SYSTEM USAGE";
    } else if (key.rfind("ab_", 0) == 0) {
        reason = ", RESERVED FOR AB TESTS";
    }
    if (reason == nullptr) return false;
    if (ErrorsVisible()) engine::Debug::LogError("PROHIBITED ANALYTICS KEY: " + key + reason);
    return true;
}

Parameters Analytics::RemoveReservedKeys(const Parameters& parameters) {
    Parameters out;
    for (auto& [key, value] : parameters)
        if (!isReservedKey(key)) out.Set(key, value);
    return out;
}

void Analytics::LogLevelStarted(int levelID, const Parameters& parameters) {
    // Read before the new level is stored; afterwards `replay` would be true for every level.
    const int previous = lastPlayedLevel();
    SetLastPlayedLevel(levelID);
    levelStartTime = platform.realtimeSinceStartup ? static_cast<float>(platform.realtimeSinceStartup()) : 0.f;
    // Ids from 1000 up carry the level number in their thousands: 12034 gives 12, while 999 stays
    // 999.
    const int levelNumber = levelID >= 1000 ? levelID / 1000 : levelID;
    // Tokens go out only when the highest level so far is passed, so replaying a level sends none.
    // A jump from 4 to 6 sends the tokens for 6 only.
    if (DevicePrefs::GetInt("ql_last_level", 0) < levelNumber) {
        DevicePrefs::SetInt("ql_last_level", levelNumber);
        if (settings) SendTokens(settings->LevelAchievedEventsAndroid, levelNumber);
    }
    Parameters p = RemoveReservedKeys(parameters);
    // The method's own keys are added after the filter, so it cannot remove them.
    p.Set("level_id", std::int32_t(levelID));
    p.Set("replay", levelID == previous);
    LogStandardEvent(StandardEventType::LevelStarted, p);
}

void Analytics::LogLevelStarted(const std::string& levelID, const Parameters& parameters) {
    // The text must start with a number: std::stoi reads "12abc" as 12, but throws when it finds
    // no digits or the number does not fit an int.
    LogLevelStarted(std::stoi(levelID), parameters);
}

namespace {
Parameters LevelEndParameters(int levelID, int seconds, const Parameters& parameters) {
    Parameters p = Analytics::RemoveReservedKeys(parameters);
    p.Set("level_id", std::int32_t(levelID));
    int duration = seconds;
    // 0 seconds asks for a measured duration, the time since LogLevelStarted. A start at 10.0 and
    // an end at 72.5 give 62.5, rounded to the even 62. Without a level start the result is the
    // time since startup.
    if (duration == 0) {
        const double now = Analytics::platform.realtimeSinceStartup ? Analytics::platform.realtimeSinceStartup() : 0;
        duration = RoundHalfEven(now - Analytics::levelStartTime);
    }
    p.Set("level_duration", std::int32_t(duration));
    return p;
}
}  // namespace

void Analytics::LogLevelSucceeded(int levelID, int seconds, const Parameters& parameters) {
    LogStandardEvent(StandardEventType::LevelSucceeded, LevelEndParameters(levelID, seconds, parameters));
}

void Analytics::LogLevelFailed(int levelID, int seconds, const Parameters& parameters) {
    LogStandardEvent(StandardEventType::LevelFailed, LevelEndParameters(levelID, seconds, parameters));
}

// ---- A/B tests -------------------------------------------------------------------------------------

void Analytics::CreateAbTests(bool) {
    // Compares the tests in the settings with the names stored at the last start, and logs what
    // began or ended. With "a" and "b" stored and "b" and "c" in the settings, it logs a start for
    // "c" and an end for "a", then stores "b" and "c".
    ABTests.clear();
    Experiments.clear();
    std::vector<std::string> started;
    // Parsing without exceptions turns missing or damaged text into a value that is not an array.
    // The list then stays empty, and each configured test is logged as started.
    const nlohmann::json stored = nlohmann::json::parse(DevicePrefs::GetString("started_ab", ""), nullptr, false);
    if (stored.is_array())
        for (const auto& name : stored)
            if (name.is_string()) started.push_back(name.get<std::string>());
    std::vector<std::string> names;
    if (settings) {
        for (const ABTestElement& element : settings->ABTestElements) {
            ABTest test(element);
            if (std::find(started.begin(), started.end(), test.Name) == started.end())
                LogStandardEvent(StandardEventType::ABTestStart,
                                 Parameters{{"ab_name", test.Name}, {"ab_variant", std::int32_t(test.GroupID())}});
            names.push_back(test.Name);
            ABTests.push_back(std::move(test));
        }
        for (const ExperimentElement& e : settings->ExperimentElements) Experiments.emplace_back(e.ExperimentID, e.Percent);
    }
    for (const std::string& name : started)
        if (std::find(names.begin(), names.end(), name) == names.end())
            LogStandardEvent(StandardEventType::ABTestEnd, Parameters{{"ab_name", name}});
    DevicePrefs::SetString("started_ab", nlohmann::json(names).dump());
}

namespace {
// The pointer leads into the ABTests vector, so use it at once and do not keep it: CreateAbTests
// rebuilds that vector.
ABTest* FindTest(const std::string& name) {
    for (ABTest& t : Analytics::ABTests)
        if (t.Name == name) return &t;
    if (!Analytics::settings || static_cast<int>(Analytics::settings->LogLevel) <= 2)
        engine::Debug::LogError("AB Test not found: " + name);
    return nullptr;
}
}  // namespace

int Analytics::GetGroupForABTest(const std::string& name) {
    ABTest* t = FindTest(name);
    // -1 means there is no such test, which differs from 0, the group of an install outside the
    // test.
    return t ? t->GroupID() : -1;
}

void Analytics::OverrideGroupForABTest(const std::string& name, int groupID) {
    if (ABTest* t = FindTest(name)) t->SetCustomGroupID(groupID);
}

void Analytics::ClearOverrideGroupForABTest(const std::string& name) {
    // -2 is stored like any override, but being negative it lets GroupID fall back to the random
    // number, also after a restart.
    if (ABTest* t = FindTest(name)) t->SetCustomGroupID(-2);
}

Parameters Analytics::GetABTestParameters() {
    Parameters p;
    // Uses the prefix that isReservedKey rejects, so these entries are filtered out again if they
    // are passed to the level events.
    for (ABTest& t : ABTests) p.Set("ab_" + t.Name, std::int32_t(t.GroupID()));
    return p;
}

// ---- component -------------------------------------------------------------------------------------

void Analytics::Update() {
    // Handled first, so that an attribution logged in this frame already belongs to the renewed
    // session.
    if (platform.anyInput && platform.anyInput()) StartNewSessionIfNeeded();
    if (attributionCache) {
        // Taken out and cleared before logging, so one attribution is sent once.
        AttributionRecord record = std::move(*attributionCache);
        attributionCache.reset();
        LogAttribution(record);
    }
    for (auto& l : loggers) l->Update(time().unscaledDeltaTime);
}

// Android may end a paused process without any further call, so the endpoints save here and not
// only in OnDestroy.
void Analytics::OnApplicationPause() {
    for (auto& l : loggers) l->Save();
}

void Analytics::OnDestroy() {
    for (auto& l : loggers) l->Save();
    // Clears the pointer only if it still names this component, so a late destroy cannot detach a
    // newer one. The endpoints stay in `loggers` until the next Init replaces them.
    if (instance == this) instance = nullptr;
}

// Clears the function-local caches as well, since ids from an earlier test would otherwise carry
// over. The session id and time are renewed by EnsureSessionState once its flag is false. Stored
// preferences and the `platform` hooks are left alone, so a test has to reset those itself.
void Analytics::ResetForTests() {
    instance = nullptr;
    loggers.clear();
    ABTests.clear();
    Experiments.clear();
    reservedKeywords.clear();
    settings = nullptr;
    attributionCache.reset();
    firebaseInit = false;
    levelStartTime = 0;
    attribution = AttributionService{};
    analyticsService = AnalyticsService{};
    LastPlayedCache().reset();
    InstallIdCache().clear();
    AndroidVersionCache() = -1;
    SessionStateReady() = false;
}

}  // namespace Quillora
