/*
 * Registers the two wobble settings for serialization, with ranges of 0 to 60 and 0 to 10000.
 */
#include "src/weapon/AimAdjustStats.h"

#include "engine/serial/Fields.h"

namespace Weapon {

void AimAdjustStats::Describe(engine::Fields& f) {
    f.Field("aimAdjustDuration", &AimAdjustStats::aimAdjustDuration).Range(0, 60);
    f.Field("aimAdjustMaxScale", &AimAdjustStats::aimAdjustMaxScale).Range(0, 10000);
}

}  // namespace Weapon
