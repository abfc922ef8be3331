/*
 * Checks splines against shapes whose answers are known exactly: a straight line of length 10,
 * circles, and degenerate inputs. Positions are asked for by distance or by fraction of the
 * length, and both must advance evenly however the knots are spaced. Open splines clamp at their
 * ends while closed ones wrap. The last test puts a spline in a SplineContainer, where the
 * object's transform turns local answers into world ones.
 */
#include "engine/anim/Spline.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/SplineContainer.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
constexpr float kPi = 3.14159265358979f;

struct LineCase {
    const char* name;
    Spline spline;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase; failures then print the name instead of raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
class SplineOnALine : public ::testing::TestWithParam<LineCase> {};

// Knots bunched unevenly, so the curve parameter runs at uneven speed along the line.
Spline UnevenCatmullRom() {
    return Spline::FromPoints(Spline::Type::CatmullRom, {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}, {10, 0, 0}});
}
Spline UnevenBezier() {
    // Each knot is position, handle in, handle out, with handles relative to the knot: the first
    // curve has control points at x = 0, 0.5, 2 and 6, the second at 6, 6.5, 9.8 and 10.
    return Spline(Spline::Type::Bezier,
                  {{{0, 0, 0}, {}, {0.5f, 0, 0}}, {{6, 0, 0}, {-4, 0, 0}, {0.5f, 0, 0}}, {{10, 0, 0}, {-0.2f, 0, 0}, {}}});
}

// The point count matters only for Catmull-Rom; a Bezier circle is built from four knots whatever
// is passed. The first point is not repeated at the end, since the closed flag joins last to
// first.
Spline Circle(Spline::Type type, int points, float radius) {
    if (type == Spline::Type::CatmullRom) {
        std::vector<glm::vec3> ring;
        for (int i = 0; i < points; ++i) {
            const float a = 2 * kPi * float(i) / float(points);
            ring.push_back({radius * std::cos(a), 0, radius * std::sin(a)});
        }
        return Spline::FromPoints(type, ring, true);
    }
    // Four quarter arcs with the usual handle length 4/3·tan(π/8)·r.
    const float h = radius * 4.f / 3.f * std::tan(kPi / 8);
    std::vector<SplineKnot> knots;
    for (int i = 0; i < 4; ++i) {
        const float a = kPi / 2 * float(i);
        const glm::vec3 p{radius * std::cos(a), 0, radius * std::sin(a)};
        // The direction of travel at angle a, scaled to the handle length; for radius 2 that is
        // about 1.105.
        const glm::vec3 t{-std::sin(a) * h, 0, std::cos(a) * h};
        knots.push_back({p, -t, t});
    }
    return Spline(type, knots, true);
}
}  // namespace

