/*
 * Converts endpoints to names and back; parsing compares against EndpointName, so both directions
 * share one spelling.
 */
#include "engine/platform/eventstore/Endpoint.h"

namespace engine::eventstore {

std::string_view EndpointName(Endpoint endpoint) {
    return endpoint == Endpoint::Bigquery ? "bigquery" : "snowflake";
}

std::optional<Endpoint> ParseEndpoint(std::string_view name) {
    for (Endpoint endpoint : kEndpoints) {
        if (EndpointName(endpoint) == name) return endpoint;
    }
    return std::nullopt;
}

}  // namespace engine::eventstore
