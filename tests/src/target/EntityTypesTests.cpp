/*
 * Checks the boss test and the numeric values of EntityType against the registered enum names.
 */
#include <gtest/gtest.h>

#include "engine/serial/EnumNames.h"
#include "src/target/EntityTypes.h"

using Target::EntityType;
using Target::EntityTypes;

TEST(EntityTypes, BossesAreExactlyTheNineBossKinds) {
    EXPECT_TRUE(EntityTypes::IsEntityBoss(EntityType::Raptor_Boss));
    EXPECT_FALSE(EntityTypes::IsEntityBoss(EntityType::Raptor));
    int bosses = 0;
    // Compares both ways: a boss without the suffix fails, and so does a suffixed name that is not
    // a boss.
    for (const auto& entry : engine::EnumNamesOf<EntityType>().entries()) {
        const bool named = entry.name.ends_with("_Boss");
        EXPECT_EQ(EntityTypes::IsEntityBoss(static_cast<EntityType>(entry.value)), named) << entry.name;
        bosses += named;
    }
    EXPECT_EQ(bosses, 9);
    EXPECT_EQ(EntityTypes::BossList.front(), EntityType::Ptero_Boss);
    EXPECT_EQ(EntityTypes::BossList.back(), EntityType::Triceraptops_Boss);
}

TEST(EntityTypes, ValuesAreTheStoredNumbers) {
    const auto& names = engine::EnumNamesOf<EntityType>();
    ASSERT_EQ(names.entries().size(), 32u);
    // Values must run from 0 to 31 without gaps, so a kind inserted in the middle would shift the
    // later numbers and fail here.
    for (std::size_t i = 0; i < names.entries().size(); ++i) EXPECT_EQ(names.entries()[i].value, std::int64_t(i));
    EXPECT_EQ(*names.NameOf(15), "Raptor_Boss");
    EXPECT_EQ(*names.NameOf(31), "Egg");
}
