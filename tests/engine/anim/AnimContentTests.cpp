/*
 * Loads prefabs from JSON text, instantiates them in a World and checks that particles, splines
 * and limb IK act on the values written there. The first test also writes the live object back to
 * JSON, so reading and writing must agree. The others check that a bad curve is reported with the
 * path of the faulty key, and that the first play of an instantiated effect makes no heap
 * allocation.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/LimbIK.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SplineContainer.h"
#include "engine/core/World.h"
#include "engine/serial/Assets.h"
#include "engine/serial/ObjectWriter.h"
#include "engine/serial/TypeRegistry.h"
#include "tests/engine/anim/AllocationCount.h"

using namespace engine;

namespace {

// The component types are registered before the text is parsed, so that names such as
// "ParticleSystem" resolve. This happens on each call, so registering the same types again has to
// be harmless. The path given here is only a label for the text, and error messages begin with it.
LoadResult<PrefabRef> Load(const char* text) {
    RegisterAnimTypes(TypeRegistry::Global());
    return Assets::LoadPrefabText(text, "prefabs/test/anim.json");
}

}  // namespace

TEST(AnimContent, ParticlesSplinesAndLimbsFromJsonBehaveAsAuthored) {
    auto loaded = Load(R"({
        "name": "Rig", "transform": {"position": [0, 0, 5]},
        "components": [
            {"type": "ParticleSystem", "playOnAwake": true, "looping": false, "emissionRate": 0, "randomSeed": 7,
             "startLifetime": {"min": 1, "max": 1}, "startSize": {"min": 4, "max": 4},
             "startColor": {"min": "#FF0000", "max": "#FF0000"}, "bursts": [{"time": 0, "count": 12}],
             "shape": {"type": "Sphere", "radius": 0.5},
             "sizeOverLifetime": [{"time": 0, "value": 1}, {"time": 1, "value": 0}],
             "colorOverLifetime": [{"time": 0, "value": "#FFFFFFFF"}, {"time": 1, "value": "#FFFFFF00"}]},
            {"type": "SplineContainer", "spline": {"type": "Bezier",
             "knots": [{"position": [0, 0, 0]}, {"position": [10, 0, 0]}]}},
            {"type": "LimbIK", "root": "@Hip", "mid": "@Hip/Knee", "tip": "@Hip/Knee/Foot", "target": "@Goal",
             "weight": 0.75}],
        "children": [
            {"name": "Hip", "children": [{"name": "Knee", "transform": {"position": [0, -1, 0]},
                                          "children": [{"name": "Foot", "transform": {"position": [0, -1, 0]}}]}]},
            {"name": "Goal", "transform": {"position": [0, -1.5, 0.5]}}]})");
    ASSERT_TRUE(loaded.ok()) << JoinErrors(loaded.errors);
    World world;
    GameObject* rig = loaded.value.Instantiate(world);
    ASSERT_NE(rig, nullptr);
    // Particles born in this frame start to age in the next one, so two frames of 0.25 s leave
    // them at age 0.25 of their 1 s life, not 0.5.
    world.RunFrame(0.25f);  // the burst
    world.RunFrame(0.25f);

    auto* particles = rig->GetComponent<ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->shape.type, ParticleShape::Type::Sphere);
    // Fatal, because with no particles the loop below would pass without checking anything.
    ASSERT_EQ(particles->particleCount(), 12);
    // A quarter of the way through life: size 4 × 0.75, alpha 0.75, red from the start colour.
    for (const Particle& p : particles->particles()) {
        EXPECT_NEAR(p.size, 3, 1e-4f);
        EXPECT_NEAR(p.color.w, 0.75f, 1e-4f);
        // The colour curve is white throughout and changes only alpha, so the green channel must
        // stay at the 0 of the red start colour.
        EXPECT_NEAR(p.color.y, 0, 1e-6f);
    }

    auto* path = rig->GetComponent<SplineContainer>();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->spline.type(), Spline::Type::Bezier);
    // The knots name no tangents and lie on a straight line, so the curve is as long as the
    // distance between them.
    EXPECT_NEAR(path->GetLength(), 10, 1e-3f);
    const glm::vec3 middle = path->EvaluatePosition(0.5f);
    EXPECT_NEAR(middle.x, 5, 1e-3f);
    // Both knots have z 0 in the rig's own space and the rig stands at z 5, so a 5 here shows that
    // the evaluated position is in world space.
    EXPECT_NEAR(middle.z, 5, 1e-5f);

    auto* ik = rig->GetComponent<LimbIK>();
    ASSERT_NE(ik, nullptr);
    Transform* hip = rig->transform().Find("Hip");
    // The "@" paths must resolve to the transforms of this instance, hence the comparison of
    // pointers rather than names.
    EXPECT_EQ(ik->root.Get(), hip);
    EXPECT_EQ(ik->tip.Get(), hip->Find("Knee/Foot"));
    EXPECT_EQ(ik->target.Get(), rig->transform().Find("Goal"));
    EXPECT_FLOAT_EQ(ik->weight, 0.75f);

    // Written back and read again, the spline and the curves are the same.
    const WrittenTree written = WriteObjectTree(*rig);
    ASSERT_TRUE(written.errors.empty()) << JoinErrors(written.errors);
    const Json& components = written.json["components"];
    EXPECT_EQ(components[0]["sizeOverLifetime"], Json::parse(R"([{"time": 0, "value": 1}, {"time": 1, "value": 0}])"));
    EXPECT_EQ(components[1]["spline"]["knots"][1]["position"], Json::parse("[10, 0, 0]"));
    EXPECT_EQ(components[1]["spline"]["type"], "Bezier");
}

// Each row puts one faulty curve into an otherwise valid prefab. The expected text starts with the
// JSON path down to the array index and, where one key field is at fault, the name of that field.
TEST(AnimContent, BadCurvesAreReportedWithTheirKey) {
    struct Case {
        const char* curve;
        const char* error;
    };
    // In the last row the nine entries are plain numbers and not even valid keys, yet the first
    // error must be the one about the count, so the limit of 8 is reported ahead of any fault in
    // an entry.
    const Case cases[] = {
        {R"([{"time": 1.5, "value": 1}])", "/components/0/sizeOverLifetime/0/time: 1.5"},
        {R"([{"time": 0}])", "/components/0/sizeOverLifetime/0: a key needs \"time\" and \"value\""},
        {R"([{"time": 0, "value": 1, "ease": 2}])", "/components/0/sizeOverLifetime/0/ease"},
        {R"([0,0,0,0,0,0,0,0,0])", "/components/0/sizeOverLifetime: a curve holds at most 8 keys, got 9"},
    };
    for (const Case& c : cases) {
        const std::string text =
            std::string(R"({"components": [{"type": "ParticleSystem", "sizeOverLifetime": )") + c.curve + "}]}";
        auto loaded = Load(text.c_str());
        ASSERT_FALSE(loaded.ok()) << c.curve;
        const std::string expected = std::string("prefabs/test/anim.json:") + c.error;
        // Compares the start of the first error only; the explanation that follows the expected
        // part is left open.
        EXPECT_EQ(loaded.errors.front().Text().rfind(expected, 0), 0u) << JoinErrors(loaded.errors);
    }
}

TEST(AnimContent, ACopiedEffectPlaysItsFirstBurstWithoutAllocating) {
    // A pooled hit effect is a copy made when the pool warms; its first play comes mid-fight.
    auto loaded = Load(R"({
        "name": "Hit",
        "components": [
            {"type": "ParticleSystem", "playOnAwake": false, "looping": false, "emissionRate": 0, "maxParticles": 48,
             "startLifetime": {"min": 0.2, "max": 0.3}, "bursts": [{"time": 0, "count": 40}]}]})");
    ASSERT_TRUE(loaded.ok()) << JoinErrors(loaded.errors);
    World world;
    GameObject* hit = loaded.value.Instantiate(world);
    ASSERT_NE(hit, nullptr);
    auto* effect = hit->GetComponent<ParticleSystem>();
    // Lets the first-frame work of the new object happen before counting starts. With playOnAwake
    // off, no particle is emitted yet.
    world.RunFrame(1.f / 60);

    // The counter covers the whole test program, so only the play and its frame may stand between
    // the two readings.
    const std::uint64_t before = testsupport::AllocationCount();
    effect->Play();
    world.RunFrame(1.f / 60);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
    // Shows that the burst really ran, since an effect that emitted nothing would also allocate
    // nothing. All 40 fit under the limit of 48, and the shortest life of 0.2 s is far longer than
    // the frame of 1/60 s.
    EXPECT_EQ(effect->particleCount(), 40);
}
