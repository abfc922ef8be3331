#include <gtest/gtest.h>

#include <climits>

#include "src/weapon/projectile/ProjectileArgs.h"

namespace {

struct DamageCase {
    int baseDamage;
    int projectileAmount;
    float ratio;
    int expected;
};

}  // namespace

TEST(ProjectileArgs, DamagePerProjectileIsTheIntegerSharePlusTheTruncatedExtra) {
    const DamageCase cases[] = {
        {100, 5, 0.1f, 70},       // 20 + 50
        {100, 5, 0, 20},
        {100, 3, 0, 33},          // the remainder is lost
        {100, 1, 0, 100},
        {7, 2, 0.3f, 7},          // 3 + trunc(4.2)
        {100, 0, 0.5f, 0},        // no projectiles: no share, and the extra is 0 × ...
        {0, 4, 1, 0},
        {10, 3, -0.1f, 0},        // 3 + trunc(-3.0000001) = 3 - 3
        {10, 4, -0.01f, 2},       // 2 + trunc(-0.4): truncated towards zero
        {-10, 3, 0, -3},          // integer division truncates towards zero too
        {INT_MAX, 1, 10, INT_MAX},  // kept within the int range
        {INT_MIN, -1, 0, INT_MAX},  // the quotient alone overflows an int
    };
    for (const DamageCase& c : cases) {
        Projectile::ProjectileArgs args;
        args.baseDamage = c.baseDamage;
        args.projectileAmount = c.projectileAmount;
        args.perProjectileDamageRatio = c.ratio;
        EXPECT_EQ(args.damage(), c.expected)
            << c.baseDamage << " damage, " << c.projectileAmount << " projectiles, ratio " << c.ratio;
    }
}
