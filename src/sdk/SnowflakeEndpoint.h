#pragma once
#include "src/sdk/JsonEndpoint.h"

namespace Quillora {

/// Records of API version 11, with the install identifier and last interaction, JSON nodes accepted,
/// handed to the bridge method "addSnowflakeEvent".
class SnowflakeEndpoint final : public JsonEndpoint {
public:
    static constexpr int API_VERSION = 11;
    static constexpr const char* EVENT_LOG_FILE = "ql_sf_el";
    static constexpr const char* API_ENDPOINT_PATH = "/event";

    explicit SnowflakeEndpoint(RecordEnvironment& environment)
        : JsonEndpoint(environment, {API_VERSION, "addSnowflakeEvent", true, false, true, true}) {}
    EndpointType GetLoggerType() const override { return EndpointType::Snowflake; }
};

}  // namespace Quillora
