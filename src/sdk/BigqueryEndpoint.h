#pragma once
#include "src/sdk/JsonEndpoint.h"

namespace Quillora {

/// Records of API version 9, with the A/B groups, handed to the bridge method "AddEvent".
class BigqueryEndpoint final : public JsonEndpoint {
public:
    static constexpr int API_VERSION = 9;
    static constexpr const char* EVENT_LOG_FILE = "ql_an_el";
    /// Path of the collection service; the host is a deployment setting of the Android-side library.
    static constexpr const char* API_ENDPOINT_PATH = "/event";

    explicit BigqueryEndpoint(RecordEnvironment& environment)
        : JsonEndpoint(environment, {API_VERSION, "AddEvent", false, true, false, false}) {}
    EndpointType GetLoggerType() const override { return EndpointType::Bigquery; }
};

}  // namespace Quillora
