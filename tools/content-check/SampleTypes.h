#pragma once
// The types the sample content under content/*/test/ uses. They stand in for the game's types until
// the game libraries register their own; tests, the fuzzer and the checker share them.
#include <string>
#include <vector>

#include "engine/serial/AssetRef.h"
#include "engine/serial/PrefabRef.h"
#include "engine/serial/TypeRegistry.h"

namespace contentcheck {

enum class SampleKind { NONE, RAPTOR, BEETLE, BOSS };
PRIMAL_ENUM_NAMES(SampleKind, NONE, RAPTOR, BEETLE, BOSS)

struct SampleEntry {
    std::string id;
    int cost = 0;
    SampleKind kind = SampleKind::NONE;
    static void Describe(engine::Fields& f);
};

/// A config asset: content/config/test/sample_settings.json.
struct SampleSettings {
    PRIMAL_TYPE_NAME(SampleSettings);
    std::string title;
    std::vector<float> speeds;
    std::vector<SampleEntry> entries;
    engine::PrefabRef prefab;
    static void Describe(engine::Fields& f);
};

class SampleHealth : public engine::Component {
public:
    PRIMAL_COMPONENT(SampleHealth);
    int maxHealth = 100;
    SampleKind kind = SampleKind::NONE;
    glm::vec4 tint{1};
    static void Describe(engine::Fields& f);
};

/// Every reference kind; `points` left empty is filled with the transforms of its children.
class SampleLink : public engine::Component {
public:
    PRIMAL_COMPONENT(SampleLink);
    engine::Ref<engine::GameObject> target;
    engine::Ref<SampleHealth> health;
    std::vector<engine::Ref<engine::Transform>> points;
    engine::PrefabRef spawn;
    engine::Ref<SampleHealth> spawnHealth;
    engine::AssetRef<SampleSettings> settings;
    void OnAfterLoad();
    static void Describe(engine::Fields& f);
};

void RegisterSampleTypes(engine::TypeRegistry& registry);

}  // namespace contentcheck
