/*
 * Describes the sample types to the serializer and registers them. Each Describe ties a name used
 * in content to a member, along with limits such as Range, and OnAfterLoad completes a link once
 * its fields are in.
 */
#include "tools/content-check/SampleTypes.h"

#include "engine/serial/LoadAids.h"

namespace contentcheck {

void SampleEntry::Describe(engine::Fields& f) {
    f.Field("id", &SampleEntry::id);
    f.Field("cost", &SampleEntry::cost).Range(0, 1000000);
    f.Field("kind", &SampleEntry::kind);
}

void SampleSettings::Describe(engine::Fields& f) {
    f.Field("title", &SampleSettings::title);
    f.Field("speeds", &SampleSettings::speeds).Range(0, 100);
    f.Field("entries", &SampleSettings::entries);
    f.Field("prefab", &SampleSettings::prefab);
}

void SampleHealth::Describe(engine::Fields& f) {
    f.Field("maxHealth", &SampleHealth::maxHealth).Range(1, 100000);
    f.Field("kind", &SampleHealth::kind);
    f.Color("tint", &SampleHealth::tint);
}

// Authored points win: a single listed point is enough to keep the children from being added. With
// no points and no children the list stays empty.
void SampleLink::OnAfterLoad() {
    if (!points.empty()) return;
    for (const auto& child : gameObject().children()) points.emplace_back(&child->transform());
}

void SampleLink::Describe(engine::Fields& f) {
    f.Field("target", &SampleLink::target);
    f.Field("health", &SampleLink::health);
    f.Field("points", &SampleLink::points);
    f.Field("spawn", &SampleLink::spawn);
    f.Field("spawnHealth", &SampleLink::spawnHealth);
    f.Field("settings", &SampleLink::settings);
}

// SampleEntry is not registered, as it occurs only as an element of SampleSettings::entries.
void RegisterSampleTypes(engine::TypeRegistry& registry) {
    registry.Add<SampleHealth>();
    registry.Add<SampleLink>();
    registry.Add<SampleSettings>();
}

}  // namespace contentcheck
