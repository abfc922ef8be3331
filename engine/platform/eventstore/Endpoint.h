#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace engine::eventstore {

/// The two record streams of the analytics SDK; each goes to its own collection address.
enum class Endpoint { Bigquery = 0, Snowflake = 1 };

inline constexpr std::array<Endpoint, 2> kEndpoints{Endpoint::Bigquery, Endpoint::Snowflake};

/// "bigquery" or "snowflake": the name used on the wire and as the collector's folder name.
std::string_view EndpointName(Endpoint endpoint);

/// The endpoint of an exact wire name; empty for anything else.
std::optional<Endpoint> ParseEndpoint(std::string_view name);

inline constexpr std::size_t EndpointIndex(Endpoint endpoint) {
    return static_cast<std::size_t>(endpoint);
}

}  // namespace engine::eventstore
