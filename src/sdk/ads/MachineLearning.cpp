/*
 * Joins a new install to the configured experiments, then posts ad revenue and prediction requests
 * to a service as JSON. Init fills the static experiment list and, if one is active, subscribes
 * three revenue callbacks. These put payments in a queue under a lock; Update drains it and starts
 * one upload routine per payment. Predictions skip the queue: their routine answers through the
 * caller's callback. The static calls reach the scene object through _instance, so
 * InitializeAfterLoad has to run before anything can be sent.
 */
#include "src/sdk/ads/MachineLearning.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/net/WebForm.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/mediation/MediationSdk.h"
#include "src/sdk/Analytics.h"
#include "src/sdk/DevicePrefs.h"
#include "src/sdk/JsonRecord.h"
#include "src/sdk/QuilloraSettings.h"

namespace Quillora {
namespace {

// Strips every trailing slash, because the endpoint paths start with one: a base ending in "//"
// would otherwise give "///ml_features".
std::string TrimmedBase() {
    std::string base = MachineLearning::serviceAddress;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

// With start position 0, rfind can match only at index 0, so a prefix that occurs later in the
// text does not count.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

/// Whether the authority at the start of `rest` (what follows "http://") is this machine:
/// localhost, [::1] or a dotted 127.x.y.z address, followed by a port, a path or nothing.
bool IsLoopbackHost(const std::string& rest) {
    // The bracketed form is tested first because the cut below stops at the first colon and would
    // leave just "[". After the prefix match the text has at least five characters, so rest[5] is
    // read only when a sixth exists.
    if (StartsWith(rest, "[::1]"))
        return rest.size() == 5 || std::string_view(":/?#").find(rest[5]) != std::string_view::npos;
    const std::string host = rest.substr(0, rest.find_first_of(":/?#"));
    if (host == "localhost") return true;
    int parts = 0;
    std::size_t at = 0;
    // The <= gives one more pass when the text ends in a dot: "127.0.0." reaches at == 8 == size,
    // finds an empty part and is refused. An empty host is refused in the same way.
    while (at <= host.size()) {
        const std::size_t dot = std::min(host.find('.', at), host.size());
        const std::string_view part(host.data() + at, dot - at);
        int value = 0;
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || ec != std::errc() || ptr != part.data() + part.size() || value > 255)
            return false;
        if (parts == 0 && value != 127) return false;
        ++parts;
        at = dot + 1;
    }
    // Short forms such as "127.1" end with two parts and are refused, as are texts with five.
    return parts == 4;
}

/// The prediction as a 32-bit integer: a JSON integer or a text holding only one.
std::optional<int> ParsePrediction(const nlohmann::json& value) {
    // Unsigned values are read separately, since one above the signed 64-bit range would turn
    // negative if read as int64_t. 2147483648 is one past INT_MAX and gives nullopt instead of
    // wrapping.
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto v = value.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
            return static_cast<int>(v);
        }
        const auto v = value.get<std::int64_t>();
        if (v < INT_MIN || v > INT_MAX) return std::nullopt;
        return static_cast<int>(v);
    }
    // Booleans, null and fractions end here, even 1.0, which JSON parsing stores as a
    // floating-point number.
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes no leading plus, so it is skipped by hand: "+7" gives 7, and a lone "+"
    // leaves an empty range that is refused below.
    if (begin != end && *begin == '+') ++begin;
    int out = 0;
    auto [ptr, ec] = std::from_chars(begin, end, out);
    // The pointer has to reach the end of the text, so "12 " and "12a" are refused although
    // from_chars reads 12 from both. A number too large for int sets ec.
    if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
    return out;
}

}  // namespace

QuilloraSettings* MachineLearning::settings = nullptr;
std::vector<Experiment> MachineLearning::Experiments;
std::string MachineLearning::serviceAddress = "http://127.0.0.1:8766";
float MachineLearning::requestTimeoutSeconds = 30;
MachineLearning* MachineLearning::_instance = nullptr;
// Guards receivedRevenueQueue only; the other static members are read and written without it.
std::mutex MachineLearning::_queueLock;
std::vector<MachineLearning::RevenueEvent> MachineLearning::receivedRevenueQueue;

