/*
 * Checks the local bounds, part rotation and copying of MeshRenderer on objects made in a fresh
 * World. LocalBounds writes a centre and half extents, which the tests compare with hand-computed
 * values for a single primitive and for a compound built with AddPart.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/World.h"
#include "engine/graphics/MeshRenderer.h"

using namespace engine;

namespace {

TEST(MeshRenderer, BoundsOfASinglePrimitiveAreItsExtents) {
    World world;
    auto& renderer = world.CreateGameObject("capsule").AddComponent<MeshRenderer>();
    renderer.primitive = PrimitiveType::Capsule;
    glm::vec3 center, half;
    renderer.LocalBounds(center, half);
    EXPECT_EQ(center, glm::vec3(0));
    EXPECT_EQ(half, glm::vec3(0.5f, 1, 0.5f));
}

TEST(MeshRenderer, BoundsOfACompoundCoverMovedScaledAndTurnedParts) {
    World world;
    auto& renderer = world.CreateGameObject("creature").AddComponent<MeshRenderer>();
    renderer.AddPart(PrimitiveType::Box, {}, {0, 1, 0}, {2, 1, 1});
    // A cylinder (2 tall) lying along X after a 90° turn around Z, shifted right by 3.
    renderer.AddPart(PrimitiveType::Cylinder, {}, {3, 0, 0}, {1, 1, 1}, {0, 0, 90});
    glm::vec3 center, half;
    renderer.LocalBounds(center, half);
    // X: box from −1 to 1, cylinder from 2 to 4. Y: box 0.5 to 1.5, cylinder −0.5 to 0.5.
    EXPECT_NEAR(center.x, 1.5f, 1e-5f);
    // The union in X runs from −1 to 4, which gives centre (−1 + 4) / 2 = 1.5 and half extent 2.5.
    // In Y it runs from −0.5 to 1.5: centre 0.5, half extent 1.
    EXPECT_NEAR(half.x, 2.5f, 1e-5f);
    EXPECT_NEAR(center.y, 0.5f, 1e-5f);
    EXPECT_NEAR(half.y, 1.0f, 1e-5f);
    EXPECT_NEAR(half.z, 0.5f, 1e-5f);
}

TEST(MeshRenderer, PartRotationFollowsTheTransformEulerOrder) {
    World world;
    auto& go = world.CreateGameObject("probe");
    // Three different non-zero angles, so applying them in another order would give another
    // rotation.
    go.transform().SetLocalEulerAngles({30, 60, 10});
    auto& renderer = go.AddComponent<MeshRenderer>();
    const auto& part = renderer.AddPart(PrimitiveType::Box, {}, {}, {1, 1, 1}, {30, 60, 10});
    // No component of the probe vector is zero, so a wrong turn about any one axis moves it.
    const glm::vec3 a = part.localRotation * glm::vec3(0.3f, -0.2f, 0.9f);
    const glm::vec3 b = go.transform().rotation() * glm::vec3(0.3f, -0.2f, 0.9f);
    EXPECT_LT(glm::length(a - b), 1e-5f);
}

TEST(MeshRenderer, CopiesKeepPartsAndShadowSettings) {
    World world;
    auto& renderer = world.CreateGameObject("prop").AddComponent<MeshRenderer>();
    Material red;
    red.color = {1, 0, 0, 1};
    renderer.AddPart(PrimitiveType::Sphere, red, {0, 2, 0});
    renderer.blobShadow = true;
    // Given a component, Instantiate returns the matching component of the copy.
    auto& copy = Instantiate(renderer);
    ASSERT_EQ(copy.parts.size(), 1u);
    EXPECT_EQ(copy.parts[0].material.color, red.color);
    EXPECT_TRUE(copy.blobShadow);
    EXPECT_NE(&copy, &renderer);
}

}  // namespace
