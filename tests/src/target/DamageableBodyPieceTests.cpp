/*
 * Checks how a hit on a body piece becomes a loss of health on the entity that owns it. A table
 * covers the arithmetic of multiplier and damage, and separate tests cover extreme values, pieces
 * that share one entity, and a piece that has none. Pieces forward hits to the entity, so identity
 * and being alive are properties of the whole target, not of the piece.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/World.h"
#include "src/target/BaseEntity.h"
#include "src/target/DamageableBodyPiece.h"
#include "tests/src/target/TargetFixture.h"
#include "tests/support/LogCapture.h"

using Target::BodyPiece;
using targettest::EnemyRig;

namespace {

struct PieceCase {
    const char* name;
    BodyPiece piece;
    float multiplier;
    int damage;
    int expectedLoss;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

class PieceDamage : public ::testing::TestWithParam<PieceCase> {};

}  // namespace

TEST_P(PieceDamage, MultipliesTruncatesAndNeverHeals) {
    const PieceCase& c = GetParam();
    engine::World world;
    auto& root = world.CreateGameObject("Target");
    auto& entity = root.AddComponent<Target::BaseEntity>();
    // Far above the largest loss in the table, 66, so no case kills the entity and the difference
    // is exactly the damage dealt.
    entity.currentHealth = 1000;
    // The piece is never handed its entity; being a child of the target is what links them.
    auto& piece = world.CreateGameObject("Piece", &root.transform()).AddComponent<Target::DamageableBodyPiece>();
    piece.bodyPiece = c.piece;
    piece.damageMultiplier = c.multiplier;

    piece.TakeDamage(c.damage, nullptr);
    EXPECT_EQ(1000 - entity.currentHealth, c.expectedLoss);
    EXPECT_EQ(piece.shouldNotTakeExplosiveDamage(), c.piece == BodyPiece::HEAD);
}

// The product is cut toward zero, not rounded: 7 x 1.5 = 10.5 costs 10, 3 x 2.5 = 7.5 costs 7 and
// 12 x 0.2 = 2.4 costs 2. Negative products cost nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, PieceDamage,
    ::testing::Values(PieceCase{"plain hit", BodyPiece::NONE, 1, 25, 25},
                      PieceCase{"one and a half turns 7 into 10", BodyPiece::NONE, 1.5f, 7, 10},
                      PieceCase{"half of 1 truncates to 0", BodyPiece::NONE, 0.5f, 1, 0},
                      PieceCase{"0.99 of 10 truncates to 9", BodyPiece::NONE, 0.99f, 10, 9},
                      PieceCase{"head doubles", BodyPiece::HEAD, 2, 33, 66},
                      PieceCase{"head 2.5 truncates", BodyPiece::HEAD, 2.5f, 3, 7},
                      PieceCase{"shield piece passes its share", BodyPiece::SHIELD_PIECE, 0.2f, 12, 2},
                      PieceCase{"zero damage", BodyPiece::NONE, 3, 0, 0},
                      PieceCase{"negative damage does not heal", BodyPiece::NONE, 1, -40, 0},
                      PieceCase{"negative multiplier does not heal", BodyPiece::NONE, -2, 10, 0}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "head 2.5 truncates"
        // becomes "head_2_5_truncates". Two cases whose names differ just in punctuation would
        // collide.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(BaseEntity, ScaledDamageStaysInRangeAndHealthDoesNotWrap) {
    // Ten times INT_MAX does not fit an int and is held at INT_MAX; a product that is not a number
    // counts as 0.
    EXPECT_EQ(Target::BaseEntity::ScaledDamage(INT_MAX, 10), INT_MAX);
    EXPECT_EQ(Target::BaseEntity::ScaledDamage(10, std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Target::BaseEntity::ScaledDamage(-7, -1.5f), 10);  // the product counts, not the factors

    engine::World world;
    auto& entity = world.CreateGameObject("Target").AddComponent<Target::BaseEntity>();
    entity.currentHealth = -5;  // already below zero without having died (set by hand)
    // -5 minus INT_MAX lies below the smallest int. Wrapping around would leave a huge positive
    // health.
    entity.TakeDamage(INT_MAX, 1, nullptr, BodyPiece::NONE);
    EXPECT_LT(entity.currentHealth, 0);
    EXPECT_TRUE(entity.isDead);
}

TEST(DamageableBodyPiece, PiecesOfOneEntityShareItsIdentityAndDieWithIt) {
    EnemyRig a, b;
    EXPECT_EQ(a.body->SourceObjectHash(), a.head->SourceObjectHash());
    EXPECT_NE(a.body->SourceObjectHash(), b.body->SourceObjectHash());
    EXPECT_EQ(a.body->baseEntity.Get(), a.enemy);
    EXPECT_TRUE(a.head->isDamageableAlive());

    // One hit of 100 uses up the rig's whole health through the body, and the head must report
    // death as well.
    a.body->TakeDamage(100, a.bullet);
    EXPECT_FALSE(a.head->isDamageableAlive());

    // Being destroyed counts as gone already, before the end of the frame removes it.
    const engine::Ref<Target::DamageableBodyPiece> piece(b.body);
    // Destroy only marks the object, so b.body may still be used until the frame runs. The hit in
    // between must leave health at 100, and the Ref reads as empty once the frame has removed the
    // piece.
    engine::Destroy(b.enemy->gameObject());
    EXPECT_FALSE(b.body->isDamageableAlive());
    b.body->TakeDamage(10, b.bullet);
    EXPECT_EQ(b.enemy->currentHealth, 100);
    b.world.RunFrame(0.02f);
    EXPECT_FALSE(piece);
}

// With no entity to forward to, a hit is dropped, and the second one must not repeat the warning.
// The piece counts as not alive and falls back on its own instance ID as its hash.
TEST(DamageableBodyPiece, APieceWithoutAnEntityIgnoresHitsWithOneWarning) {
    testsupport::LogCapture log;
    engine::World world;
    auto& piece = world.CreateGameObject("Stray").AddComponent<Target::DamageableBodyPiece>();
    piece.TakeDamage(10, nullptr);
    piece.TakeDamage(10, nullptr);
    EXPECT_FALSE(piece.isDamageableAlive());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Stray"));
    EXPECT_EQ(piece.SourceObjectHash(), piece.GetInstanceID());
}
