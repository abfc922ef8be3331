/*
 * Maps a part's payment progress to two saved fields, with the money bounded from 0 to the 32-bit
 * maximum.
 */
#include "src/progression/PurchaseProgress.h"

#include <limits>

namespace Data {

void PurchaseProgress::Describe(engine::Fields& f) {
    f.Field("weaponPartType", &PurchaseProgress::weaponPartType);
    f.Field("currentMoney", &PurchaseProgress::currentMoney)
        .Range(0, std::numeric_limits<std::int32_t>::max());
}

}  // namespace Data
