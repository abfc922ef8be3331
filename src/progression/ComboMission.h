#pragma once
#include "src/progression/BaseMissionData.h"

namespace Mission {

/// Make a number of combos of one size.
class ComboMission final : public BaseMissionData {
public:
    ComboMission() : BaseMissionData(MissionType::COMBO_MISSION) {}
    /// Kills of the combo that counts: 2 double, 3 triple, 4 quadruple.
    std::int32_t comboIndex = 2;

    static void Describe(engine::Fields& f) {
        BaseMissionData::Describe(f);
        f.Field("comboIndex", &ComboMission::comboIndex).Range(2, 4);
    }
};

}  // namespace Mission
