#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "src/target/BaseEntity.h"
#include "src/target/DamageableBodyPiece.h"
#include "src/weapon/projectile/ExplosiveDamage.h"

using Projectile::ExplosiveDamage;
using Target::BodyPiece;

namespace {

constexpr float kStep = 0.02f;

// Targets made of small sphere colliders, each carrying a body piece, placed along +x from the origin.
class Explosion : public ::testing::Test {
protected:
    Target::BaseEntity& Entity(const std::string& name, int health = 1000) {
        auto& go = world.CreateGameObject(name);
        auto& entity = go.AddComponent<Target::BaseEntity>();
        entity.currentHealth = health;
        return entity;
    }
    Target::DamageableBodyPiece& Piece(Target::BaseEntity& entity, float x, BodyPiece piece = BodyPiece::NONE) {
        auto& go = world.CreateGameObject(entity.gameObject().name + "Piece", &entity.transform());
        go.transform().SetPosition({x, 0, 0});
        go.AddComponent<engine::SphereCollider>().radius = 0.05f;
        auto& p = go.AddComponent<Target::DamageableBodyPiece>();
        p.bodyPiece = piece;
        return p;
    }
    int Lost(const Target::BaseEntity& entity, int health = 1000) const { return health - entity.currentHealth; }
    int Explode(float damage, float radius, float falloff, bool ignoreSameSources = true) {
        world.RunFrame(kStep);  // the colliders join the physics world
        return ExplosiveDamage::Apply(world, {0, 0, 0}, damage, radius, falloff, nullptr, ignoreSameSources);
    }

    engine::World world;
};

}  // namespace

TEST_F(Explosion, FallOffAtCentreHalfRadiusEdgeAndOutside) {
    auto& centre = Entity("Centre");
    Piece(centre, 0);
    auto& half = Entity("Half");
    Piece(half, 2);
    auto& edge = Entity("Edge");
    Piece(edge, 4);  // the collider touches the sphere, its centre sits on the edge
    auto& outside = Entity("Outside");
    Piece(outside, 5);

    EXPECT_EQ(Explode(100, 4, 1), 2);
    EXPECT_EQ(Lost(centre), 100);
    EXPECT_EQ(Lost(half), 50);
    EXPECT_EQ(Lost(edge), 0);
    EXPECT_EQ(Lost(outside), 0);
}

TEST_F(Explosion, FallOffIsMeasuredToTheColliderNotToItsObject) {
    // A body whose object stands at its feet, with its collider raised to the chest, like an enemy's
    // root capsule: a blast at the chest is a blast on the body.
    auto& body = Entity("Body");
    auto& go = world.CreateGameObject("BodyPiece", &body.transform());
    go.transform().SetPosition({0, -1, 0});
    auto& collider = go.AddComponent<engine::SphereCollider>();
    collider.radius = 0.4f;
    collider.center = {0, 1, 0};
    go.AddComponent<Target::DamageableBodyPiece>();

    EXPECT_EQ(Explode(100, 4, 1), 1);
    EXPECT_EQ(Lost(body), 100);
}

TEST_F(Explosion, AWeakerFallOffReachesTheEdgeAndAStrongerOneStopsShort) {
    auto& edge = Entity("Edge");
    Piece(edge, 4);
    Explode(100, 4, 0.5f);
    EXPECT_EQ(Lost(edge), 50);

    auto& limit = Entity("Limit");
    Piece(limit, 2);  // exactly radius / fall-off scale away
    auto& inside = Entity("Inside");
    Piece(inside, 1);
    const int edgeBefore = edge.currentHealth;
    Explode(100, 4, 2);
    EXPECT_EQ(Lost(limit), 0);
    EXPECT_EQ(Lost(inside), 50);
    EXPECT_EQ(edge.currentHealth, edgeBefore);

    auto& near = Entity("Near");
    Piece(near, 1);
    Explode(100, 4, -1);  // a negative scale rises above 1: full damage, no more
    EXPECT_EQ(Lost(near), 100);
}

