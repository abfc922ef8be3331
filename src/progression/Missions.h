#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/serial/Fields.h"
#include "src/progression/BaseMissionData.h"

namespace Mission {

/// The current set of missions.
struct Missions {
    /// Not used by the mission logic.
    std::int32_t CharmIndex = 0;
    /// The current set, in order.
    std::vector<std::shared_ptr<BaseMissionData>> currentMissions;

    /// A new record of the kind `type` names, with that missionType.
    static std::shared_ptr<BaseMissionData> Create(MissionType type);

    static void Describe(engine::Fields& f);
};

}  // namespace Mission

/// A saved mission is an object of its kind's fields. Its missionType picks the kind among the fixed
/// set of mission records; nothing else in the file decides what is created.
template <>
struct engine::FieldCodec<std::shared_ptr<Mission::BaseMissionData>> {
    static bool Read(const Json& j, std::shared_ptr<Mission::BaseMissionData>& out, ReadContext& ctx);
    static void Write(const std::shared_ptr<Mission::BaseMissionData>& v, Json& out, WriteContext& ctx);
};
