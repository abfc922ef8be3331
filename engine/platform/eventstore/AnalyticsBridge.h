#pragma once
#include <cstdint>
#include <string_view>

namespace engine::eventstore {

class EventStore;

/// The receiving side of the SDK's platform bridge: the static methods its two event endpoints call with
/// each record text ("AddEvent" for the Bigquery endpoint, "addSnowflakeEvent" for the Snowflake one).
/// Process-wide, like the bridge it stands in for; call it from the main thread.
class AnalyticsBridge {
public:
    /// The store that receives records from now on; null detaches it.
    static void Attach(EventStore* store);

    /// Bridge method "AddEvent": a Bigquery endpoint record.
    static void AddEvent(std::string_view recordText);
    /// Bridge method "addSnowflakeEvent": a Snowflake endpoint record.
    static void AddSnowflakeEvent(std::string_view recordText);

    /// Calls a bridge method by its name; false for a name this class does not have.
    static bool Invoke(std::string_view method, std::string_view argument);

    /// Records that arrived while no store was attached (they are dropped).
    static std::uint64_t DroppedWithoutStore();
};

}  // namespace engine::eventstore
