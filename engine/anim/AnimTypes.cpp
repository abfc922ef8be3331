/*
 * Tells the serializer which members of the animation types go into content files, under which
 * keys and, for some numbers, within which range. Each Describe is a plain list of such fields,
 * and RegisterAnimTypes hands the three top-level types to the registry. Spline is handled apart
 * because its state is reached through accessors and a constructor: both codec directions copy it
 * through SplineFields, so reading and writing share one field list and cannot drift apart.
 */
#include "engine/anim/AnimTypes.h"

#include <vector>

#include "engine/anim/AnimCodecs.h"
#include "engine/anim/LimbIK.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SplineContainer.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {
namespace {

/// The authored part of a spline, read and written field by field.
struct SplineFields {
    // Both codec functions overwrite all four members before use, so these initial values do not
    // reach a spline or a file through them.
    Spline::Type type = Spline::Type::CatmullRom;
    bool closed = false;
    int samplesPerSegment = 32;
    std::vector<SplineKnot> knots;

    static void Describe(Fields& f) {
        f.Field("type", &SplineFields::type);
        f.Field("closed", &SplineFields::closed);
        f.Field("samplesPerSegment", &SplineFields::samplesPerSegment).Range(2, 4096);
        f.Field("knots", &SplineFields::knots);
    }
};

}  // namespace

bool FieldCodec<Spline>::Read(const Json& j, Spline& out, ReadContext& ctx) {
    // The copy is seeded from the spline passed in, so a member the field reader leaves alone
    // keeps its present value.
    SplineFields fields;
    fields.type = out.type();
    fields.closed = out.closed();
    fields.samplesPerSegment = out.samplesPerSegment();
    fields.knots = out.knots();
    // Only the copy has been touched up to here, so a failed read leaves the caller's spline as it
    // was.
    if (!FieldCodec<SplineFields>::Read(j, fields, ctx)) return false;
    // The constructor takes type, knots and closed flag; the sample count has to be set
    // afterwards, before the finished spline replaces the old one in a single move.
    Spline spline(fields.type, std::move(fields.knots), fields.closed);
    spline.SetSamplesPerSegment(fields.samplesPerSegment);
    out = std::move(spline);
    return true;
}

void FieldCodec<Spline>::Write(const Spline& spline, Json& out, WriteContext& ctx) {
    SplineFields fields;
    fields.type = spline.type();
    fields.closed = spline.closed();
    fields.samplesPerSegment = spline.samplesPerSegment();
    fields.knots = spline.knots();
    FieldCodec<SplineFields>::Write(fields, out, ctx);
}

void SplineKnot::Describe(Fields& f) {
    f.Field("position", &SplineKnot::position);
    f.Field("tangentIn", &SplineKnot::tangentIn);
    f.Field("tangentOut", &SplineKnot::tangentOut);
}

void FloatRange::Describe(Fields& f) {
    f.Field("min", &FloatRange::min);
    f.Field("max", &FloatRange::max);
}

void ColorRange::Describe(Fields& f) {
    f.Color("min", &ColorRange::min);
    f.Color("max", &ColorRange::max);
}

void ParticleBurst::Describe(Fields& f) {
    f.Field("time", &ParticleBurst::time).Range(0, 1e6);
    f.Field("count", &ParticleBurst::count).Range(0, 1000000);
    // The declared range starts at 1 for cycles, whereas time, count and interval may be 0.
    f.Field("cycles", &ParticleBurst::cycles).Range(1, 1000000);
    f.Field("interval", &ParticleBurst::interval).Range(0, 1e6);
}

void ParticleShape::Describe(Fields& f) {
    f.Field("type", &ParticleShape::type);
    f.Field("angle", &ParticleShape::angle).Range(0, 90);
    f.Field("radius", &ParticleShape::radius).Range(0, 1e6);
    f.Field("boxSize", &ParticleShape::boxSize);
    f.Field("emitFromShell", &ParticleShape::emitFromShell);
}

void ParticleSystem::Describe(Fields& f) {
    f.Field("duration", &ParticleSystem::duration).Range(0, 1e6);
    f.Field("looping", &ParticleSystem::looping);
    f.Field("playOnAwake", &ParticleSystem::playOnAwake);
    f.Field("startDelay", &ParticleSystem::startDelay).Range(0, 1e6);
    f.Field("startLifetime", &ParticleSystem::startLifetime);
    f.Field("startSpeed", &ParticleSystem::startSpeed);
    f.Field("startSize", &ParticleSystem::startSize);
    f.Field("startColor", &ParticleSystem::startColor);
    // No range is declared here, so this list puts no limit on the sign.
    f.Field("gravityModifier", &ParticleSystem::gravityModifier);
    f.Field("simulationSpace", &ParticleSystem::simulationSpace);
    f.Field("simulationSpeed", &ParticleSystem::simulationSpeed).Range(0, 100);
    f.Field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
    f.Field("maxParticles", &ParticleSystem::maxParticles).Range(0, 1000000);
    f.Field("randomSeed", &ParticleSystem::randomSeed);
    f.Field("emissionRate", &ParticleSystem::emissionRate).Range(0, 1e6);
    f.Field("bursts", &ParticleSystem::bursts);
    f.Field("shape", &ParticleSystem::shape);
    f.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    f.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
}

void SplineContainer::Describe(Fields& f) {
    f.Field("spline", &SplineContainer::spline);
}

void LimbIK::Describe(Fields& f) {
    f.Field("root", &LimbIK::root);
    f.Field("mid", &LimbIK::mid);
    f.Field("tip", &LimbIK::tip);
    f.Field("target", &LimbIK::target);
    f.Field("pole", &LimbIK::pole);
    f.Field("weight", &LimbIK::weight).Range(0, 1);
    f.Field("matchTargetRotation", &LimbIK::matchTargetRotation);
}

// The knots, ranges, bursts and shapes above are described but not added here. A further top-level
// type needs both a Describe and a line in this function.
void RegisterAnimTypes(TypeRegistry& registry) {
    registry.Add<ParticleSystem>();
    registry.Add<SplineContainer>();
    registry.Add<LimbIK>();
}

}  // namespace engine
