#include "src/sdk/QuilloraSettings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"

namespace Quillora {
namespace {

using nlohmann::json;

struct State {
    std::filesystem::path path = "content/config/QuilloraSettings.json";
    std::unique_ptr<QuilloraSettings> settings;
    bool attempted = false;
};
State& GetState() {
    static State state;
    return state;
}

class Reader {
public:
    Reader(const json& doc, const std::string& origin) : _doc(doc), _origin(origin) {}

    template <class T>
    void Field(const char* name, T& out) {
        auto it = _doc.find(name);
        if (it == _doc.end()) return;
        if (!Read(*it, out)) Warn(name);
    }

private:
    void Warn(const char* name) {
        engine::Debug::LogWarning("QuilloraSettings: " + _origin + ": field \"" + name + "\" has the wrong type; default kept");
    }
    static bool Read(const json& j, bool& out) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    }
    static bool Read(const json& j, int& out) {
        if (!j.is_number_integer()) return false;
        out = j.get<int>();
        return true;
    }
    static bool Read(const json& j, float& out) {
        if (!j.is_number()) return false;
        out = j.get<float>();
        return true;
    }
    static bool Read(const json& j, std::string& out) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    }
    static bool Read(const json& j, LogLevel& out) {
        static const char* names[] = {"DEBUG", "WARNING", "ERROR", "FATAL"};
        if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() <= 3) {
            out = static_cast<LogLevel>(j.get<int>());
            return true;
        }
        if (j.is_string())
            for (int i = 0; i < 4; ++i)
                if (j.get<std::string>() == names[i]) {
                    out = static_cast<LogLevel>(i);
                    return true;
                }
        return false;
    }
    static bool Read(const json& j, ABTestElement& out) {
        return j.is_object() && ReadMember(j, "Percent", out.Percent) && ReadMember(j, "Name", out.Name) &&
               ReadMember(j, "GroupCount", out.GroupCount);
    }
    static bool Read(const json& j, ExperimentElement& out) {
        return j.is_object() && ReadMember(j, "ExperimentID", out.ExperimentID) && ReadMember(j, "Percent", out.Percent);
    }
    static bool Read(const json& j, EventTokenInfo& out) {
        return j.is_object() && ReadMember(j, "count", out.count) && ReadMember(j, "adjustToken", out.adjustToken) &&
               ReadMember(j, "firebaseToken", out.firebaseToken);
    }
    static bool Read(const json& j, RepeatedEventTokenInfo& out) {
        return j.is_object() && ReadMember(j, "adjustToken", out.adjustToken) &&
               ReadMember(j, "firebaseToken", out.firebaseToken);
    }
    template <class T>
    static bool Read(const json& j, std::optional<T>& out) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        T value;
        if (!Read(j, value)) return false;
        out = std::move(value);
        return true;
    }
    template <class T>
    static bool Read(const json& j, std::vector<T>& out) {
        if (!j.is_array()) return false;
        std::vector<T> values;
        for (const json& e : j) {
            T v;
            if (!Read(e, v)) return false;
            values.push_back(std::move(v));
        }
        out = std::move(values);
        return true;
    }
    template <class T>
    static bool ReadMember(const json& j, const char* name, T& out) {
        auto it = j.find(name);
        return it == j.end() || Read(*it, out);  // absent members keep their defaults
    }

    const json& _doc;
    const std::string& _origin;
};

}  // namespace

std::unique_ptr<QuilloraSettings> QuilloraSettings::Parse(const std::string& text, const std::string& origin) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Debug::LogError("QuilloraSettings: " + origin + " is not a JSON object");
        return nullptr;
    }
    auto s = std::make_unique<QuilloraSettings>();
    Reader r(doc, origin);
#define QL_FIELD(name) r.Field(#name, s->name)
    QL_FIELD(packageAutoUpdate);
    QL_FIELD(ApplicationID);
    QL_FIELD(CrossPromoEnabled);
    QL_FIELD(ManualAdManagerInit);
    QL_FIELD(InterstitialReloadAttemptInterval);
    QL_FIELD(GameLogo);
    QL_FIELD(GDPRBannerPosY);
    QL_FIELD(GDPRBannerAnchorY);
    QL_FIELD(GDPRTestEnabled);
    QL_FIELD(PushInterval);
    QL_FIELD(LogLevel);
    QL_FIELD(ABTestElements);
    QL_FIELD(ExperimentElements);
    QL_FIELD(ApplovinAndroidSDKKey);
    QL_FIELD(ApploviniOSSDKKey);
    QL_FIELD(ApplovinInterstitialAdUnitIOSId);
    QL_FIELD(ApplovinRewardedAdUnitIOSId);
    QL_FIELD(ApplovinBannerAdUnitIOSId);
    QL_FIELD(ApplovinInterstitialAdUnitAndroidId);
    QL_FIELD(ApplovinRewardedAdUnitAndroidId);
    QL_FIELD(ApplovinBannerAdUnitAndroidId);
    QL_FIELD(AdjustAndroidToken);
    QL_FIELD(AdjustIOSToken);
    QL_FIELD(NotificationsEnabled);
    QL_FIELD(NotificationTitle);
    QL_FIELD(NotificationMessage);
    QL_FIELD(RepeatedInterstitialEventsiOS);
    QL_FIELD(RepeatedRewardedEventsiOS);
    QL_FIELD(ClickInterstitialEventsiOS);
    QL_FIELD(WatchInterstitialEventsiOS);
    QL_FIELD(ClickRewardedEventsiOS);
    QL_FIELD(WatchRewardedEventsiOS);
    QL_FIELD(LevelAchievedEventsiOS);
    QL_FIELD(RetentionEventsiOS);
    QL_FIELD(RepeatedInterstitialEventsAndroid);
    QL_FIELD(RepeatedRewardedEventsAndroid);
    QL_FIELD(ClickInterstitialEventsAndroid);
    QL_FIELD(WatchInterstitialEventsAndroid);
    QL_FIELD(ClickRewardedEventsAndroid);
    QL_FIELD(WatchRewardedEventsAndroid);
    QL_FIELD(LevelAchievedEventsAndroid);
    QL_FIELD(RetentionEventsAndroid);
    QL_FIELD(BigqueryCollectionUrl);
    QL_FIELD(SnowflakeCollectionUrl);
#undef QL_FIELD
    return s;
}

QuilloraSettings* QuilloraSettings::ins() {
    State& st = GetState();
    if (!st.attempted) {
        st.attempted = true;
        std::ifstream in(st.path, std::ios::binary);
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            st.settings = Parse(text.str(), st.path.string());
        }
    }
    if (!st.settings) engine::Debug::LogError("QuilloraSettings:null");
    return st.settings.get();
}

void QuilloraSettings::SetResourcePath(std::filesystem::path path) {
    State& st = GetState();
    st.path = std::move(path);
    st.attempted = false;
    st.settings.reset();
}

void QuilloraSettings::ResetForTests() {
    GetState().attempted = false;
    GetState().settings.reset();
}

}  // namespace Quillora