// Built from serviceAddress on each call, so a changed address takes effect with the next request.
std::string MachineLearning::FeatureEndpoint() {
    return TrimmedBase() + "/ml_features";
}
std::string MachineLearning::RevenueEndpoint() {
    return TrimmedBase() + "/ml_revenue";
}

// Without settings, errors are shown. This gates the request and answer errors; a refused address
// or a lacking instance is logged regardless.
bool MachineLearning::ErrorsVisible() {
    return !settings || static_cast<int>(settings->LogLevel) <= 2;
}

bool MachineLearning::AddressUsable(const std::string& url) {
    if (StartsWith(url, "https://")) return true;
    if (StartsWith(url, "http://") && IsLoopbackHost(url.substr(7))) return true;
    engine::Debug::LogError("MachineLearning: the prediction service address '" + url +
                            "' is not https (plain http is only allowed on this machine); request not sent");
    return false;
}

// ---- creation ----------------------------------------------------------------------------------------

void MachineLearning::InitializeAfterLoad(engine::World& world) {
    // A second call keeps the existing object, its experiments and its subscriptions.
    if (_instance != nullptr) return;
    engine::GameObject& go = world.CreateGameObject("QuilloraML");
    world.DontDestroyOnLoad(go);
    _instance = &go.AddComponent<MachineLearning>();
    _instance->Init();
}

// Reading also sets the mark, so a second call returns false. Init therefore asks once and uses
// the one answer for all experiments.
bool MachineLearning::IsNewInstall() {
    const bool isNew = DevicePrefs::GetInt("ML_NEW_INSTALL", 0) != 1;
    if (isNew) DevicePrefs::SetInt("ML_NEW_INSTALL", 1);
    return isNew;
}

void MachineLearning::Init() {
    settings = QuilloraSettings::ins();
    Experiments.clear();
    if (settings && !settings->ExperimentElements.empty()) {
        const bool newInstall = IsNewInstall();
        for (const ExperimentElement& element : settings->ExperimentElements) {
            const std::string key = "experiment_" + element.ExperimentID;
            // A new install joins every configured experiment and stores that under its key. If A
            // and B were configured then and C is added later, the next start finds no stored 1
            // for C and leaves it out.
            if (newInstall) {
                DevicePrefs::SetInt(key, 1);
                Experiments.emplace_back(element.ExperimentID, element.Percent);
            } else if (DevicePrefs::GetInt(key, 0) == 1) {
                Experiments.emplace_back(element.ExperimentID, element.Percent);
            }
        }
    }
    // Records carry "experiment_<id>" for the experiments this install has joined and is active in.
    Analytics::Experiments = Experiments;
    // With no active experiment _sdk stays null and nothing is subscribed, which OnDestroy relies
    // on to know whether there is anything to remove.
    bool anyActive = false;
    for (Experiment& e : Experiments) anyActive = anyActive || e.IsActive();
    if (!anyActive) return;
    _sdk = &engine::MediationSdk::Current(world());
    // Each subscription is bound to this object, so one added here needs a matching RemoveAll in
    // OnDestroy.
    _sdk->callbacks.interstitial.onRevenuePaid.Add(this, &MachineLearning::OnInterstitialRevenue);
    _sdk->callbacks.rewarded.onRevenuePaid.Add(this, &MachineLearning::OnRewardedRevenue);
    _sdk->callbacks.onBannerRevenuePaid.Add(this, &MachineLearning::OnBannerRevenue);
}

// The three handlers differ in the type text alone, which is sent as "ad_type". They only queue
// the payment; the request starts from Update.
void MachineLearning::OnInterstitialRevenue(const std::string&, const engine::MediationAdInfo& info) {
    OnAdRevenue("interstitial", static_cast<float>(info.revenue));
}
void MachineLearning::OnRewardedRevenue(const std::string&, const engine::MediationAdInfo& info) {
    OnAdRevenue("rewarded", static_cast<float>(info.revenue));
}
void MachineLearning::OnBannerRevenue(const std::string&, const engine::MediationAdInfo& info) {
    OnAdRevenue("banner", static_cast<float>(info.revenue));
}

// ---- experiments -------------------------------------------------------------------------------------

Parameters MachineLearning::GetExperimentParameters() {
    Parameters p;
    // Inactive experiments are left out rather than set to false.
    for (Experiment& e : Experiments)
        if (e.IsActive()) p.Set("experiment_" + e.experimentId, true);
    return p;
}