TEST_P(SplineOnALine, PointAtDistanceIsThatFarAlongTheLine) {
    const Spline& s = GetParam().spline;
    EXPECT_NEAR(s.GetLength(), 10, 1e-3);
    for (float d : {0.f, 0.5f, 1.f, 2.5f, 4.f, 7.25f, 9.9f, 10.f}) {
        const glm::vec3 p = s.GetPointAtDistance(d);
        EXPECT_NEAR(p.x, d, 2e-3) << "distance " << d;
        EXPECT_NEAR(p.y, 0, 1e-6);
        EXPECT_NEAR(glm::distance(s.GetTangentAtDistance(d), glm::vec3(1, 0, 0)), 0, 1e-3) << "distance " << d;
    }
    // The fraction is of length, not of the curve parameter: halfway through the Bezier's
    // parameter is its middle knot at x = 6, but half the length is x = 5.
    EXPECT_NEAR(s.EvaluatePosition(0.5f).x, 5, 2e-3);
    // An open spline clamps at its ends.
    EXPECT_EQ(s.GetPointAtDistance(-3), s.GetPointAtDistance(0));
    EXPECT_NEAR(s.GetPointAtDistance(25).x, 10, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Types, SplineOnALine,
                         ::testing::Values(LineCase{"catmull_rom", UnevenCatmullRom()}, LineCase{"bezier", UnevenBezier()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Spline, CatmullRomThroughACircleHasItsCircumference) {
    const float r = 5;
    const Spline s = Circle(Spline::Type::CatmullRom, 16, r);
    EXPECT_NEAR(s.GetLength(), 2 * kPi * r, 2 * kPi * r * 0.002f);
    const float length = s.GetLength();
    // Forty samples over 16 knots fall mostly between knots, where the curve could bulge away from
    // the circle.
    for (int i = 0; i < 40; ++i) {
        const glm::vec3 p = s.GetPointAtDistance(length * float(i) / 40);
        EXPECT_NEAR(glm::length(p), r, r * 0.002f) << i;
    }
    // Half way round is opposite the start; a closed spline wraps.
    EXPECT_NEAR(glm::distance(s.EvaluatePosition(0.5f), glm::vec3(-r, 0, 0)), 0, 1e-2);
    EXPECT_NEAR(glm::distance(s.GetPointAtDistance(length + 1), s.GetPointAtDistance(1)), 0, 1e-3);
    EXPECT_NEAR(glm::distance(s.EvaluatePosition(1), s.EvaluatePosition(0)), 0, 1e-3);
    // Distances are even: a quarter of the length is a quarter turn.
    EXPECT_NEAR(glm::distance(s.EvaluatePosition(0.25f), glm::vec3(0, 0, r)), 0, 2e-2);
}

TEST(Spline, BezierQuarterArcsMakeACircle) {
    const Spline s = Circle(Spline::Type::Bezier, 4, 2);
    EXPECT_NEAR(s.GetLength(), 4 * kPi, 4 * kPi * 0.001f);
    // An eighth of the length is a 45° turn, so both coordinates are 2 × cos 45° = √2.
    EXPECT_NEAR(glm::distance(s.EvaluatePosition(0.125f), glm::vec3(std::sqrt(2.f), 0, std::sqrt(2.f))), 0, 5e-3);
    // Tangent of travel on a counter-clockwise (x→z) circle at the start points along +z.
    EXPECT_NEAR(glm::distance(s.EvaluateTangent(0), glm::vec3(0, 0, 1)), 0, 1e-3);
}

TEST(Spline, DegenerateSplinesAnswerWithoutFailing) {
    Spline empty;
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_EQ(empty.EvaluatePosition(0.5f), glm::vec3(0));
    Spline one = Spline::FromPoints(Spline::Type::CatmullRom, {{3, 4, 5}});
    EXPECT_EQ(one.GetPointAtDistance(2), glm::vec3(3, 4, 5));
    // Two knots in one place give a curve of zero length, where dividing by the length would yield
    // NaN; the exact comparison below would fail on that.
    Spline same = Spline::FromPoints(Spline::Type::CatmullRom, {{1, 1, 1}, {1, 1, 1}});
    EXPECT_EQ(same.GetLength(), 0);
    EXPECT_EQ(same.EvaluatePosition(0.7f), glm::vec3(1, 1, 1));
}

TEST(SplineContainer, WorldQueriesFollowTheTransformAndTheKnots) {
    World world;
    auto& path = world.CreateGameObject("path").AddComponent<SplineContainer>();
    path.spline = Spline::FromPoints(Spline::Type::CatmullRom, {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}});
    path.transform().SetPosition({1, 0, 0});
    path.transform().SetEulerAngles({0, 90, 0});  // local +Z runs along world +X
    EXPECT_NEAR(path.GetLength(), 10, 1e-3);
    // Four units along local +Z become four along world +X, added to the object's x of 1.
    EXPECT_NEAR(glm::distance(path.GetPointAtDistance(4), glm::vec3(5, 0, 0)), 0, 1e-3);
    EXPECT_NEAR(glm::distance(path.EvaluateTangent(0.5f), glm::vec3(1, 0, 0)), 0, 1e-4);

    // Scaling stretches along the path only: lengths are world lengths.
    path.transform().SetLocalScale({1, 1, 3});
    EXPECT_NEAR(path.GetLength(), 30, 1e-2);
    EXPECT_NEAR(glm::distance(path.EvaluatePosition(1), glm::vec3(31, 0, 0)), 0, 1e-3);

    // The knot goes straight into the spline, not through the container, so a length remembered
    // from the query above would be stale: 20 local units × 3 = 60.
    path.spline.AddPoint({0, 0, 20});
    EXPECT_NEAR(path.GetLength(), 60, 3e-2);
}
