/*
 * Checks that the camera's world-to-screen and screen-to-world conversions undo each other, in
 * perspective, in orthographic mode and with a partial viewport. A separate test with a camera at
 * the origin then fixes the direction of the axes, since a round trip alone would also pass if
 * both directions were flipped alike.
 */
#include "engine/camera/Camera.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/World.h"

using namespace engine;

namespace {
struct ProjectionCase {
    bool orthographic;
    glm::vec4 rect;
};
class CameraProjection : public ::testing::TestWithParam<ProjectionCase> {};
}  // namespace

TEST_P(CameraProjection, ScreenPointToRayRoundTripsWorldToScreenPoint) {
    World world;
    world.display = {1080, 2340};
    auto& go = world.CreateGameObject("cam");
    go.transform().SetPosition({2, 5, -10});
    go.transform().SetEulerAngles({20, -15, 0});
    auto& cam = go.AddComponent<Camera>();
    cam.orthographic = GetParam().orthographic;
    // The third case covers only part of the display, so the viewport's offset and size must enter
    // both conversions.
    cam.rect = GetParam().rect;
    const glm::vec3 points[] = {{0, 0, 0}, {3, 1, 4}, {-2, 0.5f, 8}};
    for (const glm::vec3& p : points) {
        const glm::vec3 screen = cam.WorldToScreenPoint(p);
        // Points in front of the camera have positive z. ScreenToWorldPoint below needs that depth
        // to find the point along the ray.
        EXPECT_GT(screen.z, 0);
        const Ray ray = cam.ScreenPointToRay({screen.x, screen.y});
        // The point lies on the ray through its own screen position.
        const glm::vec3 toPoint = p - ray.origin;
        // Projects the point onto the ray. The dot product gives the distance along it only
        // because the direction has unit length.
        const glm::vec3 closest = ray.origin + ray.direction * glm::dot(toPoint, ray.direction);
        EXPECT_LT(glm::length(closest - p), 1e-3f);
        EXPECT_LT(glm::length(cam.ScreenToWorldPoint(screen) - p), 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, CameraProjection,
                         ::testing::Values(ProjectionCase{false, {0, 0, 1, 1}}, ProjectionCase{true, {0, 0, 1, 1}},
                                           ProjectionCase{false, {0.25f, 0.5f, 0.5f, 0.5f}}));

TEST(Camera, CentreOfTheScreenLooksForwardAndUpIsUp) {
    World world;
    world.display = {1000, 2000};
    auto& go = world.CreateGameObject("cam");
    go.tag = "MainCamera";
    auto& cam = go.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(world), &cam);
    const Ray centre = cam.ScreenPointToRay({500, 1000});
    EXPECT_TRUE(glm::all(glm::epsilonEqual(centre.direction, glm::vec3(0, 0, 1), 1e-5f)));
    // A point above the axis appears in the upper half; one to the right in the right half.
    EXPECT_GT(cam.WorldToScreenPoint({0, 1, 10}).y, 1000);
    EXPECT_GT(cam.WorldToScreenPoint({1, 0, 10}).x, 500);
    // The half-height at distance d is d·tan(fov/2).
    const float halfH = 10 * std::tan(glm::radians(30.f));
    // Relies on the default vertical field of view of 60 degrees: 10 * tan(30°) is about 5.77,
    // which lies on the top edge, viewport y = 1.
    EXPECT_NEAR(cam.WorldToViewportPoint({0, halfH, 10}).y, 1.f, 1e-4);
}
