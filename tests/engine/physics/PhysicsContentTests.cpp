/*
 * Loads prefabs from JSON text and checks what the loader makes of it. One test instantiates a
 * crate with a lid jointed to it, runs a step, and compares its fields, ray hits and joint link
 * with the JSON. The other checks that layer names map back to their numbers and that bad values
 * are reported with the path to the offending field. Both register the physics types in the global
 * TypeRegistry before they load any text.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serial/Assets.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;

namespace {

// EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns a
// value. After a failed load the value is still returned, so the caller has to assert on it before
// use.
PrefabRef LoadPrefab(const char* text) {
    RegisterPhysicsTypes(TypeRegistry::Global());
    auto loaded = Assets::LoadPrefabText(text, "prefabs/test/physics.json");
    EXPECT_TRUE(loaded.ok()) << JoinErrors(loaded.errors);
    return loaded.value;
}

}  // namespace

TEST(PhysicsContent, ColliderFromJsonIsHitOnItsNamedLayerAndJointFindsItsBody) {
    PrefabRef prefab = LoadPrefab(R"({
        "name": "Crate", "layer": "Shield",
        "components": [
            {"type": "BoxCollider", "size": [2, 2, 2], "center": [0, 1, 0], "friction": 0.2},
            {"type": "Rigidbody", "mass": 5, "isKinematic": true,
             "constraints": ["FreezePositionY", "FreezeRotation"]}],
        "children": [{"name": "Lid", "transform": {"position": [0, 3, 0]},
                      "components": [{"type": "Rigidbody", "useGravity": false},
                                     {"type": "SphereCollider", "radius": 0.25},
                                     {"type": "Joint", "connectedBody": "@:Rigidbody", "jointType": "Hinge",
                                      "lowLimit": -10, "highLimit": 80}]}]})");
    ASSERT_TRUE(prefab);
    World world;
    GameObject* crate = prefab.Instantiate(world);
    ASSERT_NE(crate, nullptr);
    // Moved before the first step, so the step already runs with the crate at z = 10; the ray
    // distances below count on that.
    crate->transform().SetPosition({0, 0, 10});
    physicstest::Step(world);

    EXPECT_EQ(crate->layer, Layer::Shield);
    auto* body = crate->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass, 5);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_TRUE(HasFlag(body->constraints, RigidbodyConstraints::FreezePositionY));
    EXPECT_TRUE(HasFlag(body->constraints, RigidbodyConstraints::FreezeRotation));
    // A flag the JSON does not list stays clear, so the list sets just the bits it names.
    EXPECT_FALSE(HasFlag(body->constraints, RigidbodyConstraints::FreezePositionX));

    // The box spans z 9..11 and y 0..2 (centre lifted by 1): a ray along +Z at y = 1.5 meets it at z = 9.
    RaycastHit hit;
    // A mask has one bit per layer number, hence the shift.
    ASSERT_TRUE(Physics::Raycast(world, {0, 1.5f, 0}, {0, 0, 1}, hit, 100, 1 << Layer::Shield));
    EXPECT_NEAR(hit.distance, 9, 1e-3f);
    EXPECT_EQ(hit.collider, crate->GetComponent<BoxCollider>());
    // The same ray with another layer's bit finds nothing, so the earlier hit depended on the
    // layer as well as the position.
    EXPECT_FALSE(Physics::Raycast(world, {0, 1.5f, 0}, {0, 0, 1}, 100, 1 << Layer::Enemy));
    // Above the centred-at-1 box's top (y = 2) the ray misses it: the centre really moved it.
    EXPECT_FALSE(Physics::Raycast(world, {0, 2.2f, 0}, {0, 0, 1}, 100, 1 << Layer::Shield));

    Transform* lid = crate->transform().Find("Lid");
    ASSERT_NE(lid, nullptr);
    auto* joint = lid->gameObject().GetComponent<Joint>();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->type, JointType::Hinge);
    // The lid carries a Rigidbody of its own, so this also shows that "@:Rigidbody" resolves to
    // the one on the crate.
    EXPECT_EQ(joint->connectedBody.Get(), body);
    EXPECT_TRUE(joint->isConnected());
}

TEST(PhysicsContent, LayerNamesResolveToThePhysicsTableAndBadValuesAreReported) {
    RegisterPhysicsTypes(TypeRegistry::Global());
    // A round trip from number to name and back: it fails if the physics layer names and the
    // registry's disagree.
    for (int layer : {Layer::Default, Layer::IgnoreRaycast, Layer::Floor, Layer::Enemy, Layer::Ragdoll,
                      Layer::Shield}) {
        const std::string name(LayerMask::LayerToName(layer));
        EXPECT_EQ(TypeRegistry::Global().FindLayer(name), layer) << name;
    }

    struct Case {
        const char* json;
        // The start of the expected message: the file, a colon, then the JSON path of the bad
        // value. A row may stop there and leave the wording open.
        const char* error;
    };
    const Case cases[] = {
        {R"({"layer": "Shields"})", "prefabs/test/bad.json:/layer"},
        {R"({"components": [{"type": "CapsuleCollider", "direction": 3}]})",
         "prefabs/test/bad.json:/components/0/direction: 3 is out of range (0 to 2)"},
        {R"({"components": [{"type": "Joint", "jointType": "Slider"}]})",
         "prefabs/test/bad.json:/components/0/jointType"},
        {R"({"components": [{"type": "Rigidbody", "constraints": ["FreezeWobble"]}]})",
         "prefabs/test/bad.json:/components/0/constraints"},
    };
    for (const Case& c : cases) {
        auto loaded = Assets::LoadPrefabText(c.json, "prefabs/test/bad.json");
        // Fatal, so that a load that wrongly succeeds never reaches front() on its error list.
        ASSERT_FALSE(loaded.ok()) << c.json;
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(loaded.errors.front().Text().rfind(c.error, 0), 0u)
            << c.json << " gave " << JoinErrors(loaded.errors);
    }
}
