/*
 * Works out what one projectile of a shot deals, in wider types so extreme content values saturate
 * instead of overflowing, and registers the shot's fields.
 */
#include "src/weapon/projectile/ProjectileArgs.h"

#include <climits>
#include <cmath>

namespace Projectile {

namespace {

// Truncates towards zero and clamps to the int range (NaN counts as 0): content may hold any ratio.
long long TruncClamped(double value) {
    if (std::isnan(value)) return 0;
    value = std::trunc(value);
    // Clamped before the cast, since converting a double outside the target's range is undefined.
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<long long>(value);
}

}  // namespace

// With baseDamage 100, 3 projectiles and ratio 0.1 the share is 33 and the extra 30, so each deals
// 63.
int ProjectileArgs::damage() const {
    // INT_MIN / -1 overflows; the 64-bit quotient does not.
    const long long share = projectileAmount == 0 ? 0 : static_cast<long long>(baseDamage) / projectileAmount;
    // The product is formed in double, so large amounts cannot overflow an int on the way. Both
    // parts are bounded, which keeps their 64-bit sum exact.
    const long long extra = TruncClamped(static_cast<double>(perProjectileDamageRatio) * baseDamage * projectileAmount);
    const long long total = share + extra;
    if (total > INT_MAX) return INT_MAX;
    if (total < INT_MIN) return INT_MIN;
    return static_cast<int>(total);
}

void ProjectileArgs::Describe(engine::Fields& f) {
    f.Field("projectileKey", &ProjectileArgs::projectileKey);
    f.Field("baseDamage", &ProjectileArgs::baseDamage);
    f.Field("perProjectileDamageRatio", &ProjectileArgs::perProjectileDamageRatio);
    f.Field("splashRadius", &ProjectileArgs::splashRadius);
    f.Field("speed", &ProjectileArgs::speed);
    f.Field("projectileError", &ProjectileArgs::projectileError);
    f.Field("projectileErrorMinMax", &ProjectileArgs::projectileErrorMinMax);
    f.Field("projectileAmount", &ProjectileArgs::projectileAmount);
}

}  // namespace Projectile