TEST_F(Explosion, AnEntityWithSeveralCollidersIsHitOnceThroughItsNearestPiece) {
    auto& raptor = Entity("Raptor");
    // Far piece first, so the query order cannot be what picks the near one.
    Piece(raptor, 3);
    Piece(raptor, 1);
    Piece(raptor, 2);
    int hits = 0;
    raptor.OnDamage.Add(&hits, [&](Target::BaseEntity*) { ++hits; });

    EXPECT_EQ(Explode(100, 4, 1), 1);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(Lost(raptor), 75);

    // Without de-duplication each piece is a hit of its own.
    hits = 0;
    Explode(100, 4, 1, false);
    EXPECT_EQ(hits, 3);
}

TEST_F(Explosion, HeadsDeadAndDestroyedTargetsAreNotHit) {
    auto& helmeted = Entity("Helmeted");
    Piece(helmeted, 0.5f, BodyPiece::HEAD).damageMultiplier = 10;
    Piece(helmeted, 2);
    auto& dead = Entity("Dead", 1);
    Piece(dead, 1);
    dead.TakeDamage(5, 1, nullptr, BodyPiece::NONE);
    int deadEvents = 0;
    dead.OnDamage.Add(&deadEvents, [&](Target::BaseEntity*) { ++deadEvents; });
    auto& going = Entity("Going");
    Piece(going, 1);
    world.RunFrame(kStep);
    engine::Destroy(going.gameObject());

    EXPECT_EQ(ExplosiveDamage::Apply(world, {0, 0, 0}, 100, 4, 1, nullptr, true), 1);
    EXPECT_EQ(Lost(helmeted), 50);  // through the body piece, not the ×10 head
    EXPECT_EQ(deadEvents, 0);
    EXPECT_EQ(going.currentHealth, 1000);
}

TEST_F(Explosion, ChainedExplosionsInsideADeathLeaveTheOuterOneIntact) {
    // Two barrels and a bystander in the blast: whatever order the query returns them in, some barrel
    // is followed by another entry, and each barrel's own blast lists three targets, enough to overwrite
    // the outer explosion's list if the two shared it.
    struct Chain {
        Target::BaseEntity* barrel;
        std::vector<Target::BaseEntity*> neighbours;
    };
    std::vector<Chain> chains;
    for (float side : {1.f, -1.f}) {
        Chain chain{&Entity(side > 0 ? "BarrelA" : "BarrelB", 10), {}};
        Piece(*chain.barrel, side);
        for (float offset : {0.f, 0.5f, 1.f}) {
            chain.neighbours.push_back(&Entity("Neighbour"));
            Piece(*chain.neighbours.back(), side * (20 + offset));
        }
        const glm::vec3 blast{side * 20, 0, 0};
        chain.barrel->OnDead.Add(chain.barrel, [this, blast](Target::BaseEntity*) {
            ExplosiveDamage::Apply(world, blast, 40, 2, 1, nullptr, true);
        });
        chains.push_back(chain);
    }
    auto& far = Entity("Far");
    Piece(far, 3);

    EXPECT_EQ(Explode(100, 4, 1), 3);
    EXPECT_EQ(Lost(far), 25);
    for (const Chain& chain : chains) {
        EXPECT_TRUE(chain.barrel->isDead);
        EXPECT_EQ(Lost(*chain.neighbours[0]), 40);
        EXPECT_EQ(Lost(*chain.neighbours[1]), 30);
        EXPECT_EQ(Lost(*chain.neighbours[2]), 20);
    }
}

TEST_F(Explosion, ANonPositiveRadiusHitsNothing) {
    auto& centre = Entity("Centre");
    Piece(centre, 0);
    EXPECT_EQ(Explode(100, 0, 1), 0);
    EXPECT_EQ(Explode(100, -1, 1), 0);
    EXPECT_EQ(Lost(centre), 0);
}
