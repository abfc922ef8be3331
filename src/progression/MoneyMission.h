#pragma once
#include "src/progression/BaseMissionData.h"

namespace Mission {

/// Spend an amount of money.
class MoneyMission final : public BaseMissionData {
public:
    MoneyMission() : BaseMissionData(MissionType::SPENDMONEY_MISSION) {}

    static void Describe(engine::Fields& f) { BaseMissionData::Describe(f); }
};

}  // namespace Mission
