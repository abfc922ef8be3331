/*
 * Builds small physics scenes for the tests and runs them forward. MakeObject creates and places
 * an object, Box and Sphere put a collider on one, and Ball and Floor are built on top of those
 * two. The builders return a reference to what they made, so a test can go on setting its fields;
 * time advances only through Step.
 */
#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physicstest {

// One fixed step per frame: the frame and fixedDeltaTime are equal.
inline constexpr float kStep = 0.02f;

// Twenty frames, for example, are 20 * 0.02 = 0.4 s of simulated time.
inline void Step(engine::World& world, int frames = 1) {
    for (int i = 0; i < frames; ++i) world.RunFrame(kStep);
}

// The position is local when a parent is given and in world space otherwise: {0, 0, -1} under a
// parent at {0, 1, -5} ends up at {0, 1, -6}.
inline engine::GameObject& MakeObject(engine::World& world, const std::string& name,
                                      const glm::vec3& position, int layer = 0,
                                      engine::Transform* parent = nullptr) {
    engine::GameObject& go = world.CreateGameObject(name, parent);
    go.layer = layer;
    if (parent != nullptr) {
        go.transform().SetLocalPosition(position);
    } else {
        go.transform().SetPosition(position);
    }
    return go;
}

// The size is the full edge length, so a box of size 2 reaches 1 m from its centre.
inline engine::BoxCollider& Box(engine::World& world, const std::string& name, const glm::vec3& position,
                                const glm::vec3& size, int layer = 0, engine::Transform* parent = nullptr) {
    auto& box = MakeObject(world, name, position, layer, parent).AddComponent<engine::BoxCollider>();
    box.size = size;
    return box;
}

inline engine::SphereCollider& Sphere(engine::World& world, const std::string& name,
                                      const glm::vec3& position, float radius, int layer = 0) {
    auto& sphere = MakeObject(world, name, position, layer).AddComponent<engine::SphereCollider>();
    sphere.radius = radius;
    return sphere;
}

/// A dynamic ball.
inline engine::Rigidbody& Ball(engine::World& world, const std::string& name, const glm::vec3& position,
                               float radius = 0.5f, float mass = 1, int layer = 0) {
    auto& sphere = Sphere(world, name, position, radius, layer);
    auto& body = sphere.gameObject().AddComponent<engine::Rigidbody>();
    body.mass = mass;
    return body;
}

/// A static floor whose top face is at y = 0.
inline engine::BoxCollider& Floor(engine::World& world, int layer = 6) {
    // Centred half its 1 m thickness below zero; it reaches 20 m from the origin along x and z.
    return Box(world, "Floor", {0, -0.5f, 0}, {40, 1, 40}, layer);
}

}  // namespace physicstest