// The first entry with this identifier decides; an unknown identifier counts as inactive.
bool MachineLearning::IsExperimentActive(const std::string& experimentId) {
    for (Experiment& e : Experiments)
        if (e.experimentId == experimentId) return e.IsActive();
    return false;
}

// ---- revenue -----------------------------------------------------------------------------------------

void MachineLearning::OnAdRevenue(const std::string& adType, float revenue) {
    std::lock_guard lock(_queueLock);
    receivedRevenueQueue.push_back(RevenueEvent{adType, revenue});
}

// Works in two steps so that the lock is held only while events are moved. Reports are built and
// started after it is released, so another thread can queue a payment meanwhile.
void MachineLearning::Update() {
    {
        std::lock_guard lock(_queueLock);
        if (receivedRevenueQueue.empty()) return;
        for (RevenueEvent& e : receivedRevenueQueue) receivedRevenueList.push_back(std::move(e));
        // The elements have been moved from, so they must be cleared before the lock is released,
        // or the next frame would report hollow events.
        receivedRevenueQueue.clear();
    }
    for (const RevenueEvent& e : receivedRevenueList)
        ReportExperimentRevenue(Parameters{{"ad_type", e.adType}, {"revenue", e.revenue}});
    // Without this the same payments would be reported again when the next one arrives.
    receivedRevenueList.clear();
}

void MachineLearning::ReportExperimentRevenue(const Parameters& revenuData) {
    // Being in an experiment is enough here; whether it is active is not asked.
    if (Experiments.empty()) return;
    if (_instance == nullptr) {
        engine::Debug::LogError("MachineLearning: no instance; revenue report dropped");
        return;
    }
    JsonRecord body;
    AddDefaultFields(body);
    for (const auto& [key, value] : revenuData) body.SetValue(key, value, false);  // others are left out
    _instance->StartRoutine(_instance->UploadRevenue(body.Text()));
}

// The body is taken by value so that it lives in the coroutine's frame; a reference would dangle
// once the caller has returned and the request is still running.
engine::Routine MachineLearning::UploadRevenue(std::string body) {
    const std::string url = RevenueEndpoint();
    if (!AddressUsable(url)) co_return;
    engine::WebForm form;
    form.AddField("data", body);
    engine::WebRequest request = engine::WebRequest::Post(url, form);
    request.SetTimeout(requestTimeoutSeconds);
    const engine::WebResult result = co_await request.Send(*this);
    // Reports are not retried: a lost one only thins the experiment's data.
    if (!result.ok() && ErrorsVisible())
        engine::Debug::LogError("MachineLearning: revenue report dropped: " + result.errorText);
}

// ---- predictions -------------------------------------------------------------------------------------

void MachineLearning::PredictBooleanWithExperiment(const std::string& experimentId,
                                                   const Parameters& features, PredictionCallback callback) {
    // Checks membership, not activity: a joined but inactive experiment still gets its request.
    bool known = false;
    for (const Experiment& e : Experiments) known = known || e.experimentId == experimentId;
    if (!known) {
        engine::Debug::LogWarning("Experiment not found");
        // On these early exits the callback runs before this method returns. It is tested first
        // because calling an empty std::function throws.
        if (callback) callback(false, 0);
        return;
    }
    if (_instance == nullptr) {
        engine::Debug::LogError("MachineLearning: no instance; prediction for '" + experimentId +
                                "' not asked");
        if (callback) callback(false, 0);
        return;
    }
    JsonRecord body;
    AddDefaultFields(body);
    for (const auto& [key, value] : features) body.SetValue(key, value, false);
    // The callback is moved into the routine below because the answer comes after this method has
    // returned.
    body.SetString("experiment_id", experimentId);
    _instance->StartRoutine(_instance->RequestPrediction(experimentId, body.Text(), std::move(callback)));
}

