/*
 * Turns an analytics event into one line of JSON and hands it to the platform bridge. Standard
 * events are first mapped to a type name, custom events use their own, and both then go through
 * Build. Build fills one shared record in a fixed order: default fields, A/B groups, experiments,
 * caller parameters, type. A repeated key replaces the earlier value, so that order also decides
 * which source wins. The record and scratch buffers are reused by each event, so an endpoint can
 * build only one record at a time.
 */
#include "src/sdk/JsonEndpoint.h"

#include "engine/core/Debug.h"

namespace Quillora {

const char* AdTypeName(AdType type) {
    switch (type) {
        case AdType::INTERSTITIAL: return "INTERSTITIAL";
        case AdType::REWARDED: return "REWARDED";
        case AdType::BANNER: return "BANNER";
    }
    // Reached by a value that has no case above; it is then named as an interstitial.
    return "INTERSTITIAL";
}

const char* JsonEndpoint::MapStandardEvent(StandardEventType type) const {
    switch (type) {
        case StandardEventType::Install: return "install";
        case StandardEventType::SessionStart: return "session_start";
        case StandardEventType::Screen: return "screen";
        case StandardEventType::Button: return "button";
        case StandardEventType::AdStarting: return "ad_starting";
        case StandardEventType::AdStarted: return "ad_started";
        case StandardEventType::AdCompleted: return "ad_displayed";
        case StandardEventType::AdRevenue: return "ad_revenue";
        case StandardEventType::LevelStarted: return "level_start";
        case StandardEventType::LevelSucceeded: return "level_success";
        case StandardEventType::LevelFailed: return "level_failed";
        case StandardEventType::Progress: return "progress";
        case StandardEventType::Attribution: return "attribution_adjust";
        case StandardEventType::Retention: return "retention";
        case StandardEventType::Log: return "log";
        // Flavours without A/B mapping return null here, which makes LogStandardEvent drop the
        // event.
        case StandardEventType::ABTestStart: return _flavour.mapsAbEvents ? "ab_start" : nullptr;
        case StandardEventType::ABTestEnd: return _flavour.mapsAbEvents ? "ab_end" : nullptr;
        case StandardEventType::HardwareInfo: return nullptr;
    }
    return nullptr;
}

void JsonEndpoint::LogStandardEvent(StandardEventType type, const Parameters& parameters) {
    const char* name = MapStandardEvent(type);
    if (name == nullptr) return;  // unmapped: this endpoint drops it silently
    Build(name, parameters);
}

void JsonEndpoint::LogCustomEvent(const std::string& eventName, const Parameters& parameters) {
    Build(eventName.c_str(), parameters);
}

void JsonEndpoint::AddDefaultParameters() {
    // Runs with the first record, not at construction, so the environment must be able to answer
    // by then. Later changes to these values are not picked up.
    if (!_defaultsRead) {
        _defaultsRead = true;
        _appId = _env.AppId();
        _version = _env.AppVersion();
        _osVersion = _env.OsVersion();
        _udid = _env.Udid();
        if (_flavour.installAndInteraction) _installId = _env.InstallId();
        // These never change for the life of the process: write their JSON once.
        for (std::string* field : {&_appId, &_version, &_udid, &_installId}) {
            std::string quoted;
            // SetRaw inserts these texts without escaping, so they must already carry their
            // quotes: the version 1.2 is stored as "1.2", quotes included.
            AppendJsonString(quoted, *field);
            *field = std::move(quoted);
        }
    }
    _record.SetInteger("api", _flavour.apiVersion);
    _record.SetString("event_id", _env.NewEventId());
    _record.SetInteger("time", _env.NowMilliseconds());
    _record.SetString("sid", _env.SessionId());
    if (_flavour.installAndInteraction) _record.SetRaw("iid", _installId);
    _record.SetRaw("app_id", _appId);
    _record.SetRaw("version", _version);
    if (_flavour.installAndInteraction) _record.SetInteger("last_interaction", _env.LastInteraction());
    _record.SetRaw("os", "\"android\"");
    _record.SetInteger("os_version", _osVersion);
    _record.SetRaw("udid", _udid);
}

void JsonEndpoint::Build(const char* type, const Parameters& parameters) {
    // Without this the previous event's keys would leak into the new record.
    _record.Clear();
    AddDefaultParameters();
    if (_flavour.abGroups) {
        _abScratch.clear();
        _env.AbTestGroups(_abScratch);
        for (auto& [key, group] : _abScratch) _record.SetInteger(key, group);
    }
    _experimentScratch.clear();
    _env.ActiveExperiments(_experimentScratch);
    for (auto& id : _experimentScratch) {
        // An active experiment with the id new_shop becomes the field experiment_new_shop with the
        // value true.
        _keyScratch.assign("experiment_");
        _keyScratch += id;
        _record.SetBool(_keyScratch, true);
    }
    const bool errors = static_cast<int>(_env.ConsoleLogLevel()) <= static_cast<int>(LogLevel::ERROR);
    for (auto& [key, value] : parameters) {
        // A rejected value costs only its own field; the rest of the record is still sent.
        if (!_record.SetValue(key, value, _flavour.acceptsJsonNodes) && errors)
            engine::Debug::LogError("Analytics property : " + key + " has invalid type of: " + ValueTypeName(value));
    }
    // Set after the parameters, so a caller's parameter named "type" cannot replace the event's
    // own type.
    _record.SetString("type", type);
    const std::string& text = _record.Text();
    _env.CallBridge(_flavour.bridgeMethod, text);
    if (_env.ConsoleLogLevel() == LogLevel::DEBUG) engine::Debug::Log(text);
}

}  // namespace Quillora
