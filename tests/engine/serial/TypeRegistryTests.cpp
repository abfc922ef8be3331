/*
 * Checks that the global registry finds types by name, by C++ type and by live object, maps layers
 * in both directions, and refuses a second type under a taken name. The registry is shared by the
 * whole process, so each test registers the types itself and does not depend on which test ran
 * earlier.
 */
#include <gtest/gtest.h>

#include "tests/engine/serial/TestTypes.h"

using namespace engine;
using namespace serialtest;

namespace {

/// Forgot its own PRIMAL_COMPONENT, so it would go by its base's name.
class Sneaky : public Part {
public:
    static void Describe(Fields& f) { Part::Describe(f); }
};

}  // namespace

TEST(TypeRegistry, RegisteredComponentsAreFoundByNameAndTypeAndReportTheirName) {
    RegisterTestTypes();
    auto& registry = TypeRegistry::Global();
    const TypeInfo* enemy = registry.Find("Enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy, registry.Find<Enemy>());
    // Adding a type again must return the existing entry, at the same address.
    EXPECT_EQ(&registry.Add<Enemy>(), enemy);
    EXPECT_TRUE(enemy->isComponent);
    EXPECT_NE(enemy->fields->Find("maxHealth"), nullptr);  // inherited from Health's description
    EXPECT_NE(enemy->fields->Find("partner"), nullptr);
    EXPECT_TRUE(enemy->fields->HasRefs());
    EXPECT_FALSE(registry.Find<Part>()->fields->HasRefs());

    Enemy e;
    Health h;
    EXPECT_STREQ(e.TypeName(), "Enemy");
    EXPECT_STREQ(h.TypeName(), "Health");
    EXPECT_EQ(registry.FindFor(e), enemy);
    EXPECT_TRUE(registry.Find<Health>()->isInstance(e));
    // The check follows inheritance one way: an Enemy is a Health, but a plain Health is no Enemy.
    EXPECT_FALSE(enemy->isInstance(h));

    const TypeInfo* config = registry.Find("TestConfig");
    ASSERT_NE(config, nullptr);
    EXPECT_FALSE(config->isComponent);
    EXPECT_EQ(registry.Find("Nothing"), nullptr);
}

TEST(TypeRegistry, LayersAreNamed) {
    RegisterTestTypes();
    auto& registry = TypeRegistry::Global();
    EXPECT_EQ(registry.FindLayer("Default"), 0);
    EXPECT_EQ(registry.FindLayer("Floor"), 8);
    // An unknown name must not come back as 0, since that is the Default layer.
    EXPECT_EQ(registry.FindLayer("Flor"), std::nullopt);
    ASSERT_NE(registry.LayerName(8), nullptr);
    EXPECT_EQ(*registry.LayerName(8), "Floor");
    EXPECT_EQ(registry.LayerName(30), nullptr);
}

TEST(TypeRegistryDeathTest, ASubclassWithoutItsOwnNameStopsAtRegistration) {
    // Part has to be registered first, or its name would still be free and Sneaky would not
    // collide with it.
    RegisterTestTypes();
    EXPECT_DEATH(TypeRegistry::Global().Add<Sneaky>(),
                 "the type name 'Part' is already registered for another type");
}
