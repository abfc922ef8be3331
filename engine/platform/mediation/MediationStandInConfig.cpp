#include "engine/platform/mediation/MediationStandInConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"

namespace engine {
namespace {

using nlohmann::json;

// Keeps references to the document and the origin text, so both must outlive the reader; Parse
// holds them for the whole read.
class Reader {
public:
    Reader(const json& doc, const std::string& origin) : _doc(doc), _origin(origin) {}

    template <class T>
    void Field(const char* name, T& out) {
        Field(_doc, name, name, out);
    }
    /// A field of a nested object, "object.field" in messages; an object of the wrong type is
    /// reported once, by CheckObject.
    template <class T>
    void Field(const char* object, const char* name, T& out) {
        auto it = _doc.find(object);
        // Silent for a wrong type as well: Parse runs CheckObject on each nested object first, and
        // a warning here would repeat for every field in it.
        if (it == _doc.end() || !it->is_object()) return;
        Field(*it, name, std::string(object) + "." + name, out);
    }
    void CheckObject(const char* object) {
        auto it = _doc.find(object);
        if (it != _doc.end() && !it->is_object()) Warn(object, "is not an object; its values are kept");
    }

private:
    template <class T>
    void Field(const json& in, const char* name, const std::string& path, T& out) {
        auto it = in.find(name);
        if (it == in.end()) return;
        // The Read overloads assign only after their checks pass, which is what makes "kept as it
        // was" true.
        if (!Read(*it, out)) Warn(path, "has the wrong type or value; kept as it was");
    }
    void Warn(const std::string& path, const char* why) {
        Debug::LogWarning("MediationStandIn: " + _origin + ": field \"" + path + "\" " + why);
    }
    static bool Read(const json& j, bool& out) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    }
    static bool Read(const json& j, int& out) {
        // A number written with a fraction is refused even when it is whole: 1 is accepted, 1.0 is
        // not.
        if (!j.is_number_integer()) return false;
        out = j.get<int>();
        return true;
    }
    static bool Read(const json& j, float& out) {
        // Zero is accepted and negatives are refused, so a duration of -1 leaves the earlier value
        // in place.
        if (!j.is_number() || j.get<double>() < 0) return false;
        out = j.get<float>();
        return true;
    }
    static bool Read(const json& j, double& out) {
        if (!j.is_number() || j.get<double>() < 0) return false;
        out = j.get<double>();
        return true;
    }
    static bool Read(const json& j, std::string& out) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    }
    static bool Read(const json& j, MediationErrorCode& out) {
        if (!j.is_string()) return false;
        auto code = MediationErrorCodeFromName(j.get<std::string>());
        if (!code) return false;
        out = *code;
        return true;
    }
    // Compares the string with the name of each listed value, case included, so "afterhidden" is
    // refused. An enumerator left out of the caller's array cannot be set from a file, even if
    // ToString knows it.
    template <class E, std::size_t N>
    static bool ReadEnum(const json& j, E& out, const E (&values)[N]) {
        if (!j.is_string()) return false;
        for (E v : values)
            if (j.get<std::string>() == ToString(v)) {
                out = v;
                return true;
            }
        return false;
    }
    static bool Read(const json& j, RewardTiming& out) {
        static const RewardTiming all[] = {RewardTiming::BeforeHidden, RewardTiming::AfterHidden,
                                           RewardTiming::Never};
        return ReadEnum(j, out, all);
    }
    static bool Read(const json& j, DisplayFailure& out) {
        static const DisplayFailure all[] = {DisplayFailure::None, DisplayFailure::InsteadOfDisplay,
                                             DisplayFailure::AfterDisplayed};
        return ReadEnum(j, out, all);
    }

    const json& _doc;
    const std::string& _origin;
};

}  // namespace

const char* ToString(RewardTiming timing) {
    switch (timing) {
        case RewardTiming::BeforeHidden:
            return "BeforeHidden";
        case RewardTiming::AfterHidden:
            return "AfterHidden";
        case RewardTiming::Never:
            return "Never";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "BeforeHidden";
}

const char* ToString(DisplayFailure failure) {
    switch (failure) {
        case DisplayFailure::None:
            return "None";
        case DisplayFailure::InsteadOfDisplay:
            return "InsteadOfDisplay";
        case DisplayFailure::AfterDisplayed:
            return "AfterDisplayed";
    }
    return "None";
}

std::optional<MediationStandInConfig> MediationStandInConfig::Parse(std::string_view text,
                                                                    const std::string& origin,
                                                                    const MediationStandInConfig& base) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // and is handled by the check below.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::LogError("MediationStandIn: " + origin + " is not a JSON object; settings unchanged");
        return std::nullopt;
    }
    // All reads go into this copy; base is not changed, and fields the document lacks keep its
    // values.
    MediationStandInConfig c = base;
    Reader r(doc, origin);
    r.Field("initLatency", c.initLatency);
    r.Field("loadLatency", c.loadLatency);
    r.Field("fillRate", c.fillRate);
    // Read has already refused negatives, so only the upper end needs a limit here: 1.5 in the
    // file becomes 1, with a warning.
    if (c.fillRate > 1) {
        Debug::LogWarning("MediationStandIn: " + origin + ": field \"fillRate\" is above 1; 1 is used");
        c.fillRate = 1;
    }
    r.Field("loadErrorCode", c.loadErrorCode);
    r.Field("displayErrorCode", c.displayErrorCode);
    r.Field("networkName", c.networkName);
    r.Field("consentDialogState", c.consentDialogState);
    r.Field("closeWhenFinished", c.closeWhenFinished);
    for (const char* object : {"interstitial", "rewarded", "banner", "misbehaviour"}) r.CheckObject(object);
    // The pairs hold pointers into c, so writing through ad fills the configuration that is
    // returned.
    for (auto [name, ad] : {std::pair{"interstitial", &c.interstitial}, std::pair{"rewarded", &c.rewarded}}) {
        r.Field(name, "title", ad->title);
        r.Field(name, "duration", ad->duration);
        r.Field(name, "closeButtonDelay", ad->closeButtonDelay);
        r.Field(name, "revenue", ad->revenue);
    }
    // The file nests the banner values in an object while the configuration keeps them as flat
    // members.
    r.Field("banner", "height", c.bannerHeight);
    r.Field("banner", "revenue", c.bannerRevenue);
    r.Field("banner", "refreshInterval", c.bannerRefreshInterval);
    r.Field("misbehaviour", "rewardTiming", c.misbehaviour.rewardTiming);
    r.Field("misbehaviour", "rewardDelayAfterHidden", c.misbehaviour.rewardDelayAfterHidden);
    r.Field("misbehaviour", "duplicateReward", c.misbehaviour.duplicateReward);
    r.Field("misbehaviour", "duplicateHidden", c.misbehaviour.duplicateHidden);
    r.Field("misbehaviour", "displayFailure", c.misbehaviour.displayFailure);
    return c;
}

}  // namespace engine
