/*
 * Checks that equal seeds give equal sequences, a different seed diverges, and results stay in
 * range.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"

#include <glm/geometric.hpp>

TEST(Random, OneSeedGivesOneSequenceAndRangesHold) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const float va = a.Value();
        EXPECT_EQ(va, b.Value());
        differs |= va != c.Value();
        EXPECT_GE(va, 0.f);
        EXPECT_LE(va, 1.f);
        const int r = a.Range(-3, 4);
        // Keeps b in step with a; without this draw their next values would differ.
        b.Range(-3, 4);
        EXPECT_GE(r, -3);
        EXPECT_LT(r, 4);
    }
    EXPECT_TRUE(differs);
    // An empty range returns its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_NEAR(glm::length(a.OnUnitSphere()), 1.f, 1e-5);
}
