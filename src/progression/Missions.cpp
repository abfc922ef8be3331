/*
 * Turns a saved mission's `missionType` into one of the concrete record classes, and back into
 * JSON. WithKind is the single switch from the runtime value to a compile-time type: Create, Read
 * and Write pass it a generic lambda that runs with the matching class as `K`. A new mission kind
 * therefore needs its case there, or all three treat it as unknown. Failures are reported through
 * the context, and Read also returns false.
 */
#include "src/progression/Missions.h"

#include "src/progression/BarrelMission.h"
#include "src/progression/ChestMission.h"
#include "src/progression/ComboMission.h"
#include "src/progression/HeadShotMission.h"
#include "src/progression/KillMission.h"
#include "src/progression/MoneyMission.h"

namespace Mission {
namespace {

// Calls `visit` with the record's concrete type; false for a kind without a record.
template <class F>
bool WithKind(MissionType type, F&& visit) {
    switch (type) {
        case MissionType::KILL_MISSION:
            visit.template operator()<KillMission>();
            return true;
        case MissionType::SPENDMONEY_MISSION:
            visit.template operator()<MoneyMission>();
            return true;
        case MissionType::MONEYCHEST_MISSION:
            visit.template operator()<ChestMission>();
            return true;
        case MissionType::HEADSHOT_MISSION:
            visit.template operator()<HeadShotMission>();
            return true;
        case MissionType::BARREL_MISSION:
            visit.template operator()<BarrelMission>();
            return true;
        case MissionType::COMBO_MISSION:
            visit.template operator()<ComboMission>();
            return true;
    }
    // Reached for a value outside the six cases, such as a cast integer. `visit` has not run, so
    // callers detect it by what their lambda left unset.
    return false;
}

}  // namespace

std::shared_ptr<BaseMissionData> Missions::Create(MissionType type) {
    // Stays null when WithKind finds no case for `type`.
    std::shared_ptr<BaseMissionData> made;
    WithKind(type, [&]<class K>() { made = std::make_shared<K>(); });
    return made;
}

void Missions::Describe(engine::Fields& f) {
    f.Field("CharmIndex", &Missions::CharmIndex);
    f.Field("currentMissions", &Missions::currentMissions);
}

}  // namespace Mission

bool engine::FieldCodec<std::shared_ptr<Mission::BaseMissionData>>::Read(
    const Json& j, std::shared_ptr<Mission::BaseMissionData>& out, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Expected("a mission object", j);
    const auto type = j.find("missionType");
    if (type == j.end()) return ctx.Fail("a mission needs its \"missionType\"");
    Mission::MissionType kind{};
    {
        // The braces end this scope before the record's own fields are read, so "missionType"
        // covers this one read only.
        PointerScope scope(ctx, "missionType");
        if (!FieldCodec<Mission::MissionType>::Read(*type, kind, ctx)) return false;
    }
    std::shared_ptr<Mission::BaseMissionData> made;
    bool ok = false;
    Mission::WithKind(kind, [&]<class K>() {
        auto record = std::make_shared<K>();
        ok = FieldsOf<K>().ReadObject(detail::AsObject(*record), j, ctx);
        made = std::move(record);
    });
    // `ok` starts false, so this also covers a kind for which the lambda never ran. `out` is
    // assigned only after success; a failed read leaves the caller's pointer as it was.
    if (!ok) return false;
    out = std::move(made);
    return true;
}

void engine::FieldCodec<std::shared_ptr<Mission::BaseMissionData>>::Write(
    const std::shared_ptr<Mission::BaseMissionData>& v, Json& out, WriteContext& ctx) {
    // Null doubles as the mark that no record was written, which the last check relies on.
    out = nullptr;
    if (v == nullptr) {
        ctx.Fail("a mission of the set is missing");
        return;
    }
    const bool known = Mission::WithKind(v->missionType, [&]<class K>() {
        // The cast checks the object's real class against its tag. A MoneyMission tagged
        // KILL_MISSION gives null here, `out` stays null and the write fails below.
        if (auto* record = dynamic_cast<const K*>(v.get())) {
            out = Json::object();
            FieldsOf<K>().WriteObject(detail::AsObject(*record), out, ctx);
        }
    });
    if (!known || out.is_null()) ctx.Fail("a mission's record does not match its missionType");
}
