/*
 * Hits one enemy through its body and head pieces and compares its health and the news it raises
 * with exact expectations. A test builds an EnemyRig, passes a raw amount to a piece, lets the
 * piece's multiplier scale it, then reads currentHealth, isDead and the ordered entries in heard.
 * That list keeps growing until it is cleared, so heard.clear() has to come before a hit whose
 * news is checked alone. The slow motion test also depends on static state in Manager::GameSpeed,
 * which outlives a rig.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/SphereCollider.h"
#include "engine/physics/Rigidbody.h"
#include "src/core/GameSpeed.h"
#include "tests/src/target/TargetFixture.h"

using Strings = std::vector<std::string>;
using targettest::EnemyRig;

TEST(EnemyDeath, DiesExactlyOnceAtZeroWithEventsInOrder) {
    EnemyRig rig(30);
    rig.body->TakeDamage(29, rig.bullet);
    EXPECT_FALSE(rig.enemy->isDead);
    EXPECT_EQ(rig.enemy->currentHealth, 1);

    rig.heard.clear();
    rig.body->TakeDamage(1, rig.bullet);  // exactly 0 is dead
    EXPECT_TRUE(rig.enemy->isDead);
    EXPECT_EQ(rig.heard, (Strings{"OnDamage", "OnEnemyDied", "OnDead"}));

    rig.heard.clear();
    rig.body->TakeDamage(50, rig.bullet);
    // Goes to the enemy directly, past its pieces, so the entity itself has to ignore hits once
    // dead.
    rig.enemy->TakeDamage(50, 1, nullptr, Target::BodyPiece::NONE);
    EXPECT_TRUE(rig.heard.empty());
    EXPECT_EQ(rig.enemy->currentHealth, 0);
}

TEST(EnemyDeath, AHitRaisedFromInsideTheDeathDoesNotKillTwice) {
    EnemyRig rig(10);
    int deaths = 0;
    // A kill reward or a chained explosion hitting the dying enemy again.
    rig.signals.OnEnemyDied.Add(&deaths, [&](Target::BaseEntity*) {
        ++deaths;
        rig.body->TakeDamage(10, rig.bullet);
    });
    // OnDamage is raised before OnEnemyDied, so this nested hit lands while the killing hit is
    // still being handled.
    rig.enemy->OnDamage.Add(&deaths, [&](Target::BaseEntity* e) {
        if (e->currentHealth <= 0) rig.head->TakeDamage(10, rig.bullet);  // overkill from a listener
    });
    rig.body->TakeDamage(25, rig.bullet);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(std::count(rig.heard.begin(), rig.heard.end(), "OnDead"), 1);
    // 10 - 25 = -15: health is not clamped at 0. Had the nested hits counted, the head would have
    // taken another 20 and the body another 10.
    EXPECT_EQ(rig.enemy->currentHealth, -15);
}

TEST(EnemyHits, HeadShotsZeroDamageHitsAndPlainHitsRaiseTheirNews) {
    EnemyRig rig(100, 2);
    rig.head->TakeDamage(10, rig.bullet);
    EXPECT_EQ(rig.enemy->currentHealth, 80);
    EXPECT_EQ(rig.heard, (Strings{"TakeDamage(head)", "OnHeadShot", "OnDamage"}));

    rig.heard.clear();
    rig.body->TakeDamage(10, rig.bullet);
    EXPECT_EQ(rig.heard, (Strings{"OnDamage"}));

    rig.heard.clear();
    rig.body->damageMultiplier = 0.5f;
    // 1 * 0.5 comes to 0 whole points, so health stays at 70 and the bus gets the news with
    // headHit false.
    rig.body->TakeDamage(1, rig.bullet);
    EXPECT_EQ(rig.heard, (Strings{"TakeDamage(blocked)", "OnDamage"}));
    EXPECT_EQ(rig.enemy->currentHealth, 70);

    // The killing head shot is a head shot too.
    rig.heard.clear();
    // 35 * 2 = 70 takes exactly what is left, and the head news still comes before the death news.
    rig.head->TakeDamage(35, rig.bullet);
    EXPECT_EQ(rig.heard, (Strings{"TakeDamage(head)", "OnHeadShot", "OnDamage", "OnEnemyDied", "OnDead"}));
}

TEST(EnemyHits, TheHitPositionIsTheSourcesPosition) {
    EnemyRig rig;
    glm::vec3 seen{0};
    rig.signals.OnHeadShot.Add(&seen, [&](Target::Enemy*, glm::vec3 p) { seen = p; });
    rig.head->TakeDamage(1, rig.bullet);
    EXPECT_EQ(seen, glm::vec3(1, 2, 3));
}

TEST(EnemyHits, AHelmetSwallowsTheFirstHeadHitAndFallsOff) {
    EnemyRig rig(100, 3);
    auto& helmetObject = rig.world.CreateGameObject("Helmet", &rig.enemy->transform());
    auto& collider = helmetObject.AddComponent<engine::SphereCollider>();
    auto& body = helmetObject.AddComponent<engine::Rigidbody>();
    body.isKinematic = true;
    rig.enemy->helmet = &body;
    // The rig has already woken the enemy bare-headed, so Awake runs again to take in the helmet
    // set above.
    rig.enemy->Awake();  // as a template with a helmet would at creation
    EXPECT_FALSE(collider.enabled());

    // Unblocked, this would cost 20 * 3 = 60 health, which is what the same hit does once the
    // helmet is off.
    rig.head->TakeDamage(20, rig.bullet);
    EXPECT_EQ(rig.enemy->currentHealth, 100);
    EXPECT_EQ(rig.heard, (Strings{"TakeDamage(blocked)", "OnDamage"}));
    EXPECT_FALSE(rig.enemy->wearsHelmet());
    EXPECT_EQ(helmetObject.parent(), nullptr);
    EXPECT_FALSE(body.isKinematic);
    EXPECT_TRUE(collider.enabled());

    rig.heard.clear();
    rig.head->TakeDamage(20, rig.bullet);
    EXPECT_EQ(rig.enemy->currentHealth, 40);
    EXPECT_EQ(rig.heard, (Strings{"TakeDamage(head)", "OnHeadShot", "OnDamage"}));

    // The Ref turns false when the body is destroyed, while the plain references above would
    // dangle. 240 frames of 0.02 s make 4.8 s, and 20 more pass the limit at 5.2 s.
    const engine::Ref<engine::Rigidbody> fallen(&body);
    for (int i = 0; i < 240; ++i) rig.world.RunFrame(0.02f);
    EXPECT_TRUE(fallen);
    for (int i = 0; i < 20; ++i) rig.world.RunFrame(0.02f);
    EXPECT_FALSE(fallen);  // gone after 5 s
}

TEST(EnemyHits, AfterAnOrganicHitHeadHitsRaiseNoHeadShot) {
    EnemyRig rig;
    rig.bullet->tag = Target::Enemy::kOrganicGunTag;
    rig.body->TakeDamage(1, rig.bullet);
    EXPECT_TRUE(rig.enemy->tempDisableFallAnim());
    rig.heard.clear();
    rig.bullet->tag = "Untagged";
    // The tag is back to normal, so the silence comes from state kept on the enemy. The multiplier
    // still applies: 99 - 5 * 2 = 89.
    rig.head->TakeDamage(5, rig.bullet);
    EXPECT_EQ(rig.heard, (Strings{"OnDamage"}));
    EXPECT_EQ(rig.enemy->currentHealth, 89);
}

TEST(EnemyDeath, OnlyStrongMultiplierKillsSlowTheGame) {
    struct Case {
        float multiplier;
        bool kinematicDying;
        bool slowMotion;
    };
    // The limit is 2 inclusive: 1.99 stays at normal speed, and kinematicDying rules slow motion
    // out even at 3. All four multipliers are at least 1, so 10 damage kills.
    for (const Case& c : {Case{2, false, true}, Case{1, false, false}, Case{1.99f, false, false},
                          Case{3, true, false}}) {
        EnemyRig rig(10, c.multiplier);
        rig.enemy->kinematicDying = c.kinematicDying;
        Manager::GameSpeed::Attach(&rig.world);
        rig.head->TakeDamage(10, rig.bullet);
        EXPECT_TRUE(rig.enemy->isDead);
        EXPECT_EQ(Manager::GameSpeed::IsSlowMotion(), c.slowMotion) << c.multiplier;
        // Let the slow motion run out so the next case starts at normal speed.
        for (int i = 0; i < 40 && Manager::GameSpeed::IsSlowMotion(); ++i) {
            rig.world.RunFrame(0.02f);
            Manager::GameSpeed::HeadshotSlowMoTick();
        }
        EXPECT_FALSE(Manager::GameSpeed::IsSlowMotion());
        // The rig and its world die at the end of this pass, so GameSpeed must let go of the
        // pointer first.
        Manager::GameSpeed::Attach(nullptr);
    }
}
