/*
 * Holds the key strings of the SDK's own record fields, once as named constants and once as an
 * array over the same strings. A writer can name a field through its constant, and a check on an
 * arbitrary name can walk the array. Everything is constexpr, so the header needs no source file
 * and no set-up at run time.
 */
#pragma once

namespace Quillora {

/// Parameter names the SDK writes itself, in declaration order.
struct AnalyticsReservedFields {
    static constexpr const char* TIME = "time";
    static constexpr const char* TYPE = "type";
    // The constant's name and its text differ here and in several entries below. The text is what
    // ends up as the key, so "sid" is in the list and "session_id" is not.
    static constexpr const char* SESSION_ID = "sid";
    static constexpr const char* INSTALL_ID = "iid";
    static constexpr const char* APP_IDENTIFIER = "app_id";
    static constexpr const char* OPERATING_SYSTEM = "os";
    static constexpr const char* APP_VERSION = "version";
    static constexpr const char* API_VERSION = "api";
    static constexpr const char* OS_VERSION = "os_version";
    static constexpr const char* SCREEN_NAME = "screen_name";
    static constexpr const char* UDID = "udid";
    static constexpr const char* EVENT_ID = "event_id";
    static constexpr const char* IDFA = "idfa";
    static constexpr const char* BUTTON_NAME = "button";
    static constexpr const char* AD_TYPE = "ad_type";
    static constexpr const char* AD_SOURCE = "ad_source";
    static constexpr const char* AD_UNIT = "ad_unit";
    static constexpr const char* AD_NETWORK = "ad_network";
    static constexpr const char* AD_REVENUE = "ad_revenue";
    static constexpr const char* LEVEL_ID = "level_id";
    static constexpr const char* PROGRESS_TYPE = "progress_type";
    static constexpr const char* PROGRESS_ID = "progress_id";
    static constexpr const char* REPLAY = "replay";
    static constexpr const char* RETENTION_DAY = "retention_day";
    static constexpr const char* LEVEL_DURATION = "level_duration";
    static constexpr const char* DEVICE_MODEL = "device_model";
    // Three similar names carry separate keys: OPERATING_SYSTEM is "os", OS_VERSION is
    // "os_version" and this one is "operating_system".
    static constexpr const char* OPERATING_SYSTEM_VERSION = "operating_system";
    static constexpr const char* GRAPHICS_MEMORY = "graphics_memory";
    static constexpr const char* CPU_FREQUENCY = "cpu_frequency";
    static constexpr const char* BATTERY_LEVEL = "battery_level";
    static constexpr const char* AB_NAME = "ab_name";
    static constexpr const char* AB_VARIANT = "ab_variant";
    static constexpr const char* LAST_INTERACTION = "last_interaction";

    // Repeats the constants by hand, so a new one is listed only once it is added here too. The
    // elements are pointers, so a lookup has to compare characters, not addresses.
    static constexpr const char* all[] = {
        TIME, TYPE, SESSION_ID, INSTALL_ID, APP_IDENTIFIER, OPERATING_SYSTEM, APP_VERSION, API_VERSION, OS_VERSION,
        SCREEN_NAME, UDID, EVENT_ID, IDFA, BUTTON_NAME, AD_TYPE, AD_SOURCE, AD_UNIT, AD_NETWORK, AD_REVENUE,
        LEVEL_ID, PROGRESS_TYPE, PROGRESS_ID, REPLAY, RETENTION_DAY, LEVEL_DURATION, DEVICE_MODEL,
        OPERATING_SYSTEM_VERSION, GRAPHICS_MEMORY, CPU_FREQUENCY, BATTERY_LEVEL, AB_NAME, AB_VARIANT,
        LAST_INTERACTION};
};

}  // namespace Quillora