engine::Routine MachineLearning::RequestPrediction(std::string experimentId, std::string body,
                                                   PredictionCallback callback) {
    // Capturing by reference works across the co_await because the callback parameter lives in the
    // coroutine's frame. Every way out of the routine calls this once.
    auto finish = [&callback](bool success, int prediction) {
        if (callback) callback(success, prediction);
    };
    const std::string url = FeatureEndpoint();
    if (!AddressUsable(url)) {
        finish(false, 0);
        co_return;
    }
    engine::WebForm form;
    form.AddField("data", body);
    engine::WebRequest request = engine::WebRequest::Post(url, form);
    request.SetTimeout(requestTimeoutSeconds);
    const engine::WebResult result = co_await request.Send(*this);
    const std::string what = "MachineLearning: prediction for experiment '" + experimentId + "' from " + url;
    if (!result.ok()) {
        if (ErrorsVisible()) engine::Debug::LogError(what + " failed: " + result.errorText);
        finish(false, 0);
        co_return;
    }
    // The false turns off exceptions: malformed text gives a discarded value, which is tested
    // next. A valid array such as [1] is refused too.
    const nlohmann::json answer = nlohmann::json::parse(result.body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) {
        if (ErrorsVisible()) engine::Debug::LogError(what + ": the answer is not a JSON object");
        finish(false, 0);
        co_return;
    }
    // Only a JSON true counts as an error answer; a missing "err" or one of another type goes on
    // to the prediction check. This exit writes no log line.
    const auto err = answer.find("err");
    if (err != answer.end() && err->is_boolean() && err->get<bool>()) {
        finish(false, 0);
        co_return;
    }
    const auto prediction = answer.find("prediction");
    // {"prediction": "1"} and {"prediction": 1} both end in callback(true, 1), while
    // {"prediction": 1.5} is reported as a failure.
    const std::optional<int> value = prediction == answer.end() ? std::nullopt : ParsePrediction(*prediction);
    if (!value) {
        if (ErrorsVisible()) engine::Debug::LogError(what + ": \"prediction\" is missing or not an integer");
        finish(false, 0);
        co_return;
    }
    // 0 is a possible prediction and also the value given on failure, so callers must look at
    // success first.
    finish(true, *value);
}

// ---- records -----------------------------------------------------------------------------------------

void MachineLearning::AddDefaultFields(JsonRecord& body) {
    const AnalyticsPlatform& p = Analytics::platform;
    // The platform hooks may be unset: the identifier is then sent as empty text, and the time
    // falls back to the system clock.
    body.SetString("udid", p.deviceUniqueIdentifier ? p.deviceUniqueIdentifier() : std::string());
    body.SetString("app_id", p.appIdentifier);
    body.SetString("version", p.appVersion);
    body.SetString("sid", Analytics::SESSION_ID);
    // Kept in seconds as a double, then turned into milliseconds and narrowed. Near 1.7e12 ms
    // neighbouring floats lie 131072 ms apart, so records about two minutes apart can carry the
    // same time.
    const double seconds =
        p.unixTime
            ? p.unixTime()
            : std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The service reads the time as a single-precision number.
    body.SetNumber("time", static_cast<double>(static_cast<float>(seconds * 1000.0)));
    // Stays "editor" for any system name that starts with neither "Android" nor "iOS", and when no
    // name is available.
    std::string os = "editor";
    if (!p.isEditor && p.operatingSystem) {
        const std::string name = p.operatingSystem();
        if (StartsWith(name, "Android")) os = "android";
        if (StartsWith(name, "iOS")) os = "ios";
    }
    body.SetString("os", os);
}

// ---- lifetime ----------------------------------------------------------------------------------------

void MachineLearning::OnDestroy() {
    if (_sdk) {
        _sdk->callbacks.interstitial.onRevenuePaid.RemoveAll(this);
        _sdk->callbacks.rewarded.onRevenuePaid.RemoveAll(this);
        _sdk->callbacks.onBannerRevenuePaid.RemoveAll(this);
    }
    // The check keeps a second component's end from clearing the pointer to the live one. Once
    // cleared, InitializeAfterLoad can create a new object.
    if (_instance == this) _instance = nullptr;
}

// Puts the statics back to their starting values. The scene object is not destroyed and stored
// preferences stay, so an install already marked is still not new.
void MachineLearning::ResetForTests() {
    settings = nullptr;
    Experiments.clear();
    serviceAddress = "http://127.0.0.1:8766";
    requestTimeoutSeconds = 30;
    _instance = nullptr;
    std::lock_guard lock(_queueLock);
    receivedRevenueQueue.clear();
}

}  // namespace Quillora
