/*
 * Loads a prefab from JSON text, instantiates it in a World and compares the resulting components
 * with the values in the text. The graphics types must be registered before loading, since the
 * text refers to components by type name. A second text with a bad value checks that the error
 * names the file and the place inside the JSON.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkyGradient.h"
#include "engine/serial/Assets.h"
#include "engine/serial/TypeRegistry.h"

using namespace engine;

TEST(GraphicsContent, PrefabRenderersCarryTheirPrimitivesColoursAndParts) {
    RegisterGraphicsTypes(TypeRegistry::Global());
    auto loaded = Assets::LoadPrefabText(R"({
        "name": "Totem",
        "components": [
            {"type": "MeshRenderer", "primitive": "Sphere", "blobShadow": true,
             "material": {"color": "#3366CC80", "transparent": true, "texture": "checker", "textureScale": 4}},
            {"type": "Light", "color": [1, 0.5, 0.25], "intensity": 1.5},
            {"type": "SkyGradient", "topColor": [0, 0, 1], "exponent": 2}],
        "children": [{"name": "Body", "components": [{"type": "MeshRenderer", "parts": [
            {"primitive": "Box", "localPosition": [0, 1, 0], "localScale": [2, 1, 1]},
            {"primitive": "Cylinder", "localPosition": [3, 0, 0], "localRotation": [0, 0, 90],
             "material": {"color": [1, 0, 0], "emission": [0.5, 0, 0], "unlit": true}}]}]}]})",
                                         "prefabs/test/totem.json");
    // Stops with the loader's messages, since the steps below need a loaded prefab.
    ASSERT_TRUE(loaded.ok()) << JoinErrors(loaded.errors);
    World world;
    GameObject* totem = loaded.value.Instantiate(world);
    ASSERT_NE(totem, nullptr);

    auto* renderer = totem->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->primitive, PrimitiveType::Sphere);
    EXPECT_TRUE(renderer->blobShadow);
    // Each hex pair is divided by 255: 0x33 is 51 and gives 0.2, while 0x80 is 128 and gives about
    // 0.502, slightly more than a half.
    EXPECT_NEAR(renderer->material.color.x, 0x33 / 255.f, 1e-6f);
    EXPECT_NEAR(renderer->material.color.y, 0x66 / 255.f, 1e-6f);
    EXPECT_NEAR(renderer->material.color.z, 0xCC / 255.f, 1e-6f);
    EXPECT_NEAR(renderer->material.color.w, 0x80 / 255.f, 1e-6f);
    EXPECT_TRUE(renderer->material.transparent);
    EXPECT_EQ(renderer->material.texture, "checker");
    EXPECT_FLOAT_EQ(renderer->material.textureScale, 4);
    glm::vec3 center, half;
    renderer->LocalBounds(center, half);
    EXPECT_EQ(half, glm::vec3(0.5f));

    // The compound's parts arrive in order, turned by their Euler angles: the same bounds as built in code.
    auto* body = totem->transform().Find("Body")->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->parts.size(), 2u);
    // The text lists three numbers for this colour; the missing alpha becomes 1.
    EXPECT_EQ(body->parts[1].material.color, glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(body->parts[1].material.unlit);
    body->LocalBounds(center, half);
    // In X the box, scaled by 2, covers −1 to 1, and the cylinder, 2 tall and laid on its side,
    // covers 2 to 4. Together that is −1 to 4: centre 1.5, half extent 2.5.
    EXPECT_NEAR(center.x, 1.5f, 1e-5f);
    EXPECT_NEAR(half.x, 2.5f, 1e-5f);
    // In Y the box covers 0.5 to 1.5 and the lying cylinder −0.5 to 0.5, so the height is 2.
    EXPECT_NEAR(half.y, 1, 1e-5f);

    auto* light = totem->GetComponent<Light>();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->color, glm::vec3(1, 0.5f, 0.25f));
    EXPECT_FLOAT_EQ(light->intensity, 1.5f);
    EXPECT_FLOAT_EQ(totem->GetComponent<SkyGradient>()->exponent, 2);

    auto bad = Assets::LoadPrefabText(R"({"components": [{"type": "MeshRenderer", "primitive": "Teapot"}]})",
                                      "prefabs/test/teapot.json");
    ASSERT_FALSE(bad.ok());
    // rfind from position 0 can match only at the start, which makes this a prefix test; the
    // wording after the path is left open.
    EXPECT_EQ(bad.errors.front().Text().rfind("prefabs/test/teapot.json:/components/0/primitive", 0), 0u)
        << JoinErrors(bad.errors);
}
